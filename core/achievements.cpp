/*
 * Finds achievement rewards ready to be claimed and passes permanent progress to the platform's
 * game service. Both halves match table rows against the counts in PlayerInfo. Reporting takes two
 * steps: the service's own list is requested first, and its arrival triggers the comparison and
 * the sending.
 */
#include "core/achievements.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace achievements {

int PeriodIndex(std::string_view period) {
  const auto it = std::find(kPeriods.begin(), kPeriods.end(), period);
  return it == kPeriods.end() ? -1 : static_cast<int>(it - kPeriods.begin());
}

std::array<bool, kPeriods.size()> ClaimableByPeriod() {
  std::array<bool, kPeriods.size()> out{};
  const Table_Achievement* table = TableInfo::Achievement();
  if (!table) return out;
  std::map<std::pair<int, std::string>, int> rungs;
  for (const AchievementInfo& row : table->Achievements) {
    const int period = PeriodIndex(row.period);
    if (period < 0) continue;
    // The nth row of a type within a period is rung n, so table order matters. With one reward
    // taken, a count of 50 and goals 10, 30, 100, rung 1 is already paid, rung 2 is claimable and
    // rung 3 is not reached.
    const int n = ++rungs[{period, row.type}];
    if (PlayerInfo::GetAchievementRewardCount(row) < n && PlayerInfo::GetAchievementCount(row) >= row.goal)
      out[static_cast<std::size_t>(period)] = true;
  }
  return out;
}

bool AnyClaimable() {
  const auto marks = ClaimableByPeriod();
  return std::find(marks.begin(), marks.end(), true) != marks.end();
}

namespace {

void Report(const std::string& type, bool clearedScore, const qv::platform::AchievementList& list) {
  const Table_Achievement* table = TableInfo::Achievement();
  if (!table) return;
  // Looked up when the list arrives, so it uses the progress held then; an unknown type counts as
  // 0.
  const auto record = PlayerInfo::AchievementProgress.find(type);
  const int permanent = record == PlayerInfo::AchievementProgress.end() ? 0 : record->second.permanent;
  auto& service = qv::platform::Platform::GameService();
  int cleared = 0;
  for (const AchievementInfo& row : table->Achievements) {
    if (row.type != type || row.googleid == "null") continue;
    const auto entry =
        std::find_if(list.begin(), list.end(),
                     [&row](const qv::platform::AchievementState& s) { return s.id == row.googleid; });
    if (entry != list.end() && (entry->completed || entry->percentCompleted >= 100)) continue;
    // A row without a goal needs some permanent count, and then reports 100 percent.
    if (row.goal <= 0 && permanent <= 0) continue;
    // A permanent count of 10 towards a goal of 40 gives 25; the cap keeps an overshoot at 100.
    const double progress = row.goal > 0 ? std::min(100.0, permanent * 100.0 / row.goal) : 100.0;
    if (permanent >= row.goal) ++cleared;
    if (entry == list.end()) continue;
    const bool completed = entry->completed;
    const double percent = entry->percentCompleted;
    (void)service.ReportProgress(row.googleid, progress, [id = row.googleid, completed, percent](bool) {
      qv::Log::Debug("ReportProgress: " + id + " + " + (completed ? "True" : "False") + " : " +
                     qv::ToInvariantString(percent));
    });
  }
  if (!clearedScore || cleared <= 0) return;
  const std::string board = qv::platform::BuildSettings::Get().achievementLeaderboardId;
  (void)service.ReportScore(board, cleared, [board](bool ok) {
    qv::Log::Info("cleared achievements to \"" + board + "\": " + (ok ? "reported" : "failed"));
  });
}

}  // namespace

void ReportPermanent(const std::string& type, bool clearedScore) {
  auto& service = qv::platform::Platform::GameService();
  // Signed out, nothing is requested or queued. The callback below copies the type because the
  // answer may come after this call has returned.
  if (!service.IsAuthenticated()) return;
  (void)service.LoadAchievements(
      [type, clearedScore](const qv::platform::AchievementList& list) { Report(type, clearedScore, list); });
}

}  // namespace achievements
