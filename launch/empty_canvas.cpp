#include "launch/empty_canvas.h"

#include <string>

#include "engine/display.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/world.h"
#include "launch/wnd_popup_play_service.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/window_kit.h"
#include "screen/wnd_notice_pictures.h"

void EmptyCanvas::Methods(qv::MethodTable<EmptyCanvas>& m) {
  m.Add<&EmptyCanvas::AZ_ShowLogo>("AZ_ShowLogo");
}

bool EmptyCanvas::IsPlayServicesAvailable() {
  return qv::platform::Platform::Services().CheckAvailability() == 0;
}

void EmptyCanvas::Awake() {
  // Blocking on purpose: the start decision needs the answer. Only a success status counts; an
  // error status, no connection or no answer in time means no maintenance.
  const qv::HttpResult probe = qv::Http::HeadBlocking(boxes::ContentUrl(kPresenceFile), kProbeTimeoutSeconds);
  m_isOnCheck = probe.ok;
  qv::Log::Info(std::string("maintenance probe: ") + (m_isOnCheck ? "announced" : "none"));
}

void EmptyCanvas::Start() {
  for (const auto& r : qv::platform::Platform::Device().SupportedResolutions())
    qv::Log::Info("Resolution: " + std::to_string(r.width) + "x" + std::to_string(r.height));
  qv::Display::SetResolution(kScreenWidth, kScreenHeight, true);

  // Missing services come first: the maintenance flag is not looked at then.
  if (!IsPlayServicesAvailable()) {
    Wnd_Popup_PlayService::Open(object());
    return;
  }
  if (m_isOnCheck) {
    Wnd_OnCheck::Open(object());
    return;
  }
  StartSequence(AZ_ShowLogo(), "AZ_ShowLogo");
}

qv::Sequence<> EmptyCanvas::AZ_ShowLogo() {
  qv::Object* canvas = qv::Object::Find(kCanvas);
  if (qv::Object* logo = canvas ? canvas->FindChild(kLogo) : nullptr) logo->SetActive(false);
  for (int i = 0; i < 3; ++i) co_await qv::EndOfFrame{};
  canvas = qv::Object::Find(kCanvas);
  if (qv::Object* logo = canvas ? canvas->FindChild(kLogo) : nullptr) {
    logo->SetActive(true);
    qv::screen::WriteShown(logo);
  }
  co_await qv::Seconds(kLogoSeconds);
  if (qv::World* world = qv::World::Current()) world->LoadScene(kNextScene);
}
