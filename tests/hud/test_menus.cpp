/*
 * Exercises the quick menu, the menu grid it opens and the blocker that leaves a hole over one
 * control, all built on one canvas by the fixture. Tests write PlayerInfo, Global::mapInfo or
 * table rows, then call a menu method or press a button, and compare badges, notices, popups and
 * recorded calls. The menus read that state when a method asks them to, so a changed value shows
 * only after AZ_ShowMainMenu or SetNewIcons runs again. Folding, opening and closing take game
 * time, which StepGame supplies. The quest to leave is passed through m_ExitQuestID on the quest
 * trace, not as an argument.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/tables/texts.h"
#include "engine/clock.h"
#include "screen/wnd_popup_type01.h"
#include "support/test_main.h"

#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_blocker.h"
#include "hud/ui_main_menu.h"
#include "hud/ui_menu_link.h"
#include "hud_fixture.h"
#include "world/quest/ui_quest_trace.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

// A weapon the player's own class can wear, so a difference in the badge cases comes from power or
// from the worn piece and not from the class.
constexpr int kWeapon = 101000010;

class MenusTest : public HudTest {
 protected:
  Screen Build() const override {
    Screen s;
    // A stand-in of a window of a later wave, so that the grid has one to open.
    // And a window the bundle lacks.
    s.uiFiles = {{"Prefab/Wnd/Wnd_Quest.prefab.json",
                  R"({"name": "Wnd_Quest", "components": [{"type": "CallProbe"}]})"},
                 {"Prefab/Wnd/Wnd_TrainingCenter.prefab.json", ""}};
    return s;
  }
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    // The probe sits on the canvas and records calls with their arguments, for example
    // "AZ_HideInGameUI true", so tests can tell when the rest of the HUD was asked to hide or
    // return.
    hudProbe = testsupport::CallProbe::On(canvas_, {"AZ_HideInGameUI", "AZ_ShowInGameUI"});
    menu = Group("MainMenu");
    // The quick menu takes the quest to leave from this component, so tests write its
    // m_ExitQuestID before they call AZ_OnClick_ExitPhase.
    trace = Group("QuestAndParty")->FindChild("QuestInfo")->GetComponent<UI_QuestTrace>();
    grid = Group("MenuLink");
    // No pointer is kept for this group, and the grid test looks it up by name on the canvas to
    // see it shown.
    Group("Wnd_Panel");
    quick = menu->GetComponent<UI_MainMenu>();
    links = grid->GetComponent<UI_MenuLink>();
    Step();
  }
  void SetMap(int id, const std::string& subtype) {
    MapInfo m;
    m.id = id;
    m.subtype = subtype;
    m.name = {"던전", "Dungeon"};
    Global::mapInfo = m;
  }
  testsupport::CallProbe* hudProbe = nullptr;
  UI_QuestTrace* trace = nullptr;
  qv::Object* menu = nullptr;
  qv::Object* grid = nullptr;
  UI_MainMenu* quick = nullptr;
  UI_MenuLink* links = nullptr;
};

TEST_F(MenusTest, TheNewItemBadgeLightsForAStrongerOwnClassPieceOnly) {
  const Table_Item* items = TableInfo::Item();
  int otherClass = 0, consumable = 0;
  // The ids come from the loaded table instead of being fixed here. Zero means not found yet, so
  // the first match of each kind is kept, and class 0 does not count as another class.
  for (const ItemInfo& i : items->ItemInfoes) {
    if (!otherClass && i.itemType == "Weapon" && i.cls != 0 && i.cls != PlayerInfo::Class) otherClass = i.id;
    if (!consumable && i.itemType == "Consumable") consumable = i.id;
  }
  struct Case {
    const char* what;
    std::vector<MyItemInfoPtr> inventory;
    // The last argument of Item is the power that is compared: 50 against a worn 40 lights the
    // badge, 40 against 40 does not, and even 10 does when nothing is worn. The consumable and the
    // other class's weapon have power 90 and face an empty position, so they would light it if
    // type or class were ignored.
    MyItemInfoPtr worn;
    bool badge;
  } cases[] = {
      {"empty", {}, nullptr, false},
      {"consumables and other classes' gear",
       {Item("c", consumable, 1, 1, 90), Item("o", otherClass, 1, 6, 90)},
       nullptr,
       false},
      {"equal power", {Item("a", kWeapon, 1, 1, 40)}, Item("w", kWeapon, 1, 1, 40), false},
      {"stronger", {Item("a", kWeapon, 1, 1, 50)}, Item("w", kWeapon, 1, 1, 40), true},
      {"empty position", {Item("a", kWeapon, 1, 1, 10)}, nullptr, true},
  };
  for (const Case& c : cases) {
    PlayerInfo::Inventory = c.inventory;
    PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)] = c.worn;
    // The badge is worked out again on this call, so each case needs it after its inventory and
    // worn piece are in place.
    quick->AZ_ShowMainMenu();
    EXPECT_EQ(Shown(menu, "Menu/Btn_Quick_Inven/Icon_New"), c.badge) << c.what;
  }
}

TEST_F(MenusTest, TriniumWarButtonsByOpenFlagAndMap) {
  struct Case {
    int map;
    const char* subtype;
    // The entrance needs an OpenFlag that has reached 101000, and 100999 pins the value just
    // below. On maps 200100 and 200200 the exit takes its place, and on the Conquest map neither
    // shows even though the flag is high enough.
    int flag;
    bool enter, exit;
  } cases[] = {{101000, "General", 100999, false, false},
               {101000, "General", 101000, true, false},
               {200100, "General", 101000, false, true},
               {200200, "General", 101000, false, true},
               {301000, "Conquest", 101000, false, false}};
  for (const Case& c : cases) {
    SetMap(c.map, c.subtype);
    PlayerInfo::OpenFlag = c.flag;
    quick->AZ_ShowMainMenu();
    EXPECT_EQ(Shown(menu, "Menu/Btn_Quick_TriniumWar"), c.enter) << c.map << " " << c.flag;
    EXPECT_EQ(Shown(menu, "Menu/Btn_Quick_TriniumWar_Exit"), c.exit) << c.map << " " << c.flag;
  }
}

TEST_F(MenusTest, FoldingTwiceReturnsThePanelToItsFirstState) {
  EXPECT_TRUE(Shown(menu, "Menu/Btn_Quick_MainMenu"));  // starts open
  ASSERT_TRUE(testsupport::Press(menu, "Btn_Fold"));
  // The fold is given half a second to finish, and the result is read only afterwards. The second
  // press has to undo the first, which is why the open state is checked before either.
  StepGame(0.5);
  EXPECT_FALSE(Shown(menu, "Menu/Btn_Quick_MainMenu"));
  ASSERT_TRUE(testsupport::Press(menu, "Btn_Fold"));
  StepGame(0.5);
  EXPECT_TRUE(Shown(menu, "Menu/Btn_Quick_MainMenu"));
}

TEST_F(MenusTest, LeavingNamesTheGroupQuestRefusesGroupTwoAndAMissingQuest) {
  // A sub-quest 90000002 of the group quest 90000001, and a quest of group 2.
  constexpr int inGroup = 90000002, groupTwo = 90000003;
  // The group column has three uses here: 1 on the main quest, the main quest's id on its
  // sub-quest, and 2 on the kind that cannot be left. Copying row 0 keeps the remaining columns
  // valid.
  EditTable("Quest", "Quests", [=](Json& rows) {
    Json main = rows[0], sub = rows[0], fixed = rows[0];
    main["id"] = 90000001;
    main["group"] = 1;
    main["name"] = Json::array({"무리 퀘스트", "Group quest"});
    sub["id"] = inGroup;
    sub["group"] = 90000001;
    fixed["id"] = groupTwo;
    fixed["group"] = 2;
    rows.push_back(main);
    rows.push_back(sub);
    rows.push_back(fixed);
  });
  const Table_Quest* quests = TableInfo::Quest();
  ASSERT_NE(quests->Item(inGroup), nullptr);
  trace->m_ExitQuestID = inGroup;
  quick->AZ_OnClick_ExitPhase();
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_N");
  ASSERT_NE(box, nullptr);
  auto* popup = box->GetComponent<Wnd_Popup_Type01>();
  EXPECT_EQ(popup->m_PopupType, 210);
  // The popup keeps the sub-quest's id as its factor while its text names the main quest. The
  // expected name therefore takes two lookups, from 90000002 to its group 90000001 and from there
  // to that row's name.
  EXPECT_EQ(popup->m_FactorNo, inGroup);
  EXPECT_NE(
      TextOf(box, "Contents/Contents").find(Texts::Of(quests->Item(quests->Item(inGroup)->group)->name)),
      std::string::npos);
  qv::Object::Destroy(box);
  if (groupTwo) {
    trace->m_ExitQuestID = groupTwo;
    quick->AZ_OnClick_ExitPhase();
  }
  trace->m_ExitQuestID = 99999999;  // not in the table
  quick->AZ_OnClick_ExitPhase();
  Step();
  std::vector<std::string> expected;
  if (groupTwo) expected.push_back(hud_util::Text(72084));
  expected.push_back("음! 왜 포기가 안되죠? 꼭! 개발팀에 문의해주세요");
  // The whole list is compared, so the first quest, which opened a popup, must not have added a
  // notice, and the two refusals must appear in the order they were provoked.
  EXPECT_EQ(Notices(), expected);
}

TEST_F(MenusTest, TheRaidPushChangesNothingOffMap200100) {
  qv::Object* raid = Probe("Trinium_Accrue", {"AZ_ShowKeeperInfo"})->object();
  SetMap(101000, "General");
  quick->AZ_NetRev_TriniumRaid(true, 30);
  // The same push with the same arguments is sent on both maps, so the map is the only thing that
  // can explain silence here and one call below.
  EXPECT_TRUE(raid->GetComponent<testsupport::CallProbe>()->calls.empty());
  SetMap(200100, "General");
  quick->AZ_NetRev_TriniumRaid(true, 30);
  EXPECT_EQ(raid->GetComponent<testsupport::CallProbe>()->calls.size(), 1u);
}

TEST_F(MenusTest, TheGridBadgesAsOneTable) {
  struct Case {
    const char* what;
    // Runs after PlayerInfo::Reset, so a case states everything that differs from a fresh player
    // and nothing leaks in from the case before it.
    std::function<void()> set;
    const char* badge;
    bool on;
  } cases[] = {
      {"combine running",
       [] {
         // The badge depends on the end time compared with the local wall clock: 60 seconds ahead
         // counts as running, and 60 seconds ago counts as done. The margin is wide enough that
         // the time the test itself takes does not matter.
         PlayerInfo::combineItem = CombineItem{1, qv::WallClock::NowLocal().AddSeconds(60)};
       },
       "Btn_Combine/Icon_New", true},
      {"combine done",
       [] {
         PlayerInfo::combineItem = CombineItem{1, qv::WallClock::NowLocal().AddSeconds(-60)};
       },
       "Btn_Combine/Icon_New", false},
      {"explore unused",
       [] {
         // The last field is the number of uses: 0 lights the badge and 1 puts it out. A missing
         // record counts as unused, which the last case checks.
         PlayerInfo::conquestInfo["A1"] = ConquestInfo{"A1", {}, 0};
       },
       "Btn_Explore/Icon_New", true},
      {"training used",
       [] {
         PlayerInfo::conquestInfo["C1"] = ConquestInfo{"C1", {}, 1};
       },
       "Btn_TrainingCenter/Icon_New", false},
      {"no training record", [] {}, "Btn_TrainingCenter/Icon_New", true},
  };
  for (const Case& c : cases) {
    PlayerInfo::Reset();
    c.set();
    links->SetNewIcons();
    EXPECT_EQ(On(grid, c.badge), c.on) << c.what;
  }
  // The skill points: all spent, then one spare; bought points count.
  PlayerInfo::Reset();
  PlayerInfo::Level = 1;
  const int points = TableInfo::Level()->Item(1)->skillPoint;
  // One skill takes exactly the points granted at level 1, leaving nothing to spend. The bought
  // point then raises the total by one with the same amount spent, and the badge lights.
  PlayerInfo::SkillList = {{1103, 1, 0, {points, 0, 0, 0}}};
  links->SetNewIcons();
  EXPECT_FALSE(On(grid, "Btn_Skill/Icon_New"));
  PlayerInfo::BuySkillPoints = 1;
  links->SetNewIcons();
  EXPECT_TRUE(On(grid, "Btn_Skill/Icon_New"));
  // A badge in the grid is also passed on to the button that opens the grid, so the player sees it
  // while the grid is closed.
  EXPECT_TRUE(Shown(menu, "Menu/Btn_Quick_MainMenu/Icon_New"));
}

TEST_F(MenusTest, TheGridOpensAWindowAfterItsDisappearAndRefusesWhatIsMissingOrBarred) {
  ASSERT_TRUE(testsupport::Press(menu, "Menu/Btn_Quick_MainMenu"));
  Step();
  EXPECT_TRUE(grid->activeSelf());
  EXPECT_EQ(hudProbe->calls, std::vector<std::string>{"AZ_HideInGameUI true"});
  StepGame(0.5);
  EXPECT_TRUE(Shown(canvas_, "Wnd_Panel"));
  // A window the bundle lacks: the notice, the grid stays, nothing hidden again.
  PlayerInfo::QuestList = {{10021400, 1, 0}};
  ASSERT_TRUE(testsupport::Press(grid, "Btn_TrainingCenter"));
  StepGame(1.5);
  EXPECT_TRUE(grid->activeSelf());
  // A transformed character cannot open the skill windows.
  PlayerInfo::TransformId = 2;
  testsupport::Press(grid, "Btn_Skill");
  // Cleared before the next press, so that the third refusal is about the quest and not about the
  // form.
  PlayerInfo::TransformId = 0;
  // Training needs quest 10021400 or later.
  PlayerInfo::QuestList = {{10021399, 1, 0}};
  testsupport::Press(grid, "Btn_TrainingCenter");
  Step();
  // Three presses gave three notices in order: the missing window, the transformed character and
  // the quest requirement.
  ASSERT_EQ(Notices().size(), 3u);
  EXPECT_EQ(Notices()[0], hud_util::Text(72079));
  EXPECT_EQ(Notices()[1], hud_util::Text(72085));
  EXPECT_TRUE(grid->activeSelf());
  // The quest journal opens 1.15 s after the press.
  ASSERT_TRUE(testsupport::Press(grid, "Btn_Quest"));
  // 1.0 s stops short of the 1.15 s delay, and 0.3 s more passes it, so the window is seen first
  // absent and then present.
  StepGame(1.0);
  EXPECT_EQ(canvas_->FindChild("Wnd_Quest"), nullptr);
  StepGame(0.3);
  EXPECT_NE(canvas_->FindChild("Wnd_Quest"), nullptr);
  EXPECT_FALSE(grid->activeSelf());
  // The new window is added to the same canvas, yet the notices must remain its last child.
  EXPECT_EQ(canvas_->children().back()->name(), "NoticeGroup");
  const std::vector<std::string> windows = testsupport::Lines("window");
  EXPECT_EQ(windows.back(), "MenuLink hidden");
}

TEST_F(MenusTest, UnderABlockerTheEmptyBackgroundKeepsTheGridAndBackClosesIt) {
  // The grid is switched on directly instead of through the quick menu, so only the blocker and
  // the two presses are under test.
  grid->SetActive(true);
  StepGame(0.5);
  ASSERT_NE(UI_Blocker::Place("Prefab/UIBlocker_MenuLink"), nullptr);
  // The press on the background is accepted, yet a full second later the grid is still open,
  // longer than the 0.6 s that closing by the back button is given.
  ASSERT_TRUE(testsupport::Press(grid, "BG"));
  StepGame(1);
  EXPECT_TRUE(grid->activeSelf());
  ASSERT_TRUE(testsupport::Press(grid, "Btn_Back"));
  StepGame(0.6);
  EXPECT_FALSE(grid->activeSelf());
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);  // destroyed at the end
  EXPECT_EQ(hudProbe->calls.back(), "AZ_ShowInGameUI true");
}

TEST_F(MenusTest, BlockerHolesByTableOneBlockerAndArrowQuadrants) {
  // The arrow follows the signs of the hole's position: a positive x gives L and a negative one R,
  // a positive y gives D and a negative one U, and zero counts as L and U. So {-380, 210} shows
  // Arrow_DR. A quest without a hole in that layout gets a 1 by 1 hole at the origin, as 10010400
  // does in the game but not in the grid.
  struct Case {
    const char* layout;
    int quest;
    qv::Vec2 pos, size;
    const char* arrow;
  } cases[] = {
      {"Prefab/UIBlocker_InGame", 10002400, {519, 477}, {100, 100}, "Arrow_DL"},
      {"Prefab/UIBlocker_MenuLink", 10002400, {-450, -400}, {120, 120}, "Arrow_UR"},
      {"Prefab/UIBlocker_InGame", 10010400, {0, 0}, {1, 1}, "Arrow_UL"},
      {"Prefab/UIBlocker_MenuLink", 10010400, {-380, 210}, {170, 170}, "Arrow_DR"},
      {"Prefab/UIBlocker_InGame", 10011600, {-139, -351}, {780, 100}, "Arrow_UR"},
      {"Prefab/UIBlocker_MenuLink", 1, {0, 0}, {1, 1}, "Arrow_UL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.quest));
    UI_Blocker* b = UI_Blocker::Place(c.layout);
    ASSERT_NE(b, nullptr);
    if (std::string(c.layout).find("InGame") != std::string::npos) {
      b->AZ_SetBlockerInfoInGame(c.quest);
    } else {
      b->AZ_SetBlockerInfoMenuLink(c.quest);
    }
    Step();
    // The loop does not remove the blocker of the previous case, so a count of one shows that
    // Place replaced it.
    int blockers = 0;
    for (qv::Object* child : canvas_->children())
      blockers += child->name() == "UIBlocker" && !child->destroyed();
    EXPECT_EQ(blockers, 1);
    auto* hole = qv::RectTransform::Of(b->object()->FindChild("Hole"));
    EXPECT_EQ(hole->anchoredPosition().x, c.pos.x);
    EXPECT_EQ(hole->anchoredPosition().y, c.pos.y);
    EXPECT_EQ(hole->sizeDelta().x, c.size.x);
    EXPECT_EQ(hole->sizeDelta().y, c.size.y);
    // All four arrows are checked, so a second one left on would fail too.
    for (const char* arrow : {"Arrow_UR", "Arrow_UL", "Arrow_DR", "Arrow_DL"})
      EXPECT_EQ(Shown(b->object(), std::string("Hole/Arrows/") + arrow), std::string(arrow) == c.arrow)
          << arrow;
  }
}

TEST_F(MenusTest, TheDetailBlockerTakesItsHoleByNameAsTheDirectCallPlacesIt) {
  const qv::Vec3 at{120, -40, 0};
  UI_Blocker* direct = UI_Blocker::Place("Prefab/UIBlocker_Detail");
  ASSERT_NE(direct, nullptr);
  direct->AZ_SetBlockerInfoDetail(at, {292, 106});
  const auto* directHole = qv::RectTransform::Of(direct->object()->FindChild("Hole"));
  // Copied by value because the next Place replaces this blocker, and directHole must not be used
  // after that.
  const qv::Vec2 expected = directHole->anchoredPosition();

  UI_Blocker* named = UI_Blocker::Place("Prefab/UIBlocker_Detail");
  ASSERT_NE(named, nullptr);
  // By name the method gets a single JSON argument, so the position and size travel as the keys
  // HolePos and HoleSize, and the result must match the direct call above.
  const qv::Json args = {{"HolePos", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
                         {"HoleSize", {{"x", 292}, {"y", 106}}}};
  ASSERT_TRUE(named->object()->SendMessage("AZ_SetBlockerInfoDetail", qv::ShareJson(args)));
  auto* hole = qv::RectTransform::Of(named->object()->FindChild("Hole"));
  EXPECT_EQ(hole->anchoredPosition().x, expected.x);
  EXPECT_EQ(hole->anchoredPosition().y, expected.y);
  EXPECT_EQ(hole->sizeDelta().x, 292);
  EXPECT_EQ(hole->sizeDelta().y, 106);

  // Without a size the hole stays as it is, with a warning.
  qv::Log::Clear();
  named->object()->SendMessage("AZ_SetBlockerInfoDetail",
                               qv::ShareJson(qv::Json{{"HolePos", args["HolePos"]}}));
  EXPECT_EQ(hole->sizeDelta().x, 292);
  bool warned = false;
  for (const auto& e : qv::Log::Entries()) warned = warned || e.level >= qv::LogLevel::Warning;
  EXPECT_TRUE(warned);
}

TEST_F(MenusTest, TheInGameBlockerUnfoldsAFoldedQuickMenu) {
  testsupport::Press(menu, "Btn_Fold");
  StepGame(0.5);
  // Without this check the test would also pass if the menu had never folded.
  ASSERT_FALSE(Shown(menu, "Menu/Btn_Quick_MainMenu"));
  UI_Blocker::Place("Prefab/UIBlocker_InGame")->AZ_SetBlockerInfoInGame(10002400);
  StepGame(0.1);
  EXPECT_TRUE(Shown(menu, "Menu/Btn_Quick_MainMenu"));
}

}  // namespace
