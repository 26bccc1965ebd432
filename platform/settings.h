#pragma once
// Behaviour of the platform stand-ins, read from platform.json in the client's home folder by
// Platform::Load(homeDir). A missing file means all defaults. A file that is not a JSON object gives
// one warning and all defaults; a member of the wrong type or out of range, or an unknown member,
// gives one warning and that member keeps its default. Build settings (application identifier,
// version, store hosts, leaderboard ids) are not platform settings and are not read here.
//
// Every member is optional; the defaults are shown.
//
// {
//   "device": {
//     "uniqueId": "standin-device-0001",   text: the device's unique identifier (the guest account id)
//     "language": "Korean",                "Korean" | "English" | "Other": the system language
//     "memoryMB": 3072,                    whole number 0..1048576
//     "mobile": true,                      false: runs as a desktop (no update screen)
//     "resolutions": [[1920,1080],[1280,720],[960,540]],
//                                          at most 64 pairs [width, height], each 1..16384
//     "batteryLevel": 0.85,                number 0..1, or null: the device reports no battery level
//     "charging": false,
//     "network": "wifi"                    "none" | "mobile" (carrier data) | "wifi"
//   },
//   "services": {
//     "resultCode": 0                      availability check result; only 0 means available
//   },
//   "gameService": {
//     "available": true,                   false: sign-in fails, nothing is reported
//     "signedIn": false,                   true: the local player is signed in from the start
//     "authenticateSucceeds": true,        outcome of Authenticate (it also fails before Activate)
//     "authenticateError": "sign-in failed",
//     "playerId": "g0123456789",           the local player's id once signed in
//     "reportsSucceed": true,              false: every progress and score report fails
//     "achievements": []                   at most 1024 of {"id": text, "percent": 0..100,
//                                          "completed": bool (default: percent is 100)}; progress
//                                          reports for other ids fail
//   },
//   "social": {
//     "loggedIn": false,                   true: a token from an earlier run is valid (after Initialize)
//     "loginResult": "success",            "success" | "cancelled" | "error": outcome of a log-in
//     "loginError": "login failed",        error text of "error"
//     "userId": "100000000000001"          the user id of the access token and of "user_id"
//   },
//   "push": {
//     "token": "standin-push-token-0001"   registration token handed to token handlers
//   },
//   "store": {
//     "initSucceeds": true,
//     "products": [],                      at most 256 of {"id": text, "price": text}: the products of
//                                          the application's catalogue the store sells (empty: all)
//     "purchaseResult": "success",         "success" | "cancelled" | "failed"
//     "purchaseError": "payment declined", error text of "failed"
//     "pending": []                        at most 64 of {"productId": text, "payload": text}: paid
//                                          purchases left unconfirmed by an earlier run
//   },
//   "cutscenes": {
//     "defaultSeconds": 3,                 length in game seconds of a cutscene not listed below
//     "seconds": {}                        at most 256 of "name": seconds (0..3600)
//   }
// }
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/game_service.h"
#include "platform/store.h"

namespace qv::platform {

enum class LoginOutcome { Success, Cancelled, Error };
enum class PurchaseOutcome { Success, Cancelled, Failed };

struct PendingPurchaseSeed {
  std::string productId;
  std::string payload;
};

struct Settings {
  struct Device {
    std::string uniqueId = "standin-device-0001";
    SystemLanguage language = SystemLanguage::Korean;
    int memoryMB = 3072;
    bool mobile = true;
    std::vector<Resolution> resolutions = {{1920, 1080}, {1280, 720}, {960, 540}};
    std::optional<float> batteryLevel = 0.85f;
    bool charging = false;
    NetworkState network = NetworkState::Wifi;
  } device;

  struct Services {
    int resultCode = 0;
  } services;

  struct GameService {
    bool available = true;
    bool signedIn = false;
    bool authenticateSucceeds = true;
    std::string authenticateError = "sign-in failed";
    std::string playerId = "g0123456789";
    bool reportsSucceed = true;
    AchievementList achievements;
  } gameService;

  struct Social {
    bool loggedIn = false;
    LoginOutcome loginResult = LoginOutcome::Success;
    std::string loginError = "login failed";
    std::string userId = "100000000000001";
  } social;

  struct Push {
    std::string token = "standin-push-token-0001";
  } push;

  struct Store {
    bool initSucceeds = true;
    std::vector<Product> products;
    PurchaseOutcome purchaseResult = PurchaseOutcome::Success;
    std::string purchaseError = "payment declined";
    std::vector<PendingPurchaseSeed> pending;
  } store;

  struct Cutscenes {
    float defaultSeconds = 3.0f;
    std::map<std::string, float> seconds;
  } cutscenes;

  // Settings from JSON text; `source` names it in warnings. Bad parts are warned about and keep
  // their defaults.
  static Settings FromJsonText(std::string_view text, std::string_view source);
  // Settings from a file; a missing file gives the defaults without a warning.
  static Settings FromFile(const std::string& path);
};

}  // namespace qv::platform
