/*
 * Holds the login back until both agreement toggles are on, then stores the consent and passes
 * control to LoginSystem.
 */
#include "launch/wnd_toc.h"

#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "launch/login_system.h"

void Wnd_TOC::Methods(qv::MethodTable<Wnd_TOC>& m) {
  m.Add<&Wnd_TOC::AZ_OnClickAgree>("AZ_OnClickAgree");
  m.Add<&Wnd_TOC::AZ_OnClickCancel>("AZ_OnClickCancel");
}

Wnd_TOC* Wnd_TOC::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_TOC>(qv::screen::Source::Builtin(kResource), parent);
}

void Wnd_TOC::Woken() {
  left_ = Bind<qv::Toggle>("Btn_Agree_L");
  right_ = Bind<qv::Toggle>("Btn_Agree_R");
}

void Wnd_TOC::AZ_OnClickAgree() {
  const qv::Toggle* left = left_.get();
  const qv::Toggle* right = right_.get();
  // Tested before TakePress, so pressing with a toggle still off does not use up the press.
  if (!left || !left->isOn() || !right || !right->isOn()) return;
  if (!TakePress()) return;
  qv::Preferences::SetInt(kAgreeKey, 1);
  // The consent is saved before the login goes on.
  qv::Preferences::Save();
  if (LoginSystem* login = LoginSystem::Find()) login->AZ_CheckNeedDownload();
  Close();
}

void Wnd_TOC::AZ_OnClickCancel() {}
