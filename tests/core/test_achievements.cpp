// The claimable-row walk over (period, type) ladders, and the mirror of permanent progress to the
// platform's game service.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "tables_fixture.h"

namespace {

using qv::platform::CallKind;
using qv::platform::CallRecord;

// Ladders: "Kill" by day 5 / 10 / 20, a week row, two permanent "Level" rows, a row of no known period.
constexpr const char* kTable = R"({"Achievements": [
  {"id": 1, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "day", "type": "Kill", "goal": 5, "googleid": "null"},
  {"id": 2, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "day", "type": "Kill", "goal": 10, "googleid": "null"},
  {"id": 3, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "day", "type": "Kill", "goal": 20, "googleid": "null"},
  {"id": 4, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "week", "type": "Kill", "goal": 30, "googleid": "null"},
  {"id": 5, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "yearly", "type": "Kill", "goal": 0, "googleid": "null"},
  {"id": 6, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "permanent", "type": "Level", "goal": 100, "googleid": "g_hundred"},
  {"id": 7, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "permanent", "type": "Level", "goal": 0, "googleid": "g_zero"},
  {"id": 8, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "permanent", "type": "Level", "goal": 50, "googleid": "null"},
  {"id": 9, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "permanent", "type": "Level", "goal": 10, "googleid": "g_unknown"},
  {"id": 10, "name": ["", ""], "desc": ["", ""], "icon": "", "rewardtype": "gold", "rewardvalue": 1, "period": "permanent", "type": "Mine", "goal": 10, "googleid": "g_mine"}
]})";

// Each test gets the ladders above as its only table file. The helpers change process-wide state,
// the player's progress map and the platform settings, so a test that runs several cases has to
// reset what the last one left.
class Achievements : public tables_testing::TablesTest {
 protected:
  void SetUp() override {
    // Comes first because WriteTable writes below the folder that this call creates.
    UseTempTables();
    WriteTable("Achievement", kTable);
  }
  // Replaces the type's whole entry: fields without a parameter, such as permanentReward, fall
  // back to their defaults, so set those after this call. The reward arguments count rungs already
  // claimed, not a goal or an amount.
  static void Progress(const std::string& type, int day, int dayReward, int week = 0, int permanent = 0) {
    MyAchievementInfo p;
    p.type = type;
    p.day = day;
    p.dayReward = dayReward;
    p.week = week;
    p.permanent = permanent;
    PlayerInfo::AchievementProgress[type] = p;
  }
  // Starts from fresh Settings, so a call also drops whatever an earlier one configured.
  static void SignIn(std::vector<qv::platform::AchievementState> list, bool signedIn = true) {
    qv::platform::Settings s;
    s.gameService.signedIn = signedIn;
    s.gameService.achievements = std::move(list);
    qv::platform::Platform::Configure(s);
  }
  // The progress reports asked for, as "id, percent".
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    // The record can hold other kinds of entry under the same name; only the calls themselves are
    // counted. The arguments are kept as text, for example "g_hundred", 60 with the quotes
    // included.
    for (const auto& e : CallRecord::Find("gameService", "ReportProgress"))
      if (e.kind == CallKind::Call) out.push_back(e.args);
    return out;
  }
};

// A mark is expected when the next unclaimed rung of a period's ladder has been reached, and
// reaching means equal or more: day 5 meets goal 5, week 30 meets goal 30.
TEST_F(Achievements, TheMarksFindAnUnclaimedReachedRowPerPeriod) {
  struct Case {
    const char* name;
    int day, dayReward, week;
    std::array<bool, 4> marks;  // day, week, month, permanent
  };
  // The day ladder is 5, 10, 20. With one rung claimed the next goal is 10, so 9 gives no mark and
  // 25 does; with three claimed nothing is left, however high the count.
  const std::vector<Case> cases = {
      {"no progress", 0, 0, 0, {false, false, false, false}},
      {"first rung reached", 5, 0, 0, {true, false, false, false}},
      {"first claimed, second not reached", 9, 1, 0, {false, false, false, false}},
      {"first claimed, past the third goal", 25, 1, 0, {true, false, false, false}},
      {"all three claimed", 25, 3, 0, {false, false, false, false}},
      {"the week's row", 0, 0, 30, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::AchievementProgress.clear();
    Progress("Kill", c.day, c.dayReward, c.week);
    // Without this the goal-0 row would be reached at progress 0 and light the permanent mark in
    // every case. "Level" has four permanent rows, so 4 counts them all as claimed.
    PlayerInfo::AchievementProgress["Level"].permanentReward = 4;  // its goal-0 rung is taken
    EXPECT_EQ(achievements::ClaimableByPeriod(), c.marks);
    // Only day and week enter this expectation; the month and permanent marks are false in every
    // case above.
    EXPECT_EQ(achievements::AnyClaimable(), c.marks[0] || c.marks[1]);
  }
  // The goal-0 row of an unknown period never counts; the permanent one does.
  PlayerInfo::AchievementProgress.clear();
  // With no progress stored at all, 0 still reaches goal 0, so row 7 lights the permanent mark.
  // Row 5 has goal 0 too, but its period has index -1 and thus no place among the four marks.
  EXPECT_EQ(achievements::ClaimableByPeriod(), (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(achievements::PeriodIndex("permanent"), 3);
  EXPECT_EQ(achievements::PeriodIndex("yearly"), -1);
}

// Of the five permanent rows, three stay out of every expected report: row 8 has "null" as its
// service id, row 9 names an id the service's list lacks, and row 10 belongs to another type.
TEST_F(Achievements, PermanentProgressIsReportedForTheTypesOwnKnownUncompletedRows) {
  struct Case {
    const char* name;
    bool signedIn;
    int permanent;
    std::vector<qv::platform::AchievementState> list;
    std::vector<std::string> reports;
  };
  // "g_mine" is listed and open, so its absence from the reports can only come from its type.
  const std::vector<qv::platform::AchievementState> open = {
      {"g_hundred", 0, false}, {"g_zero", 0, false}, {"g_mine", 0, false}};
  // The percentage is progress against goal, capped at 100: 40 of 100 gives 40, and 250 of 100
  // gives 100. A goal of 0 has no ratio, so any progress above 0 counts as 100 and progress 0
  // sends nothing.
  const std::vector<Case> cases = {
      {"not signed in", false, 250, open, {}},
      {"past the goal: 100, the goal-0 row 100 too",
       true,
       250,
       open,
       {R"("g_hundred", 100)", R"("g_zero", 100)"}},
      {"part way; nothing on the goal-0 row at 0", true, 0, open, {R"("g_hundred", 0)"}},
      {"part way", true, 40, open, {R"("g_hundred", 40)", R"("g_zero", 100)"}},
      {"completed by flag or at 100 %",
       true,
       40,
       {{"g_hundred", 30, true}, {"g_zero", 100, false}, {"g_mine", 0, false}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignIn(c.list, c.signedIn);
    // Cleared after SignIn, so that only this case's calls are compared.
    CallRecord::Clear();
    Progress("Level", 0, 0, 0, c.permanent);
    achievements::ReportPermanent("Level", false);
    // The service's list arrives as work queued for the main thread; before this runs there is
    // nothing to compare.
    qv::MainThread::Drain();
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(CallRecord::Count("gameService", "ReportScore"), 0u);
  }
}

TEST_F(Achievements, TheRecordIsReadWhenTheListArrivesAndTheCompletionIsLogged) {
  SignIn({{"g_hundred", 10, false}});
  Progress("Level", 0, 0, 0, 20);
  achievements::ReportPermanent("Level", true);
  // The report must carry 60, not the 20 that held when it was asked for, which shows that
  // progress is read on arrival of the list.
  Progress("Level", 0, 0, 0, 60);  // a later push before the list came
  CallRecord::Clear();
  qv::MainThread::Drain();
  EXPECT_EQ(Reports(), std::vector<std::string>{R"("g_hundred", 60)"});
  // Reached rows that name a service achievement: goal 0 and goal 10 (ids the list lacks count too).
  const auto scores = CallRecord::Find("gameService", "ReportScore");
  // At 60 the goals 0, 10 and 50 are reached, but the goal-50 row has "null" as its id, which
  // leaves the 2 expected in the arguments.
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_NE(scores[0].args.find(", 2"), std::string::npos) << scores[0].args;
  // The report was made during the first Drain, and its completion is handled in this second one.
  qv::MainThread::Drain();
  // The 10 and False match the state in the service's list, not the 60 just reported.
  EXPECT_TRUE(qv::Log::Contains("ReportProgress: g_hundred + False : 10"));
}

}  // namespace
