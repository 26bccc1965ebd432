/*
 * Tells the player to update the platform services, in the device's language, and quits on either
 * button. OK first builds the store page's address from the build settings and opens it.
 */
#include "launch/wnd_popup_play_service.h"

#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/box_common.h"

void Wnd_Popup_PlayService::Methods(qv::MethodTable<Wnd_Popup_PlayService>& m) {
  m.Add<&Wnd_Popup_PlayService::AZ_OnOk>("AZ_OnOk");
  m.Add<&Wnd_Popup_PlayService::AZ_OnCancel>("AZ_OnCancel");
}

Wnd_Popup_PlayService* Wnd_Popup_PlayService::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Popup_PlayService>(qv::screen::Source::Builtin(kResource), parent);
}

// Trailing slashes are cut because kStorePath begins with one: "host//" gives
// "host/store/apps/details?" and the query. A host that is empty or only slashes gives an empty
// string, which AZ_OnOk takes as no page to open.
std::string Wnd_Popup_PlayService::StorePageUrl() {
  std::string host = qv::platform::BuildSettings::Get().servicesStoreHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) return {};
  return host + kStorePath + "?" + kStoreQuery;
}

void Wnd_Popup_PlayService::Woken() {
  text_ = Bind<qv::Text>("Contents/Text");
}

void Wnd_Popup_PlayService::Started() {
  const bool korean = qv::platform::Platform::Device().Language() == qv::platform::SystemLanguage::Korean;
  if (qv::Text* text = text_.get()) text->SetText(korean ? kTextKorean : kTextOther);
}

void Wnd_Popup_PlayService::AZ_OnOk() {
  if (!TakePress()) return;
  const std::string url = StorePageUrl();
  if (url.empty()) {
    qv::Log::Warning("Wnd_Popup_PlayService: no store host is set; no page opens");
  } else {
    qv::platform::Platform::Services().OpenStorePage(url);
  }
  // Quits whether or not a page was opened.
  boxes::QuitApplication();
}

void Wnd_Popup_PlayService::AZ_OnCancel() {
  if (TakePress()) boxes::QuitApplication();
}
