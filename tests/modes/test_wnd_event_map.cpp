// The event dungeon window over the shipped dungeon rows: set-up per kind, open conditions, the
// start buttons against the day's entry count and the gems, party sizes, entry and closing.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "dungeon_harness.h"
#include "engine/assets/assets.h"
#include "engine/ui/controls.h"
#include "modes/adventure/ui_btn_event_map.h"
#include "modes/adventure/wnd_event_map.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::TextOf;

// Queen's Nest at its first difficulty. The same number appears in its conquest key "B301010", and
// as zone and portal id once the dungeon is entered.
constexpr int kQueen = 301010;
// Joining a string_view and a literal with + needs a std::string on one side, so paths built from
// the window's constants pass through here.
std::string Std(std::string_view s) {
  return std::string(s);
}
constexpr int kGolem = 301110;

// Holds the steps the tests share: choose a kind, store an entry count, read back the list.
// PlayerInfo and Global are static state, so a test sets what it needs there before the window
// opens or a row is selected again.
class EventMap : public testsupport::DungeonHarness {
 protected:
  void SetUp() override {
    DungeonHarness::SetUp();
    // Queen's Nest opens its last difficulty at level 20, so at 30 no level lock applies to it
    // unless a test lowers the level.
    PlayerInfo::Level = 30;
  }
  // Destroys the window left by an earlier call, so a pointer which that call returned must not be
  // used again. The kind reaches the window only through Global::EventDungeonType, hence it is
  // assigned before Open.
  Wnd_EventMap* OpenKind(const char* kind) {
    if (qv::Object* old = canvas_->FindChild("Wnd_EventMap")) qv::Object::Destroy(old);
    Global::EventDungeonType = kind;
    auto* w =
        qv::screen::Open<Wnd_EventMap>(qv::screen::Source::Wnd("Wnd_Event_Map"), canvas_, "Wnd_EventMap");
    Step();
    return w;
  }
  // Replaces the whole record under a conquest key such as "B301010", adding it if absent. Call it
  // before OpenKind so that the new window draws with this count.
  static void Count(const std::string& key, int count) {
    PlayerInfo::conquestInfo[key] = ConquestInfo{key, {}, count};
  }
  // Returns the ids in child order, so a comparison checks the order of the list too. Destroyed
  // rows may still hang under the list and are skipped.
  std::vector<int> Rows(Wnd_EventMap* w) {
    std::vector<int> out;
    for (qv::Object* row : w->object()->FindChild(Wnd_EventMap::kList)->children())
      if (!row->destroyed()) out.push_back(row->GetComponent<UI_BtnEventMap>()->m_InstantDungeonID);
    return out;
  }
};

TEST_F(EventMap, EveryShippedDungeonHasItsThreeDifficultyRows) {
  const Table_InstantDungeon* table = TableInfo::InstantDungeon();
  ASSERT_NE(table, nullptr);
  int bases = 0;
  for (const InstantDungeonInfo& row : table->InstantDungeons) {
    if (row.difficulty != 1 || row.type == "PartyDungeon") continue;
    ++bases;
    for (int d = 0; d < 3; ++d) {
      // Row takes the id of the first row and a difficulty counted from 0, while the rows store 1
      // to 3: d = 2 must give a row whose difficulty is 3.
      const InstantDungeonInfo* r = Wnd_EventMap::Row(row.id, d);
      ASSERT_NE(r, nullptr) << row.id << " difficulty " << d;
      EXPECT_EQ(r->difficulty, d + 1) << row.id;
      EXPECT_EQ(r->type, row.type) << row.id;
      EXPECT_EQ(r->conquestid, row.conquestid) << row.id;
      EXPECT_NE(TableInfo::Portal()->Item(r->portalid), nullptr) << r->id;
    }
    // Bossfight row 301010 gives "B301010"; other kinds get an "A". The brackets are needed, since
    // + binds tighter than ?:.
    EXPECT_EQ(row.conquestid, (row.type == "Bossfight" ? "B" : "A") + std::to_string(row.id));
  }
  // Without this floor a table with no matching rows would pass, as none of the checks in the loop
  // would run.
  EXPECT_GE(bases, 4);
}

TEST_F(EventMap, TheKindDecidesListPanelsAndTheFirstSelection) {
  Wnd_EventMap* w = OpenKind("Bossfight");
  EXPECT_EQ(Rows(w), (std::vector<int>{kQueen, kGolem}));
  EXPECT_EQ(w->m_SelectDungeonID, kQueen);
  EXPECT_EQ(TextOf(w->object(), "Title"), Texts::Get(80207));
  EXPECT_TRUE(Shown(w->object(), "Reward_Item"));
  EXPECT_TRUE(Shown(w->object(), "PlayerInfo"));
  EXPECT_FALSE(Shown(w->object(), "GoldDungeon_Info"));
  EXPECT_TRUE(Shown(w->object(), Std(Wnd_EventMap::kList) + "/SelectBtnIcon/Select"));
  EXPECT_FALSE(w->object()
                   ->FindChild("Reward_Item/Reward_Item_List/ScrollView_1/Viewport/Content")
                   ->children()
                   .empty());

  w = OpenKind("GoldDungeon");
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w->m_SelectDungeonID, Wnd_EventMap::kGoldDungeon);
  EXPECT_TRUE(Shown(w->object(), "GoldDungeon_Info"));
  EXPECT_FALSE(Shown(w->object(), "Reward_Item"));
  // The argument counts from 0, so 2 is Hard. The three flags are compared together, so a mob list
  // left on from another difficulty fails as well.
  w->AZ_OnClick_DifficultyLevel(2);
  constexpr std::string_view kMobs = "GoldDungeon_Info/Mob_List/ScrollView/Viewport/Content/";
  EXPECT_EQ(
      (std::vector<bool>{Shown(w->object(), Std(kMobs) + "Easy"), Shown(w->object(), Std(kMobs) + "Normal"),
                         Shown(w->object(), Std(kMobs) + "Hard")}),
      (std::vector<bool>{false, false, true}));

  w = OpenKind("PartyDungeon");
  EXPECT_EQ(Rows(w), (std::vector<int>{510010, 510020, 510030}));
  EXPECT_TRUE(Shown(w->object(), "PartyDungeon_Info"));
  // The party panel has its own difficulty graph and gem button, so the window's common ones must
  // be off.
  for (const char* hidden : {"PlayerInfo", "Btn_Start", "Btn_Gem_Start", "Difficulty_Level"})
    EXPECT_FALSE(Shown(w->object(), hidden)) << hidden;
  EXPECT_TRUE(Shown(w->object(), "PartyDungeon_Info/Difficulty_Level/Level_Graph/Level_Graph_Easy"));
  w->AZ_SelectEventMap(510030, false);
  EXPECT_TRUE(Shown(w->object(), "PartyDungeon_Info/Difficulty_Level/Level_Graph/Level_Graph_Normal"));
  EXPECT_FALSE(Shown(w->object(), "PartyDungeon_Info/Difficulty_Level/Level_Graph/Level_Graph_Easy"));

  // A kind that matches nothing must still open, with 0 as the selection.
  w = OpenKind("Nothing");
  EXPECT_EQ(w->m_SelectDungeonID, 0);
}

TEST_F(EventMap, OpenConditionsShowTheLevelOrTheQuestForm) {
  // Level 10 equals the second threshold, so the row must open at exactly its level; only the
  // third, at 20, stays locked.
  PlayerInfo::Level = 10;
  Wnd_EventMap* w = OpenKind("Bossfight");
  // Queen's Nest opens at 1, 10 and 20.
  EXPECT_EQ((std::vector<bool>{Shown(w->object(), "Difficulty_Level/Btn_Level_1/Lock"),
                               Shown(w->object(), "Difficulty_Level/Btn_Level_2/Lock"),
                               Shown(w->object(), "Difficulty_Level/Btn_Level_3/Lock")}),
            (std::vector<bool>{false, false, true}));
  EXPECT_EQ(TextOf(w->object(), "Difficulty_Level/Btn_Level_3/OpenCondition"), "Lv.20");

  // Golem Hall waits for quest 1005.
  w->AZ_SelectEventMap(kGolem, false);
  const std::string questForm =
      "(" + Texts::Of(TableInfo::Quest()->Item(1005)->name) + ") " + Texts::Get(80175);
  EXPECT_TRUE(Shown(w->object(), "Difficulty_Level/Btn_Level_1/Lock"));
  EXPECT_EQ(TextOf(w->object(), "Difficulty_Level/Btn_Level_1/OpenCondition"), questForm);
  PlayerInfo::QuestList = {{1005, 3, 0}};
  PlayerInfo::Level = 12;
  // The window stays open here: selecting the same row again has to read the changed quest list
  // and level and lift the lock.
  w->AZ_SelectEventMap(kGolem, false);
  EXPECT_FALSE(Shown(w->object(), "Difficulty_Level/Btn_Level_1/Lock"));
  EXPECT_TRUE(Shown(w->object(), "Btn_Start"));
}

TEST_F(EventMap, StartButtonsFollowTheEntryCountAndTheGems) {
  // The price is compared only where priceShown is set, so the "400" of the last case is not read.
  struct Case {
    int count, gems;
    bool start, gem, gemPressable, priceShown;
    const char* price;
  };
  // A paid entry costs 100 times the count: at count 3 the price is 300, so 299 gems leave the
  // button visible but dead and 300 enable it. At count 4 even 10000 gems do not help and the
  // price disappears.
  const Case cases[] = {
      {0, 0, true, false, false, false, ""},    {1, 99, false, true, false, true, "100"},
      {1, 100, false, true, true, true, "100"}, {3, 299, false, true, false, true, "300"},
      {3, 300, false, true, true, true, "300"}, {4, 10000, false, true, false, false, "400"},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: count 3 with 299 gems reads 300299.
    SCOPED_TRACE(c.count * 100000 + c.gems);
    Count("B301010", c.count);
    PlayerInfo::Gem = c.gems;
    Wnd_EventMap* w = OpenKind("Bossfight");
    EXPECT_EQ(Shown(w->object(), "Btn_Start"), c.start);
    EXPECT_EQ(Pressable(w->object(), "Btn_Start"), c.start);
    EXPECT_EQ(Shown(w->object(), "Btn_Gem_Start"), c.gem);
    EXPECT_EQ(Pressable(w->object(), "Btn_Gem_Start"), c.gemPressable);
    if (!c.gem) continue;
    EXPECT_EQ(Shown(w->object(), "Btn_Gem_Start/Array/Price"), c.priceShown);
    EXPECT_EQ(Shown(w->object(), "Btn_Gem_Start/Array/Icon"), c.priceShown);
    EXPECT_EQ(TextOf(w->object(), "Btn_Gem_Start/Array/Text"), Texts::Get(c.priceShown ? 80535 : 80534));
    if (c.priceShown) {
      EXPECT_EQ(TextOf(w->object(), "Btn_Gem_Start/Array/Price"), c.price);
    }
  }

  // A locked row: no price, text 80534, nothing to press.
  Count("B301010", 0);
  // Level 5 is below the 20 which the third difficulty asks for. With the count at 0, the lock
  // alone must take away the free button.
  PlayerInfo::Level = 5;
  Wnd_EventMap* w = OpenKind("Bossfight");
  w->AZ_OnClick_DifficultyLevel(2);
  EXPECT_FALSE(Shown(w->object(), "Btn_Start"));
  EXPECT_TRUE(Shown(w->object(), "Btn_Gem_Start"));
  EXPECT_FALSE(Pressable(w->object(), "Btn_Gem_Start"));
  EXPECT_FALSE(Shown(w->object(), "Btn_Gem_Start/Array/Price"));
  EXPECT_EQ(TextOf(w->object(), "Btn_Gem_Start/Array/Text"), Texts::Get(80534));

  // A party dungeon costs 100 at any count, with no limit.
  PlayerInfo::Level = 30;
  PlayerInfo::Gem = 100;
  // A count of 9 is beyond the 4 that stops a Bossfight row, yet the button must stay pressable
  // and the price must be 100, not 900.
  for (int count : {1, 9}) {
    Count("A510010", count);
    w = OpenKind("PartyDungeon");
    EXPECT_FALSE(Shown(w->object(), "PartyDungeon_Info/Btn_QuickParty"));
    EXPECT_TRUE(Pressable(w->object(), "PartyDungeon_Info/Btn_Gem_Start"));
    EXPECT_EQ(TextOf(w->object(), "PartyDungeon_Info/Btn_Gem_Start/Array/Price"), "100");
  }
}

TEST_F(EventMap, TheBattleLevelColourHasItsBoundaries) {
  const qv::Color white{1, 1, 1, 1};
  // Against 2000, the values 1001 to 3000 mark the white range: 3000 is still white and 3001 is
  // not, while 1000 is already coloured.
  EXPECT_EQ(Wnd_EventMap::BattleColor(3000, 2000), white);
  EXPECT_NE(Wnd_EventMap::BattleColor(3001, 2000), white);
  EXPECT_EQ(Wnd_EventMap::BattleColor(3001, 2000).g, 244 / 255.0f);
  EXPECT_EQ(Wnd_EventMap::BattleColor(1001, 2000), white);
  EXPECT_EQ(Wnd_EventMap::BattleColor(1000, 2000).r, 222 / 255.0f);
}

TEST_F(EventMap, PartyMatchingAsksForTheChosenSize) {
  struct Case {
    std::vector<int> on;
    int maxCount;
  };
  // The size sent is the option's number plus one: option 3 asks for 4. With 1 and 3 switched on
  // it is 2, and with nothing switched on it is also 2.
  for (const Case& c : {Case{{}, 2}, Case{{3}, 4}, Case{{1, 3}, 2}, Case{{2}, 3}}) {
    Wnd_EventMap* w = OpenKind("PartyDungeon");
    for (int n : c.on)
      w->object()
          ->FindChild("PartyDungeon_Info/Party_Option/Option_" + std::to_string(n) + "/RadioBox")
          ->GetComponent<qv::Toggle>()
          ->SetIsOn(true);
    net->ClearSent();
    testsupport::Press(w->object(), "PartyDungeon_Info/Btn_QuickParty");
    // The second press must not send another request, so exactly one message is expected below.
    testsupport::Press(w->object(), "PartyDungeon_Info/Btn_QuickParty");
    const auto sent = net->Sent("joinPartyDungeon");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"], (Json{{"dungeonId", 510010}, {"maxCount", c.maxCount}}));
  }
}

TEST_F(EventMap, AFreeEntryFadesAndSavesOnChannelOneAPaidOneAsksFirst) {
  Count("B301010", 0);
  Wnd_EventMap* w = OpenKind("Bossfight");
  testsupport::Press(w->object(), "Btn_Start");
  // A second press during the fade must not lead to a second save.
  testsupport::Press(w->object(), "Btn_Start");
  // At 0.9 seconds the fade is up and nothing has been sent; at 1.1 the single save must be out.
  // Shortening or lengthening the fade breaks one of the two checks.
  StepGame(0.9);
  EXPECT_TRUE(canvas_->FindChild("FX_FadeEffect")->activeSelf());
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.2);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"]["nextzone"], 301010);
  EXPECT_EQ(saves[0]["data"]["channelId"], 1);
  EXPECT_EQ(PlayerInfo::PortalId, 301010);
  EXPECT_FALSE(w->object()->activeSelf());

  net->ClearSent();
  Count("B301010", 2);
  PlayerInfo::Gem = 500;
  w = OpenKind("Bossfight");
  testsupport::Press(w->object(), "Btn_Gem_Start");
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Submit");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box, "Check/Text"), "Spend 200 gems to enter?");
  // Longer than the free entry took to save, so an entry that went ahead without an answer to the
  // popup would show here.
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
}

TEST_F(EventMap, CloseLeavesADungeonZoneOrBringsBackTheMenu) {
  Global::mapInfo = MapInfo{};
  Global::mapInfo->id = 101000;
  Wnd_EventMap* w = OpenKind("Bossfight");
  testsupport::Press(w->object(), "Btn_Close");
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_EventMap"), nullptr);
  EXPECT_NE(canvas_->FindChild("Wnd_Adventure"), nullptr);
  EXPECT_TRUE(net->Sent("save").empty());
  // Removes the menu that the first half brought back, so the second half starts without it.
  qv::Object::Destroy(canvas_->FindChild("Wnd_Adventure"));

  // The window now stands inside a dungeon zone, so closing must travel to LastZoneId, on channel
  // 0 instead of the 1 used for entering. PhaseIndex starts at 2 to make its reset to 0 visible.
  Global::mapInfo->id = 301010;
  PlayerInfo::LastZoneId = 101000;
  Global::PhaseIndex = 2;
  w = OpenKind("Bossfight");
  testsupport::Press(w->object(), "Btn_Close");
  StepGame(1.1);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"]["nextzone"], 101000);
  EXPECT_EQ(saves[0]["data"]["channelId"], 0);
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(canvas_->FindChild("Wnd_EventMap"), nullptr);
}

}  // namespace
