#include "launch/wnd_popup_play_service.h"

#include "engine/assets/resources.h"
#include "engine/log.h"
#include "launch/box_lines.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/box_common.h"

void Wnd_Popup_PlayService::Methods(qv::MethodTable<Wnd_Popup_PlayService>& m) {
  m.Add<&Wnd_Popup_PlayService::AZ_OnOk>("AZ_OnOk");
  m.Add<&Wnd_Popup_PlayService::AZ_OnCancel>("AZ_OnCancel");
}

Wnd_Popup_PlayService* Wnd_Popup_PlayService::Open(qv::Object* parent) {
  qv::Object* window = qv::Resources::Instantiate(kResource, parent);
  if (!window) return nullptr;
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
  auto* self = window->GetComponent<Wnd_Popup_PlayService>();
  if (!self) {
    qv::Log::Warning("Wnd_Popup_PlayService: the resource has no services box component");
    qv::Object::Destroy(window);
  }
  return self;
}

std::string Wnd_Popup_PlayService::StorePageUrl() {
  std::string host = qv::platform::BuildSettings::Get().servicesStoreHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) return {};
  return host + kStorePath + "?" + kStoreQuery;
}

void Wnd_Popup_PlayService::Start() {
  const bool korean = qv::platform::Platform::Device().Language() == qv::platform::SystemLanguage::Korean;
  boxes::SetLabel(object(), "Contents/Text", korean ? kTextKorean : kTextOther);
  ReportLaunchBox(object(), "Wnd_Popup_PlayService");
}

void Wnd_Popup_PlayService::AZ_OnOk() {
  const std::string url = StorePageUrl();
  if (url.empty()) {
    qv::Log::Warning("Wnd_Popup_PlayService: no store host is set; no page opens");
  } else {
    qv::platform::Platform::Services().OpenStorePage(url);
  }
  boxes::QuitApplication();
}

void Wnd_Popup_PlayService::AZ_OnCancel() {
  boxes::QuitApplication();
}
