// The trinium war on the client: the entrance (raid lines, channel label, entries by alliance), the
// raid panel (countdown, accrued amount, keeper layers), the raid banner, and the war statistics
// with its button and the raid reward list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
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
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_main_menu.h"
#include "modes/adventure/ui_trinium_raid.h"
#include "modes/adventure/wnd_tr_enter.h"
#include "modes/adventure/wnd_tw_stat.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;
using testsupport::Press;
using testsupport::Shown;
using testsupport::TextOf;

// 2026-12-29 12:00:00 UTC.
constexpr std::int64_t kNoon = 1798545600000;

// A missing object or a missing image gives -1, which lies outside the 0 to 1 range of the
// expected fills, so a wrong path fails the comparison instead of crashing. The root itself is
// used without a check and must not be null.
float FillOf(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root->FindChild(path);
  const auto* image = o ? o->GetComponent<qv::Image>() : nullptr;
  return image ? image->fillAmount() : -1;
}

// Fixture that gives a test a canvas with the notice group and the fade, a stopped wall clock, a
// recorder in place of the quest system, and a message harness that records what is sent and
// delivers replies. Much of the input goes through static fields of Global and PlayerInfo, so a
// test has to set them before it opens the window that reads them.
class TriniumWar : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    // 540 minutes is nine hours, so the fixed noon reads as 21:00 local time whatever the zone of
    // the machine that runs the tests.
    qv::WallClock::SetLocalOffsetMinutes(540);
    qv::WallClock::SetFixedUnixMillis(kNoon);
    for (const char* part : {"Prefab/InGame/NoticeGroup", "Prefab/InGame/FX_FadeEffect"}) {
      qv::Object* o = qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_);
      ASSERT_NE(o, nullptr) << part;
      // The tests look the fade up by this name directly under the canvas. It starts hidden, so
      // finding it shown later proves that an entry started it.
      if (std::string_view(part).ends_with("FX_FadeEffect")) {
        o->SetName("FX_FadeEffect");
        o->SetActive(false);
      }
    }
    // The recorder sits on an object named QuestSystem and keeps one string per call: the method
    // name, a space and the JSON payload. The tests compare these strings whole, so the order of
    // the payload's members matters too.
    quests =
        CallProbe::On(qv::Object::Create("QuestSystem"), {"AZ_QuestProgressCheck", "AZ_ShowFxFocusInDetail"});
    // Built from the world, so it has to come after the base SetUp.
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  // The message harness goes first because it was built from the world that the base class takes
  // down. The clock settings are static, so without the two resets the fixed noon and the
  // nine-hour offset would carry over into later tests of the same process.
  void TearDown() override {
    net.reset();
    qv::WallClock::UseSystem();
    qv::WallClock::UseMachineOffset();
    ScreenHarness::TearDown();
  }

  // Tests call this in loops, so a window left from the previous pass is destroyed first and
  // lookups by name find the new one. The step lets the new window start before its texts are
  // read.
  Wnd_EnterTriniumMine* OpenEntrance() {
    if (qv::Object* old = canvas_->FindChild("Wnd_EnterTriniumMine")) qv::Object::Destroy(old);
    auto* w = qv::screen::Open<Wnd_EnterTriniumMine>(qv::screen::Source::Wnd("Wnd_TR_Enter"), canvas_,
                                                     "Wnd_EnterTriniumMine");
    Step();
    return w;
  }
  // The name given here is the one that the panel's log line starts with in the accrued amount
  // test. The result is null when the prefab does not load or carries no such component.
  UI_TriniumRaid* Panel() {
    qv::Object* o =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/Trinium_Accrue"), canvas_);
    if (!o) return nullptr;
    o->SetName("Trinium_Accrue");
    Step();
    return o->GetComponent<UI_TriniumRaid>();
  }
  // Unlike OpenEntrance this does not remove an earlier window, so call it once per test.
  Wnd_TW_Stat* OpenStats() {
    auto* w = qv::screen::Open<Wnd_TW_Stat>(qv::screen::Source::Wnd("Wnd_TW_Stat"), canvas_, "Wnd_TWStat");
    Step();
    return w;
  }
  // Returns a copy, so a result taken before a time step does not grow with later calls.
  std::vector<std::string> QuestCalls() const { return quests->calls; }

  CallProbe* quests = nullptr;
  std::unique_ptr<testsupport::MessageHarness> net;
};

// ---- The entrance ------------------------------------------------------------------------------

TEST_F(TriniumWar, TheEntranceTellsTheRaidOrWhomTheKeeperGuards) {
  // The raid flag outranks the alliance: the raid row also has alliance 2 set, yet expects the end
  // time and not the name of that alliance.
  struct Case {
    const char* what;
    bool raid;
    int alliance;
    int headline;
    std::string detail;
  };
  // The text ids do not follow the alliance numbers: alliance 2 uses 80120 and alliance 3 uses
  // 80119, so an id computed as 80117 plus the alliance would swap the two names. Both 0 and an
  // unknown number such as 7 fall back to text 80520.
  const Case cases[] = {
      // The end time in local time (UTC+9) in text 80521's pattern, whoever is guarded.
      {"raid running", true, 2, 80518, "2026-12-29 22:30"},
      {"alliance 1", false, 1, 80517, qv::Format(Texts::Get(80519), {Texts::Get(80118)})},
      {"alliance 2 is text 80120", false, 2, 80517, qv::Format(Texts::Get(80519), {Texts::Get(80120)})},
      {"alliance 3 is text 80119", false, 3, 80517, qv::Format(Texts::Get(80519), {Texts::Get(80119)})},
      {"nobody", false, 0, 80517, qv::Format(Texts::Get(80519), {Texts::Get(80520)})},
      {"an alliance outside 1..3", false, 7, 80517, qv::Format(Texts::Get(80519), {Texts::Get(80520)})},
  };
  for (const Case& c : cases) {
    Global::TriniumMineState = c.raid;
    Global::AdamGuideAlliance = c.alliance;
    // Ninety minutes after 12:00 UTC is 13:30 UTC, which nine hours ahead is 22:30. The time is
    // set for the rows without a raid as well, which shows that an end time alone does not bring
    // up the raid line.
    Global::TriniumRaidEndTime = qv::DateTime::FromUnixMillis(kNoon + 90 * 60 * 1000);
    Wnd_EnterTriniumMine* w = OpenEntrance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w->object(), "Event_Notice/Text"), Texts::Get(c.headline)) << c.what;
    EXPECT_EQ(TextOf(w->object(), "Notice/Text"), c.detail) << c.what;
  }
}

TEST_F(TriniumWar, TheEntranceCountsForTheTutorialAndAsksForFocusHalfASecondLater) {
  OpenEntrance();
  EXPECT_EQ(
      QuestCalls(),
      (std::vector<std::string>{
          R"(AZ_QuestProgressCheck {"progresscondition":"OpenTriniumGate","TargetID":0,"SubTargetID":0,"Count":1})"}))
      << "only the progress before the wait";
  // Slightly more than the half second of the wait, so that frame rounding cannot leave the call
  // just short of its time.
  StepGame(0.55);
  // Stops the test here when the second call is missing, because the next line indexes it.
  ASSERT_EQ(QuestCalls().size(), 2u);
  EXPECT_EQ(QuestCalls()[1], R"(AZ_ShowFxFocusInDetail {"eventKey":"OpenTriniumGate"})");
}

TEST_F(TriniumWar, TheChannelLabelCyclesOneToTenAndIsNeverSent) {
  // The entry pressed further down needs an alliance from 1 to 3; without one it would send
  // nothing and the check of the channel would have no message to read.
  PlayerInfo::Alliance = 1;
  Wnd_EnterTriniumMine* w = OpenEntrance();
  EXPECT_EQ(TextOf(w->object(), "ChannelInfo/ChannelNo"), "CH_1") << "the template's own label";
  // From 1, nine presses reach 10 and the tenth returns to 1. A cycle of nine would read CH_2 here
  // and a cycle of eleven CH_11.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Press(w->object(), "ChannelInfo/Btn_Channel"));
  EXPECT_EQ(TextOf(w->object(), "ChannelInfo/ChannelNo"), "CH_1");
  ASSERT_TRUE(Press(w->object(), "ChannelInfo/Btn_Channel"));
  EXPECT_EQ(TextOf(w->object(), "ChannelInfo/ChannelNo"), "CH_2");
  EXPECT_EQ(w->m_ChannelNo, 2);
  ASSERT_TRUE(Press(w->object(), "Btn_Random_Enter"));
  StepGame(1.1);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  // The label and m_ChannelNo stand at 2 by now, yet the message carries 0, so the choice stays on
  // the client.
  EXPECT_EQ(saves[0]["data"]["channelId"], 0);
}

TEST_F(TriniumWar, EachEntryMovesThroughThePortalOfThePlayersAlliance) {
  struct Case {
    int alliance;
    const char* button;
    int portal;
    int map;
  };
  // The portal id is 2001000 plus ten times the alliance, plus 1 for the beginner entry. Alliance
  // 3 as a beginner gives 2001000 + 30 + 1 = 2001031. The map depends on the button alone.
  const Case cases[] = {
      {1, "Btn_Random_Enter", 2001010, 200100},   {2, "Btn_Random_Enter", 2001020, 200100},
      {3, "Btn_Random_Enter", 2001030, 200100},   {1, "Btn_Beginner_Enter", 2001011, 200200},
      {2, "Btn_Beginner_Enter", 2001021, 200200}, {3, "Btn_Beginner_Enter", 2001031, 200200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.alliance) + " " + c.button);
    // Checks the table before the window, so that a missing row or a changed map shows up as a
    // data problem and not as a wrong move.
    ASSERT_NE(TableInfo::Portal()->Item(c.portal), nullptr);
    ASSERT_EQ(TableInfo::Portal()->Item(c.portal)->mapid, c.map);
    PlayerInfo::Alliance = c.alliance;
    // Clearing the portal and the sent messages keeps the results of the previous row from
    // satisfying the checks below.
    PlayerInfo::PortalId = 0;
    net->ClearSent();
    Wnd_EnterTriniumMine* w = OpenEntrance();
    ASSERT_TRUE(Press(w->object(), c.button));
    // Press reports false for a button that does not take the press, so the first press must lock
    // the window at once, before the move is sent.
    EXPECT_FALSE(Press(w->object(), c.button)) << "one sequence per press";
    EXPECT_TRUE(Shown(canvas_, "FX_FadeEffect"));
    // Together with the next step this brackets the moment of sending: nothing after 0.9 seconds,
    // one message by 1.1 seconds. Changing the length of the fade means moving both bounds.
    StepGame(0.9);
    EXPECT_TRUE(net->Sent("save").empty());
    StepGame(0.2);
    const auto saves = net->Sent("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["data"]["nextzone"], c.map);
    EXPECT_EQ(saves[0]["data"]["channelId"], 0);
    EXPECT_EQ(PlayerInfo::PortalId, c.portal);
    EXPECT_TRUE(w->closing());
    // Waits well past the move to show that the sequence ends and does not send a second time.
    StepGame(2);
    EXPECT_EQ(net->Sent("save").size(), 1u);
    // Hidden again so that the next row's check sees the fade started by its own press and not the
    // one from this row.
    canvas_->FindChild("FX_FadeEffect")->SetActive(false);
  }
}

TEST_F(TriniumWar, WithoutAnAllianceBothEntriesDoNothing) {
  // One value below the range 1 to 3, one above it and a negative one.
  for (int alliance : {0, 4, -1}) {
    PlayerInfo::Alliance = alliance;
    net->ClearSent();
    Wnd_EnterTriniumMine* w = OpenEntrance();
    // The results of these presses are ignored on purpose: the buttons may take the press, and
    // what counts is that no move, fade or lock follows.
    Press(w->object(), "Btn_Random_Enter");
    Press(w->object(), "Btn_Beginner_Enter");
    // Longer than the 1.1 seconds within which a valid entry has sent its message, so an empty
    // list means that none is on the way.
    StepGame(1.5);
    EXPECT_TRUE(net->Sent("save").empty()) << alliance;
    EXPECT_FALSE(Shown(canvas_, "FX_FadeEffect")) << alliance;
    EXPECT_FALSE(w->locked()) << "the window stays usable";
    EXPECT_TRUE(Press(w->object(), "Btn_Close"));
  }
}

TEST_F(TriniumWar, TheFocusPutsAHoleOverTheWarEntryAndClosingTakesItAway) {
  Wnd_EnterTriniumMine* w = OpenEntrance();
  // Hidden first, so that its being shown afterwards proves that the focus sequence turned it on.
  w->object()->FindChild("Btn_Random_Enter")->SetActive(false);
  // Started by hand because the quest system here is a recorder, which notes the request for focus
  // but does not answer it.
  w->StartSequence(w->AZ_FocusForEnterTriniumMine());
  // The hole must not appear yet at 0.2 seconds but must be there at 0.3.
  StepGame(0.2);
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  StepGame(0.1);
  EXPECT_TRUE(Shown(w->object(), "Btn_Random_Enter"));
  EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  // Closes the window while the blocker is still up. The blocker has to be gone after a single
  // step, while the window itself gets a second to finish closing; a blocker that outlived its
  // window would stay over the canvas.
  ASSERT_TRUE(Press(w->object(), "Btn_Close"));
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_EnterTriniumMine"), nullptr);
}

// ---- The raid panel ----------------------------------------------------------------------------

TEST_F(TriniumWar, ThePanelStartsWithTheNoticeOfTheLanguageAndBothLinesHidden) {
  for (int language : {0, 1}) {
    // Has to be set before the panel is made, since the panel picks its notice text when it
    // starts.
    Global::LanguageNo = language;
    UI_TriniumRaid* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(panel->object(), "RaidTime_Text"));
    EXPECT_FALSE(Shown(panel->object(), "AdamRaid_Notice"));
    // The text is already in place while the notice is hidden, so showing it later needs no
    // further write.
    EXPECT_EQ(TextOf(panel->object(), "AdamRaid_Notice"), Texts::Get(language == 0 ? 72150 : 72159));
    qv::Object::Destroy(panel->object());
    Step();
  }
}

TEST_F(TriniumWar, TheCountdownRunsInWholeSecondsAndStopsWritingPastItsEnd) {
  // The fraction is cut off: 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
  EXPECT_EQ(UI_TriniumRaid::Countdown(3725.9), "01:02:05");
  EXPECT_EQ(UI_TriniumRaid::Countdown(0), "00:00:00");
  // Hours neither wrap at 24 nor stop at two digits: 360059 seconds are 100 hours and 59 seconds.
  EXPECT_EQ(UI_TriniumRaid::Countdown(100 * 3600 + 59), "100:00:59");
  // Cutting the fraction off first would turn -0.5 into 00:00:00, so the sign has to be judged on
  // the value as given.
  EXPECT_EQ(UI_TriniumRaid::Countdown(-0.5), "");
  // NaN compares false with every number, so a plain test for less than zero would let it through
  // to the integer conversion.
  EXPECT_EQ(UI_TriniumRaid::Countdown(std::nan("")), "");
  // 1e30 does not fit a 64-bit integer, and converting it directly would be undefined. The two
  // results agree because the cap lies no higher than 9.2e18, just under 2^63, which is about
  // 9.223e18.
  EXPECT_EQ(UI_TriniumRaid::Countdown(1e30), UI_TriniumRaid::Countdown(9.2e18)) << "held, never wrapped";

  UI_TriniumRaid* panel = Panel();
  // The main menu's call by name reaches the panel on the war map.
  Global::mapInfo = MapInfo{};
  Global::mapInfo->id = 200100;
  auto* menu = qv::Object::Create("MainMenu", canvas_)->AddComponent<UI_MainMenu>();
  // The fraction .9 leaves room for the time of the frames: after the step the rest is still above
  // 3725 seconds, and after one more second it is still above 3724.
  menu->AZ_NetRev_TriniumRaid(true, 3725.9f);
  Step();
  EXPECT_TRUE(Shown(panel->object(), "RaidTime_Text"));
  EXPECT_FALSE(Shown(panel->object(), "AdamRaid_Notice"));
  EXPECT_EQ(TextOf(panel->object(), "RaidTime_Text"), "01:02:05");
  StepGame(1);
  EXPECT_EQ(TextOf(panel->object(), "RaidTime_Text"), "01:02:04");

  // The time runs out halfway through the next three seconds. Countdown then gives an empty text,
  // and the panel must skip writing it or the label would go blank.
  panel->AZ_ShowKeeperInfo(true, 1.5f);
  StepGame(3);
  EXPECT_EQ(TextOf(panel->object(), "RaidTime_Text"), "00:00:00") << "the last text stays";
  // A raid that starts with a negative time writes nothing at all, so the label keeps the text of
  // the previous countdown.
  panel->AZ_ShowKeeperInfo(true, -20);
  StepGame(0.5);
  EXPECT_EQ(TextOf(panel->object(), "RaidTime_Text"), "00:00:00");

  // With the raid off, the 50 seconds passed along are dropped: the stored duration becomes 0 and
  // the notice takes the place of the countdown.
  panel->AZ_ShowKeeperInfo(false, 50);
  EXPECT_FALSE(panel->m_CheckRaidTime);
  EXPECT_EQ(panel->m_RaidDurationTime, 0);
  EXPECT_FALSE(Shown(panel->object(), "RaidTime_Text"));
  EXPECT_TRUE(Shown(panel->object(), "AdamRaid_Notice"));
}

TEST_F(TriniumWar, TheKeeperIsDrawnInLayersOfHalfAMillion) {
  UI_TriniumRaid* panel = Panel();
  struct Case {
    std::int64_t hp;
    const char* count;
    bool upper;
    float upperFill;  // when shown
    float lowerFill;
  };
  // In this order: falling below a layer, then rising past one again.
  const Case cases[] = {
      {1250000, "2 x", true, 0.5f, 1},
      {500000, "1 x", true, 0, 1},
      {499999, "0 x", false, 0, 0.999998f},
      {-5, "0 x", false, 0, 0},
      {1250000, "2 x", true, 0.5f, 1},
      {0, "0 x", false, 0, 0},
      {std::int64_t{1} << 40, "2199023 x", true, (float)(((std::int64_t{1} << 40) % 500000) / 500000.0), 1},
  };
  for (const Case& c : cases) {
    // The maximum stays at 1250000 even for the row with 2^40, so the layers follow from the
    // current value alone.
    panel->AZ_NetRev_KeeperHP(1250000, c.hp);
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(TextOf(panel->object(), "Keeper_HP/HP_Remain_Text"), c.count);
    EXPECT_EQ(Shown(panel->object(), "Keeper_HP/Keeper_HP_1"), c.upper);
    EXPECT_EQ(Shown(panel->object(), "Keeper_HP/Keeper_HP_Frame_1"), c.upper);
    if (c.upper) {
      EXPECT_NEAR(FillOf(panel->object(), "Keeper_HP/Keeper_HP_1"), c.upperFill, 1e-6);
    }
    EXPECT_NEAR(FillOf(panel->object(), "Keeper_HP/Keeper_HP_2"), c.lowerFill, 1e-6);
  }
  // By name, as the NPC state handler calls it; a payload without a current value changes nothing.
  panel->object()->SendMessage("AZ_NetRev_KeeperHP",
                               qv::ShareJson(Json{{"MaxHP", 1250000}, {"CurHP", 750000}}));
  EXPECT_EQ(TextOf(panel->object(), "Keeper_HP/HP_Remain_Text"), "1 x");
  panel->object()->SendMessage("AZ_NetRev_KeeperHP",
                               qv::ShareJson(Json{{"MaxHP", 1250000}, {"CurHP", "lots"}}));
  // Reading the string as zero would show "0 x" here.
  EXPECT_EQ(TextOf(panel->object(), "Keeper_HP/HP_Remain_Text"), "1 x");
}

TEST_F(TriniumWar, TheAccruedAmountIsPlainAndShownOnTheWarMapOnly) {
  UI_TriniumRaid* panel = Panel();
  Global::mapInfo = MapInfo{};
  // The amount belongs to map 200100 alone; map 200200, where the beginner entry leads, does not
  // show it.
  for (const auto& [map, shown] : {std::pair{200100, true}, {200200, false}, {101000, false}}) {
    Global::mapInfo->id = map;
    panel->AZ_ShowTriniumRaidUI();
    EXPECT_EQ(Shown(panel->object(), "Accrue_Amount"), shown) << map;
  }
  // The loop ends on a map where the amount is hidden, so the war map has to be set again before
  // the push.
  Global::mapInfo->id = 200100;
  panel->AZ_ShowTriniumRaidUI();
  net->Deliver("triniumcharge", {{"amount", 12345}});
  EXPECT_EQ(TextOf(panel->object(), "Accrue_Amount/Accrue_Text"), "12345");
  const auto hud = testsupport::Lines("hud");
  ASSERT_FALSE(hud.empty());
  // A reverse search limited to position 0 can match at the very start alone, so a result of 0
  // means that the line begins with this prefix.
  EXPECT_EQ(hud.back().rfind("Trinium_Accrue: ", 0), 0u) << hud.back();
  EXPECT_NE(hud.back().find("12345"), std::string::npos) << hud.back();
}

TEST_F(TriniumWar, TheBannerTellsTheRaidStateAndGoesAfterItsTime) {
  Global::TriniumMineState = false;
  Global::AdamGuideAlliance = 3;
  qv::Object* banner =
      qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/UI_TriniumRaidNotice"), canvas_);
  ASSERT_NE(banner, nullptr);
  // The reference turns false once the object is destroyed, whereas the plain pointer must not be
  // touched after that.
  qv::Ref<qv::Object> kept = banner;
  Step();
  EXPECT_EQ(TextOf(banner, "Deco_Evnet_Notice1/Text"), Texts::Get(80517));
  EXPECT_EQ(TextOf(banner, "Deco_Evnet_Notice2/Text"), qv::Format(Texts::Get(80519), {Texts::Get(80119)}));
  // The banner's life ends between 3.6 and 3.9 seconds after the first step, and the two waits
  // bracket that moment.
  StepGame(3.6);
  EXPECT_TRUE(kept);
  StepGame(0.3);
  EXPECT_FALSE(kept);
}

// ---- The statistics ----------------------------------------------------------------------------

TEST_F(TriniumWar, TheStatisticsAskOnceWhenTheyOpen) {
  Wnd_TW_Stat* w = OpenStats();
  ASSERT_NE(w, nullptr);
  StepGame(1);
  // Counted a second after opening, so that a request repeated on each frame would show up as
  // well.
  const auto asks = net->Sent("twstate");
  EXPECT_EQ(asks.size(), 1u);
  // The focus comes before the progress here, the reverse of the entrance.
  EXPECT_EQ(
      QuestCalls(),
      (std::vector<std::string>{
          R"(AZ_ShowFxFocusInDetail {"eventKey":"OpenTWStatWindow"})",
          R"(AZ_QuestProgressCheck {"progresscondition":"OpenTriniumHologram","TargetID":0,"SubTargetID":0,"Count":1})"}));
}

TEST_F(TriniumWar, TheReplyFillsScoresRingAndDamageShares) {
  Wnd_TW_Stat* w = OpenStats();
  qv::Object* o = w->object();
  // 3 x 2^31 is 6442450944, which already exceeds 32 bits on its own.
  constexpr std::int64_t kBig = std::int64_t{3} << 31;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    Json counts;
    Json damage;
    std::vector<std::string> values;
    std::vector<float> fills;
    // A segment of the ring starts where the ones before it end: turn2 is 360 times the first
    // share, and turn3 is 360 times the first two shares together.
    float turn2, turn3;  // degrees about (0, 0, -1)
    std::vector<float> bars;
    std::vector<std::string> percents;
  };
  // Entries 1 to 3 of both arrays belong to the alliances. Counts of 10, 30 and 60 sum to 100, so
  // the fills are 0.1, 0.3 and 0.6 and the turns 36 and 0.4 x 360 = 144. A total of zero gives
  // zero shares instead of a division by zero, and missing entries count as 0. In the row past
  // 2^63, 1.0e30 is held to the largest 64-bit value, which makes three equal thirds.
  const Case cases[] = {
      {"shares",
       {0, 10, 30, 60},
       {0, 1, 1, 1},
       {"10", "30", "60"},
       {0.1f, 0.3f, 0.6f},
       36,
       144,
       {1 / 3.f, 1 / 3.f, 1 / 3.f},
       {"33%", "33%", "33%"}},
      {"zero totals",
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {"0", "0", "0"},
       {0, 0, 0},
       0,
       0,
       {0, 0, 0},
       {"0%", "0%", "0%"}},
      {"short arrays",
       {0, 5},
       Json::array(),
       {"5", "0", "0"},
       {1, 0, 0},
       360,
       360,
       {0, 0, 0},
       {"0%", "0%", "0%"}},
      {"negative entries count 0",
       {0, -4, 4, 0},
       {0, -9, 1, 3},
       {"0", "4", "0"},
       {0, 1, 0},
       0,
       360,
       {0, 0.25f, 0.75f},
       {"0%", "25%", "75%"}},
      {"sums past 2^31",
       {0, 1, 1, 2},
       {0, kBig, kBig, 0},
       {"1", "1", "2"},
       {0.25f, 0.25f, 0.5f},
       90,
       180,
       {0.5f, 0.5f, 0},
       {"50%", "50%", "0%"}},
      {"sums past 2^63 keep their proportions",
       {0, 1, 0, 0},
       {0, kMax, kMax, 1.0e30},
       {"1", "0", "0"},
       {1, 0, 0},
       360,
       360,
       {1 / 3.f, 1 / 3.f, 1 / 3.f},
       {"33%", "33%", "33%"}},
      {"one near 2^63 beside a small one",
       {0, 0, 0, 0},
       {0, kMax - 1, 0, kMax / 3},
       {"0", "0", "0"},
       {0, 0, 0},
       0,
       0,
       {0.75f, 0, 0.25f},
       {"75%", "0%", "25%"}},
  };
  // The replies go to the same window one after another, so each has to overwrite whatever the one
  // before it drew; the zero totals, for example, must bring the bars of the first row back to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net->Deliver("twstate", {{"kill", 12345},
                             {"death", 2},
                             {"battlepoint", 7},
                             {"allianceCount", c.counts},
                             {"damageSum", c.damage}});
    EXPECT_EQ(TextOf(o, "Contents/Battle_Stat/Battle_Score/Kill/Score"), "12,345");
    EXPECT_EQ(TextOf(o, "Contents/Battle_Stat/Battle_Score/Death/Score"), "2");
    EXPECT_EQ(TextOf(o, "Contents/Battle_Stat/Battle_Score/BattlePoint/Score"), "7");
    for (int k = 1; k <= 3; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      const std::string n = std::to_string(k);
      EXPECT_EQ(TextOf(o, "Contents/Alliance_Stat/Alliances/Alliance_" + n + "/Value"), c.values[i]) << k;
      EXPECT_NEAR(FillOf(o, "Contents/Alliance_Stat/Alliance_Graph/Bar_Circle_Alliance_" + n), c.fills[i],
                  1e-6)
          << k;
      const qv::Object* bar =
          o->FindChild("Contents/Adam_Raid_Stat/Adam_Raid_Graph/Alliance_" + n + "/Graph");
      EXPECT_NEAR(bar->GetComponent<qv::Slider>()->value(), c.bars[i], 1e-6) << k;
      EXPECT_EQ(TextOf(bar, "Value"), c.percents[i]) << k;
    }
    for (const auto& [k, turn] : {std::pair{2, c.turn2}, {3, c.turn3}}) {
      const qv::Quat q =
          o->FindChild("Contents/Alliance_Stat/Alliance_Graph/Bar_Circle_Alliance_" + std::to_string(k))
              ->localRotation();
      const qv::Quat want = qv::Quat::AngleAxis(turn, {0, 0, -1});
      // A quaternion and its negative are the same rotation, so the absolute dot product is
      // compared with 1. A turn of 360 degrees gives w = -1 where no turn gives w = 1, and a
      // comparison by member would call them different.
      EXPECT_NEAR(std::fabs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1, 1e-5) << k;
    }
    EXPECT_EQ(o->FindChild("Contents/Alliance_Stat/Alliance_Graph/Bar_Circle_Alliance_1")->localRotation(),
              qv::Quat::Identity());
  }
  const auto windows = testsupport::Lines("window");
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back().rfind("Wnd_TWStat redrawn: ", 0), 0u) << windows.back();
}

TEST_F(TriniumWar, AReplyThatDoesNotReadLeavesTheWindowAsItWas) {
  Wnd_TW_Stat* w = OpenStats();
  const Json good{{"kill", 3},
                  {"death", 1},
                  {"battlepoint", 9},
                  {"allianceCount", {0, 1, 1, 2}},
                  {"damageSum", {0, 1, 0, 0}}};
  net->Deliver("twstate", good);
  // Covers a string for a number, a string and a null inside an array, and a string in place of an
  // array.
  for (const auto& [member, value] : {std::pair<const char*, Json>{"kill", "three"},
                                      {"allianceCount", {0, "x", 1, 1}},
                                      {"damageSum", {0, 1, nullptr, 1}},
                                      {"damageSum", "many"}}) {
    Json bad = good;
    bad[member] = value;
    // This member reads well on its own, so a score that stays at 1 proves that the whole reply is
    // dropped before anything is drawn, not just the bad member.
    bad["death"] = 99;
    net->Deliver("twstate", bad);
    EXPECT_EQ(TextOf(w->object(), "Contents/Battle_Stat/Battle_Score/Death/Score"), "1") << member;
  }
}

TEST_F(TriniumWar, TheStatButtonKeepsItsCountsAndOpensOneWindow) {
  qv::Object* chatting = qv::Object::Create("Chatting", canvas_);
  qv::Object* button = qv::screen::OpenObject({"ui", "Prefab/Btn/Btn_TW_Stat", {}}, chatting, "TW_StatBtn",
                                              qv::screen::Policy::New, qv::screen::Place::Own);
  ASSERT_NE(button, nullptr);
  Step();
  EXPECT_EQ(button->GetComponent<qv::RectTransform>()->anchoredPosition(), (qv::Vec2{0, 113}));
  EXPECT_EQ(TextOf(button, "Battle_Stat/Kill/Score"), "0");
  net->Deliver("twuserstate", {{"kill", 4}, {"death", 2}});
  EXPECT_EQ(TextOf(button, "Battle_Stat/Kill/Score"), "4");
  EXPECT_EQ(TextOf(button, "Battle_Stat/Death/Score"), "2");
  EXPECT_EQ(button->GetComponent<UI_TWStatBtn>()->m_KillCount, 4);
  const auto hud = testsupport::Lines("hud");
  ASSERT_FALSE(hud.empty());
  EXPECT_EQ(hud.back().rfind("TW_StatBtn: ", 0), 0u) << hud.back();
  // The death count is valid here, so its staying at 2 shows that the two counts are taken
  // together or not at all.
  net->Deliver("twuserstate", {{"kill", "four"}, {"death", 9}});
  EXPECT_EQ(TextOf(button, "Battle_Stat/Death/Score"), "2") << "a push that does not read changes nothing";

  auto* press = button->GetComponent<qv::Button>();
  ASSERT_TRUE(press->Click());
  // The result of the second click does not matter; one window and one request must come out of
  // the two either way.
  press->Click();
  StepGame(0.5);
  int windows = 0;
  // FindChild would stop at the first match and hide a duplicate, so the children are counted,
  // leaving out those already destroyed but still listed.
  for (qv::Object* child : canvas_->children())
    if (child->name() == "Wnd_TWStat" && !child->destroyed()) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(net->Sent("twstate").size(), 1u);
}

TEST_F(TriniumWar, TheHelpButtonTakesTheBlockerAwayAndOpensTheRewardListOnce) {
  Wnd_TW_Stat* w = OpenStats();
  // Puts up the blocker that the help button is expected to remove.
  w->AZ_FocusForQuestTab();
  ASSERT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  ASSERT_TRUE(Press(w->object(), "Contents/Btn_Help"));
  // The button takes the second press too, so it is the opening of the list that has to prevent a
  // duplicate.
  ASSERT_TRUE(Press(w->object(), "Contents/Btn_Help"));
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  qv::Object* list = canvas_->FindChild("Wnd_TW_Raid_RewardList");
  ASSERT_NE(list, nullptr);
  int lists = 0;
  for (qv::Object* child : canvas_->children())
    if (child->name() == "Wnd_TW_Raid_RewardList" && !child->destroyed()) ++lists;
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(
      QuestCalls().back(),
      R"(AZ_QuestProgressCheck {"progresscondition":"OpenAdamRaidRewardWnd","TargetID":0,"SubTargetID":0,"Count":1})");
  ASSERT_TRUE(Press(list, "Btn_Close"));
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_TW_Raid_RewardList"), nullptr);
}

}  // namespace
