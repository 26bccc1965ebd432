// The Queen's Nest over loopback: the grid's explore button opens the adventure menu, its boss
// fight entry the dungeon window, whose free start fades into the nest; the automatic combat fells
// the weak queen, the clear result shows, and OK with the dungeon window's close lead back to the
// village. A death in the nest offers only the exit: to the dungeon choice, or with a shortcut home
// with its window; a failed quest's exit gives the quest back and revives.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/world.h"
#include "hud/death_boxes.h"
#include "road_fixture.h"
#include "standin/zone_answers.h"
#include "support/screen_harness.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class DungeonRoadTest : public RoadTest {
 protected:
  static bool OnMap(int id) {
    return Global::mapInfo && Global::mapInfo->id == id && PlayerInfo::MapID == id && Canvas("MainMenu");
  }
  // A character that starts in the Queen's Nest dies there: the failure box of a failed run shows.
  void DieInTheNest(const std::string& guest) {
    Json character = standin::DemoWorld::NewCharacter("Oda", 1, 1, 1, 1, 0, 0);
    character["zone"] = 301010;
    SignInAndStart(guest, std::move(character));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return OnMap(301010); }, 40));
    Settle(1.0);
    // The nest's monsters are strong today: the server tells of a blow that leaves nothing, and of
    // the death.
    server->Push("status", standin::StatusPush(PlayerInfo::keyId, 0, 5000));
    server->Push("characterdie", {{"keyId", PlayerInfo::keyId}, {"name", PlayerInfo::CharName}});
    ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"characterdie\""); }, 5));
    const double died = qv::Time::time();
    ASSERT_TRUE(StepUntil([] { return IsActive(UI_PopupFail::kName); }, 10));
    EXPECT_GE(qv::Time::time() - died, 2.9) << "three seconds after the death";
    Settle(0.3);
    EXPECT_TRUE(ActiveIn(UI_PopupFail::kName, "Btn_Exit")) << "a failed run offers only the exit";
    EXPECT_FALSE(ActiveIn(UI_PopupFail::kName, "Btn_Regen"));
    EXPECT_FALSE(ActiveIn(UI_PopupFail::kName, "Btn_CashRegen"));
  }
  // The object at that path under the in-game canvas, when it is shown (a name may repeat deeper
  // down: the party dungeon's panel has a start button of its own).
  static bool Shown(const std::string& path) { return Canvas(path) && Canvas(path)->activeInHierarchy(); }
  bool TapWhenShown(const std::string& path, double seconds = 10) {
    if (!StepUntil([&] { return Shown(path); }, seconds)) {
      ADD_FAILURE() << path << " never showed";
      return false;
    }
    Settle(0.3);
    return Tap(Canvas(path));
  }
};

TEST_F(DungeonRoadTest, FromTheGridIntoTheQueensNestClearedByAutomaticCombatAndBack) {
  SignInAndStart("guest-2511", standin::DemoWorld::NewCharacter("Nia", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 30));
  Settle(1.0);
  CloseTheDaysBook();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(TapWhenShown("MainMenu/Menu/Btn_Quick_MainMenu"));
  ASSERT_TRUE(TapWhenShown("MenuLink/Btn_Explore"));
  ASSERT_TRUE(TapWhenShown("Wnd_Adventure/ScrollView/Viewport/Content/Menu_Bossfight/Btn_Enter"));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_EventMap"); }, 5));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Difficulty_Level/Btn_Level_1"));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Btn_Start"));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":301010"); }, 10));

  ASSERT_TRUE(StepUntil([] { return OnMap(301010); }, 40));
  const double entered = qv::Time::time();
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"conquest\""); }, 60))
      << "the automatic combat clears the nest";
  const double cleared = qv::Time::time();
  EXPECT_LT(cleared - entered, 30.0) << "a quick clear";
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_Clear redrawn: "); }, 10));
  EXPECT_TRUE(HasLine("send", "\"type\":\"exploreresult\""));
  EXPECT_TRUE(
      HasLine("window", "Wnd_Clear redrawn: " + Texts::Of(TableInfo::InstantDungeon()->Item(301010)->name)));
  std::cerr << "the nest was cleared " << (cleared - entered) << " game seconds after the zone entry\n";

  // The demo character is past the tutorial: OK shows the dungeon window again, whose close leaves.
  ASSERT_TRUE(TapWhenShown("Wnd_Clear/Btn_Group/Btn_Ok"));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Btn_Close"));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":101000"); }, 10));
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 40));
  EXPECT_EQ(Canvas("Wnd_Clear"), nullptr);
}

TEST_F(DungeonRoadTest, TheSecondEntryOfTheDayIsPricedAndARelaunchKeepsTheCountAndThePurse) {
  SignInAndStart("guest-2515", standin::DemoWorld::NewCharacter("Nia", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 30));
  CloseTheDaysBook();
  Settle(1.0);
  ASSERT_TRUE(TapWhenShown("MainMenu/Menu/Btn_Quick_MainMenu"));
  ASSERT_TRUE(TapWhenShown("MenuLink/Btn_Explore"));
  ASSERT_TRUE(TapWhenShown("Wnd_Adventure/ScrollView/Viewport/Content/Menu_Bossfight/Btn_Enter"));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Difficulty_Level/Btn_Level_1"));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Btn_Start"));
  ASSERT_TRUE(StepUntil([] { return OnMap(301010); }, 40));
  // The day's count the server tells at the entry outlasts the zone entry's own reading.
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"conquestinfo\""); }, 10));
  Settle(1.0);
  ASSERT_EQ(PlayerInfo::conquestInfo.count("B301010"), 1u);
  EXPECT_EQ(PlayerInfo::conquestInfo["B301010"].count, 1);
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_Clear redrawn: "); }, 60));

  // The dungeon window again: the second entry costs 100 gems and asks first.
  const int gems = PlayerInfo::Gem;
  ASSERT_TRUE(TapWhenShown("Wnd_Clear/Btn_Group/Btn_Ok"));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_EventMap"); }, 5));
  Settle(0.5);
  EXPECT_FALSE(Shown("Wnd_EventMap/Btn_Start")) << "no free start";
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Btn_Gem_Start"));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_Submit"); }, 5)) << "the price asks first";
  EXPECT_TRUE(HasLine("box", "100"));
  const std::size_t saves = server->Count("save");
  Settle(0.3);
  EXPECT_EQ(server->Count("save"), saves) << "nothing goes before the confirmation";
  ASSERT_TRUE(TapWhenShown("Wnd_Popup_Submit/Btn_Group/Btn_Confirm"));
  ASSERT_TRUE(StepUntil([&] { return server->Count("save") > saves; }, 10));
  ASSERT_TRUE(StepUntil([] { return OnMap(301010); }, 40));
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::conquestInfo["B301010"].count == 2; }, 10));
  EXPECT_EQ(PlayerInfo::Gem, gems - 100) << "the entry was paid";

  // The next launch: the village's zone entry tells the day's count and the purse as they were.
  Relaunch();
  SignInAndStartAgain();
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 40));
  CloseTheDaysBook();  // not attended, so it opens again
  Settle(1.0);
  ASSERT_EQ(PlayerInfo::conquestInfo.count("B301010"), 1u);
  EXPECT_EQ(PlayerInfo::conquestInfo["B301010"].count, 2);
  EXPECT_EQ(PlayerInfo::Gem, gems - 100);
  ASSERT_TRUE(TapWhenShown("MainMenu/Menu/Btn_Quick_MainMenu"));
  ASSERT_TRUE(TapWhenShown("MenuLink/Btn_Explore"));
  ASSERT_TRUE(TapWhenShown("Wnd_Adventure/ScrollView/Viewport/Content/Menu_Bossfight/Btn_Enter"));
  ASSERT_TRUE(TapWhenShown("Wnd_EventMap/Difficulty_Level/Btn_Level_1"));
  Settle(0.5);
  EXPECT_FALSE(Shown("Wnd_EventMap/Btn_Start")) << "no free entry after two";
  ASSERT_TRUE(Shown("Wnd_EventMap/Btn_Gem_Start"));
  EXPECT_EQ(testsupport::TextOf(Canvas("Wnd_EventMap"), "Btn_Gem_Start/Array/Price"), "200");
}

TEST_F(DungeonRoadTest, ADeathInTheNestOffersOnlyTheExitWhichOpensTheDungeonChoice) {
  DieInTheNest("guest-2512");
  if (HasFatalFailure()) return;
  const std::size_t saves = server->Count("save");
  ASSERT_TRUE(Tap(Canvas(std::string(UI_PopupFail::kName) + "/Btn/Btn_Exit")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_EventMap"); }, 5)) << "the dungeon choice";
  EXPECT_EQ(Canvas(UI_PopupFail::kName), nullptr);
  Settle(1.5);
  EXPECT_EQ(server->Count("save"), saves) << "nobody leaves yet";
  EXPECT_EQ(server->Count("regen"), 0u);
}

TEST_F(DungeonRoadTest, AShortcutFromTheNestsFailureBoxLeavesForHomeAndOpensItsWindowThere) {
  DieInTheNest("guest-2513");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Canvas(std::string(UI_PopupFail::kName) + "/Btn/Btn_Inventory")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":101000"); }, 10)) << "home";
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 40));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Inventory") && IsActive("Wnd_Equipment"); }, 10))
      << "the shortcut's window opens in the zone reached";
  EXPECT_TRUE(Global::QuestFaildEvent.empty());
}

TEST_F(DungeonRoadTest, AFailedQuestsExitGivesTheQuestBackRevivesAndOpensTheChosenWindow) {
  SignInAndStart("guest-2514", standin::DemoWorld::NewCharacter("Ivo", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return OnMap(101000); }, 30));
  Settle(1.0);
  CloseTheDaysBook();
  if (HasFatalFailure()) return;
  const int quest = PlayerInfo::QuestList.empty() ? 1001 : PlayerInfo::QuestList.front().QuestID;
  // The quest system's failure check opens the box for its quest.
  ASSERT_NE(UI_PopupFail::Open("Quest", quest, true), nullptr);
  Settle(0.3);
  EXPECT_TRUE(ActiveIn(UI_PopupFail::kName, "Btn_Exit"));
  ASSERT_TRUE(Tap(Canvas(std::string(UI_PopupFail::kName) + "/Btn/Btn_SkillChange")));
  ASSERT_TRUE(server->WaitForCount("regen", 1, 10));
  EXPECT_EQ(server->Count("questrelease"), 1u);
  const Json release = LastReceived("questrelease");
  EXPECT_EQ(release["data"].value("id", 0), quest);
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_SkillActive"); }, 10)) << "the window at the revival";
  EXPECT_EQ(Canvas(UI_PopupFail::kName), nullptr);
  EXPECT_TRUE(Global::QuestFaildEvent.empty());
}

}  // namespace
