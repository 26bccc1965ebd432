#include "launch/wnd_popup_download.h"

#include "core/global.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "launch/box_lines.h"
#include "launch/login_system.h"
#include "screen/box_common.h"

void Wnd_Popup_Download::Methods(qv::MethodTable<Wnd_Popup_Download>& m) {
  m.Add<&Wnd_Popup_Download::AZ_OnOk>("AZ_OnOk");
  m.Add<&Wnd_Popup_Download::AZ_OnCancel>("AZ_OnCancel");
}

Wnd_Popup_Download* Wnd_Popup_Download::Open(qv::Object* parent) {
  qv::Object* window = qv::Resources::Instantiate(kResource, parent);
  if (!window) return nullptr;
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
  auto* self = window->GetComponent<Wnd_Popup_Download>();
  if (!self) {
    qv::Log::Warning("Wnd_Popup_Download: the resource has no download box component");
    qv::Object::Destroy(window);
  }
  return self;
}

void Wnd_Popup_Download::Start() {
  boxes::SetLabel(object(), "Contents/Text", Global::LanguageNo == 0 ? kTextKorean : kTextOther);
  ReportLaunchBox(object(), "Wnd_Popup_Download");
}

void Wnd_Popup_Download::AZ_OnOk() {
  // One hand-over only: a second press in the same frame would start a second update.
  if (pressed_) return;
  pressed_ = true;
  if (LoginSystem* login = LoginSystem::Find()) login->AZ_TryAssetDownload();
  qv::Object::Destroy(object());
}

void Wnd_Popup_Download::AZ_OnCancel() {
  if (pressed_) return;
  pressed_ = true;
  boxes::QuitApplication();
}
