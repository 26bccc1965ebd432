#pragma once
// Our stand-ins for the phone's services. Outcomes follow the platform settings (settings.h); every
// call goes to the call record. Completions are posted with MainThread::Post from the call itself:
// MainThread::Drain runs only work posted before it began, so a completion is never delivered inside
// the call, nor in the drain that made the call; it arrives at the next drain, a later frame.
// Main thread only. Made and owned by Platform; the members below the interface are test hooks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"
#include "platform/call_record.h"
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

class StandInBase : public std::enable_shared_from_this<StandInBase> {
 public:
  virtual ~StandInBase() = default;

 protected:
  // Runs `fn` at the next main-thread drain; dropped if this stand-in was replaced meanwhile
  // (Platform::Reset or Configure).
  void Later(std::function<void()> fn);
  static void Record(std::string service, std::string call, std::string args, CallKind kind = CallKind::Call,
                     std::string result = {});
};

// Subscriber list shared by the events below; handlers removed while an event is being delivered are
// not called.
template <typename... Args>
class HandlerList {
 public:
  int Add(std::function<void(Args...)> fn) {
    handlers_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  bool Has(int id) const {
    for (const auto& h : handlers_) {
      if (h.first == id) return true;
    }
    return false;
  }
  void CallOne(int id, Args... args) const {
    for (const auto& h : handlers_) {
      if (h.first == id && h.second) {
        auto fn = h.second;  // the handler may remove itself
        fn(args...);
        return;
      }
    }
  }
  void CallAll(Args... args) const {
    std::vector<int> ids;
    for (const auto& h : handlers_) ids.push_back(h.first);
    for (int id : ids) CallOne(id, args...);
  }
  std::size_t Size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
  int lastId_ = 0;
};

class StandInDevice : public IDevice, public StandInBase {
 public:
  StandInDevice(const Settings::Device& settings, std::string dataFolder);

  std::string UniqueId() const override;
  SystemLanguage Language() const override;
  int MemoryMB() const override;
  bool IsMobilePlatform() const override;
  std::vector<Resolution> SupportedResolutions() const override;
  std::optional<float> BatteryLevel() const override;
  bool IsCharging() const override;
  NetworkState Network() const override;
  std::string DataFolder() const override;
  int AddLowMemoryHandler(std::function<void()> handler) override;
  void RemoveLowMemoryHandler(int id) override;
  void SetClipboard(std::string_view text) override;
  std::string Clipboard() const override;
  void OpenUrl(std::string_view url) override;
  void Quit(int exitCode) override;
  bool IsQuitRequested() const override;
  int ExitCode() const override;

  // Test hooks. The notice reaches every handler at once.
  void RaiseLowMemory();
  void SetBatteryLevel(std::optional<float> level) { settings_.batteryLevel = level; }
  void SetCharging(bool charging) { settings_.charging = charging; }
  void SetNetwork(NetworkState state) { settings_.network = state; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

 private:
  Settings::Device settings_;
  std::string dataFolder_;
  HandlerList<> lowMemory_;
  std::string clipboard_;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

class StandInServices : public IServices, public StandInBase {
 public:
  explicit StandInServices(const Settings::Services& settings) : settings_(settings) {}
  int CheckAvailability() const override;
  void OpenStorePage(std::string_view url) override;

  const std::vector<std::string>& OpenedPages() const { return openedPages_; }

 private:
  Settings::Services settings_;
  std::vector<std::string> openedPages_;
};

class StandInGameService : public IGameService, public StandInBase {
 public:
  explicit StandInGameService(const Settings::GameService& settings);

  bool IsAvailable() const override;
  void Initialize() override;
  void SetDebugLog(bool on) override;
  bool IsDebugLog() const override;
  void Activate() override;
  bool IsActivated() const override;
  Async<AuthResult> Authenticate(std::function<void(const AuthResult&)> done) override;
  bool IsAuthenticated() const override;
  std::string LocalPlayerId() const override;
  Async<AchievementList> LoadAchievements(std::function<void(const AchievementList&)> done) override;
  Async<bool> ReportProgress(std::string_view achievementId, double percent,
                             std::function<void(bool)> done) override;
  Async<bool> ReportScore(std::string_view leaderboardId, std::int64_t score,
                          std::function<void(bool)> done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // The platform's own view of the achievements, after the reports delivered so far.
  const AchievementList& Achievements() const { return achievements_; }
  bool IsInitialized() const { return initialized_; }

 private:
  Settings::GameService settings_;
  AchievementList achievements_;
  bool initialized_ = false;
  bool debugLog_ = false;
  bool activated_ = false;
  bool authenticated_ = false;
};

class StandInSocial : public ISocial, public StandInBase {
 public:
  explicit StandInSocial(const Settings::Social& settings) : settings_(settings) {}

  Async<bool> Initialize(std::function<void()> done) override;
  bool IsInitialized() const override;
  bool IsLoggedIn() const override;
  std::string AccessTokenUserId() const override;
  Async<LoginResult> LogInWithReadPermissions(std::vector<std::string> permissions,
                                              std::function<void(const LoginResult&)> done) override;
  Async<bool> LogOut() override;

 private:
  Settings::Social settings_;
  bool initialized_ = false;
  bool loggedIn_ = false;  // takes effect once initialised
};

class StandInPush : public IPush, public StandInBase {
 public:
  explicit StandInPush(const Settings::Push& settings) : token_(settings.token) {}

  void SubscribeTopic(std::string_view topic) override;
  int AddTokenHandler(std::function<void(const std::string&)> handler) override;
  void RemoveTokenHandler(int id) override;

  // Test hook: a new token, handed to every handler on a later frame.
  void RaiseToken(std::string token);
  const std::vector<std::string>& Topics() const { return topics_; }

 private:
  void DeliverLater(std::optional<int> onlyId);

  std::string token_;
  std::vector<std::string> topics_;
  HandlerList<const std::string&> handlers_;
};

class StandInAnalytics : public IAnalytics, public StandInBase {
 public:
  void LogEvent(std::string_view name, const std::optional<EventParam>& param) override;
  void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
  void LogSignUp(std::string_view method) override;
  void LogLogin() override;
  void LogLevelUp(std::int64_t level) override;
  void LogCustomEvent(std::string_view name, const std::map<std::string, AnalyticsValue>& values) override;
};

class StandInStore : public IStore, public StandInBase {
 public:
  explicit StandInStore(const Settings::Store& settings);

  Async<StoreInitResult> Initialize(std::vector<std::string> catalogue,
                                    std::function<void(const StoreInitResult&)> done) override;
  bool IsInitialized() const override;
  std::vector<Product> Catalogue() const override;
  Async<PurchaseResult> Purchase(std::string_view productId, std::string_view developerPayload,
                                 std::function<void(const PurchaseResult&)> done) override;
  std::vector<PurchaseResult> PendingPurchases() const override;
  bool ConfirmPurchase(std::string_view transactionId) override;

  // Transaction ids confirmed so far, in order.
  const std::vector<std::string>& Confirmed() const { return confirmed_; }

 private:
  PurchaseResult Paid(std::string_view productId, std::string_view payload);

  Settings::Store settings_;
  bool initialized_ = false;
  std::vector<Product> selling_;  // the catalogue, narrowed by the settings' products when they list any
  int lastTransaction_ = 0;
  std::vector<PurchaseResult> pending_;
  std::vector<std::string> confirmed_;
};

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  double seconds = 0;
};

class StandInNotifications : public INotifications, public StandInBase {
 public:
  void Schedule(int id, std::string_view title, std::string_view text, double seconds) override;
  void RemoveAll() override;

  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }

 private:
  std::vector<ScheduledNotification> scheduled_;
};

class StandInCutscenes : public ICutscenes, public StandInBase {
 public:
  explicit StandInCutscenes(const Settings::Cutscenes& settings) : settings_(settings) {}

  void Bind(std::string_view cutscene, std::string_view track, std::string_view objectName) override;
  Async<bool> Play(std::string_view cutscene) override;
  void Stop(std::string_view cutscene) override;
  bool IsPlaying(std::string_view cutscene) const override;
  int AddFinishedHandler(std::string_view cutscene, std::function<void(const std::string&)> handler) override;
  void RemoveFinishedHandler(int id) override;
  void Advance(float gameSeconds) override;

  // The object bound to a track, or "" when none.
  std::string Binding(std::string_view cutscene, std::string_view track) const;
  float LengthOf(std::string_view cutscene) const;

 private:
  struct Playing {
    std::string name;
    float elapsed = 0;
    float length = 0;
    Async<bool> handle;
  };

  Settings::Cutscenes settings_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> bindings_;
  std::vector<Playing> playing_;  // in start order
  std::map<int, std::string> handlerCutscene_;
  HandlerList<const std::string&> finished_;
};

}  // namespace qv::platform
