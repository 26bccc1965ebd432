#pragma once
// The terms window of the login scene (built-in "UI/Wnd_TOC", under "Canvas_Login", unnamed), for a
// Korean player who has never agreed. "Btn_Agree" acts only while both agreement toggles
// "Btn_Agree_L" and "Btn_Agree_R" are on: it stores "TOC_Agree" = 1, runs the bundle check of
// LoginSystem and closes the window. "Btn_Cancel" does nothing; the window stays.
#include "engine/object.h"
#include "screen/window_kit.h"

namespace qv {
class Toggle;
}

class Wnd_TOC : public qv::screen::Box {
  QV_COMPONENT(Wnd_TOC)
 public:
  static void Methods(qv::MethodTable<Wnd_TOC>& m);
  static constexpr const char* kResource = "UI/Wnd_TOC";
  static constexpr const char* kAgreeKey = "TOC_Agree";

  // Created under parent at local position 0, scale 1, unnamed (it takes its template's name).
  static Wnd_TOC* Open(qv::Object* parent);

  void AZ_OnClickAgree();
  void AZ_OnClickCancel();

 protected:
  void Woken() override;

 private:
  qv::Ref<qv::Toggle> left_;
  qv::Ref<qv::Toggle> right_;
};
