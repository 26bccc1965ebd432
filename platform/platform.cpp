#include "platform/platform.h"

#include <filesystem>
#include <utility>

#include "engine/log.h"
#include "platform/standins.h"

namespace qv::platform {
namespace {

template <typename I, typename S>
struct Slot {
  std::shared_ptr<S> standIn;
  std::shared_ptr<I> installed;
  // Relies on standIn being set, which Get() below ensures by running MakeStandIns before it gives
  // out the State.
  I& Get() const { return installed ? *installed : static_cast<I&>(*standIn); }
};

struct State {
  Settings settings;
  Slot<IDevice, StandInDevice> device;
  Slot<IServices, StandInServices> services;
  Slot<IGameService, StandInGameService> gameService;
  Slot<ISocial, StandInSocial> social;
  Slot<IPush, StandInPush> push;
  Slot<IAnalytics, StandInAnalytics> analytics;
  Slot<IStore, StandInStore> store;
  Slot<INotifications, StandInNotifications> notifications;
  Slot<ICutscenes, StandInCutscenes> cutscenes;

  void MakeStandIns(const Settings& s, const std::string& dataFolder) {
    settings = s;
    device.standIn = std::make_shared<StandInDevice>(s.device, dataFolder);
    services.standIn = std::make_shared<StandInServices>(s.services);
    gameService.standIn = std::make_shared<StandInGameService>(s.gameService);
    social.standIn = std::make_shared<StandInSocial>(s.social);
    push.standIn = std::make_shared<StandInPush>(s.push);
    analytics.standIn = std::make_shared<StandInAnalytics>();
    store.standIn = std::make_shared<StandInStore>(s.store);
    notifications.standIn = std::make_shared<StandInNotifications>();
    cutscenes.standIn = std::make_shared<StandInCutscenes>(s.cutscenes);
  }
};

State& Get() {
  static State* state = [] {
    auto* s = new State;  // never destroyed, so other statics may still reach the services at exit
    s->MakeStandIns(Settings{}, ".");
    return s;
  }();
  return *state;
}

}  // namespace

void Platform::Load(const std::string& homeDir) {
  // With an empty homeDir this is plain "platform.json" in the working directory, which is why the
  // data folder becomes "." below.
  std::string path = (std::filesystem::path(homeDir) / "platform.json").string();
  Configure(Settings::FromFile(path), homeDir.empty() ? std::string(".") : homeDir);
}

void Platform::Configure(const Settings& settings, const std::string& dataFolder) {
  Get().MakeStandIns(settings, dataFolder);
}

void Platform::Reset() {
  State& s = Get();
  // Goes back to built-in defaults, not to platform.json; Load has to run again to get the file's
  // values.
  s.MakeStandIns(Settings{}, ".");
  s.device.installed.reset();
  s.services.installed.reset();
  s.gameService.installed.reset();
  s.social.installed.reset();
  s.push.installed.reset();
  s.analytics.installed.reset();
  s.store.installed.reset();
  s.notifications.installed.reset();
  s.cutscenes.installed.reset();
  CallRecord::Clear();
  CallRecord::SetObserver({});
}

void Platform::Tick(float gameDeltaSeconds) {
  Cutscenes().Advance(gameDeltaSeconds);
}

IDevice& Platform::Device() {
  return Get().device.Get();
}
IServices& Platform::Services() {
  return Get().services.Get();
}
IGameService& Platform::GameService() {
  return Get().gameService.Get();
}
ISocial& Platform::Social() {
  return Get().social.Get();
}
IPush& Platform::Push() {
  return Get().push.Get();
}
IAnalytics& Platform::Analytics() {
  return Get().analytics.Get();
}
IStore& Platform::Store() {
  return Get().store.Get();
}
INotifications& Platform::Notifications() {
  return Get().notifications.Get();
}
ICutscenes& Platform::Cutscenes() {
  return Get().cutscenes.Get();
}

void Platform::Install(std::shared_ptr<IDevice> impl) {
  Get().device.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<IServices> impl) {
  Get().services.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<IGameService> impl) {
  Get().gameService.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<ISocial> impl) {
  Get().social.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<IPush> impl) {
  Get().push.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<IAnalytics> impl) {
  Get().analytics.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<IStore> impl) {
  Get().store.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<INotifications> impl) {
  Get().notifications.installed = std::move(impl);
}
void Platform::Install(std::shared_ptr<ICutscenes> impl) {
  Get().cutscenes.installed = std::move(impl);
}

StandIns Platform::StandIn() {
  State& s = Get();
  // Must follow the member order of StandIns.
  return {*s.device.standIn, *s.services.standIn,      *s.gameService.standIn,
          *s.social.standIn, *s.push.standIn,          *s.analytics.standIn,
          *s.store.standIn,  *s.notifications.standIn, *s.cutscenes.standIn};
}

const Settings& Platform::CurrentSettings() {
  // Refers to the live State: the reference stays valid, but its contents change with the next
  // Load, Configure or Reset.
  return Get().settings;
}

}  // namespace qv::platform
