// The dungeon clear result over the shipped tables: the moment before it shows, rank points and
// stamps, the clear time from the dungeon's gauge, the reward list, the gold vault's haul and its
// time-out clear, the catacomb's floor rows, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "hud/ui_buff_gauge.h"
#include "modes/adventure/wnd_clear.h"
#include "screen/notice_util.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// A dungeon map that shows a ranked result, against a vault map whose result comes from running
// totals. Both need rows in the shipped map table, as OnMap looks them up.
constexpr int kQueenMap = 301010;
constexpr int kVaultMap = 401030;
constexpr int kPotion = 300110012;

// Fixture for the result window, with net as the server side and canvas_ as the place where
// windows appear. A test picks its map first, then sets up the gauge or the totals, and delivers
// the clear last.
class ClearResult : public testsupport::DungeonHarness {
 protected:
  void SetUp() override {
    DungeonHarness::SetUp();
    PlayerInfo::Level = 40;
    // An empty quest list makes the player a new one, which decides the caption and the effect of
    // OK.
    PlayerInfo::QuestList.clear();
  }
  // Sets both the copied map row and the map id, so code that reads either sees the same map. If
  // the id has no row, the ASSERT returns early and the previous map stays in place.
  static void OnMap(int id) {
    const MapInfo* map = TableInfo::Map()->Item(id, 0);
    ASSERT_NE(map, nullptr) << id;
    Global::mapInfo = *map;
    PlayerInfo::MapID = id;
  }
  // The clear as the server pushes it; the window after its moment has passed.
  qv::Object* Clear(Json payload) {
    net->Deliver("conquest", std::move(payload));
    Step();
    qv::Object* w = canvas_->FindChild("Wnd_Clear");
    // An ASSERT cannot be used in a function that returns a value, so the check does not stop the
    // test here.
    EXPECT_NE(w, nullptr);
    // The window exists from the start but fills in after kResultDelay; the extra 0.1 second steps
    // safely past that moment.
    StepGame(Wnd_ClearEventMap::kResultDelay + 0.1);
    return w;
  }
  // Opens the gauge as if it had been running for startedAgo seconds, which is what the clear time
  // is read from.
  UI_MachanicTime* Gauge(double startedAgo) {
    qv::Object* g =
        qv::screen::OpenObject({"ui", "Prefab/Mechanic_DwellTime", ""}, canvas_, "UIMechani_DwellTime");
    auto* time = g->GetComponent<UI_MachanicTime>();
    // A limit far beyond the length of the tests, so the gauge does not run out and trigger a
    // clear of its own.
    time->m_TransfomrTime = 1e6f;
    Step();
    // Written after the step, so the gauge's first frame cannot replace it.
    time->m_StartTransformTime = static_cast<float>(qv::Time::time() - startedAgo);
    return time;
  }
  // Collects the points of all reports sent so far. Comparing the list with a single value
  // therefore also proves that exactly one report went out.
  std::vector<int> Points() const {
    std::vector<int> out;
    for (const Json& m : net->Sent("exploreresult")) out.push_back(m["data"]["point"].get<int>());
    return out;
  }
  static std::vector<std::string> Counts(qv::Object* w) {
    std::vector<std::string> out;
    // A slot already marked as destroyed can still be listed under its parent, so it is left out
    // of the counts.
    for (qv::Object* slot : w->FindChild("Reward_Item/Viewport/Content")->children())
      if (!slot->destroyed()) out.push_back(TextOf(slot, "Count"));
    return out;
  }
};

TEST_F(ClearResult, RankPointsAndClearTimesFollowTheirTables) {
  struct Rank {
    const char* rank;
    int points;
    bool stamped;
  };
  // Points and stamp are separate rules: C earns nothing but still has a stamp, and D has neither.
  // The match is case sensitive, so "ss" is treated as an unknown rank.
  for (const Rank& r : {Rank{"SSS", 50, true}, Rank{"SS", 40, true}, Rank{"S", 30, true}, Rank{"A", 20, true},
                        Rank{"B", 10, true}, Rank{"C", 0, true}, Rank{"D", 0, false}, Rank{"ss", 0, false},
                        Rank{"", 0, false}}) {
    EXPECT_EQ(Wnd_ClearEventMap::RankPoints(r.rank), r.points) << r.rank;
    EXPECT_EQ(Wnd_ClearEventMap::StampedRank(r.rank), r.stamped) << r.rank;
  }
  struct Span {
    double seconds;
    const char* shown;
  };
  // 3725 seconds are 3600 + 2 * 60 + 5, shown as 01:02:05. Fractions are cut and not rounded, so
  // 59.99 stays at 59. Negative, NaN and infinite values fall back to zero. Hours do not wrap at a
  // day and may take three digits, as 360000 / 3600 = 100 shows.
  for (const Span& s : {Span{3725, "01:02:05"}, Span{3725.9, "01:02:05"}, Span{0, "00:00:00"},
                        Span{-4, "00:00:00"}, Span{59.99, "00:00:59"}, Span{360000, "100:00:00"},
                        Span{std::nan(""), "00:00:00"}, Span{INFINITY, "00:00:00"}})
    EXPECT_EQ(Wnd_ClearEventMap::ClearTime(s.seconds), s.shown) << s.seconds;
}

TEST_F(ClearResult, ARankedClearShowsAfterItsMomentWithStampTimeAndRewards) {
  OnMap(kQueenMap);
  // The gauge is set 3722.55 seconds back, yet the label checked later reads 01:02:05, which is
  // 3725. The seconds that pass before the result shows are part of the time.
  Gauge(3722.55);
  // The item list mixes good entries with a null and an id that has no table row, and the good
  // ones must keep their order. The count of 1500 is there to show the thousands separator.
  net->Deliver("conquest", {{"rank", "SS"},
                            {"exp", 12345},
                            {"gold", 1000},
                            {"items", Json::array({nullptr,
                                                   {{"id", kPotion}, {"count", 1500}},
                                                   {{"id", 999999999}, {"count", 1}},
                                                   {{"id", kPotion}, {"count", 2}}})}});
  Step();
  qv::Object* w = canvas_->FindChild("Wnd_Clear");
  ASSERT_NE(w, nullptr);
  // Stops 0.1 second short of the moment, when the window is present but its parts are still
  // hidden.
  StepGame(Wnd_ClearEventMap::kResultDelay - 0.1);
  for (const char* part : {"Skin", "Rank", "ClearTime", "EXPAndGold", "Reward_Item", "Btn_Group/Btn_Ok"})
    EXPECT_FALSE(Shown(w, part)) << part;
  // The points are reported together with the result and not when the clear arrives.
  EXPECT_TRUE(net->Sent("exploreresult").empty());

  // Moves from 0.1 second before the moment to 0.1 second after it.
  StepGame(0.2);
  for (const char* part :
       {"Skin", "Deco_Title", "Rank", "ClearTime", "EXPAndGold", "Reward_Item", "Btn_Group/Btn_Ok"})
    EXPECT_TRUE(Shown(w, part)) << part;
  EXPECT_FALSE(Shown(w, "Btn_Group/Btn_Next"));
  EXPECT_EQ(TextOf(w, "Deco_Title/Title"), "Queen's Nest");
  EXPECT_EQ(SpriteOf(w, "Rank/Clear_Rank"), notice_util::UiSprite("Icon/Mark/Stamp_Rank_SS.png"));
  // The effect object carries the same stamp as the picture it lies on, so both have to follow the
  // rank.
  EXPECT_EQ(SpriteOf(w, "Rank/Clear_Rank/FX_Clear_Rank"),
            notice_util::UiSprite("Icon/Mark/Stamp_Rank_SS.png"));
  EXPECT_EQ(TextOf(w, "ClearTime/Time"), "01:02:05");
  EXPECT_EQ(canvas_->FindChild("UIMechani_DwellTime"), nullptr) << "the gauge goes with the result";
  EXPECT_EQ(Points(), std::vector<int>{40});
  EXPECT_EQ(TextOf(w, "EXPAndGold/ExplorationPoint"), "40");
  EXPECT_EQ(TextOf(w, "EXPAndGold/EXP"), "12,345");
  EXPECT_EQ(TextOf(w, "EXPAndGold/Gold"), "1,000");
  // The caption of the gains beside it, in the shipped text table: it names no figure of its own.
  EXPECT_EQ(TextOf(w, "EXPAndGold/ClearReward"), "Clear reward");
  // The null entry and the unknown item are skipped.
  EXPECT_EQ(Counts(w), (std::vector<std::string>{"1,500", "2"}));
  // The null and the unknown item left no slot behind, so the first slot found is the first
  // potion.
  qv::Object* slot = w->FindChild("Reward_Item/Viewport/Content/SelectBtnIcon");
  const ItemInfo* potion = TableInfo::Item()->Item(kPotion);
  EXPECT_EQ(
      SpriteOf(slot, "Icon_Item"),
      notice_util::UiSprite("Icon/Item/" + potion->GetIconName(PlayerInfo::Sex, potion->grade) + ".png"));
  EXPECT_FALSE(Shown(slot, "EA"));
  EXPECT_EQ(TextOf(w, "Btn_Group/Btn_Ok/Text"), Texts::Get(80768)) << "a new player's OK is the template's";
  EXPECT_FALSE(testsupport::Lines("window").empty());
  // Searching backwards from position 0 can match nowhere but at the start, so this tests for a
  // prefix.
  EXPECT_EQ(testsupport::Lines("window").back().rfind("Wnd_Clear redrawn: ", 0), 0u);

  // A second clear while it is open changes nothing.
  net->Deliver("conquest", {{"rank", "A"}});
  // Leaves time for a second result to appear. The single 40 and the unchanged label show that the
  // repeated clear neither reported nor redrew.
  StepGame(3);
  EXPECT_EQ(Points(), std::vector<int>{40});
  EXPECT_EQ(TextOf(w, "EXPAndGold/ExplorationPoint"), "40");
}

TEST_F(ClearResult, OddRanksAndMissingPartsShowWhatCanBeShown) {
  struct Case {
    int map;
    Json payload;
    bool gauge;
    int points;
    bool rank, stamp, time, items;
  };
  // The rank part follows the presence of a rank in the payload, the stamp follows StampedRank,
  // and the time follows the gauge. "Z" therefore keeps the rank part without a stamp, and a
  // number in place of the text is handled the same way, with 0 points.
  const Case cases[] = {
      {kQueenMap, {{"rank", "A"}}, true, 20, true, true, true, true},
      {kQueenMap, {{"rank", "C"}}, true, 0, true, true, true, true},
      {kQueenMap, {{"rank", "Z"}}, false, 0, true, false, false, true},
      {kQueenMap, {{"rank", 7}, {"items", nullptr}}, true, 0, true, false, true, true},
      // A time-out clear off a vault row: nothing ranked to show.
      {kQueenMap, Json::object(), false, 0, false, false, false, false},
      // A map without its dungeon row still shows the ranked result.
      {101000, {{"rank", "B"}}, false, 10, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload.dump() + " on " + std::to_string(c.map));
    // Window and sent messages are cleared between cases; otherwise the open window would swallow
    // the next clear, and Points would still hold the last case's report.
    if (qv::Object* old = canvas_->FindChild("Wnd_Clear")) qv::Object::Destroy(old);
    net->ClearSent();
    OnMap(c.map);
    if (c.gauge) Gauge(10);
    qv::Object* w = Clear(c.payload);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Points(), std::vector<int>{c.points});
    EXPECT_EQ(TextOf(w, "EXPAndGold/ExplorationPoint"), std::to_string(c.points));
    EXPECT_EQ(Shown(w, "Rank"), c.rank);
    EXPECT_EQ(Shown(w, "Rank/Clear_Rank"), c.stamp);
    EXPECT_EQ(Shown(w, "ClearTime"), c.time);
    EXPECT_EQ(Shown(w, "Reward_Item"), c.items);
    // None of the payloads lists a usable item, so the reward part may be visible but must stay
    // empty.
    EXPECT_TRUE(Counts(w).empty());
    // A gauge left over would give a clear time to a later case that expects none.
    if (qv::Object* g = canvas_->FindChild("UIMechani_DwellTime")) qv::Object::Destroy(g);
    Step();
  }
}

TEST_F(ClearResult, TheVaultCountsItsKillsWhateverThePayloadHolds) {
  OnMap(kVaultMap);
  Gauge(30);
  // The totals differ from every figure in the payload, so a label filled from the wrong source
  // fails its check.
  Global::GetExplorationPoint = 37;
  Global::GetExp = 420;
  Global::GetGold = 9000;
  qv::Object* w = Clear(
      {{"rank", "SSS"}, {"exp", 5}, {"gold", 5}, {"items", Json::array({{{"id", kPotion}, {"count", 1}}})}});
  EXPECT_EQ(Points(), std::vector<int>{37});
  // Compares the whole data object, so the report may carry the points and nothing else.
  EXPECT_EQ(net->Sent("exploreresult")[0]["data"], (Json{{"point", 37}}));
  EXPECT_EQ(TextOf(w, "Deco_Title/Title"), "Golden Vault");
  EXPECT_EQ(TextOf(w, "EXPAndGold/ClearReward"), Texts::Get(80688));
  EXPECT_EQ(TextOf(w, "EXPAndGold/ExplorationPoint"), "37");
  EXPECT_EQ(TextOf(w, "EXPAndGold/EXP"), "420");
  // The vault prints its totals without a separator, unlike the ranked result, which shows 1000 as
  // "1,000".
  EXPECT_EQ(TextOf(w, "EXPAndGold/Gold"), "9000");
  for (const char* hidden : {"Rank", "ClearTime", "Reward_Item"}) EXPECT_FALSE(Shown(w, hidden)) << hidden;
  EXPECT_TRUE(Shown(w, "Result"));
}

TEST_F(ClearResult, TheVaultsTimeOutClearsItWithAnEmptyResult) {
  OnMap(kVaultMap);
  // Opened here and not through Gauge, which would set a limit that is never reached during the
  // test.
  qv::Object* g =
      qv::screen::OpenObject({"ui", "Prefab/Mechanic_DwellTime", ""}, canvas_, "UIMechani_DwellTime");
  auto* time = g->GetComponent<UI_MachanicTime>();
  time->m_TimeAttackType = "TimeLimit";
  // Two seconds, so the step of 2.1 below runs the gauge out.
  time->m_TransfomrTime = 2;
  Step();
  Global::GetExplorationPoint = 12;
  StepGame(2.1);
  // Running out sends one "immortal" message and opens the result by itself: no "conquest" is
  // delivered in this test.
  ASSERT_EQ(net->Sent("immortal").size(), 1u);
  qv::Object* w = canvas_->FindChild("Wnd_Clear");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(canvas_->FindChild("UIMechani_DwellTime"), nullptr);
  // A result opened by the time-out waits out the same delay as one pushed by the server.
  StepGame(Wnd_ClearEventMap::kResultDelay + 0.1);
  EXPECT_EQ(Points(), std::vector<int>{12});
  EXPECT_TRUE(Shown(w, "Result"));
  EXPECT_FALSE(Shown(w, "Rank"));
}

TEST_F(ClearResult, AVeteranConfirmsAndGoesBackToTheDungeonWindowANewPlayerLeaves) {
  // Past the last tutorial quest, inside a dungeon zone: back to the dungeon window, no move.
  OnMap(kQueenMap);
  // Quest 10100300 is enough to count as a veteran, while 10100299, used further down, still
  // counts as new. The two sit on either side of the limit.
  PlayerInfo::QuestList = {{10100300, 1, 0}};
  Global::EventDungeonType = "Bossfight";
  qv::Object* w = Clear({{"rank", "S"}});
  EXPECT_EQ(TextOf(w, "Btn_Group/Btn_Ok/Text"), Texts::Get(72102));
  ASSERT_TRUE(testsupport::Press(w, "Btn_Group/Btn_Ok"));
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Clear"), nullptr);
  EXPECT_NE(canvas_->FindChild("Wnd_EventMap"), nullptr);
  // Longer than the fade and save of an ordinary leave, so the empty list proves that no move was
  // started.
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  // Removed so that the last check of this test, which expects no dungeon window, cannot find this
  // one.
  qv::Object::Destroy(canvas_->FindChild("Wnd_EventMap"));
  Step();

  // A new player leaves to the last ordinary map, once however often OK is pressed.
  PlayerInfo::QuestList = {{10100299, 3, 0}};
  // The map the player is sent to; it comes back as nextzone in the save.
  PlayerInfo::LastZoneId = 101000;
  // Any value other than 0 would do; it shows that leaving sets the phase back.
  Global::PhaseIndex = 3;
  w = Clear({{"rank", "S"}});
  EXPECT_EQ(TextOf(w, "Btn_Group/Btn_Ok/Text"), Texts::Get(80768));
  testsupport::Press(w, "Btn_Group/Btn_Ok");
  testsupport::Press(w, "Btn_Group/Btn_Ok");
  // Calls the handler without the button, so the guard against leaving twice has to sit in the
  // handler and not in the button alone.
  w->SendMessage("AZ_OnClick_OK");
  // At 0.9 second the fade is on and nothing is saved; 0.3 second later the save is out. The move
  // therefore waits for the fade.
  StepGame(0.9);
  EXPECT_TRUE(canvas_->FindChild("FX_FadeEffect")->activeSelf());
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.3);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"]["nextzone"], 101000);
  EXPECT_EQ(saves[0]["data"]["channelId"], 0);
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(PlayerInfo::PortalId, 0);
  EXPECT_EQ(canvas_->FindChild("Wnd_Clear"), nullptr);

  // A veteran outside a dungeon zone leaves as well.
  net->ClearSent();
  // Quest progress alone is not enough for the dungeon window. On this map the same veteran quest
  // leads to a save, as it does for a new player.
  OnMap(101000);
  PlayerInfo::QuestList = {{10100300, 1, 0}};
  w = Clear({{"rank", "S"}});
  testsupport::Press(w, "Btn_Group/Btn_Ok");
  StepGame(1.2);
  EXPECT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(canvas_->FindChild("Wnd_EventMap"), nullptr);
}

TEST_F(ClearResult, OkBeforeTheResultShowsDoesNothing) {
  OnMap(kQueenMap);
  net->Deliver("conquest", {{"rank", "S"}});
  Step();
  // Sent straight to the window because the OK button is still hidden at this point and could not
  // be pressed.
  canvas_->FindChild("Wnd_Clear")->SendMessage("AZ_OnClick_OK");
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  // The early OK is dropped and not remembered: the result has shown by now and the window is
  // still open.
  EXPECT_NE(canvas_->FindChild("Wnd_Clear"), nullptr);
}

// Adds a catacomb table of chosen length to the result fixture, so a test can make a floor the
// last one.
class CatacombClear : public ClearResult {
 protected:
  // The shipped floors, or only the first `floors` of them.
  void Floors(int floors) {
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Catacomb.json");
    Json table = Json::parse(in);
    Json& rows = table["CatacombInfos"];
    Json kept = Json::array();
    // Filters by the row's id and not its position, so the result does not depend on the order of
    // the file.
    for (const Json& r : rows)
      if (r["id"].get<int>() <= floors) kept.push_back(r);
    rows = kept;
    testsupport::WriteFile(tables_.path() / "Tables" / "Catacomb.json", table.dump());
    // The shortened table lies in the first root and wins over the shipped one; the other tables
    // still come from the data folder.
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    // Forces a fresh read of the tables. Rows fetched before a call to Floors must not be used
    // after it.
    TableInfo::Reset();
  }
  testsupport::TempDir tables_;
};

TEST_F(CatacombClear, TheFloorRowsGiveTitlePointsAndTheNextFloor) {
  struct Case {
    int floors, level;
    bool next;
  };
  // Copied as a number before the loop, because Floors reloads the tables and a row pointer would
  // not survive that.
  const int reqlevel = TableInfo::Catacomb()->Item(11)->reqlevel;
  // The next floor needs both its level and its row: the exact level offers it, one level less
  // does not, and with 10 floors even level 99 finds no floor 11.
  for (const Case& c : {Case{100, reqlevel, true}, Case{100, reqlevel - 1, false}, Case{10, 99, false}}) {
    SCOPED_TRACE(std::to_string(c.floors) + " floors, level " + std::to_string(c.level));
    if (qv::Object* old = canvas_->FindChild("Wnd_Clear")) qv::Object::Destroy(old);
    Floors(c.floors);
    net->ClearSent();
    OnMap(Wnd_ClearEventMap::kCatacombMap);
    // Nine floors were cleared before this one, so the result is about floor 10 and the next
    // button about floor 11.
    PlayerInfo::CatacombFloor = 9;
    PlayerInfo::Level = c.level;
    PlayerInfo::QuestList = {{10100300, 1, 0}};
    qv::Object* w =
        Clear({{"gold", 20000},
               {"items", Json::array({{{"id", kPotion}, {"count", 10}}, {{"id", kPotion}, {"count", 3}}})}});
    const CatacombInfo* row = TableInfo::Catacomb()->Item(10);
    EXPECT_EQ(TextOf(w, "Deco_Title/Title"), Texts::Of(row->name));
    EXPECT_EQ(TextOf(w, "EXPAndGold/ExplorationPoint"), std::to_string(row->clearpoint));
    EXPECT_EQ(TextOf(w, "EXPAndGold/Gold"), "20,000");
    EXPECT_EQ(Counts(w), std::vector<std::string>{"10"}) << "only the first item";
    EXPECT_FALSE(Shown(w, "EXPAndGold/EXP"));
    EXPECT_TRUE(Shown(w, "Result"));
    EXPECT_EQ(Shown(w, "Btn_Group/Btn_Next"), c.next);
    // The points are shown from the floor's row, but unlike the ranked result they are not
    // reported.
    EXPECT_TRUE(net->Sent("exploreresult").empty());
    EXPECT_EQ(TextOf(w, "Btn_Group/Btn_Ok/Text"), Texts::Get(80768)) << "the catacomb keeps its confirm text";
  }
}

TEST_F(CatacombClear, AMissingFloorRowKeepsTheTemplateAndTheNextFloorMovesOnce) {
  Floors(100);
  OnMap(Wnd_ClearEventMap::kCatacombMap);
  // Asks for floor 121, which has no row. Even the gold that the payload does hold is left
  // unfilled then.
  PlayerInfo::CatacombFloor = 120;
  qv::Object* w = Clear({{"gold", 5}});
  EXPECT_EQ(TextOf(w, "Deco_Title/Title"), "");
  EXPECT_EQ(TextOf(w, "EXPAndGold/Gold"), "");
  EXPECT_FALSE(Shown(w, "Btn_Group/Btn_Next"));
  qv::Object::Destroy(w);
  Step();

  // With three floors cleared, this result is for floor 4 and the next button leads to floor 5,
  // the row looked up below.
  PlayerInfo::CatacombFloor = 3;
  w = Clear({{"gold", 5}});
  ASSERT_TRUE(Shown(w, "Btn_Group/Btn_Next"));
  testsupport::Press(w, "Btn_Group/Btn_Next");
  // The second press in the same frame must not lead to a second save.
  testsupport::Press(w, "Btn_Group/Btn_Next");
  StepGame(1.2);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  const CatacombInfo* next = TableInfo::Catacomb()->Item(5);
  EXPECT_EQ(saves[0]["data"]["nextzone"], TableInfo::Portal()->Item(next->portalid)->mapid);
  EXPECT_EQ(saves[0]["data"]["channelId"], 0);
  EXPECT_EQ(PlayerInfo::PortalId, next->portalid);
  // The window is switched off and not destroyed, which is why w can still be read here.
  EXPECT_FALSE(w->activeSelf());
}

TEST_F(CatacombClear, ANextFloorWhosePortalTheTableLacksDoesNothing) {
  Floors(100);
  OnMap(Wnd_ClearEventMap::kCatacombMap);
  PlayerInfo::CatacombFloor = 3;
  auto* w = Clear({{"gold", 5}})->GetComponent<Wnd_ClearEventMap>();
  // Called directly with a portal id that has no row, since the button would pass the next floor's
  // own one.
  w->AZ_EnterCatacomb(987654);
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_FALSE(canvas_->FindChild("FX_FadeEffect")->activeSelf());
  EXPECT_TRUE(w->object()->activeSelf());
  // The window still takes its next-floor press.
  testsupport::Press(w->object(), "Btn_Group/Btn_Next");
  StepGame(1.2);
  // The refused call must not use up the single move that the window allows, so a proper press
  // afterwards still saves once.
  EXPECT_EQ(net->Sent("save").size(), 1u);
}

}  // namespace
