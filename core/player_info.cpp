/*
 * Derives the player's grades, free stat points, totals, achievement counts and battle stats from
 * PlayerInfo's static fields and the tables. CalcOptions stores the option totals from equipment
 * and passive skills, and GetPlayerStats reads those stored totals, so CalcOptions has to run
 * after either changes and before stats are read. GetBattleLevel builds on GetPlayerStats. Sums
 * are made in 64 bits and saturated to int.
 */
#include "core/player_info.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/tables/table_info.h"
#include "engine/log.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace {

int Saturate(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The period's counter of one progress record; 0 for an unknown period.
int PeriodValue(const MyAchievementInfo& p, const std::string& period, bool reward) {
  if (period == "day") return reward ? p.dayReward : p.day;
  if (period == "week") return reward ? p.weekReward : p.week;
  if (period == "month") return reward ? p.monthReward : p.month;
  if (period == "permanent") return reward ? p.permanentReward : p.permanent;
  return 0;
}

int AchievementValue(const AchievementInfo& achieve, bool reward) {
  if (achieve.period.empty()) return 0;
  // find leaves the map as it is, where operator[] would insert a record. Progress is kept by
  // type, so achievements of one type with different periods read different counters of the same
  // record.
  auto it = PlayerInfo::AchievementProgress.find(achieve.type);
  if (it == PlayerInfo::AchievementProgress.end()) return 0;
  return PeriodValue(it->second, achieve.period, reward);
}

}  // namespace

int PlayerInfo::BattleGrade() {
  return Global::GradeOf(BattlePointStack, Global::BattlePointGrades);
}

int PlayerInfo::ExploreGrade() {
  return Global::GradeOf(ExplorePointStack, Global::ExplorePointGrades);
}

int PlayerInfo::GetRemainStatPoint() {
  std::int64_t points = 0;
  if (const Table_Level* levels = TableInfo::Level()) {
    // A negative Level becomes 0 before the cast, since as size_t it would turn huge and select
    // the whole table. Level 3 adds the statPoint of rows 0, 1 and 2; a level past the table adds
    // just the rows there are.
    const std::size_t n =
        std::min<std::size_t>(levels->levelInfos.size(), static_cast<std::size_t>(std::max(Level, 0)));
    for (std::size_t i = 0; i < n; ++i) points += levels->levelInfos[i].statPoint;
  }
  points -= static_cast<std::int64_t>(Strength) + Intelligence + Constitution + Dexterity;
  points += 15;
  return Saturate(points);
}

int PlayerInfo::GemAmount() {
  return Saturate(static_cast<std::int64_t>(Gem) + BindGem);
}

int PlayerInfo::TriniumAmount() {
  return Saturate(static_cast<std::int64_t>(Trinium) + BindTrinium);
}

int PlayerInfo::GetOwnItemCount(int itemId) {
  std::int64_t count = 0;
  for (const auto& item : Inventory) {
    if (item && item->ID == itemId) count += item->Count;
  }
  for (const auto& item : Equipments) {
    if (item && item->ID == itemId) count += item->Count;
  }
  return Saturate(count);
}

int PlayerInfo::GetTriniumCrystalCount(int triniumId) {
  std::int64_t count = 0;
  for (const auto& item : TriniumInven) {
    if (item && item->ID == triniumId) count += item->Count;
  }
  return Saturate(count);
}

int PlayerInfo::GetAchievementCount(const AchievementInfo& achieve) {
  return AchievementValue(achieve, false);
}

int PlayerInfo::GetAchievementRewardCount(const AchievementInfo& achieve) {
  return AchievementValue(achieve, true);
}

void PlayerInfo::CalcOptions() {
  // Comes first because the speed below uses the new totals, and they must be refreshed even when
  // there is no character to update.
  options = ComputeOptionTotals(Equipments, passiveSkills);

  qv::Object* character = Global::MainCharObject.get();
  if (!character) return;
  BaseMoveSpeedHolder* holder = character->GetComponent<BaseMoveSpeedHolder>();
  if (!holder) return;
  std::optional<float> base;
  // An id of 1 or more picks the transform's speed; if its row is missing, the class speed does
  // not step in.
  if (const int transform = holder->BaseSpeedTransformId(); transform >= 1) {
    const Table_Transform* table = TableInfo::Transform();
    if (const TransformTableInfo* r = table ? table->Item(transform) : nullptr) base = r->movespeed;
  } else {
    const Table_Character* table = TableInfo::Character();
    if (const CharacterTableInfo* r = table ? table->Item(holder->BaseSpeedClass()) : nullptr)
      base = r->moveSpeed;
  }
  // Without the record the character keeps the speed it has.
  if (base) {
    const int moving = Global::Index(Global::ItemOptions::MovingFaster);
    // Starts from the table's speed rather than the current one, so repeated calls do not compound
    // the bonus: a base of 4 with a MovingFaster total of 25 gives 5.
    holder->SetBaseMoveSpeed(*base * (1.0f + options[static_cast<std::size_t>(moving)] * 0.01f));
  }
}

BattleStats PlayerInfo::GetPlayerStats(int plusStr, int plusInt, int plusCon, int plusDex, int level) {
  const BattleStatInput in{
      .level = level == -1 ? Level : level,
      .cls = Class,
      .strength = Saturate(static_cast<std::int64_t>(Strength) + plusStr),
      .intelligence = Saturate(static_cast<std::int64_t>(Intelligence) + plusInt),
      .constitution = Saturate(static_cast<std::int64_t>(Constitution) + plusCon),
      .dexterity = Saturate(static_cast<std::int64_t>(Dexterity) + plusDex),
      .equipments = Equipments,
      .options = options,
      .passiveSkills = passiveSkills,
  };
  return ComputeBattleStats(in);
}

int PlayerInfo::GetBattleLevel() {
  const BattleStats stats = GetPlayerStats();
  const int battleLevel = Saturate(static_cast<std::int64_t>(stats[0]) + stats[1] + stats[2] + stats[3]);

  auto& service = qv::platform::Platform::GameService();
  // Each call made while signed in reports a score, so this is more than a getter. The returned
  // value does not depend on whether the report succeeds.
  if (service.IsAuthenticated()) {
    service.ReportScore(qv::platform::BuildSettings::Get().leaderboardId, battleLevel, [](bool success) {
      qv::Log::Info(std::string("battle level reported to the leaderboard: ") + (success ? "true" : "false"));
    });
  }
  return battleLevel;
}

void PlayerInfo::Reset() {
  QV_PLAYER_INFO_FIELDS(QV_RESET_FIELD)
}
