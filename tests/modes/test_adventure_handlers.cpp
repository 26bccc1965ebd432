// The war, exploration and event messages: what each writes, which receiver it reaches by name,
// and the raid's marks in the war zone and elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/clock.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "modes/adventure_handlers.h"
#include "platform/call_record.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;
using testsupport::Shown;
using testsupport::SpriteOf;

// The wall clock is pinned to this value and the messages use offsets from it, so times left come
// out exact: kNow + 90'000 is 90 s ahead.
constexpr std::int64_t kNow = 1'798'000'000'000;  // a fixed UTC instant, ms

// The receivers are plain objects carrying probes, placed at the paths where the handlers look
// them up by name. A test builds just the paths it needs, and a call is checked through the
// probe's record.
class AdventureHandlers : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override {
    Screen s;
    // Gives the clear window a prefab that carries a probe. The handler creates this window
    // itself, so a test could not attach one beforehand.
    s.uiFiles = {
        {"Prefab/Wnd/Wnd_Clear.prefab.json",
         R"({"name": "Wnd_Clear", "components": [{"type": "CallProbe", "answers": ["AZ_SetResult"]}]})"}};
    return s;
  }
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    qv::WallClock::SetFixedUnixMillis(kNow);
    // Empty scenes are enough, because the tests here need only the name of the current scene.
    for (const char* scene : {"TriniumWar", "Zone_Dawnmere"})
      qv::SceneRegistry::Register(scene, [](std::string_view) {});
    // The raid test loads scenes in the middle of a run and goes on using canvas_, so the canvas
    // has to survive a load.
    qv::Object::DontDestroyOnLoad(canvas_);
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_),
              nullptr);
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    // The message harness was built on the world, so it goes before the base class tears the
    // screen down.
    net.reset();
    // The fixed clock is global and would otherwise leak into tests that run later.
    qv::WallClock::UseSystem();
    ScreenHarness::TearDown();
  }
  // An object at a path below the canvas, made with its parents.
  qv::Object* Path(std::string_view path) {
    // Walks the path part by part and reuses a child that exists, so paths with the same beginning
    // share their parents. "Event/Btn_Level_Box" takes two passes: "Event" ends at the slash at 5,
    // then the second part runs from 6 to the end at 19.
    qv::Object* at = canvas_;
    std::size_t from = 0;
    while (from <= path.size()) {
      // When no slash is left, find returns npos. The min turns that into the path's length, so
      // the last part is cut like the others and from then passes the end.
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string name(path.substr(from, slash - from));
      qv::Object* next = at->FindChild(name);
      at = next ? next : qv::Object::Create(name, at);
      from = slash + 1;
    }
    return at;
  }
  qv::Object* Picture(std::string_view path) {
    qv::Object* o = Path(path);
    // The raid test asks for the same pictures in each of its cases, so the component is added
    // just once.
    if (!o->GetComponent<qv::Image>()) o->AddComponent<qv::Image>();
    return o;
  }
  // The names are the calls the probe answers and records.
  CallProbe* Probe(std::string_view path, std::initializer_list<std::string_view> names) {
    return CallProbe::On(Path(path), names);
  }

  std::unique_ptr<testsupport::MessageHarness> net;
};

// One message drives three things: the globals, the call to the main menu, and the marks, which
// depend on the current scene. In the war zone the exit button and the marks at the trinium amount
// are used, elsewhere just the quick button's picture changes.
TEST_F(AdventureHandlers, TheRaidStateTimesTheRaidAndShowsTheGuideMarks) {
  constexpr std::string_view kExit = "MainMenu/Menu/Btn_Quick_TriniumWar_Exit/Mark_Buff_Alliance";
  constexpr std::string_view kQuick = "MainMenu/Menu/Btn_Quick_TriniumWar/Mark_Raid";
  constexpr std::string_view kRaid = "Trinium_Accrue/Accrue_Amount/Mark_Raid";
  constexpr std::string_view kBuff = "Trinium_Accrue/Accrue_Amount/Mark_Buff_Alliance";
  constexpr std::string_view kNeutral = "Trinium_Accrue/Accrue_Amount/Mark_Neutrality";
  struct Case {
    const char* name;
    const char* scene;
    bool raid;
    int alliance;
    double raidTime;   // what the main menu is told
    const char* mark;  // of the exit button in the war, else of the quick button
    bool raidShown, buffShown, neutralShown;
  };
  // A running raid wins over the guide, so alliance 2 with the raid on still shows Mark_Adam. With
  // the raid off, guides 2 and 3 have their own mark here, while 0, 7 and -1 fall back to the
  // neutral one.
  const Case cases[] = {
      {"raid on", "TriniumWar", true, 2, 90, "Mark_Adam", true, false, false},
      {"no guide", "TriniumWar", false, 0, 0, "Mark_Neutrality_Mini", false, false, true},
      {"guide 2", "TriniumWar", false, 2, 0, "Mark_Alliance_2", false, true, false},
      {"guide 7 is none", "TriniumWar", false, 7, 0, "Mark_Neutrality_Mini", false, false, true},
      {"elsewhere raid on", "Zone_Dawnmere", true, 1, 90, "Mark_Adam", false, false, false},
      {"elsewhere guide 3", "Zone_Dawnmere", false, 3, 0, "Mark_Alliance_3", false, false, false},
      {"elsewhere guide -1", "Zone_Dawnmere", false, -1, 0, "Mark_Neutrality_Mini", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->LoadScene(c.scene);
    Step();
    auto* menu = Probe("MainMenu", {"AZ_NetRev_TriniumRaid"});
    // The marks under Trinium_Accrue outlive a case, so they are hidden first. A mark found shown
    // afterwards was switched on by this message.
    for (std::string_view p : {kExit, kQuick, kRaid, kBuff, kNeutral}) Picture(p)->SetActive(false);
    Picture(std::string(kBuff) + "/Alliance");
    net->Deliver("triniumraidstate", {{"state", c.raid},
                                      {"alliance", c.alliance},
                                      {"startTime", kNow - 10'000},
                                      {"endTime", kNow + 90'000}});
    EXPECT_EQ(Global::TriniumMineState, c.raid);
    // The raw number is stored even when it names no alliance: guide 7 stays 7 here while the
    // marks treat it as none.
    EXPECT_EQ(Global::AdamGuideAlliance, c.alliance);
    EXPECT_EQ(Global::TriniumRaidEndTime, qv::DateTime::FromUnixMillis(kNow + 90'000));
    ASSERT_EQ(menu->received.size(), 1u);
    // std::get throws if the menu was called with another kind of argument, so this line also
    // checks the type.
    const qv::JsonPtr args = std::get<qv::JsonPtr>(menu->received[0].arg);
    EXPECT_EQ(args->at("RaidOn"), c.raid);
    EXPECT_DOUBLE_EQ(args->at("RaidTime").get<double>(), c.raidTime);
    const bool war = std::string_view(c.scene) == "TriniumWar";
    const std::string marked = SpriteOf(canvas_, war ? kExit : kQuick);
    EXPECT_NE(marked.find(c.mark), std::string::npos) << marked;
    // Outside the war zone the exit button's mark stays hidden, as it was set before the message.
    EXPECT_EQ(Shown(canvas_, kExit), war);
    EXPECT_EQ(Shown(canvas_, kRaid), c.raidShown);
    EXPECT_EQ(Shown(canvas_, kBuff), c.buffShown);
    EXPECT_EQ(Shown(canvas_, kNeutral), c.neutralShown);
    // Guide 2 is the one case that shows the alliance mark, hence the fixed 2 in the picture's
    // name.
    if (c.buffShown) {
      EXPECT_NE(SpriteOf(canvas_, std::string(kBuff) + "/Alliance").find("Mark_Raid_Alliance_2"),
                std::string::npos);
    }
    // Removes the menu with its probe and buttons, so the next case starts with an empty record
    // and can again expect exactly one call.
    qv::Object::Destroy(menu->object());
    Step();
  }
}

// Both times have to convert before anything is written. If the end were checked after the state
// was stored, a dropped message would leave half a raid behind.
TEST_F(AdventureHandlers, ARaidTimeOutsideTheCalendarSkipsTheMessage) {
  auto* menu = Probe("MainMenu", {"AZ_NetRev_TriniumRaid"});
  // One value lies just past the calendar's upper end, the other one millisecond before the start
  // of year 1. Each is tried as the end and as the start, with the other time valid.
  for (const std::int64_t bad : {std::int64_t{253'402'300'800'000}, std::int64_t{-62'135'596'800'001}}) {
    net->Deliver("triniumraidstate",
                 {{"state", true}, {"alliance", 1}, {"startTime", kNow}, {"endTime", bad}});
    net->Deliver("triniumraidstate",
                 {{"state", true}, {"alliance", 1}, {"startTime", bad}, {"endTime", kNow}});
  }
  EXPECT_FALSE(Global::TriniumMineState);
  EXPECT_EQ(Global::AdamGuideAlliance, 0);
  EXPECT_TRUE(menu->received.empty());
}

TEST_F(AdventureHandlers, WarCountsReachTheirReceiversOnlyWhileTheyAreOpen) {
  auto* button = Probe("Chatting/TW_StatBtn", {"AZ_NetRev_TWStatInfo"});
  auto* stats = Probe("Wnd_TWStat", {"AZ_NetRev_TWStatInfo"});
  auto* accrue = Probe("Trinium_Accrue", {"AZ_NetRev_AccumulateTrinium"});
  // The personal counts go to the chat button alone. The statistics window's record, compared in
  // full below, holds no entry for this message.
  net->Deliver("twuserstate", {{"kill", 4}, {"death", 2}});
  EXPECT_EQ(button->calls, std::vector<std::string>{R"(AZ_NetRev_TWStatInfo {"kill":4,"death":2})"});
  const Json state = {{"kill", 1}, {"death", 0}, {"battlepoint", 9}};
  net->Deliver("twstate", state);
  net->Deliver("triniumcharge", {{"amount", 12.7}});
  // The window receives the message as it came, battlepoint included.
  EXPECT_EQ(stats->calls, std::vector<std::string>{"AZ_NetRev_TWStatInfo " + state.dump()});
  // The amount is passed on as a whole number with the fraction dropped, so 12.7 becomes 12 and
  // not 13.
  EXPECT_EQ(accrue->calls, std::vector<std::string>{"AZ_NetRev_AccumulateTrinium 12"});

  // An inactive receiver is still on the canvas but gets no call, so both records stay at one
  // entry.
  stats->object()->SetActive(false);
  accrue->object()->SetActive(false);
  net->Deliver("twstate", state);
  net->Deliver("triniumcharge", {{"amount", 3}});
  EXPECT_EQ(stats->calls.size(), 1u);
  EXPECT_EQ(accrue->calls.size(), 1u);
}

TEST_F(AdventureHandlers, AnExploreResultReplacesOnlyTheKeysItNamesUpToTheBound) {
  auto* adventure = Probe("Wnd_Adventure", {"AZ_SetExplorePoint"});
  // One key the message leaves out and one it names, which tells a merge from a replacement of the
  // whole map.
  PlayerInfo::WeeklyExplore["A301210"] = {5, 1};
  PlayerInfo::WeeklyExplore["B301010"] = {7, 2};
  net->Deliver("exploreresult", {{"explorepoint", 120},
                                 {"explorepointstack", 3400},
                                 {"weeklyexplore", {{"B301010", {{"point", 37}, {"count", 3}}}}}});
  EXPECT_EQ(PlayerInfo::ExplorePoint, 120);
  EXPECT_EQ(PlayerInfo::ExplorePointStack, 3400);
  EXPECT_EQ(PlayerInfo::WeeklyExplore["A301210"].point, 5);
  EXPECT_EQ(PlayerInfo::WeeklyExplore["B301010"].point, 37);
  EXPECT_EQ(PlayerInfo::WeeklyExplore["B301010"].count, 3);
  EXPECT_EQ(adventure->Count("AZ_SetExplorePoint"), 1u);

  // With the two keys already there, 20 new ones would make 22 and pass the bound.
  Json many = Json::object();
  for (int i = 0; i < 20; ++i) many["K" + std::to_string(i)] = {{"point", i}, {"count", 1}};
  net->Deliver("exploreresult", {{"explorepoint", 1}, {"explorepointstack", 1}, {"weeklyexplore", many}});
  EXPECT_EQ(PlayerInfo::WeeklyExplore.size(), adventure_handlers::kMaxWeeklyExplore);
  // A full map turns new keys away and does not push out old ones, so the earlier key is still
  // there.
  EXPECT_EQ(PlayerInfo::WeeklyExplore.count("A301210"), 1u);

  // A malformed entry changes nothing.
  net->Deliver(
      "exploreresult",
      {{"explorepoint", 999}, {"explorepointstack", 1}, {"weeklyexplore", {{"A301210", {{"point", "x"}}}}}});
  // The points still come from the message before. The entries are therefore read in full before
  // the totals are written, or 999 would stand here.
  EXPECT_EQ(PlayerInfo::ExplorePoint, 1);
}

TEST_F(AdventureHandlers, AClearOpensOneResultWindowAndASecondIsDropped) {
  // A clear without items sends null for them, and the window must still open.
  const Json clear = {{"exp", 100}, {"gold", 50}, {"items", nullptr}, {"rank", "S"}};
  net->Deliver("conquest", clear);
  qv::Object* window = canvas_->FindChild("Wnd_Clear");
  ASSERT_NE(window, nullptr);
  auto* probe = window->GetComponent<CallProbe>();
  // The result window gets the complete message, so what it shows does not depend on fields the
  // handler picks out.
  EXPECT_EQ(probe->calls, std::vector<std::string>{"AZ_SetResult " + clear.dump()});
  net->Deliver("conquest", {{"exp", 1}, {"gold", 1}, {"items", nullptr}, {"rank", "A"}});
  // The open window keeps the first result: the second message neither opens another window nor
  // reaches this one.
  EXPECT_EQ(probe->calls.size(), 1u);
  // FindChild returns a single match, so a duplicate window shows up only by counting the
  // children.
  int windows = 0;
  for (const qv::Object* c : canvas_->children()) windows += c->name() == "Wnd_Clear" ? 1 : 0;
  EXPECT_EQ(windows, 1);
}

TEST_F(AdventureHandlers, StateMessagesWriteTheirRecords) {
  auto* quests = Probe("QuestAndParty/QuestInfo", {"AZ_CancelAutoQuest"});
  auto* chat = Probe("Chatting", {"AZ_CancelAutoCombat"});
  // Entering a phase stops both automatic modes, each through its own receiver.
  net->Deliver("enterphase", {{"phaseIndex", 2}, {"phaseId", "P2"}});
  EXPECT_EQ(Global::PhaseIndex, 2);
  EXPECT_EQ(Global::PhaseId, "P2");
  EXPECT_EQ(quests->Count("AZ_CancelAutoQuest"), 1u);
  EXPECT_EQ(chat->Count("AZ_CancelAutoCombat"), 1u);

  net->Deliver("openflag", {{"openflag", 1005}});
  EXPECT_EQ(PlayerInfo::OpenFlag, 1005);

  net->Deliver("conquestinfo", {{"id", "B301010"}, {"time", "2026-12-29 09:30:00"}, {"count", 1}});
  // The same id again replaces the record. Its unreadable time becomes the earliest time, while
  // the count of 2 is still taken.
  net->Deliver("conquestinfo", {{"id", "B301010"}, {"time", "later"}, {"count", 2}});
  ASSERT_EQ(PlayerInfo::conquestInfo.count("B301010"), 1u);
  EXPECT_EQ(PlayerInfo::conquestInfo["B301010"].count, 2);
  EXPECT_EQ(PlayerInfo::conquestInfo["B301010"].time, (qv::DateTime{1, 1, 1, 0, 0, 0, 0}));

  auto* buffs = Probe("Buff", {"SetBuffIcons"});
  // Here the message body is the list itself, not an object with a list inside.
  net->Deliver("eventBuff", Json::array({{{"eventid", 7}, {"eventvalue", 50}, {"end", kNow}}}));
  ASSERT_EQ(PlayerInfo::EventBuffInfo.size(), 1u);
  EXPECT_EQ(PlayerInfo::EventBuffInfo[0].id, 7);
  EXPECT_EQ(PlayerInfo::EventBuffInfo[0].value, 50);
  EXPECT_EQ(PlayerInfo::EventBuffInfo[0].expire, qv::DateTime::FromUnixMillis(kNow));
  // Each message replaces the whole list, so an empty one ends the buffs. The icons must be
  // redrawn for it too, which is why two calls are expected below.
  net->Deliver("eventBuff", Json::array());
  EXPECT_TRUE(PlayerInfo::EventBuffInfo.empty());
  EXPECT_EQ(buffs->Count("SetBuffIcons"), 2u);

  Json many = Json::array();
  for (int i = 0; i < 70; ++i) many.push_back({{"eventid", i}, {"eventvalue", 1}, {"end", kNow}});
  // Of the 70 entries, kMaxEventBuffs are kept and the message is not rejected as a whole.
  net->Deliver("eventBuff", many);
  EXPECT_EQ(PlayerInfo::EventBuffInfo.size(), adventure_handlers::kMaxEventBuffs);
}

// The reported gain is the new total minus the old one, so the handler has to work it out before
// it overwrites SupportPoint. 10 to 30 reports 20, no change reports 0, and 30 to 0 reports -30.
TEST_F(AdventureHandlers, TheSupportChargeReportsTheGainAndRefreshesTheBox) {
  qv::Object* off = Path("Btn_Support/Support_Off");
  qv::Object* on = Path("Btn_Support/Support_On");
  Path("Btn_Support/Support_On/Count")->AddComponent<qv::Text>();
  auto* box = Probe("Wnd_Popup_Support", {"AZ_SetPoint"});
  struct Case {
    int before, after;
    const char* reported;
  };
  for (const Case& c : {Case{10, 30, "\"20\""}, Case{30, 30, "\"0\""}, Case{30, 0, "\"-30\""}}) {
    PlayerInfo::SupportPoint = c.before;
    // Clears the call record so that each case finds exactly one event, its own.
    qv::platform::CallRecord::Clear();
    net->Deliver("supportcharge",
                 {{"result", true}, {"supportPoint", c.after}, {"bindgold", 5}, {"gold", 700}});
    const auto events = qv::platform::CallRecord::Find("analytics", "LogEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, std::string("\"Support\", value=") + c.reported);
    EXPECT_EQ(PlayerInfo::SupportPoint, c.after);
    EXPECT_EQ(on->activeSelf(), c.after > 0);
    EXPECT_EQ(off->activeSelf(), c.after == 0);
  }
  // Different amounts for gold and bindgold show that the two purses are not swapped.
  EXPECT_EQ(PlayerInfo::Gold, 700);
  EXPECT_EQ(PlayerInfo::BindGold, 5);
  EXPECT_EQ(box->Count("AZ_SetPoint"), 3u);

  // A refusal opens the confirm window, and the points keep the 0 left by the last case.
  net->Deliver("supportcharge", {{"result", false}});
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Confirm"), nullptr);
  EXPECT_EQ(PlayerInfo::SupportPoint, 0);
}

TEST_F(AdventureHandlers, ALevelUpBoxMovesTheButtonOnOrEndsTheMenuAndRefusalsNotice) {
  const Table_LevelUpBox* table = TableInfo::LevelUpBox();
  ASSERT_NE(table, nullptr);
  // The test needs a first row to claim and a second one for the button to move on to. Levels are
  // taken from the table, so a change of its values does not break the test.
  ASSERT_GE(table->LevelUpBoxInfoes.size(), 2u);
  const int first = table->LevelUpBoxInfoes[0].level;
  const int second = table->LevelUpBoxInfoes[1].level;
  const int last = table->LevelUpBoxInfoes.back().level;
  qv::Object* box = Path("Event/Btn_Level_Box");
  box->AddComponent<qv::Button>();
  Path("Event/Btn_Level_Box/Text")->AddComponent<qv::Text>();
  // One level short of the second box. After the first is claimed, the button names the second
  // level but cannot be pressed yet.
  PlayerInfo::Level = second - 1;
  net->Deliver("levelupbox", {{"result", true}, {"bindtrinium", 40}, {"level", first}});
  EXPECT_EQ(PlayerInfo::BindTrinium, 40);
  EXPECT_EQ(PlayerInfo::LevelUPBox, first);
  EXPECT_EQ(testsupport::TextOf(canvas_, "Event/Btn_Level_Box/Text"), "Lv." + std::to_string(second));
  EXPECT_FALSE(box->GetComponent<qv::Button>()->interactable());
  EXPECT_NE(canvas_->FindChild("Wnd_Package_Item"), nullptr);

  // The last row: the button goes and the list still opens.
  qv::Object::Destroy(canvas_->FindChild("Wnd_Package_Item"));
  Step();
  net->Deliver("levelupbox", {{"result", true}, {"bindtrinium", 41}, {"level", last}});
  EXPECT_FALSE(box->activeSelf());
  EXPECT_NE(canvas_->FindChild("Wnd_Package_Item"), nullptr);

  // A known value that the refusals below must leave alone.
  PlayerInfo::LevelUPBox = 1;
  for (const auto& [word, text] : std::vector<std::pair<std::string, int>>{{"LevelNotEnough", 72065},
                                                                           {"AlreadyReceived", 72066},
                                                                           {"InvalidLevel", 72067},
                                                                           {"NotEnoughInventory", 72068}}) {
    SCOPED_TRACE(word);
    // Makes sure the text exists, so that the comparison below is not one empty string against
    // another.
    ASSERT_FALSE(Texts::Get(text).empty());
    StepGame(4);  // the channel is idle again
    qv::Transcript::Clear();
    net->Deliver("levelupbox", {{"result", false}, {"message", word}});
    EXPECT_EQ(testsupport::Lines("notice"), std::vector<std::string>{Texts::Get(text)});
  }
  StepGame(4);
  qv::Transcript::Clear();
  net->Deliver("levelupbox", {{"result", false}, {"message", "Other"}});
  // Neither an unknown word nor a reply without any message may bring up a notice. The steps after
  // it give a delayed one time to appear.
  net->Deliver("levelupbox", {{"result", false}});
  StepGame(4);
  EXPECT_TRUE(testsupport::Lines("notice").empty());
  EXPECT_EQ(PlayerInfo::LevelUPBox, 1);
}

// The refused reply comes first and carries the same bindgem as the paid one, so the result flag
// alone decides.
TEST_F(AdventureHandlers, AnAdRewardPaysTheGemsAndAnnouncesThem) {
  auto* frame = Probe("PlayerInfo", {"AZ_SetPlayerInfo"});
  net->Deliver("adreward", {{"result", false}, {"bindgem", 99}});
  EXPECT_EQ(PlayerInfo::BindGem, 0);
  net->Deliver("adreward", {{"result", true}, {"bindgem", 99}});
  EXPECT_EQ(PlayerInfo::BindGem, 99);
  // One refresh and one notice over both messages: the refused reply caused neither.
  EXPECT_EQ(frame->Count("AZ_SetPlayerInfo"), 1u);
  EXPECT_EQ(testsupport::Lines("notice"), std::vector<std::string>{Texts::Get(80728)});
}

}  // namespace
