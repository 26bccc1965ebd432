// The quest answers of the server: the quest list, the slots they move and what is reported.
#include <gtest/gtest.h>

#include "platform/call_record.h"
#include "quest_fixture.h"
#include "world/quest/quest_handlers.h"
#include "world/quest/quest_system.h"

namespace {

using questtest::Json;
using questtest::QuestFixture;
using qv::platform::CallRecord;

// Flattens the global list to {id, state, count} in list order, so a comparison also catches an
// entry that landed in the wrong place, such as a new quest put before 2001.
std::vector<std::array<int, 3>> ListOf() {
  std::vector<std::array<int, 3>> out;
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    out.push_back({q.QuestID, q.QuestState, q.QuestCurCount});
  return out;
}

class QuestHandlers : public QuestFixture {};

TEST_F(QuestHandlers, ProgressAnswersMoveTheListAndTheSlots) {
  struct Case {
    const char* name;
    Json payload;
    std::vector<std::array<int, 3>> list;  // after the answer
    std::array<int, 3> slotIds;
    std::size_t questEvents;  // analytics "Quest"
  };
  // The cases share one starting list, so whatever differs from {1001, 0, 0}, {2001, 0, 0} was
  // moved by the answer. A new 1002 takes slot 0 even where 1001 is still at state 0, while 2001
  // keeps slot 1. A change to count 2 reports nothing, a change to count 3 reports once.
  const std::vector<Case> cases = {
      {"changed moves the listed quest",
       {{"changed", {{"id", 1001}, {"state", 1}, {"count", 2}}}},
       {{1001, 1, 2}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
      {"a count of 3 reports the quest",
       {{"changed", {{"id", 1001}, {"state", 1}, {"count", 3}}}},
       {{1001, 1, 3}, {2001, 0, 0}},
       {1001, 2001, 0},
       1},
      {"changed for a quest not listed is skipped",
       {{"changed", {{"id", 1002}, {"state", 1}, {"count", 1}}}},
       {{1001, 0, 0}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
      {"changed then new in one answer",
       {{"changed", {{"id", 1001}, {"state", 3}, {"count", 0}}},
        {"new", {{"id", 1002}, {"state", 0}, {"count", 0}}}},
       {{1001, 3, 0}, {2001, 0, 0}, {1002, 0, 0}},
       {1002, 2001, 0},
       1},
      {"new for a listed quest replaces its entry",
       {{"new", {{"id", 2001}, {"state", 1}, {"count", 0}}}},
       {{1001, 0, 0}, {2001, 1, 0}},
       {1001, 2001, 0},
       1},
      {"a state outside 0..3 is skipped",
       {{"changed", {{"id", 1001}, {"state", 7}, {"count", 0}}}},
       {{1001, 0, 0}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
      {"an id of 0 is skipped",
       {{"new", {{"id", 0}, {"state", 0}, {"count", 0}}}},
       {{1001, 0, 0}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
      {"a negative count is held at 0",
       {{"changed", {{"id", 1001}, {"state", 1}, {"count", -5}}}},
       {{1001, 1, 0}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
      {"a new quest's negative count too",
       {{"new", {{"id", 1002}, {"state", 1}, {"count", -2}}}},
       {{1001, 0, 0}, {2001, 0, 0}, {1002, 1, 0}},
       {1002, 2001, 0},
       1},
      {"a mistyped entry is skipped",
       {{"new", {{"id", "1002"}, {"state", 0}, {"count", 0}}}},
       {{1001, 0, 0}, {2001, 0, 0}},
       {1001, 2001, 0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Init({{1001, 0, 0}, {2001, 0, 0}});
    // Cleared after Init, so that calls recorded during the set-up do not count towards
    // questEvents.
    CallRecord::Clear();
    net->Deliver("questprogress", c.payload);
    // The slots are read two steps after the delivery, unlike the release tests below, which read
    // list and slots straight away.
    Step(2);
    EXPECT_EQ(ListOf(), c.list);
    EXPECT_EQ(quests->m_QuestID, c.slotIds);
    EXPECT_EQ(CallRecord::Count("analytics", "LogEvent"), c.questEvents);
  }
}

// 1003 is cleared locally before the server's state 3 arrives. The late answer must not put the id
// back, so slot 0 still holds 0.
TEST_F(QuestHandlers, AChangedStateThreeLeavesTheSlotAsTheRewardLeftIt) {
  Init({{1003, 1, 0}});
  quests->AZ_SetClearQuestInfo(1003);
  net->Deliver("questprogress", {{"changed", {{"id", 1003}, {"state", 3}, {"count", 0}}}});
  Step(2);
  EXPECT_EQ(quests->m_QuestID[0], 0);
}

// 1001 is listed twice and named once in the answer, and both entries go. The mistyped "x" and the
// unlisted 4242 do not stop the rest. 2001 stays in slot 1 and does not move up into the emptied
// slot 0.
TEST_F(QuestHandlers, ReleaseRemovesEveryListedIdAndEmptiesItsSlot) {
  Init({{1001, 1, 0}, {2001, 0, 0}, {1001, 2, 0}});
  net->Deliver("questrelease", {{"removed", {1001, "x", 4242}}});
  EXPECT_EQ(ListOf(), (std::vector<std::array<int, 3>>{{2001, 0, 0}}));
  EXPECT_EQ(quests->m_QuestID, (std::array<int, 3>{0, 2001, 0}));
}

// The ids 9000 to 9063 are not listed and use up the limit, so 2001 comes 65th and stays in the
// list.
TEST_F(QuestHandlers, ReleaseReadsAtMostSixtyFourIds) {
  Init({{2001, 0, 0}});
  Json removed = Json::array();
  for (int i = 0; i < 64; ++i) removed.push_back(9000 + i);
  removed.push_back(2001);
  net->Deliver("questrelease", {{"removed", removed}});
  EXPECT_EQ(ListOf(), (std::vector<std::array<int, 3>>{{2001, 0, 0}}));
}

TEST_F(QuestHandlers, FindNpcHandsTheTargetToTheAutomaticPlay) {
  net->Deliver("findnpc", {{"keyId", "npc-7"},
                           {"findType", "Meet"},
                           {"id", 100001},
                           {"questid", 1001},
                           {"position", {{"x", 1.5}, {"y", 0}, {"z", -2}}}});
  ASSERT_EQ(characterCalls->calls.size(), 1u);
  // The call is recorded as its name, a space and the JSON. The answer's keyId, id and questid
  // arrive as TargetKeyID, TargetID and QuestID, and the whole numbers 0 and -2 come out as 0.0
  // and -2.0, as floating point.
  EXPECT_EQ(
      characterCalls->calls[0],
      R"(AZ_NetRev_FindNPC {"QuestID":1001,"TargetKeyID":"npc-7","FindType":"Meet","TargetPos":{"x":1.5,"y":0.0,"z":-2.0},"TargetID":100001})");
  // Nothing found: no key and no position.
  net->Deliver("findnpc", {{"keyId", ""}, {"findType", "Meet"}, {"id", 100001}, {"questid", 1001}});
  // An empty key without a position is still handed on, so the count goes from 1 to 2.
  EXPECT_EQ(characterCalls->calls.size(), 2u);
}

}  // namespace
