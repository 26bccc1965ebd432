#pragma once
// Short messages that remove themselves: "Prefab/Wnd/Popup_Message" and the purchase notice
// "Prefab/Wnd/Popup_Purchase_Notify". The component destroys its object 3 s after the object
// starts; its text "Text" is a notice line of the transcript.
#include "engine/object.h"

class UI_PopupMessage : public qv::Component {
  QV_COMPONENT(UI_PopupMessage)
 public:
  static constexpr float kLifetime = 3;
  static void Methods(qv::MethodTable<UI_PopupMessage>& m) {
    m.Add<&UI_PopupMessage::DestroyThis>("DestroyThis");
  }

  void Start() override;
  void DestroyThis();
};
