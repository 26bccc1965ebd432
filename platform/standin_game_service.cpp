/*
 * Acts out sign-in, achievements and score reports as the settings dictate. A request is recorded
 * and its success decided during the call; the work given to Later then updates the state, records
 * the completion, settles the handle and calls done, in that order. The shared state is
 * authenticated_, which gates the player id, the achievement list and the reports. Unless the
 * player starts signed in, Activate has to come before Authenticate.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/standins.h"

namespace qv::platform {
namespace {
constexpr const char* kService = "gameService";
const char* YesNo(bool b) {
  return b ? "true" : "false";
}
std::string Outcome(bool success) {
  return success ? "success" : "failed";
}
}  // namespace

// achievements_ is a working copy: progress reports change it and leave settings_ as loaded. An
// unavailable service starts signed out even when the settings say signedIn.
StandInGameService::StandInGameService(const Settings::GameService& settings)
    : settings_(settings), achievements_(settings.achievements) {
  authenticated_ = settings_.available && settings_.signedIn;
}

bool StandInGameService::IsAvailable() const {
  Record(kService, "IsAvailable", "", CallKind::Query, YesNo(settings_.available));
  return settings_.available;
}

void StandInGameService::Initialize() {
  Record(kService, "Initialize", "");
  // Sign-in does not depend on this flag; Authenticate tests activated_.
  initialized_ = true;
}

void StandInGameService::SetDebugLog(bool on) {
  Record(kService, "SetDebugLog", YesNo(on));
  debugLog_ = on;
}

bool StandInGameService::IsDebugLog() const {
  Record(kService, "IsDebugLog", "", CallKind::Query, YesNo(debugLog_));
  return debugLog_;
}

void StandInGameService::Activate() {
  Record(kService, "Activate", "");
  activated_ = true;
}

bool StandInGameService::IsActivated() const {
  Record(kService, "IsActivated", "", CallKind::Query, YesNo(activated_));
  return activated_;
}

Async<AuthResult> StandInGameService::Authenticate(std::function<void(const AuthResult&)> done) {
  Record(kService, "Authenticate", "");
  AuthResult result;
  // The order of the tests matters. An unavailable service fails whatever else holds, and a player
  // already signed in succeeds without Activate and even when authenticateSucceeds is false.
  if (!settings_.available) {
    result.error = "game service not available";
  } else if (authenticated_) {
    result.success = true;
  } else if (!activated_) {
    result.error = "game service not activated";
  } else if (!settings_.authenticateSucceeds) {
    result.error = settings_.authenticateError;
  } else {
    result.success = true;
  }
  Async<AuthResult> handle;
  Later([this, handle, result, done = std::move(done)] {
    // Set before the handle settles and done runs, so a callback that asks IsAuthenticated gets
    // true. A failure leaves the state as it was.
    if (result.success) authenticated_ = true;
    Record(kService, "Authenticate", "", CallKind::Completion,
           result.success ? "success" : "failed: " + result.error);
    handle.Complete(result);
    if (done) done(handle.Result());
  });
  return handle;
}

bool StandInGameService::IsAuthenticated() const {
  Record(kService, "IsAuthenticated", "", CallKind::Query, YesNo(authenticated_));
  return authenticated_;
}

std::string StandInGameService::LocalPlayerId() const {
  std::string id = authenticated_ ? settings_.playerId : std::string();
  Record(kService, "LocalPlayerId", "", CallKind::Query, Masked(id));
  return id;
}

Async<AchievementList> StandInGameService::LoadAchievements(
    std::function<void(const AchievementList&)> done) {
  Record(kService, "LoadAchievements", "");
  // Sign-in is sampled at the call, but the list is read at completion, so it includes progress
  // whose completion ran in between. A player who is not signed in gets an empty list, not an
  // error.
  bool signedIn = authenticated_;
  Async<AchievementList> handle;
  Later([this, handle, signedIn, done = std::move(done)] {
    AchievementList list = signedIn ? achievements_ : AchievementList{};
    Record(kService, "LoadAchievements", "", CallKind::Completion,
           std::to_string(list.size()) + " achievements");
    handle.Complete(std::move(list));
    if (done) done(handle.Result());
  });
  return handle;
}

Async<bool> StandInGameService::ReportProgress(std::string_view achievementId, double percent,
                                               std::function<void(bool)> done) {
  // The view may not outlive this call, while the posted work runs later, so the id is copied.
  std::string id(achievementId);
  Record(kService, "ReportProgress", Quoted(id) + ", " + NumberText(percent));
  auto known =
      std::find_if(achievements_.begin(), achievements_.end(), [&](const auto& a) { return a.id == id; });
  // Without the finite test, infinity would be clamped to 100 and complete the achievement.
  bool success =
      authenticated_ && settings_.reportsSucceed && std::isfinite(percent) && known != achievements_.end();
  Async<bool> handle;
  Later([this, handle, id, percent, success, done = std::move(done)] {
    if (success) {
      // The entry is looked up again by id, so no iterator from the call has to stay valid until
      // the work runs.
      for (auto& a : achievements_) {
        if (a.id != id) continue;
        // Progress never falls: at 50, a report of 30 leaves 50, while 120 is clamped to 100 and
        // marks the achievement completed. Once set, completed stays set.
        a.percentCompleted = std::max(a.percentCompleted, std::clamp(percent, 0.0, 100.0));
        a.completed = a.completed || a.percentCompleted >= 100;
      }
    }
    Record(kService, "ReportProgress", Quoted(id), CallKind::Completion, Outcome(success));
    handle.Complete(success);
    if (done) done(success);
  });
  return handle;
}

Async<bool> StandInGameService::ReportScore(std::string_view leaderboardId, std::int64_t score,
                                            std::function<void(bool)> done) {
  std::string board(leaderboardId);
  Record(kService, "ReportScore", Quoted(board) + ", " + std::to_string(score));
  // Only sign-in and the reportsSucceed setting count; the leaderboard id is not checked against
  // any list.
  bool success = authenticated_ && settings_.reportsSucceed;
  Async<bool> handle;
  Later([handle, board, success, done = std::move(done)] {
    Record(kService, "ReportScore", Quoted(board), CallKind::Completion, Outcome(success));
    handle.Complete(success);
    if (done) done(success);
  });
  return handle;
}

void StandInGameService::ShowAchievementsUI() {
  Record(kService, "ShowAchievementsUI", "");
}
void StandInGameService::ShowLeaderboardUI() {
  Record(kService, "ShowLeaderboardUI", "");
}

}  // namespace qv::platform
