// The Queen's Nest over loopback: the grid's explore button opens the adventure menu, its boss
// fight entry the dungeon window, whose free start fades into the nest; the automatic combat fells
// the weak queen, the clear result shows, and OK with the dungeon window's close lead back to the
// village.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/world.h"
#include "road_fixture.h"

namespace {

using e2e::RoadTest;

class DungeonRoadTest : public RoadTest {
 protected:
  static bool OnMap(int id) {
    return Global::mapInfo && Global::mapInfo->id == id && PlayerInfo::MapID == id && Canvas("MainMenu");
  }
  bool TapWhenShown(const std::string& path, double seconds = 10) {
    if (!StepUntil([&] { return Canvas(path) && Canvas(path)->activeInHierarchy(); }, seconds)) {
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

}  // namespace
