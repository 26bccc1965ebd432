// The demo world's quest log: which progress requests it takes, rewards and links, kills counted
// for "Hunt" quests, give-ups, and stored logs that do not read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "standin/quest_log.h"

namespace {

using standin::Json;
using standin::QuestEntry;
using standin::QuestLog;

// The table is loaded on first use and then shared by the tests; being const, no test can change
// it for another.
const standin::QuestRows& Rows() {
  static const standin::QuestRows rows = standin::LoadQuestRows("");
  return rows;
}

// Compares id, state and count entry by entry, so order counts too. Sizes are compared first,
// which keeps b[i] in range.
bool Same(const QuestLog& a, const QuestLog& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].state != b[i].state || a[i].count != b[i].count) return false;
  return true;
}

// States run from 0 offered through 1 taken and 2 done to 3 rewarded; the order of entries is part
// of what is expected.
TEST(QuestLog, ANewCharacterHasThePrologueDoneAndThreeQuestsOffered) {
  EXPECT_TRUE(Same(standin::NewQuestLog(),
                   {{90001000, 3, 0}, {1001, 0, 0}, {2001, 0, 0}, {2002, 0, 0}, {10010000, 3, 0}}));
  EXPECT_FALSE(Rows().empty());
}

TEST(QuestLog, ProgressIsTakenOnlyForTheNextStateACountOrAnArrival) {
  struct Case {
    const char* what;
    QuestLog log;
    int id, state, count;
    bool taken;
  };
  // A jump from 1 to 3 depends on the quest's row: hunt 1001 is refused it, while the map moves
  // 1003 and 90001000 take it.
  const Case cases[] = {
      {"offered to taken", {{1001, 0, 0}}, 1001, 1, 0, true},
      {"taken to done", {{1001, 1, 2}}, 1001, 2, 0, true},
      {"a count while taken", {{1001, 1, 0}}, 1001, 1, 2, true},
      {"a skipped state", {{1001, 0, 0}}, 1001, 2, 0, false},
      {"back to offered", {{1001, 1, 0}}, 1001, 0, 0, false},
      {"the same state again while offered", {{1001, 0, 0}}, 1001, 0, 0, false},
      {"beyond rewarded", {{1001, 3, 0}}, 1001, 4, 0, false},
      {"a hunt cannot jump to rewarded", {{1001, 1, 0}}, 1001, 3, 0, false},
      {"a map move arrives from taken", {{1003, 1, 0}}, 1003, 3, 0, true},
      {"a direct map move too", {{90001000, 1, 0}}, 90001000, 3, 0, true},
      {"a quest not in the log", {{1001, 0, 0}}, 1002, 1, 0, false},
      {"a quest not in the table", {{4242, 0, 0}}, 4242, 1, 0, false},
      {"a negative count", {{1001, 1, 0}}, 1001, 1, -1, false},
  };
  for (const Case& c : cases) {
    QuestLog log = c.log;
    const QuestLog before = log;
    const auto step = standin::TakeProgress(Rows(), log, c.id, c.state, c.count);
    EXPECT_EQ(step.has_value(), c.taken) << c.what;
    // A refusal must leave the log as it was. The loop goes on here because step is empty then and
    // must not be dereferenced below.
    if (!c.taken) {
      EXPECT_TRUE(Same(log, before)) << c.what;
      continue;
    }
    // The request's count replaces the stored one: "taken to done" starts at count 2, asks with 0
    // and is reported as 0.
    EXPECT_EQ(standin::QuestEntryJson(step->changed),
              (Json{{"id", c.id}, {"state", c.state}, {"count", c.count}}))
        << c.what;
    EXPECT_EQ(log[0].state, c.state) << c.what;
  }
}

TEST(QuestLog, ARewardPaysAndOffersTheLinkedQuestOnce) {
  QuestLog log = {{1001, 2, 3}};
  const auto step = standin::TakeProgress(Rows(), log, 1001, 3, 0);
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->rewarded);
  EXPECT_EQ(step->exp, 120);
  EXPECT_EQ(step->gold, 500);
  EXPECT_EQ(step->items, (std::vector<std::pair<int, int>>{{300110010, 5}}));
  ASSERT_TRUE(step->offered);
  EXPECT_EQ(step->offered->id, 1002);
  // The rewarded entry stays in the log, its count going from 3 to the requested 0, and the linked
  // quest is appended behind it.
  EXPECT_TRUE(Same(log, {{1001, 3, 0}, {1002, 0, 0}}));

  // A link already in the log is not offered again.
  QuestLog again = {{1001, 2, 3}, {1002, 1, 0}};
  const auto second = standin::TakeProgress(Rows(), again, 1001, 3, 0);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->offered);
  EXPECT_EQ(again.size(), 2u);
}

TEST(QuestLog, ArrivalCompletesTheGateQuestAndOffersTheNext) {
  QuestLog log = {{1003, 1, 0}};
  const auto step = standin::TakeProgress(Rows(), log, 1003, 3, 0);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->exp, 50);
  EXPECT_TRUE(step->items.empty());
  ASSERT_TRUE(step->offered);
  EXPECT_EQ(step->offered->id, 1004);
}

TEST(QuestLog, KillsCountForTakenHuntQuestsOfTheirTarget) {
  // Only 1001 moves for monster 200001: 1004 is not yet taken, and 2001, though taken, yields no
  // entry. The third kill brings the count to 3 and with it state 2.
  QuestLog log = {{1001, 1, 0}, {1004, 0, 0}, {2001, 1, 0}};
  EXPECT_TRUE(standin::CountKill(Rows(), log, 200003).empty()) << "another monster";
  std::vector<Json> seen;
  for (int i = 0; i < 3; ++i)
    for (const QuestEntry& e : standin::CountKill(Rows(), log, 200001))
      seen.push_back(standin::QuestEntryJson(e));
  EXPECT_EQ(seen, (std::vector<Json>{{{"id", 1001}, {"state", 1}, {"count", 1}},
                                     {{"id", 1001}, {"state", 1}, {"count", 2}},
                                     {{"id", 1001}, {"state", 2}, {"count", 3}}}));
  EXPECT_TRUE(standin::CountKill(Rows(), log, 200001).empty()) << "done quests count no more";
  EXPECT_EQ(log[1].state, 0) << "an offered hunt does not count";
}

TEST(QuestLog, AGiveUpRemovesAndOffersAgainUnlessDeleted) {
  QuestLog log = {{1001, 1, 2}, {2001, 1, 0}};
  EXPECT_TRUE(standin::ReleaseQuest(log, 2001, false));
  // Without deletion the entry keeps its place and falls back to state 0; with it the entry is
  // erased. An id not in the log gives false.
  EXPECT_TRUE(Same(log, {{1001, 1, 2}, {2001, 0, 0}}));
  EXPECT_TRUE(standin::ReleaseQuest(log, 1001, true));
  EXPECT_FALSE(standin::ReleaseQuest(log, 4242, false));
  EXPECT_TRUE(Same(log, {{2001, 0, 0}}));
}

TEST(QuestLog, AStoredLogReadsBackAndBadEntriesAreDropped) {
  const QuestLog log = {{1001, 1, 2}, {2001, 0, 0}};
  EXPECT_TRUE(Same(standin::QuestLogFrom(standin::QuestLogJson(log)), log));
  EXPECT_TRUE(Same(standin::QuestLogFrom(Json("damaged")), standin::NewQuestLog()));
  // Four of the five are dropped: id 0, state 9 which is past 3, an id that is text, and the
  // second 1001, since the first entry of an id wins.
  const Json stored = Json::parse(
      R"([{"id":1001,"state":1,"count":2},{"id":0,"state":0},{"id":5,"state":9},{"id":"x"},{"id":1001,"state":3}])");
  EXPECT_TRUE(Same(standin::QuestLogFrom(stored), {{1001, 1, 2}}));
}

}  // namespace
