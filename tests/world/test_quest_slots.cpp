// The slots and the quest sequences.
#include <gtest/gtest.h>

#include "platform/call_record.h"
#include "quest_fixture.h"
#include "screen/ui_notice_group.h"
#include "world/quest/ui_dialog.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::CallProbe;
using testsupport::Lines;
using testsupport::TextOf;

// Checks how quests fill the three slots and how their start, progress and complete sequences run,
// with records that each single out one condition. Init places quests as {id, state, count}, and
// net->Deliver plays the server's answer, either "changed" for a known quest or "new" for an added
// one. Reports() gives back what the client reported as {id, state, count}. Sequences run over
// game time, so StepGame has to pass their waits before a result is read.
class QuestSlots : public questtest::QuestFixture {
 protected:
  // Fields not named keep the base record's values, which is why 5005 shows "Wolf Trouble" and
  // 5009 "Report to the Elder". The zero rewards and show times in 5006 to 5008 are needed because
  // the base record has a reward of its own that would bring up the pop-up.
  std::vector<Json> Quests() const override {
    // Four item counts of zero, one for each reward item place.
    const Json none = {0, 0, 0, 0};
    return {
        QuestRecord(5001, {{"type", "Main"},
                           {"startcondition", "ImmediateCommit"},
                           {"startmap", 0},
                           {"effectsound", "null"},
                           {"progresscondition", "Annihilation"},
                           {"progressmap", 0},
                           {"progresscount", 5}}),
        QuestRecord(5002, {{"type", "Sub"},
                           {"progresscondition", "KillingTime"},
                           {"progressmap", 0},
                           {"progresscount", 10},
                           {"progresstitle", {"버티기", "Hold out"}}}),
        QuestRecord(5003, {{"type", "Sub"}}),
        QuestRecord(5004, {{"type", "Sub"}}),
        QuestRecord(
            5005,
            {{"type", "Main"}, {"reqlevel", 50}, {"startcondition", "ImmediateCommit"}, {"startmap", 0}}),
        QuestRecord(5006, {{"type", "Main"},
                           {"completecondition", "null"},
                           {"completemap", 0},
                           {"completeshowtime", 0},
                           {"rewardexp", 0},
                           {"rewardgold", 0},
                           {"rewardgem", 0},
                           {"rewardtrinium", 50},
                           {"rewarditemcount", none}}),
        QuestRecord(5007, {{"type", "Main"},
                           {"completecondition", "SetRegenPos"},
                           {"completemap", 0},
                           {"completeshowtime", 0},
                           {"rewardexp", 0},
                           {"rewardgold", 0},
                           {"rewarditemcount", none}}),
        QuestRecord(5008, {{"type", "Main"},
                           {"completecondition", "Regen"},
                           {"completemap", 0},
                           {"completeshowtime", 0},
                           {"rewardexp", 0},
                           {"rewardgold", 0},
                           {"rewarditemcount", none}}),
        QuestRecord(5009, {{"type", "Main"}, {"completemap", 102000}, {"completeshowtime", 0}}),
    };
  }
};

TEST_F(QuestSlots, MainAndSubQuestsTakeTheirSlots) {
  // The main quest comes last in the list and still gets slot 0. The sub quests take slots 1 and 2
  // in list order: 5003, then 2001.
  Init({{5003, 0, 0}, {2001, 0, 0}, {5004, 0, 0}, {1001, 0, 0}});
  // The third sub quest finds no slot.
  EXPECT_EQ(quests->m_QuestID, (std::array<int, 3>{1001, 5003, 2001}));
  EXPECT_EQ(Global::MainQuestID, 1001);
  // An answer for a tracked sub quest keeps its slot; a new main quest takes slot 0 whatever it held.
  net->Deliver("questprogress", {{"changed", {{"id", 2001}, {"state", 1}, {"count", 0}}}});
  // Quest 5001 is a main quest, so it replaces 1001 in slot 0 and the global main quest id
  // follows. The sub slots are not moved.
  net->Deliver("questprogress", {{"new", {{"id", 5001}, {"state", 1}, {"count", 0}}}});
  EXPECT_EQ(quests->m_QuestID, (std::array<int, 3>{5001, 5003, 2001}));
  EXPECT_EQ(quests->m_QuestState[2], 1);
  EXPECT_EQ(Global::MainQuestID, 5001);
}

TEST_F(QuestSlots, QueriesAnswerFromTheSlotsAndTheList) {
  Init({{1001, 1, 2}, {2001, 0, 0}});
  EXPECT_EQ(quests->AZ_GetSlotNoFromQuestID(2001), 1);
  // An untracked quest gives slot -1 but state 0, the same value as a quest not yet started, so
  // the state alone does not tell whether a quest is tracked.
  EXPECT_EQ(quests->AZ_GetSlotNoFromQuestID(4242), -1);
  EXPECT_EQ(quests->AZ_GetQuestState(1001), 1);
  EXPECT_EQ(quests->AZ_GetCurQuestProgressCount(1001), 2);
  EXPECT_EQ(quests->AZ_GetQuestState(4242), 0);
  // Part of a condition's name is enough, and the state must match as well. With no match the
  // answer is quest id 0.
  EXPECT_EQ(quests->AZ_GetIsQuestCondition("Hun", 1), 1001);
  EXPECT_EQ(quests->AZ_GetIsQuestCondition("Meet", 0), 2001);
  EXPECT_EQ(quests->AZ_GetIsQuestCondition("Meet", 2), 0);
}

TEST_F(QuestSlots, TheStartRowShowsAndAQuestAboveTheLevelStopsThere) {
  PlayerInfo::Level = 10;
  Init({{5005, 0, 0}});
  EXPECT_EQ(TextOf(Row(0), "Contents_Title"), "Wolf Trouble - Lv.50");
  // The level suffix and this red value mark a quest the player is too low for; the row is still
  // shown.
  EXPECT_EQ(Row(0)->FindChild("Contents_Title")->GetComponent<qv::Text>()->color().r, 0.9f);
  StepGame(1);
  // No start condition handling: the immediate commit is never reported.
  EXPECT_TRUE(Reports().empty());
  PlayerInfo::Level = 60;
  Restart();
  // Set again after Restart, so the level holds when Init starts the sequence, whatever the
  // restart put there.
  PlayerInfo::Level = 60;
  Init({{5005, 0, 0}});
  StepGame(1);
  // With the level met, the immediate commit reports the move from state 0 to state 1 by itself.
  EXPECT_EQ(Reports(), (std::vector<std::array<int, 3>>{{5005, 1, 0}}));
}

TEST_F(QuestSlots, ACountUpdateRefreshesTheRowButNotTheSetUp) {
  Init({{5002, 1, 0}});
  // Quest 5002 is a sub quest, so its countdown lives in slot 1.
  EXPECT_TRUE(quests->m_IsKillingTime[1]);
  StepGame(2.5);
  // The count of 7 reaches the quest while the countdown runs. The time left must be 10 - 2.5 =
  // 7.5; setting the quest up again would put it back near 10.
  net->Deliver("questprogress", {{"changed", {{"id", 5002}, {"state", 1}, {"count", 7}}}});
  Step(2);
  // The countdown runs on from where it was: no second one.
  EXPECT_NEAR(quests->m_KillingTime[1], 7.5f, 0.1f);
}

TEST_F(QuestSlots, AnAnnihilationCountShowsWhatIsLeftAfterTheFirstDisplay) {
  Init({{5001, 1, 0}});
  // The first display shows the stored count as it is, 0 of 5. After the update it shows what is
  // left: 5 - 2 = 3.
  EXPECT_EQ(TextOf(Row(0), "Contents"), "Defeat Field Wolves 0/5");
  net->Deliver("questprogress", {{"changed", {{"id", 5001}, {"state", 1}, {"count", 2}}}});
  Step(2);
  EXPECT_EQ(TextOf(Row(0), "Contents"), "Defeat Field Wolves 3/5");
}

TEST_F(QuestSlots, RewardsAreReportedOnceWithThePopUpOnlyWhenThereIsAReward) {
  struct Case {
    int quest;
    bool popup;
  };
  // Quest 5006 pays only trinium and 5007 has its exp, gold and items at zero, and neither brings
  // up the pop-up. Quest 1001 does.
  for (const Case c : {Case{5006, false}, Case{5007, false}, Case{1001, true}}) {
    SCOPED_TRACE(c.quest);
    Restart();
    auto* popup = qv::Object::Create("Wnd_Popup_Reward_Item", canvas_);
    // The pop-up has to exist but be hidden, since the quest system opens it and hands it the
    // reward by message.
    popup->SetActive(false);
    auto* probe = CallProbe::On(popup, {"AZ_SetRewardItemInfo"});
    Init({{c.quest, 1, 0}});
    quests->AZ_NetReq_QuestProgress(c.quest, 3, 0);
    // The repeated request must change nothing: one pop-up call or one report, never two.
    quests->AZ_NetReq_QuestProgress(c.quest, 3, 0);
    StepGame(1);
    EXPECT_EQ(quests->m_QuestID[0], 0);
    EXPECT_EQ(probe->Count("AZ_SetRewardItemInfo"), c.popup ? 1u : 0u);
    // Without a pop-up the reward is reported at once. With one, nothing has been sent by the time
    // the pop-up is up.
    EXPECT_EQ(Reports().size(), c.popup ? 0u : 1u);
  }
}

TEST_F(QuestSlots, SetRegenPosMovesTheCharacterAndRegenAsksTheServer) {
  // Both quests start at state 2, so Init goes straight to the complete sequence; map 0 and show
  // time 0 leave nothing else to wait for.
  Init({{5007, 2, 0}});
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("regen").empty());
  Restart();
  Init({{5008, 2, 0}});
  StepGame(1.5);
  EXPECT_EQ(net->Sent("regen").size(), 1u);
}

TEST_F(QuestSlots, ACompleteSequenceOutsideItsMapWaitsWithTheClearMark) {
  Init({{5009, 2, 0}});
  StepGame(1);
  EXPECT_EQ(quests->m_QuestID[0], 5009);
  // The quest asks to be completed in 102000 and the fixture stands elsewhere, so it keeps its
  // slot and state instead of going on to the reward.
  EXPECT_EQ(quests->m_QuestState[0], 2);
  EXPECT_TRUE(testsupport::Shown(Row(0), "Mark_Clear"));
  EXPECT_EQ(TextOf(Row(0), "Contents"), "Report to the Elder");
}

TEST_F(QuestSlots, TheLevelUpDisplayDelaysTalksAndThePopUp) {
  auto* levelUp = qv::Object::Create("LevelUp", canvas_);
  ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/DialogBox"), canvas_), nullptr);
  Step();
  auto* box = UI_Dialog::Find();
  auto* popup = qv::Object::Create("Wnd_Popup_Reward_Item", canvas_);
  popup->SetActive(false);
  auto* popupCalls = CallProbe::On(popup, {"AZ_SetRewardItemInfo"});
  // Both waits are started by hand and watch the same LevelUp object, so one change below releases
  // them together.
  quests->StartSequence(quests->AZ_WaitingOpenTalkingTime(1001, 0, 1));
  quests->StartSequence(quests->AZ_WaitingQuestRewardOpenTime(1001));
  StepGame(1);
  EXPECT_EQ(box->m_DialogBoxType, 0);
  // Hiding the object is enough; it does not have to be destroyed.
  levelUp->SetActive(false);
  StepGame(0.3);  // the next look finds it gone
  EXPECT_EQ(box->m_QuestID, 1001);
  // The talk opens first. The pop-up has a further delay after the level-up display ends, which
  // the next step of 1.5 seconds covers.
  EXPECT_EQ(popupCalls->calls.size(), 0u);
  StepGame(1.5);
  EXPECT_EQ(popupCalls->Count("AZ_SetRewardItemInfo"), 1u);
}

TEST_F(QuestSlots, OnAirEndsWithTheQuestSystem) {
  Global::IsOnAir = true;
  Enter(102000);
  EXPECT_FALSE(Global::IsOnAir);
  // Set again because entering the map has just cleared it; this time the destruction of the quest
  // system has to do so.
  Global::IsOnAir = true;
  qv::Object::Destroy(quests->object());
  Step();
  EXPECT_FALSE(Global::IsOnAir);
}

TEST_F(QuestSlots, ClosingWindowsByTokens) {
  for (const char* name : {"Wnd_Inventory", "Wnd_Map", "Wnd_Quest", "Wnd_MyGoods", "Wnd_Stat"})
    qv::Object::Create(name, canvas_);
  // Tokens are separated by a bar and may be a Close word or a bare window name. Inventory and
  // quest window are removed, the goods window is only hidden, and the map, which no token names,
  // stays.
  quests->StartSequence(quests->AZ_CloseOpenWindowForCondition("CloseInventory|CloseMyGoods|Wnd_Quest"));
  Step(3);
  EXPECT_EQ(canvas_->FindChild("Wnd_Inventory"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Quest"), nullptr);
  ASSERT_NE(canvas_->FindChild("Wnd_MyGoods"), nullptr);
  EXPECT_FALSE(canvas_->FindChild("Wnd_MyGoods")->activeSelf());
  EXPECT_NE(canvas_->FindChild("Wnd_Map"), nullptr);
  quests->StartSequence(quests->AZ_CloseOpenWindowForCondition("CloseAllWindow"));
  Step(3);
  EXPECT_EQ(canvas_->FindChild("Wnd_Map"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Stat"), nullptr);
}

TEST_F(QuestSlots, TheStoryHandOffRewardsAndLoadsTheReplay) {
  // The empty builder is enough for the scene to load under this name.
  qv::SceneRegistry::Register("WatchGameStory", [](std::string_view) {});
  Init({{5001, 1, 0}});
  quests->StartSequence(quests->AZ_GotoWatchGameStory(5001));
  StepGame(1.2);
  // Holds the zone that was active when the replay began.
  EXPECT_EQ(Global::WatchGSFromScene, "Zone_Dawnmere");
  EXPECT_EQ(world->activeSceneName(), "WatchGameStory");
}

// The shipped chronicle quest: done at once, its hand-in is the story replay of the episode its
// progress names, rewarded before the zone goes.
TEST_F(QuestSlots, TheChronicleQuestHandsInThroughTheStoryReplay) {
  qv::SceneRegistry::Register("WatchGameStory", [](std::string_view) {});
  Init({{1101, 1, 0}});
  // State 1 needs no play: the client reports state 2 after two frames. The hand-in waits for the
  // server's answer below.
  Step(2);
  EXPECT_EQ(Reports(), (std::vector<std::array<int, 3>>{{1101, 2, 0}}));
  net->Deliver("questprogress", {{"changed", {{"id", 1101}, {"state", 2}, {"count", 0}}}});
  StepGame(0.5);
  EXPECT_EQ(world->activeSceneName(), "Zone_Dawnmere") << "the fade first";
  // In total 1.3 seconds after the answer, by which time the fade is over and the scene has
  // changed.
  StepGame(0.8);
  EXPECT_EQ(world->activeSceneName(), "WatchGameStory");
  EXPECT_EQ(Global::WatchGameStory[0], Global::GameStoryType::WorldView);
  // None follows the single episode, so the replay has one story to show.
  EXPECT_EQ(Global::WatchGameStory[1], Global::GameStoryType::None);
  // The report of state 3 comes on top of the earlier one.
  EXPECT_EQ(Reports(), (std::vector<std::array<int, 3>>{{1101, 2, 0}, {1101, 3, 0}}));
}

}  // namespace
