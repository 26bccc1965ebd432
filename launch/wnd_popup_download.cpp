/*
 * Asks before the content update starts: the label is bound on waking and filled on starting, and
 * both buttons go through TakePress before they act.
 */
#include "launch/wnd_popup_download.h"

#include "core/global.h"
#include "engine/ui/graphics.h"
#include "launch/login_system.h"
#include "screen/box_common.h"

void Wnd_Popup_Download::Methods(qv::MethodTable<Wnd_Popup_Download>& m) {
  m.Add<&Wnd_Popup_Download::AZ_OnOk>("AZ_OnOk");
  m.Add<&Wnd_Popup_Download::AZ_OnCancel>("AZ_OnCancel");
}

Wnd_Popup_Download* Wnd_Popup_Download::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Popup_Download>(qv::screen::Source::Builtin(kResource), parent, {},
                                              qv::screen::Policy::Once);
}

void Wnd_Popup_Download::Woken() {
  text_ = Bind<qv::Text>("Contents/Text");
}

void Wnd_Popup_Download::Started() {
  // Language number 0 gets the Korean text, every other number the English one.
  if (qv::Text* text = text_.get()) text->SetText(Global::LanguageNo == 0 ? kTextKorean : kTextOther);
}

void Wnd_Popup_Download::AZ_OnOk() {
  // One hand-over only: a second press in the same frame would start a second update.
  if (!TakePress()) return;
  // Without a login system no update starts, yet the box still closes.
  if (LoginSystem* login = LoginSystem::Find()) login->AZ_TryAssetDownload();
  Close();
}

void Wnd_Popup_Download::AZ_OnCancel() {
  if (TakePress()) boxes::QuitApplication();
}
