#pragma once
// The language window "Wnd_SelectLanguage" (template "Prefab/Wnd/Wnd_Select_Language" of the "ui"
// bundle), opened by the settings window: Korean or English. Confirming a new language stores the
// settings record at once and reloads the current place behind the canvas's fade, so every screen
// is built again in the new language: the zone through "save" "MoveZone" with its map and channel,
// the login scene through "save" "SelectCharacter". The reload runs on the fade overlay, so closing
// the window meanwhile (the back key) does not stop it.
//
// Children: "Contents/Btn_Group/Btn_Kor" and "…/Btn_Eng", each with its mark "Select";
// "Btn_Confirm", "Btn_Close".
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_SelectLanguage : public qv::screen::Window {
  QV_COMPONENT(Wnd_SelectLanguage)
 public:
  static void Methods(qv::MethodTable<Wnd_SelectLanguage>& m);

  static constexpr const char* kTemplate = "Wnd_Select_Language";
  static constexpr const char* kName = "Wnd_SelectLanguage";

  // Created under parent (none: the kit's screen root) and named "Wnd_SelectLanguage"; nullptr
  // (one warning) without the template or a parent.
  static Wnd_SelectLanguage* Open(qv::Object* parent);

  int m_SelectLanguage = 0;  // 0 Korean, 1 English

  void AZ_ShowSelectLanguage();
  void AZ_OnClick_Korea();
  void AZ_OnClick_USA();
  void AZ_OnClick_Close();
  void AZ_OnClick_Confirm();
  // The reload's wait and request, hosted on the fade overlay; `window` goes with its last step.
  static qv::Sequence<> AZ_ChangeChannel(qv::Ref<qv::Object> window);

 protected:
  void Woken() override;

 private:
  qv::Ref<qv::Object> korean_;
  qv::Ref<qv::Object> english_;
};
