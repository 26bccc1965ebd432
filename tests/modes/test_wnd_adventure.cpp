// The adventure menu: entry locks, the exploration header, the ways out, the catacomb's background
// load under the loading cover, and the tutorial hole over one entry.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "modes/adventure/wnd_adventure.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using testsupport::CallProbe;
using testsupport::Shown;

// Fixture for the menu tests. The objects made here hang under the harness's canvas_, and the
// tests find windows there by name, so a leftover window from an earlier round would be found
// again unless it is destroyed first.
class AdventureMenu : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override {
    Screen s;
    // A light catacomb window: its class without the list.
    s.uiFiles = {{"Prefab/Wnd/Wnd_Catacomb.prefab.json",
                  R"({"name": "Wnd_Catacomb", "components": [{"type": "Wnd_Catacomb"}]})"}};
    return s;
  }
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    // Made before a menu opens and switched off, so an active cover later in a test can only come
    // from the catacomb press.
    loading = qv::Object::Create("FX_Loading", canvas_);
    loading->SetActive(false);
  }
  // Steps one frame after opening, so the tests read a window that has had its first update.
  Wnd_Adventure* OpenMenu() {
    Wnd_Adventure* w = Wnd_Adventure::Open();
    Step();
    return w;
  }
  // Builds the path below the window root, so Entry("Menu_Raid", "Lock") gives kContent followed
  // by "/Menu_Raid/Lock".
  static std::string Entry(std::string_view name, std::string_view child) {
    return std::string(Wnd_Adventure::kContent) + "/" + std::string(name) + "/" + std::string(child);
  }
  // Checks first that the button can be pressed, then steps a frame. Tests that need two presses
  // in one frame call testsupport::Press directly instead. A failed ASSERT here leaves this helper
  // alone; the calling test runs on.
  void Press(std::string_view path) {
    ASSERT_TRUE(testsupport::Pressable(canvas_->FindChild("Wnd_Adventure"), path)) << path;
    testsupport::Press(canvas_->FindChild("Wnd_Adventure"), path);
    Step();
  }

  qv::Object* loading = nullptr;
};

TEST_F(AdventureMenu, EntriesLockByProgressFlagLevelAndAlwaysForTheRaid) {
  struct Case {
    int flag, level;
    bool catacombLocked, partyLocked;
  };
  // The first two rows sit on either side of both limits: flag 300099 locks and 300100 opens,
  // level 11 locks and 12 opens. The third has flag 0 with level 60, which shows that a high level
  // opens the party entry but not the catacomb.
  for (const Case& c :
       {Case{300099, 11, true, true}, Case{300100, 12, false, false}, Case{0, 60, true, false}}) {
    SCOPED_TRACE(c.flag);
    PlayerInfo::OpenFlag = c.flag;
    PlayerInfo::Level = c.level;
    Wnd_Adventure* w = OpenMenu();
    ASSERT_NE(w, nullptr);
    qv::Object* root = w->object();
    const std::pair<const char*, bool> locks[] = {
        {"Menu_Bossfight", false},           {"Menu_Resourcedungeon", false},
        {"Menu_Catacomb", c.catacombLocked}, {"Menu_Partydungeon", c.partyLocked},
        {"Menu_Golddungeon", false},         {"Menu_Raid", true}};
    for (const auto& [entry, locked] : locks) {
      // The lock picture and the button are checked separately, since an entry could draw its lock
      // and still take a press.
      EXPECT_EQ(Shown(root, Entry(entry, "Lock")), locked) << entry;
      EXPECT_EQ(testsupport::Pressable(root, Entry(entry, "Btn_Enter")), !locked) << entry;
    }
    // The window must be gone before the next round opens one with other progress values.
    qv::Object::Destroy(root);
    Step();
  }
}

TEST_F(AdventureMenu, TheHeaderShowsPointsAndGradeAndAReplyRedrawsOnlyThePoints) {
  PlayerInfo::ExplorePoint = 12345;
  // The stack sits exactly on the threshold at index 2, so the grade name comes from index 2 too,
  // while the icon file counts from one and ends in 3.
  PlayerInfo::ExplorePointStack = Global::ExplorePointGrades[2];
  Wnd_Adventure* w = OpenMenu();
  qv::Object* root = w->object();
  EXPECT_EQ(testsupport::TextOf(root, "My_Explore_Point/Explore_Point/Count"), "12,345");
  const std::string grade = Texts::Get(Global::ExploreGradeNames[2]);
  EXPECT_EQ(testsupport::TextOf(root, "My_Explore_Point/Explore_Grade/Grade"), grade);
  EXPECT_NE(
      testsupport::SpriteOf(root, "My_Explore_Point/Explore_Grade/Icon_Grade").find("Icon_ExploreGrade_3"),
      std::string::npos);

  testsupport::MessageHarness net(*world);
  // The reply carries a stack of 0 although the header was drawn from a higher one. The grade text
  // staying as it was shows that the reply reaches the point count alone. The null weekly field
  // must not stop that redraw.
  net.Deliver("exploreresult", {{"explorepoint", 7}, {"explorepointstack", 0}, {"weeklyexplore", nullptr}});
  EXPECT_EQ(testsupport::TextOf(root, "My_Explore_Point/Explore_Point/Count"), "7");
  EXPECT_EQ(testsupport::TextOf(root, "My_Explore_Point/Explore_Grade/Grade"), grade);
}

TEST_F(AdventureMenu, AnEventEntrySetsTheKindBeforeTheDungeonWindowSetsUpAndClosesTheMenu) {
  struct Case {
    const char* entry;
    const char* kind;
  };
  // High enough for the party entry, which is still locked at level 11.
  PlayerInfo::Level = 30;
  for (const Case& c : {Case{"Menu_Bossfight", "Bossfight"}, Case{"Menu_Resourcedungeon", "ResourcesDungeon"},
                        Case{"Menu_Partydungeon", "PartyDungeon"}, Case{"Menu_Golddungeon", "GoldDungeon"}}) {
    SCOPED_TRACE(c.entry);
    // Emptied in each round, so the kind left by the previous entry cannot satisfy the check
    // below.
    Global::EventDungeonType = "";
    OpenMenu();
    // Stands for the tutorial's blocker, which has to disappear together with the menu.
    qv::Object::Create("UIBlocker", canvas_);
    testsupport::Press(canvas_->FindChild("Wnd_Adventure"), Entry(c.entry, "Btn_Enter"));
    // Pressed twice in one frame: one window.
    testsupport::Press(canvas_->FindChild("Wnd_Adventure"), Entry(c.entry, "Btn_Enter"));
    // Looked up before any step: the dungeon window exists, and the kind is set, within the frame
    // of the press.
    qv::Object* map = canvas_->FindChild("Wnd_EventMap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Global::EventDungeonType, c.kind);
    Step();
    EXPECT_EQ(canvas_->FindChild("Wnd_Adventure"), nullptr);
    EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
    int maps = 0;
    // FindChild gives one match and would hide a duplicate, so the children are counted by name.
    for (const qv::Object* o : canvas_->children()) maps += o->name() == "Wnd_EventMap" ? 1 : 0;
    EXPECT_EQ(maps, 1);
    qv::Object::Destroy(map);
    Step();
  }
}

TEST_F(AdventureMenu, TheCatacombLoadsUnderTheCoverOnceOrKeepsTheMenuWhenItCannot) {
  PlayerInfo::OpenFlag = Wnd_Adventure::kCatacombFlag;
  OpenMenu();
  Press(Entry("Menu_Catacomb", "Btn_Enter"));
  // Comes a frame after the first press, while the load is still pending, and must not start a
  // second one.
  testsupport::Press(canvas_->FindChild("Wnd_Adventure"), Entry("Menu_Catacomb", "Btn_Enter"));
  EXPECT_TRUE(loading->activeSelf());
  // Being last among the canvas children puts the cover after the menu in sibling order.
  EXPECT_EQ(canvas_->children().back(), loading);
  // The load finishes some frames later, so the test polls with a limit of 2 instead of stepping a
  // fixed count.
  ASSERT_TRUE(StepUntil([&] { return canvas_->FindChild("Wnd_Catacomb") != nullptr; }, 2));
  EXPECT_FALSE(loading->activeSelf());
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Adventure"), nullptr);
  int windows = 0;
  for (const qv::Object* o : canvas_->children()) windows += o->name() == "Wnd_Catacomb" ? 1 : 0;
  EXPECT_EQ(windows, 1);
  qv::Object::Destroy(canvas_->FindChild("Wnd_Catacomb"));

  // Without the bundle the load gives nothing: the cover goes and the menu stays usable.
  OpenMenu();
  // Closed once the menu is already open, so the failure hits the catacomb load and not the menu's
  // own.
  Global::CloseAssetBundles();
  Press(Entry("Menu_Catacomb", "Btn_Enter"));
  StepGame(0.5);
  EXPECT_FALSE(loading->activeSelf());
  ASSERT_NE(canvas_->FindChild("Wnd_Adventure"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Catacomb"), nullptr);
  EXPECT_TRUE(
      testsupport::Pressable(canvas_->FindChild("Wnd_Adventure"), Entry("Menu_Catacomb", "Btn_Enter")));
}

TEST_F(AdventureMenu, CloseShowsTheScreenAndBackShowsTheGrid) {
  // The probe records the message name with its argument, so the check below also proves that the
  // value sent was true.
  auto* screen = CallProbe::On(canvas_, {"AZ_ShowInGameUI"});
  OpenMenu();
  Press("Btn_Close");
  EXPECT_EQ(canvas_->FindChild("Wnd_Adventure"), nullptr);
  EXPECT_EQ(screen->calls, std::vector<std::string>{"AZ_ShowInGameUI true"});

  qv::Object* grid = qv::Object::Create("MenuLink", canvas_);
  // Starts hidden, so the final check can pass only if Btn_Back switched it on.
  grid->SetActive(false);
  OpenMenu();
  Press("Btn_Back");
  EXPECT_EQ(canvas_->FindChild("Wnd_Adventure"), nullptr);
  EXPECT_TRUE(grid->activeSelf());
}

TEST_F(AdventureMenu, TheTutorialHolePointsAtTheConditionsEntry) {
  // Opens the catacomb entry, which one of the conditions points at.
  PlayerInfo::OpenFlag = Wnd_Adventure::kCatacombFlag;
  for (const char* condition :
       {"EnterBossfight", "EnterResourcesDungeon", "OpenCatacomb", "EnterGoldDungeon"}) {
    SCOPED_TRACE(condition);
    Wnd_Adventure* w = OpenMenu();
    w->object()->SendMessage("AZ_FocusForAdventure", std::string(condition));
    Step(3);
    qv::Object* blocker = canvas_->FindChild("UIBlocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(canvas_->children().back(), blocker);
    // Both the blocker and the menu go, so the next condition has to place its own blocker.
    qv::Object::Destroy(blocker);
    qv::Object::Destroy(w->object());
    Step();
  }
  // The gold entry is scrolled into view first; an unknown condition places nothing.
  Wnd_Adventure* w = OpenMenu();
  w->object()->SendMessage("AZ_FocusForAdventure", std::string("EnterGoldDungeon"));
  Step(3);
  EXPECT_EQ(qv::RectTransform::Of(w->object()->FindChild(Wnd_Adventure::kContent))->anchoredPosition(),
            (qv::Vec2{-700, 0}));
  // Clears the gold entry's blocker, otherwise the check after the unknown condition would find
  // it.
  qv::Object::Destroy(canvas_->FindChild("UIBlocker"));
  w->object()->SendMessage("AZ_FocusForAdventure", std::string("Other"));
  Step(3);
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
}

}  // namespace
