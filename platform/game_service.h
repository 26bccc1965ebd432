#pragma once
// The phone platform's game service: sign-in of the local player, achievements, leaderboards.
// Completions arrive on the main thread on a later frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async.h"

namespace qv::platform {

struct AuthResult {
  bool success = false;
  std::string error;  // the service's error text when !success
};

struct AchievementState {
  std::string id;
  double percentCompleted = 0;  // 0 to 100
  bool completed = false;
};

using AchievementList = std::vector<AchievementState>;

class IGameService {
 public:
  virtual ~IGameService() = default;

  virtual bool IsAvailable() const = 0;
  // With the default client configuration.
  virtual void Initialize() = 0;
  virtual void SetDebugLog(bool on) = 0;
  virtual bool IsDebugLog() const = 0;
  // Makes it the platform's social service; sign-in goes through it from then on.
  virtual void Activate() = 0;
  virtual bool IsActivated() const = 0;

  virtual Async<AuthResult> Authenticate(std::function<void(const AuthResult&)> done = {}) = 0;
  virtual bool IsAuthenticated() const = 0;
  // Empty while not authenticated.
  virtual std::string LocalPlayerId() const = 0;

  // Empty list when not authenticated.
  virtual Async<AchievementList> LoadAchievements(std::function<void(const AchievementList&)> done = {}) = 0;
  // percent 0 to 100; 100 completes the achievement.
  virtual Async<bool> ReportProgress(std::string_view achievementId, double percent,
                                     std::function<void(bool success)> done = {}) = 0;
  virtual Async<bool> ReportScore(std::string_view leaderboardId, std::int64_t score,
                                  std::function<void(bool success)> done = {}) = 0;

  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
};

}  // namespace qv::platform
