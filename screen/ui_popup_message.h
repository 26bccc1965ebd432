#pragma once
// Short messages that remove themselves: "Prefab/Wnd/Popup_Message" and the purchase notice
// "Prefab/Wnd/Popup_Purchase_Notify". A box of the window kit that destroys itself 3 s after it
// starts; its text "Text" is a notice line of the transcript (not a box line).
#include "engine/object.h"
#include "screen/window_kit.h"

class UI_PopupMessage : public qv::screen::Box {
  QV_COMPONENT(UI_PopupMessage)
 public:
  static constexpr float kLifetime = 3;
  static void Methods(qv::MethodTable<UI_PopupMessage>& m) {
    m.Add<&UI_PopupMessage::DestroyThis>("DestroyThis");
  }

  void DestroyThis();

 protected:
  bool ReportsOnStart() const override { return false; }
  void Started() override;
};
