#pragma once
// Access to the phone's services. By default each is our stand-in, configured from platform.json in
// the client's home folder (keys in platform/settings.h); tests may install their own implementation
// of any interface. Main thread only.
//
// Asynchronous calls return an Async<T> handle and also take an optional completion; both are settled
// on the main thread at the next MainThread::Drain after the call (a later frame), never inside it.
// Cutscenes advance with game time through Platform::Tick, which the frame loop calls once per frame.
#include <memory>
#include <string>

#include "platform/analytics.h"
#include "platform/cutscenes.h"
#include "platform/device.h"
#include "platform/game_service.h"
#include "platform/notifications.h"
#include "platform/push.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/social.h"
#include "platform/store.h"

namespace qv::platform {

class StandInDevice;
class StandInServices;
class StandInGameService;
class StandInSocial;
class StandInPush;
class StandInAnalytics;
class StandInStore;
class StandInNotifications;
class StandInCutscenes;

// The stand-ins currently in place (whether or not an installed implementation hides them), for the
// test hooks they offer: raising a low-memory notice or a new push token, reading opened pages.
struct StandIns {
  StandInDevice& device;
  StandInServices& services;
  StandInGameService& gameService;
  StandInSocial& social;
  StandInPush& push;
  StandInAnalytics& analytics;
  StandInStore& store;
  StandInNotifications& notifications;
  StandInCutscenes& cutscenes;
};

class Platform {
 public:
  // Reads homeDir/platform.json (missing: defaults; bad parts: one warning each, defaults kept) and
  // makes fresh stand-ins from it; the persistent data folder is homeDir. Keeps installed
  // implementations and the call record.
  static void Load(const std::string& homeDir);
  // Fresh stand-ins from these settings, as Load does.
  static void Configure(const Settings& settings, const std::string& dataFolder = ".");
  // Back to defaults: fresh default stand-ins, no installed implementations, empty call record, no
  // record observer. Completions still queued for the old stand-ins are dropped.
  static void Reset();
  // Once per frame with the frame's game-time step (scaled): advances cutscenes.
  static void Tick(float gameDeltaSeconds);

  static IDevice& Device();
  static IServices& Services();
  static IGameService& GameService();
  static ISocial& Social();
  static IPush& Push();
  static IAnalytics& Analytics();
  static IStore& Store();
  static INotifications& Notifications();
  static ICutscenes& Cutscenes();

  // An installed implementation replaces the stand-in until Reset; an empty pointer puts the stand-in
  // back.
  static void Install(std::shared_ptr<IDevice> impl);
  static void Install(std::shared_ptr<IServices> impl);
  static void Install(std::shared_ptr<IGameService> impl);
  static void Install(std::shared_ptr<ISocial> impl);
  static void Install(std::shared_ptr<IPush> impl);
  static void Install(std::shared_ptr<IAnalytics> impl);
  static void Install(std::shared_ptr<IStore> impl);
  static void Install(std::shared_ptr<INotifications> impl);
  static void Install(std::shared_ptr<ICutscenes> impl);

  static StandIns StandIn();
  static const Settings& CurrentSettings();
};

}  // namespace qv::platform
