// The catacomb tower: row offsets from the row templates' heights, the five-row window made lazily
// as the list scrolls, cleared, current and locked floors, the level gate on the entry button, the
// entry into the floor's portal on channel 0, and the way in from the adventure menu and back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "hud/hud_util.h"
#include "modes/adventure/ui_catacomb_scroll.h"
#include "modes/adventure/wnd_adventure.h"
#include "modes/adventure/wnd_catacomb.h"
#include "modes/adventure/wnd_event_map.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::TextOf;

// Both prefixes are relative to a floor row and end in a slash, so Path can append a child name
// directly.
constexpr std::string_view kEnter = "Wnd_EnterNReward/Wnd_Enter/";
constexpr std::string_view kReward = "Wnd_EnterNReward/Wnd_Reward_Item/Reward_Item/";

// Two string_views cannot be joined with +, so both are copied into strings first.
std::string Path(std::string_view base, std::string_view rest) {
  return std::string(base) + std::string(rest);
}

// Fixture over the shipped catacomb prefabs and tables. Row indices count from zero while table
// ids and row names count from one, so row 0 is floor 1, named "Layer_1". Tests that change the
// tables do so before opening the tower.
class Catacomb : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    PlayerInfo::Level = 30;
    // The entry to a floor plays this effect, so it is placed under the canvas and switched off as
    // its starting state. If the prefab cannot be loaded, the ASSERT in SetUp keeps the test body
    // from running at all.
    qv::Asset fade = Global::LoadPrefab("ui", "Prefab/InGame/FX_FadeEffect");
    ASSERT_TRUE(fade);
    qv::Object* o = qv::Assets::Instantiate(fade, canvas_, "FX_FadeEffect");
    o->SetActive(false);
  }

  // The window as the adventure menu makes it: the shipped template under the canvas.
  qv::Object* OpenTower() {
    // Lets a loop open the tower once per case without leaving the previous case's window behind.
    if (qv::Object* old = canvas_->FindChild("Wnd_Catacomb")) qv::Object::Destroy(old);
    qv::Asset t = Global::LoadPrefab("ui", "Prefab/Wnd/Wnd_Catacomb");
    // Null tells the caller that the prefab did not load, which is why the tests wrap this call in
    // ASSERT_NE.
    if (!t) return nullptr;
    qv::Object* w = qv::Assets::Instantiate(t, canvas_, "Wnd_Catacomb");
    Step();
    return w;
  }
  // Null as long as no tower window is open. Row, Offset and ScrollTo use the result unchecked, so
  // they need an open tower.
  UI_CatacombScroll* Tower() const {
    qv::Object* list = canvas_->FindChild("Wnd_Catacomb/ScrollView");
    return list ? list->GetComponent<UI_CatacombScroll>() : nullptr;
  }
  // The list scrolled so that the content's offset is y.
  void ScrollTo(float y) {
    UI_CatacombScroll* tower = Tower();
    qv::Object* content = canvas_->FindChild("Wnd_Catacomb/ScrollView/Viewport/Content");
    ASSERT_NE(content, nullptr);
    auto* rect = qv::RectTransform::Of(content);
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
    // Calls the handler by hand, so the rows change at once without a frame. The argument is empty
    // for all positions, yet the rows differ, so the handler works from the content's offset set
    // just above.
    tower->OnValueChanged({});
  }
  // Lists the indices of rows that are made and switched on, in rising order. A null slot is a row
  // that has not been made yet, and it is skipped like a hidden one.
  std::vector<int> Active() const {
    std::vector<int> out;
    const UI_CatacombScroll* tower = Tower();
    for (int j = 0; j < UI_CatacombScroll::kSlots; ++j)
      if (qv::Object* row = tower->m_LayerObj[static_cast<std::size_t>(j)].get(); row && row->activeSelf())
        out.push_back(j);
    return out;
  }
  // Gives null for a row that has not scrolled into view yet, so rows should be fetched after the
  // scroll that makes them.
  qv::Object* Row(int i) const { return Tower()->m_LayerObj[static_cast<std::size_t>(i)].get(); }
  float Offset(int i) const { return Tower()->m_LayerPos[static_cast<std::size_t>(i)]; }

  // Shipped tables with the catacomb rows changed by `edit`.
  void ChangeFloors(const std::function<void(Json& rows)>& edit) {
    // Starts from the shipped table, so an edit needs to touch no more than the rows a test is
    // about.
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Catacomb.json");
    Json table = Json::parse(in);
    edit(table["CatacombInfos"]);
    testsupport::WriteFile(tables_ / "Tables/Catacomb.json", table.dump());
    // The temporary folder comes first, so its Catacomb.json is found before the shipped one,
    // while the other tables still come from the data folder.
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    // Drops the tables already loaded so the next access reads the changed file. Row pointers
    // fetched before this call must not be used afterwards.
    TableInfo::Reset();
  }

  // A member, so the changed table stays on disk for the whole test and not just for the length of
  // ChangeFloors.
  testsupport::TempDir tables_;
};

TEST_F(Catacomb, OffsetsFollowTheShippedRowHeightsAndTheListReachesTheBasement) {
  ASSERT_NE(OpenTower(), nullptr);
  const UI_CatacombScroll* tower = Tower();
  ASSERT_NE(tower, nullptr);
  // Measures a template by making one without a parent and reading its height, so the expected
  // offsets follow the prefab and not a number written here.
  auto height = [](const char* path) {
    return qv::RectTransform::Of(qv::Assets::Instantiate(Global::LoadPrefab("ui", path)))->sizeDelta().y;
  };
  const float h1 = height("Prefab/Catacomb/Layer_1");
  const float h10 = height("Prefab/Catacomb/Layer_10");
  // If both templates had the same height, the comparison of offsets below could not tell tenth
  // rows from ordinary ones.
  EXPECT_GT(h10, h1);
  EXPECT_EQ(tower->m_LayerPos, UI_CatacombScroll::LayerOffsets(h1, h10));
  // The content is long enough to scroll past the last floor's offset.
  auto* scroll = canvas_->FindChild("Wnd_Catacomb/ScrollView")->GetComponent<qv::ScrollRect>();
  EXPECT_GE(scroll->HiddenSize().y, Offset(UI_CatacombScroll::kFloors - 1));
}

TEST(CatacombOffsets, TenthFloorsAreTallerAndTheBasementDoesNotOverlap) {
  // Round heights make the sums easy to follow. A row's height moves the row after it: slot 9 is
  // floor 10 at 610 + 9 * 156 = 2014, and its taller 330 shows first in slot 10, at 2014 + 286 =
  // 2300. Slot 99 lies at 17224 and the basement at 17224 + 330 + 44 = 17598.
  const auto pos = UI_CatacombScroll::LayerOffsets(200, 330);
  struct Case {
    int slot;
    float offset;
  };
  // Ordinary rows add 200 - 44, tenth rows 330 - 44; the basement starts 44 below floor 100's end.
  for (const Case& c : {Case{0, 610}, Case{1, 766}, Case{9, 610 + 9 * 156}, Case{10, 610 + 9 * 156 + 286},
                        Case{11, 610 + 9 * 156 + 286 + 156}, Case{99, 610 + 90 * 156 + 9 * 286},
                        Case{100, 610 + 90 * 156 + 9 * 286 + 330 + 44}})
    EXPECT_FLOAT_EQ(pos[static_cast<std::size_t>(c.slot)], c.offset) << c.slot;
}

TEST(CatacombOffsets, TheWindowStartsOneAboveTheFirstRowBelowTheOffset) {
  const auto pos = UI_CatacombScroll::LayerOffsets(300, 420);
  struct Case {
    float y;
    int first;
  };
  // The result is the last row whose offset is not beyond y, or -1 if y lies before row 0. An
  // exact hit counts as reached: pos[50] - 1 gives 49 and pos[50] gives 50. The result stops at 99
  // even at the basement's own offset, so floor 100 stays in the window with it.
  for (const Case& c :
       {Case{-500, -1}, Case{0, -1}, Case{pos[0] - 1, -1}, Case{pos[0], 0}, Case{pos[0] + 1, 0},
        Case{pos[50] - 1, 49}, Case{pos[50], 50}, Case{pos[98] + 1, 98}, Case{pos[99] - 1, 98},
        // At or past the last floor: floor 100 and the basement, not a blank bottom.
        Case{pos[99], 99}, Case{pos[100], 99}, Case{1e9f, 99}})
    EXPECT_EQ(UI_CatacombScroll::FirstRow(pos, c.y), c.first) << c.y;
}

TEST_F(Catacomb, RowsAreMadeOnceAsTheyScrollIntoTheFiveRowWindow) {
  ASSERT_NE(OpenTower(), nullptr);
  // At offset 0 the first row is -1, so the window covers -1 to 3. There is no row -1, which
  // leaves the four rows checked next.
  UI_CatacombScroll* tower = Tower();
  // Opening makes the top rows only.
  EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(tower->MadeRows(), 4);
  // Kept to prove later that scrolling away and back reuses this object and does not build
  // another.
  qv::Object* first = Row(0);

  struct Case {
    float y;
    std::vector<int> active;
  };
  // The order matters for the count of made rows at the end. The first stop adds row 4, the second
  // adds 49 to 53, the third adds 98 to 100, the next two add nothing, the one after adds 9 to 13,
  // and the return to the top adds nothing.
  const std::vector<Case> cases = {
      {Offset(0) + 1, {0, 1, 2, 3, 4}},
      {Offset(49) + 1, {49, 50, 51, 52, 53}},
      {Offset(98) + 1, {98, 99, 100}},
      {Offset(99), {99, 100}},
      {Offset(100) + 5000, {99, 100}},
      {Offset(9) + 1, {9, 10, 11, 12, 13}},
      {0, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    ScrollTo(c.y);
    EXPECT_EQ(Active(), c.active);
    EXPECT_LE(Active().size(), 5u);
  }
  // Scrolled back to the top: the first row is the one made first, the basement only hidden.
  EXPECT_EQ(Row(0), first);
  // The basement was last shown two stops earlier; it must still exist, switched off, and not have
  // been destroyed.
  ASSERT_NE(Row(UI_CatacombScroll::kBasement), nullptr);
  EXPECT_FALSE(Row(UI_CatacombScroll::kBasement)->activeSelf());
  // The four opening rows plus those the stops added, 18 in all. Revisited rows do not count
  // again.
  EXPECT_EQ(tower->MadeRows(), 4 + 1 + 5 + 3 + 5);
  std::size_t children = canvas_->FindChild("Wnd_Catacomb/ScrollView/Viewport/Content")->children().size();
  // The content holds exactly the made rows, so hidden ones stay as children and no duplicates
  // pile up.
  EXPECT_EQ(children, static_cast<std::size_t>(tower->MadeRows()));
}

TEST_F(Catacomb, TheScrollViewDrivesTheWindowToTheBottom) {
  ASSERT_NE(OpenTower(), nullptr);
  auto* scroll = canvas_->FindChild("Wnd_Catacomb/ScrollView")->GetComponent<qv::ScrollRect>();
  // Goes through the scroll rect itself and not through ScrollTo, which proves that the tower is
  // hooked up to its changes. Position 0 is the bottom of the list and 1 the top.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(Active(), (std::vector<int>{99, 100}));
  const qv::Vec2 at = qv::RectTransform::Of(Row(UI_CatacombScroll::kBasement))->anchoredPosition();
  // Rows hang downwards from the top of the content, so a row's y is its offset negated.
  EXPECT_EQ(at, (qv::Vec2{UI_CatacombScroll::kRowX, -Offset(UI_CatacombScroll::kBasement)}));
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Catacomb, ClearedCurrentAndLockedFloorsShowTheirGateRewardAndPanel) {
  struct Case {
    int floor;            // PlayerInfo::CatacombFloor
    float y;              // where the list is scrolled to see the rows checked
    int current;          // the row with the entry panel, -1 none
    int cleared, locked;  // one cleared and one locked row in view, -1 none
  };
  const auto pos = UI_CatacombScroll::LayerOffsets(300, 420);
  // CatacombFloor counts cleared floors, which makes it the index of the current row as well. With
  // 9 cleared, row 8 is cleared, row 9 is current and row 10 locked, and the list is scrolled just
  // past row 8 to have all three in view. With 100 cleared no floor is left to enter.
  for (const Case& c :
       {Case{0, 0, 0, -1, 1}, Case{9, pos[8] + 1, 9, 8, 10}, Case{100, pos[99], -1, 99, -1}}) {
    SCOPED_TRACE(c.floor);
    PlayerInfo::CatacombFloor = c.floor;
    ASSERT_NE(OpenTower(), nullptr);
    ScrollTo(c.y);
    for (int i : Active()) {
      // The basement has no floor number, so the name, label and gate rules do not apply to it.
      if (i == UI_CatacombScroll::kBasement) continue;
      qv::Object* row = Row(i);
      EXPECT_EQ(row->name(), "Layer_" + std::to_string(i + 1));
      EXPECT_EQ(TextOf(row, "Text"), "B " + std::to_string(i + 1));
      EXPECT_EQ(Shown(row, "Wnd_EnterNReward/Wnd_Enter"), i == c.current) << i;
      // Gate and open effect are opposites, and the current floor counts as open: with 9 cleared,
      // row 9 shows FX_Open and row 10 shows its gate.
      EXPECT_EQ(Shown(row, "Gate"), i > c.floor) << i;
      EXPECT_EQ(Shown(row, "FX_Open"), i <= c.floor) << i;
      // Every tenth floor is the taller row.
      EXPECT_EQ(qv::RectTransform::Of(row)->sizeDelta().y, (i + 1) % 10 == 0 ? 420 : 300) << i;
    }
    const Table_Catacomb* table = TableInfo::Catacomb();
    // The current row is left out here because its entry panel takes the place of the reward
    // panel.
    for (int i : {c.cleared, c.locked}) {
      if (i < 0) continue;
      const CatacombInfo* floor = table->Item(i + 1);
      const ItemInfo* item = TableInfo::Item()->Item(floor->rewarditem);
      qv::Object* row = Row(i);
      EXPECT_TRUE(Shown(row, "Wnd_EnterNReward/Wnd_Reward_Item"));
      // Cleared and locked rows share the reward panel; the check mark alone tells a received
      // reward from one still to win.
      EXPECT_EQ(Shown(row, Path(kReward, "Receive_Check")), i == c.cleared);
      EXPECT_EQ(TextOf(row, Path(kReward, "Item_Name")), Texts::Of(item->name));
      EXPECT_EQ(TextOf(row, Path(kReward, "Count")), std::to_string(floor->rewarditemcount));
      // The icon name depends on the player's sex and the item's grade. Just the end of the path
      // is compared, because what comes before it depends on where the data folder lies.
      EXPECT_TRUE(testsupport::SpriteOf(row, Path(kReward, "Icon_Item"))
                      .ends_with("/Icon/Item/" + item->GetIconName(PlayerInfo::Sex, item->grade) + ".png"));
    }
    if (c.current >= 0) {
      const CatacombInfo* floor = table->Item(c.current + 1);
      qv::Object* row = Row(c.current);
      // Holds the floor id, counted from one, so 0 is free to mean that no floor can be entered.
      EXPECT_EQ(Tower()->m_SelectAchievementID, c.current + 1);
      EXPECT_FALSE(Shown(row, "Wnd_EnterNReward/Wnd_Reward_Item"));
      EXPECT_EQ(TextOf(row, Path(kEnter, "Title")), Texts::Of(floor->name));
      EXPECT_EQ(TextOf(row, Path(kEnter, "Suggest_Battle/BattlePoint")), std::to_string(floor->battlepoint));
      EXPECT_EQ(TextOf(row, Path(kEnter, "Current_Battle/BattlePoint")),
                hud_util::N0(PlayerInfo::GetBattleLevel()));
      EXPECT_EQ(TextOf(row, Path(kEnter, "Reward_Item/Count")), std::to_string(floor->rewarditemcount));
      EXPECT_TRUE(Shown(row, Path(kEnter, "Reward_Item/Card/Icon_Item")));
    } else {
      EXPECT_EQ(Tower()->m_SelectAchievementID, 0);
    }
  }
}

TEST_F(Catacomb, AFloorTheTableLacksKeepsItsTemplateAndTheBattleLevelIsColoured) {
  // Read before the tables change, because the edit builds the suggested level from it.
  const int battle = PlayerInfo::GetBattleLevel();
  ChangeFloors([&](Json& rows) {
    // Erasing by position removes the second entry. The first entry keeps index 0, so the next
    // line still edits floor 1.
    rows.erase(1);  // floor 2
    rows[0]["battlepoint"] = battle + 5000;
  });
  ASSERT_NE(OpenTower(), nullptr);
  qv::Object* missing = Row(1);
  ASSERT_NE(missing, nullptr);
  // The label comes from the row's index and survives without a table row, while the reward texts
  // stay empty because they need one.
  EXPECT_EQ(TextOf(missing, "Text"), "B 2");
  EXPECT_TRUE(Shown(missing, "Gate"));
  EXPECT_EQ(TextOf(missing, Path(kReward, "Item_Name")), "");
  EXPECT_EQ(TextOf(missing, Path(kReward, "Count")), "");
  // Far below the suggested level reads red.
  auto* level = Row(0)->FindChild(Path(kEnter, "Current_Battle/BattlePoint"))->GetComponent<qv::Text>();
  // The first check ties the tower to the event map's colour rule. The second pins the red itself,
  // since the first would still pass if that rule began to return another colour.
  EXPECT_EQ(level->color(), Wnd_EventMap::BattleColor(battle, battle + 5000));
  EXPECT_EQ(level->color(), (qv::Color{222 / 255.0f, 73 / 255.0f, 79 / 255.0f, 1}));
}

TEST_F(Catacomb, TheEntryButtonWaitsForTheFloorsLevel) {
  // Taken from the shipped table, so the two cases sit directly on its limit: one level below is
  // refused and the exact level is enough.
  const int required = TableInfo::Catacomb()->Item(1)->reqlevel;
  struct Case {
    int level;
    bool pressable;
  };
  for (const Case& c : {Case{required - 1, false}, Case{required, true}}) {
    SCOPED_TRACE(c.level);
    PlayerInfo::Level = c.level;
    ASSERT_NE(OpenTower(), nullptr);
    // The caption changes together with the button: below the limit it names the level needed, at
    // the limit it reads as the enter text.
    EXPECT_EQ(TextOf(Row(0), Path(kEnter, "Btn_Enter/Text")),
              c.pressable ? Texts::Get(UI_CatacombScroll::kTextEnter) : "Lv." + std::to_string(required));
    EXPECT_EQ(Pressable(Row(0), Path(kEnter, "Btn_Enter")), c.pressable);
  }
}

TEST_F(Catacomb, EnteringFadesOnceThenSavesTheFloorsMapOnChannelZero) {
  testsupport::MessageHarness net(*world);
  PlayerInfo::CatacombFloor = 0;
  ASSERT_NE(OpenTower(), nullptr);
  const CatacombInfo* floor = TableInfo::Catacomb()->Item(1);
  // A floor names a portal and the portal names the map, so the expected zone is looked up in the
  // same two steps.
  const int map = TableInfo::Portal()->Item(floor->portalid)->mapid;
  ASSERT_TRUE(testsupport::Press(Row(0), Path(kEnter, "Btn_Enter")));
  // Lands in the same frame as the first press and must start neither a second fade nor a second
  // save.
  testsupport::Press(Row(0), Path(kEnter, "Btn_Enter"));
  Step();
  EXPECT_TRUE(canvas_->FindChild("FX_FadeEffect")->activeSelf());
  // Nothing is saved while the fade runs. A save at this point would mean that the move did not
  // wait for it.
  EXPECT_TRUE(net.Sent("save").empty());
  StepGame(1.1);
  const auto saves = net.Sent("save");
  // The ASSERT guards the index below, which would read past the end if nothing had been sent.
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"]["nextzone"], map);
  EXPECT_EQ(saves[0]["data"]["channelId"], 0);
  EXPECT_EQ(PlayerInfo::PortalId, floor->portalid);
  EXPECT_EQ(PlayerInfo::MapID, map);
  EXPECT_FALSE(canvas_->FindChild("Wnd_Catacomb/ScrollView")->activeSelf());
}

TEST_F(Catacomb, AFloorWhosePortalTheTableLacksStartsNoFade) {
  // An id with no row in the portal table. The floor itself stays valid, so its button still takes
  // the press and the entry is refused afterwards.
  ChangeFloors([](Json& rows) { rows[0]["portalid"] = 999999; });
  testsupport::MessageHarness net(*world);
  PlayerInfo::CatacombFloor = 0;
  ASSERT_NE(OpenTower(), nullptr);
  ASSERT_TRUE(testsupport::Press(Row(0), Path(kEnter, "Btn_Enter")));
  // Longer than the 1.1 seconds after which a good entry has saved, so a late save would be caught
  // as well.
  StepGame(1.5);
  EXPECT_FALSE(canvas_->FindChild("FX_FadeEffect")->activeSelf());
  EXPECT_TRUE(net.Sent("save").empty());
  EXPECT_TRUE(canvas_->FindChild("Wnd_Catacomb/ScrollView")->activeSelf());
}

TEST_F(Catacomb, TheAdventureMenuOpensTheTowerAndClosingItBringsTheMenuBack) {
  // Made before the tower opens, so the probe catches the message sent while it sets up.
  auto* quests = testsupport::CallProbe::On(qv::Object::Create("QuestSystem"), {"AZ_QuestProgressCheck"});
  PlayerInfo::OpenFlag = Wnd_Adventure::kCatacombFlag;
  PlayerInfo::ExplorePoint = 4321;
  // This fixture has no loading cover of its own, so the one that the menu's catacomb entry uses
  // is added here.
  qv::Object* loading = qv::Object::Create("FX_Loading", canvas_);
  loading->SetActive(false);
  ASSERT_NE(Wnd_Adventure::Open(), nullptr);
  Step();
  ASSERT_TRUE(testsupport::Press(canvas_->FindChild("Wnd_Adventure"),
                                 std::string(Wnd_Adventure::kContent) + "/Menu_Catacomb/Btn_Enter"));
  ASSERT_TRUE(StepUntil([&] { return canvas_->FindChild("Wnd_Catacomb") != nullptr; }, 2));
  // Gives the tower its first frames and the menu time to go before both are checked.
  Step(2);
  qv::Object* w = canvas_->FindChild("Wnd_Catacomb");
  ASSERT_NE(w->GetComponent<Wnd_Catacomb>(), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Adventure"), nullptr);
  EXPECT_EQ(TextOf(w, "My_Explore_Point/Explore_Point/Count"), "4,321");
  EXPECT_EQ(quests->Count("AZ_QuestProgressCheck"), 1u);
  // Reached through the menu, the tower must show the same opening rows as when a test
  // instantiates it directly.
  EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3}));

  ASSERT_TRUE(testsupport::Press(w, "Btn_Close"));
  // A second close within the same frame must not bring a second menu, hence the count by name
  // below.
  testsupport::Press(w, "Btn_Close");
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Catacomb"), nullptr);
  int menus = 0;
  for (const qv::Object* o : canvas_->children()) menus += o->name() == "Wnd_Adventure" ? 1 : 0;
  EXPECT_EQ(menus, 1);
}

}  // namespace
