#pragma once
// The item a growth window works on, set by "AZ_SetItemInfo". Calls by name take an item as its
// record (a MyItemInfoPtr), several values as one JSON object named by the parameters, and
// "AZ_SetItemInfo" without an argument as none.
#include <string>

#include "core/player_records.h"
#include "engine/object.h"
#include "screen/window_kit.h"

// A kit window, so each growth window writes its shown and redrawn lines.
class ItemGrowthWindow : public qv::screen::Window {
 public:
  template <class C>
  static void BaseMethods(qv::MethodTable<C>& m) {
    qv::screen::Window::BaseMethods<C>(m);
    m.template Add<&C::AZ_SetItemRecord>("AZ_SetItemInfo");
    m.template Add<&C::AZ_ClearItemInfo>("AZ_SetItemInfo");
    m.template Add<&C::AZ_OnClick_Close>("AZ_OnClick_Close");
  }
  // Shows the item (none: the empty window); a window that draws it overrides this.
  virtual void AZ_SetItemInfo(MyItemInfoPtr item) { m_MyItemInfo = std::move(item); }
  void AZ_SetItemRecord(qv::RecordPtr item);
  void AZ_ClearItemInfo() { AZ_SetItemInfo(nullptr); }
  // The close button: destroys the window at once; a window with its own closing overrides this.
  virtual void AZ_OnClick_Close();

  MyItemInfoPtr m_MyItemInfo;  // none while nothing is chosen
};
