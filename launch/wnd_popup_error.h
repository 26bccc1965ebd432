#pragma once
// The content update's error box (built-in "UI/Wnd_Popup_Error", object "Wnd_Popup_Error" under
// "Canvas_Login"): its message belongs to the template; "Btn_Ok" quits.
#include "engine/object.h"
#include "screen/window_kit.h"

class Wnd_Popup_Error : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Error)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Error>& m);
  static constexpr const char* kResource = "UI/Wnd_Popup_Error";
  static constexpr const char* kName = "Wnd_Popup_Error";

  // Created under parent, named "Wnd_Popup_Error", at local position 0, scale 1; nothing when parent
  // already holds one (the box opens once).
  static Wnd_Popup_Error* Open(qv::Object* parent);

  void OnOk();
};
