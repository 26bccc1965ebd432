// Every way out of a window the menu grid opens, over loopback in the village: a back button brings
// the grid back, a close button the game screen (the costume window's close, its only way out, the
// grid); nothing leaves the player without a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_info.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;

class WindowExitsRoadTest : public RoadTest {
 protected:
  static qv::Object* Up(std::string_view path) {
    qv::Object* o = Canvas(path);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  bool TapWhenUp(const std::string& path, double seconds = 5) {
    if (!StepUntil([&] { return Up(path) != nullptr; }, seconds)) {
      ADD_FAILURE() << path << " never showed";
      return false;
    }
    Settle(0.6);
    return Tap(Up(path));
  }
  // The game screen as it stands between windows: its menu and joystick, no grid.
  static bool GameScreen() { return Up("MainMenu") && Up("Joypad") && !Up("MenuLink"); }
};

TEST_F(WindowExitsRoadTest, EachBackBringsTheGridBackAndEachCloseTheGameScreen) {
  SignInAndStart("guest-0950", standin::DemoWorld::NewCharacter("Exa", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && GameScreen(); }, 30));
  // The book that opens by itself at zone entry is not what this road is about.
  if (StepUntil([] { return Canvas("Wnd_Event_RollBook") != nullptr; }, 5))
    qv::Object::Destroy(Canvas("Wnd_Event_RollBook"));
  PlayerInfo::QuestList.push_back(MyQuestInfo{10021400, 1, 0});  // the training centre and adventures
  Settle(0.5);
  struct Exit {
    const char* button;  // of the grid
    const char* window;  // the window it opens
    const char* out;     // the way out, below the window
    bool toGrid;         // true: the grid comes back; false: the game screen
  };
  const std::vector<Exit> exits = {
      {"Btn_Inventory", "Wnd_Equipment", "Btn_Back", true},
      {"Btn_Costume", "Wnd_Costume", "Btn_Close", true},  // its one way out leads to the grid
      {"Btn_Skill", "Wnd_SkillActive", "Btn_Back", true},
      {"Btn_SkillChange", "Wnd_SkillRigister", "Btn_Back", true},
      {"Btn_Stat", "Wnd_Stat", "Btn_Back", true},
      {"Btn_Stat", "Wnd_Stat", "Btn_Close", false},
      {"Btn_TrainingCenter", "Wnd_TrainingCenter", "Btn_Back", true},
      {"Btn_TrainingCenter", "Wnd_TrainingCenter", "Btn_Close", false},
      {"Btn_Explore", "Wnd_Adventure", "Btn_Back", true},
      {"Btn_Explore", "Wnd_Adventure", "Btn_Close", false},
      {"Btn_Quest", "Wnd_Quest", "Quest/Btn_Back", true},
      {"Btn_Quest", "Wnd_Quest", "Quest/Btn_Close", false},
      {"Btn_Achievement", "Wnd_Achievement", "Achievement/Btn_Back", true},
      {"Btn_Achievement", "Wnd_Achievement", "Achievement/Btn_Close", false},
      {"Btn_ItemWikiBook", "Wnd_Infomation_Guide", "Btn_Back", true},
      {"Btn_ItemWikiBook", "Wnd_Infomation_Guide", "Btn_Close", false},
      {"Btn_Guild", "Wnd_Guild_Main", "Btn_Back", true},
      {"Btn_Guild", "Wnd_Guild_Main", "Btn_Close", false},
  };
  for (const Exit& e : exits) {
    SCOPED_TRACE(std::string(e.window) + "/" + e.out);
    ASSERT_TRUE(TapWhenUp("MainMenu/Menu/Btn_Quick_MainMenu"));
    ASSERT_TRUE(TapWhenUp(std::string("MenuLink/") + e.button));
    ASSERT_TRUE(TapWhenUp(std::string(e.window) + "/" + e.out));
    // Two seconds at most, and the screen stays.
    const bool reached = StepUntil(
        [&] { return Canvas(e.window) == nullptr && (e.toGrid ? Up("MenuLink") != nullptr : GameScreen()); },
        2);
    EXPECT_TRUE(reached) << (e.toGrid ? "the grid" : "the game screen") << " did not come back";
    Settle(0.5);
    EXPECT_TRUE(e.toGrid ? Up("MenuLink") != nullptr : GameScreen());
    // Back to the game screen for the next one, whatever this one left.
    for (const char* w : {"Wnd_Inventory", "Wnd_Equipment", e.window})
      if (qv::Object* left = Canvas(w)) qv::Object::Destroy(left);
    if (Up("MenuLink")) {
      ASSERT_TRUE(TapWhenUp("MenuLink/Btn_Back"));
    } else if (!GameScreen()) {
      qv::SendAt("Canvas_InGame", "AZ_ShowInGameUI", true);
    }
    ASSERT_TRUE(StepUntil(GameScreen, 3));
  }
}

}  // namespace
