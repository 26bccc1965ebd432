// Objective counting, the failure check, arrival, proximity and the countdowns.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "character/zone_hooks.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "quest_fixture.h"
#include "screen/ui_notice_group.h"
#include "world/game_camera.h"
#include "world/npc/npc_links.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::Lines;
using testsupport::TextOf;
using Sends = std::vector<std::array<int, 3>>;

// Feeds hand-made quest records to the quest system, drives its counting, failure, proximity and
// arrival checks, and compares what it reports with the expected {quest id, state, count} triples.
// A test starts its quests with Init, usually clears what that sent, then triggers a check or lets
// game time pass and reads Reports().
class QuestCounting : public questtest::QuestFixture {
 protected:
  std::vector<Json> Quests() const override {
    // Type and progressmap are written after the caller's members, so a value passed for either
    // would be overwritten.
    auto sub = [](int id, Json changes) {
      changes["type"] = "Sub";
      changes["progressmap"] = 0;
      return QuestRecord(id, changes);
    };
    // 5101 and 5102 differ just in their sub-target, 0 against 777, and the slot and sub-target
    // cases below turn on that. Of these records, 5107 alone names a failure condition.
    return {
        sub(5101, {{"progresscondition", "GetItem"},
                   {"progresstargetid", 0},
                   {"progresssubtargetid", 0},
                   {"progresscount", 3}}),
        sub(5102, {{"progresscondition", "GetItem"},
                   {"progresstargetid", 0},
                   {"progresssubtargetid", 777},
                   {"progresscount", 3}}),
        sub(5103, {{"progresscondition", "HitNPC"}, {"progresstargetid", 200001}, {"progresscount", 2}}),
        sub(5104, {{"progresscondition", "ItemGrowth"}, {"progresscount", 10}}),
        sub(5105, {{"progresscondition", "KillingTime"},
                   {"progresscount", 10},
                   {"progresstitle", {"버티기", "Hold out"}}}),
        sub(5106, {{"progresscondition", "FindTarget"}, {"progresstargetid", 200007}}),
        sub(5107, {{"progresscondition", "Hunt"},
                   {"progressfaildcondition", "DieInBattle"},
                   {"progressfaildid", 200003}}),
        sub(5108, {{"progresscondition", "Mining"}, {"progresscount", 5}}),
        sub(5109, {{"progresscondition", "ViewNPC"}, {"progresstargetid", 100004}, {"progresscount", 4}}),
    };
  }
  // An NPC as the NPC manager places it.
  qv::Object* Npc(int id, qv::Vec3 at) {
    qv::Object* npc = qv::Object::Create("NPC");
    npc->SetTag("Object");
    npc->SetPosition(at);
    // The entry must exist before a lookup asks for this object, as an object without one yields
    // null facts.
    npcFacts_[npc].m_Id = id;
    // Each call installs the same lookup over the same map, so a second NPC does not hide the
    // first. The pointers handed out stay valid as more NPCs are added, because std::map never
    // moves its elements.
    ZoneHooks::SetNpcFacts([this](qv::Object* o) -> const NpcCombatFacts* {
      auto it = npcFacts_.find(o);
      return it == npcFacts_.end() ? nullptr : &it->second;
    });
    return npc;
  }
  // Keyed by object and not by id, so two NPCs can share an id, as the proximity test needs.
  std::map<qv::Object*, NpcCombatFacts> npcFacts_;
};

// Each row makes one count against a fresh quest list; an empty reports list means that nothing
// may be sent.
TEST_F(QuestCounting, TheCounterTakesTheFirstMatchingSlot) {
  struct Case {
    const char* name;
    std::vector<MyQuestInfo> quests;
    std::string condition;
    int target;
    int sub;
    int count;
    Sends reports;
  };
  // Goals decide the reported state: 5103 stands at 1 of 2, so one more hit gives {5103, 2, 2},
  // while 5104 goes from 2 to 7 of 10 and stays in state 1. In the first row sub-target 0 fits
  // both quests, so the slot order is what picks 5101.
  const std::vector<Case> cases = {
      {"the lower slot wins", {{5101, 1, 0}, {5102, 1, 0}}, "GetItem", 0, 0, 1, {{5101, 1, 1}}},
      {"a sub-target skips a quest without one",
       {{5101, 1, 0}, {5102, 1, 0}},
       "GetItem",
       0,
       777,
       1,
       {{5102, 1, 1}}},
      {"a sub-target never counts a quest without one", {{5101, 1, 0}}, "GetItem", 0, 5, 1, {}},
      {"a target must match", {{5103, 1, 0}}, "HitNPC", 200002, 0, 1, {}},
      {"target 0 counts any quest", {{5103, 1, 0}}, "HitNPC", 0, 0, 1, {{5103, 1, 1}}},
      {"the goal reports state 2", {{5103, 1, 1}}, "HitNPC", 200001, 0, 1, {{5103, 2, 2}}},
      {"counts add up", {{5104, 1, 2}}, "ItemGrowth", 0, 0, 5, {{5104, 1, 7}}},
      {"a quest not in progress is not counted", {{5103, 0, 0}}, "HitNPC", 0, 0, 1, {}},
      {"the condition is the whole text", {{5103, 1, 0}}, "Hit", 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh start, the progress counted for one row would carry over into the next.
    Restart();
    Init(c.quests);
    // Drops what the quest start itself sent, so the comparison sees the count's own reports.
    net->ClearSent();
    quests->AZ_QuestProgressCheck(c.condition, c.target, c.sub, c.count);
    EXPECT_EQ(Reports(), c.reports);
  }
}

// Other parts count by name: the members named as the counter's parameters, numbers as numbers.
TEST_F(QuestCounting, ByNameACountArrivesOnlyWithItsNamedMembers) {
  struct Case {
    const char* name;
    std::function<void(qv::Object* system)> send;
    Sends reports;
    const char* warning;  // a fragment of the one warning; empty: none
  };
  // The members are copied into the closure, since the argument is gone by the time the row runs.
  const auto json = [](Json args) {
    return [args](qv::Object* system) { system->SendMessage("AZ_QuestProgressCheck", qv::ShareJson(args)); };
  };
  // Cutting 1.9 gives 1 and state 1; rounding would give 2, which is the goal of 5103, and the
  // report would show state 2.
  const std::vector<Case> cases = {
      {"the NPCs' report",
       [](qv::Object*) { npc_links::QuestProgressCheck("HitNPC", 200001, 0, 1); },
       {{5103, 1, 1}},
       ""},
      {"a count with a fraction is cut",
       json({{"progresscondition", "HitNPC"}, {"TargetID", 200001}, {"SubTargetID", 0}, {"Count", 1.9}}),
       {{5103, 1, 1}},
       ""},
      {"members named otherwise count nothing",
       json({{"condition", "HitNPC"}, {"targetId", 200001}, {"subTargetId", 0}, {"count", 1}}),
       {},
       "no string parameter \"progresscondition\""},
      {"a count as text counts nothing",
       json({{"progresscondition", "HitNPC"}, {"TargetID", 200001}, {"SubTargetID", 0}, {"Count", "1"}}),
       {},
       "no int parameter \"Count\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Init({{5103, 1, 0}});
    net->ClearSent();
    // Cleared after Init, so warnings from the quest start do not enter the counts below.
    qv::Log::Clear();
    c.send(quests->object());
    EXPECT_EQ(Reports(), c.reports);
    // An expected fragment must appear in exactly one warning. Where none is expected, no warning
    // may mention the counter at all.
    if (*c.warning) {
      EXPECT_EQ(qv::Log::Count(c.warning, qv::LogLevel::Warning), 1u);
    } else {
      EXPECT_EQ(qv::Log::Count("AZ_QuestProgressCheck", qv::LogLevel::Warning), 0u);
    }
  }
}

// The objective asks the camera by name to look at its target for its count of seconds; when the
// look is over the camera counts the view, which completes the objective.
TEST_F(QuestCounting, AViewNpcObjectiveLooksAtItsTargetAndCountsTheView) {
  qv::Object* target = Npc(100004, {6, 0, 8});
  ZoneHooks::Get().findNpcById = [&](int id) { return id == 100004 ? target : nullptr; };
  // The camera and the NPC lookup have to be in place before Init, because the quest's start is
  // what requests the look.
  auto* camera = qv::Object::Create("Main Camera")->AddComponent<Game_Camera>();
  qv::Log::Clear();
  Init({{5109, 1, 0}});
  EXPECT_EQ(qv::Log::Count("AZ_SetViewCamera", qv::LogLevel::Warning), 0u);
  EXPECT_EQ(camera->m_EffectCameraType, 2);
  EXPECT_EQ(camera->m_ViewTargetID, 100004);
  EXPECT_NEAR(camera->m_ViewTime, 4, 0.1);  // the frames of the quest's start have run
  net->ClearSent();
  // 3.5 of the 4 seconds leave the look running; one more second carries it past the end. The
  // report then holds count 4, the objective's full progresscount, in state 2.
  StepGame(3.5);
  EXPECT_EQ(camera->m_EffectCameraType, 2);
  EXPECT_EQ(Reports(), Sends{});
  StepGame(1);
  EXPECT_EQ(camera->m_EffectCameraType, 0);
  EXPECT_EQ(Reports(), (Sends{{5109, 2, 4}}));
}

// The hit comes first, while the message is still empty, and takes 5103 to 1 of 2, so being below
// the goal is not enough for a notice. The growth to 3 of 10 then shows one that names the goal,
// not the progress.
TEST_F(QuestCounting, OnlyItemGrowthBelowItsGoalShowsANotice) {
  Init({{5104, 1, 0}, {5103, 1, 0}});
  quests->AZ_QuestProgressCheck("HitNPC", 0, 0, 1);
  Step();
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"), "");
  quests->AZ_QuestProgressCheck("ItemGrowth", 0, 0, 3);
  Step();
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"),
            "Upgrade the item to level 10.");
}

TEST_F(QuestCounting, ACountdownShowsEverySecondThenCompletes) {
  // Cleared before Init, because the row filled at the quest's start is one of the ten expected.
  qv::Transcript::Clear();
  Init({{5105, 1, 0}});
  net->ClearSent();
  // Just past the 10 second goal, so the countdown has run out. No row for 0 is written: the last
  // one shows 1.
  StepGame(10.1);
  std::vector<std::string> rows;
  for (const std::string& l : Lines("quest"))
    if (l.rfind("Trace_2", 0) == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 10u);  // the filled row, then 9 .. 1
  EXPECT_EQ(rows[1], "Trace_2 Wolf Trouble | Hold out 9초");
  EXPECT_EQ(rows.back(), "Trace_2 Wolf Trouble | Hold out 1초");
  // Completion by time reports state 2 with count 0; the seconds held out are not sent as
  // progress.
  EXPECT_EQ(Reports(), (Sends{{5105, 2, 0}}));
  EXPECT_FALSE(quests->m_IsKillingTime[1]);
}

TEST_F(QuestCounting, TheFailurePopUpStopsTheCountdown) {
  Init({{5105, 1, 0}});
  // The stop is requested by name with the quest's id, without opening a pop-up.
  quests->object()->SendMessage("AZ_StopKillingTime", 5105);
  net->ClearSent();
  // Longer than the 10 seconds of 5105, so a countdown still running would have reported by now.
  StepGame(11);
  EXPECT_TRUE(Reports().empty());
}

// The NPC created first stands at x = 10 and the second at x = 1. At the origin the character is 1
// away from the second, yet nothing is sent; at x = 9 he is 1 away from the first and the report
// goes out.
TEST_F(QuestCounting, ProximityIsDecidedByTheFirstNpcOfTheTarget) {
  Init({{5106, 1, 0}});
  EXPECT_EQ(quests->m_FindTargetID, 200007);
  character->SetPosition({0, 0, 0});
  Npc(200007, {10, 0, 0});
  Npc(200007, {1, 0, 0});
  net->ClearSent();
  Step(3);
  EXPECT_TRUE(Reports().empty());
  character->SetPosition({9, 0, 0});
  Step();
  EXPECT_EQ(Reports(), (Sends{{5106, 2, 1}}));
  // The id is cleared once the target is found, which ends the search.
  EXPECT_EQ(quests->m_FindTargetID, 0);
}

TEST_F(QuestCounting, ArrivalInTheProgressMapSkipsStateTwo) {
  // Slot 0 is examined whatever its state; the sub quest behind it is not.
  Init({{1003, 0, 0}});
  Enter(102000);
  // The quest is given again in the new map, still in state 0. The arrival check then sends state
  // 3 directly, and slot 0 is empty a second later.
  Init({{1003, 0, 0}});
  net->ClearSent();
  quests->AZ_QuestProgressCheck_MoveMap();
  StepGame(1);
  EXPECT_EQ(quests->m_QuestID[0], 0);
  EXPECT_EQ(Reports(), (Sends{{1003, 3, 0}}));
  Restart();
  Enter(102000);
  Init({{1001, 0, 0}, {2001, 1, 0}});
  quests->AZ_QuestProgressCheck_MoveMap();
  StepGame(1);
  EXPECT_EQ(quests->m_QuestID[0], 1001);
}

TEST_F(QuestCounting, AFailureOnlyForTheLastLivingNpc) {
  Init({{5107, 1, 0}});
  qv::Object* living = Npc(200003, {});
  // The lookup reads the variable by reference, so setting it to null later makes the NPC count as
  // gone without destroying the object.
  ZoneHooks::Get().findNpcById = [&](int id) { return id == 200003 ? living : nullptr; };
  // Each refused call breaks one requirement: first the NPC still lives, then the id differs, then
  // the condition does. The accepted call meets them together.
  EXPECT_FALSE(quests->AZ_QuestProgressCheck_QuestFaild("DieInBattle", 200003));
  living = nullptr;
  EXPECT_FALSE(quests->AZ_QuestProgressCheck_QuestFaild("DieInBattle", 200004));
  EXPECT_FALSE(quests->AZ_QuestProgressCheck_QuestFaild("ArrivalNPC", 200003));
  EXPECT_TRUE(quests->AZ_QuestProgressCheck_QuestFaild("DieInBattle", 200003));
  EXPECT_NE(canvas_->FindChild("WndMissionFaild"), nullptr);
  // A second failure replaces the pop-up.
  EXPECT_TRUE(quests->AZ_QuestProgressCheck_QuestFaild("DieInBattle", 200003));
  int popups = 0;
  // Inactive children are left out, so a replaced pop-up that still hangs under the canvas does
  // not count.
  for (qv::Object* c : canvas_->children())
    popups += c->name() == "WndMissionFaild" && c->activeInHierarchy();
  EXPECT_EQ(popups, 1);
}

// 3 of 5 reports state 1; 4 more make 7, which passes the goal and reports state 2. The surplus is
// not cut off, either in the report or in the row's 7/5.
TEST_F(QuestCounting, MiningReportsEveryYieldAndStopsAtTheGoal) {
  Init({{5108, 1, 0}});
  net->ClearSent();
  quests->AZ_QuestProgressCheck_Mining(3);
  quests->AZ_QuestProgressCheck_Mining(4);
  EXPECT_EQ(Reports(), (Sends{{5108, 1, 3}, {5108, 2, 7}}));
  EXPECT_EQ(TextOf(Row(1), "Contents"), "Defeat Field Wolves 7/5");
}

}  // namespace
