#pragma once
// Item toasts that remove themselves.
//
// Popup_Get_Item (template "Prefab/Wnd/Popup_Get_Item" under "NoticeGroupBeforeMenu"): one card per
// item gained. At creation it steps 20 pixels right and up and 0.5 s later for every toast already
// on screen, so a burst stacks diagonally; it leaves 2 s (plus its delay) after it starts, through
// the "Disappear" trigger of its child "Content" and 0.5 s later. Template fields: m_WndPosX,
// m_WndPosY, m_DelayTime. Children: "Content" (animator), "Content/ItemSlot/Icon_Item",
// "Content/ItemSlot/Tier" (images), "Content/ItemName" (text).
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

// A box of the kit whose line is the toast's own (none of the box form).
class Popup_Get_Item : public qv::screen::Box {
  QV_COMPONENT(Popup_Get_Item)
 public:
  static constexpr std::string_view kTemplate = "Popup_Get_Item";  // "Prefab/Wnd/" + this, "ui" bundle
  static constexpr std::string_view kName = "Popup_Get_Item";

  // Creates a toast from the "ui" bundle under `noticeGroupBeforeMenu` and fills it; nullptr when
  // the parent or the template is missing. The caller decides whether a toast is wanted at all.
  static Popup_Get_Item* Create(qv::Object* noticeGroupBeforeMenu, int itemId, int itemCount, int itemGrade);

  float m_WndPosX = 0;
  float m_WndPosY = 0;
  float m_DelayTime = 0;

  void SetItemInfo(int itemId, int itemCount, int itemGrade);

  void LoadFields(const qv::Json& fields) override;

 protected:
  bool ReportsOnStart() const override { return false; }
  void Woken() override;
  void Started() override;

 private:
  qv::Sequence<> Leave();
};
