/*
 * Checks the HUD parts that run on time: the buff tooltip, the dwell-time gauges, the progress
 * bar, the mount button and the mechanic buttons. Tests set fields or press a button, step the
 * game clock to just before and just after a limit, and look at the text, the object's life and
 * the messages sent. Buff end times are measured against the wall clock instead, which the fixture
 * fixes. Hooks replace the character's automatic move and the tracked quest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/clock.h"
#include "hud/ui_buff_gauge.h"
#include "hud/ui_vehicle_mechanic.h"
#include "hud_fixture.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class BuffGaugeTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    // Buff end times are built from this clock, so a fixed time gives the same remaining seconds
    // on each run.
    qv::WallClock::SetFixed(*qv::DateTime::Make(2024, 5, 1, 12, 0, 0));
    Probe("Chatting", {"AZ_CancelAutoCombat"});
    Step();
  }
  void TearDown() override {
    // The fixed time is global and would otherwise stay in force for the tests that follow.
    qv::WallClock::UseSystem();
    HudTest::TearDown();
  }
  // The type and the length are set after opening, so callers take their first Step only once this
  // returns. They hold the result in a Ref, which reads null once the gauge has destroyed itself.
  qv::Object* Gauge(const std::string& type, float seconds) {
    qv::Object* g =
        qv::screen::OpenObject({"ui", "Prefab/Mechanic_DwellTime", ""}, canvas_, "UIMechani_DwellTime");
    auto* time = g->GetComponent<UI_MachanicTime>();
    time->m_TimeAttackType = type;
    time->m_TransfomrTime = seconds;
    return g;
  }
};

TEST_F(BuffGaugeTest, TheTooltipShowsTheRemainingTimeAndPressesSwitchIt) {
  const Table_Buff* buffs = TableInfo::buff();
  ASSERT_GE(buffs->BuffInfoes.size(), 2u);
  const int a = buffs->BuffInfoes[0].id, b = buffs->BuffInfoes[1].id;
  const qv::DateTime now = qv::WallClock::NowUtc();
  // 3725.4 s left must read "3,725": the fraction is dropped and the thousands are grouped.
  PlayerInfo::BuffInfo = {{a, 7, now.AddSeconds(3725.4)}};
  // This buff ended 5 s ago, so the tooltip has to stop at 0 instead of counting below it.
  PlayerInfo::EventBuffInfo = {{b, 2, now.AddSeconds(-5)}};
  qv::Object* strip = Group("Buff");
  auto* ui = strip->GetComponent<UI_Buff>();
  ui->SetBuffIcons();
  ASSERT_NE(strip->FindChild("Buff/" + std::to_string(a)), nullptr);
  ASSERT_TRUE(testsupport::Press(strip, "Buff/" + std::to_string(a)));
  Step();
  EXPECT_TRUE(Shown(strip, "Buff_Tip"));
  EXPECT_EQ(TextOf(strip, "Buff_Tip/RemainTime"), "3,725 sec.");
  testsupport::Press(strip, "Buff/" + std::to_string(b));
  Step();
  EXPECT_EQ(TextOf(strip, "Buff_Tip/RemainTime"), "0 sec.");  // expired, until the server removes it
  // Pressing the selected buff again closes the tooltip, and -1 then means that none is selected.
  testsupport::Press(strip, "Buff/" + std::to_string(b));
  EXPECT_FALSE(Shown(strip, "Buff_Tip"));
  EXPECT_EQ(ui->m_SelectedBuff, -1);
  // A rebuild keeps the tooltip while the buff is listed and closes it once it is not.
  testsupport::Press(strip, "Buff/" + std::to_string(a));
  ui->SetBuffIcons();
  EXPECT_TRUE(Shown(strip, "Buff_Tip"));
  // The selected buff leaves its list, so the next rebuild has nothing left to describe.
  PlayerInfo::BuffInfo.clear();
  ui->SetBuffIcons();
  EXPECT_FALSE(Shown(strip, "Buff_Tip"));
}

TEST_F(BuffGaugeTest, ATimeLimitGaugeOpensTheResultOrTheFailureBoxAtZero) {
  struct Case {
    int map;
    const char* opened;
  } cases[] = {{401031, "Wnd_Clear"}, {102000, "WndMissionFaild"}};
  for (const Case& c : cases) {
    MapInfo m;
    m.id = c.map;
    // The map is what differs between the cases, and it decides which of the two windows opens at
    // zero.
    Global::mapInfo = m;
    qv::Ref<qv::Object> gauge(Gauge("TimeLimit", 300));
    Step();
    // 300 - 149.5 = 150.5 s are left, and the half second is dropped: "02:30".
    StepGame(149.5);
    EXPECT_EQ(TextOf(gauge.get(), "Mechanic_Graph/Value"), "02:30");
    // 149.5 + 150.6 = 300.1 s, just past the limit.
    StepGame(150.6);
    EXPECT_EQ(gauge.get(), nullptr);
    EXPECT_FALSE(net->Sent("immortal").empty());
    EXPECT_NE(canvas_->FindChild(c.opened), nullptr) << c.map;
    // Without this the second case could pass on the "immortal" message of the first.
    net->ClearSent();
  }
}

TEST_F(BuffGaugeTest, AMechanicGaugeEndsTheFormAndAQuestFormHasNoGauge) {
  qv::Ref<qv::Object> gauge(Gauge("MachanicTime", 600));
  Step();
  EXPECT_EQ(TextOf(gauge.get(), "Mechanic_Graph/Value"), "10:00");
  StepGame(600.1);
  EXPECT_EQ(net->Sent("transform").size(), 1u);
  EXPECT_EQ(gauge.get(), nullptr);
  const Table_Quest* quests = TableInfo::Quest();
  // Keeps the last quest that is played in a form; with none in the table the part below is
  // skipped.
  int formQuest = 0;
  for (const QuestInfo& q : quests->Quests)
    if (q.transform > 0 || q.progresscondition == "Transform") formQuest = q.id;
  if (formQuest) {
    // The id is captured by value because the hook is global and can outlive this block.
    hud_util::HudQueries::Hooks().trackedQuest = [formQuest] { return formQuest; };
    qv::Ref<qv::Object> quest(Gauge("MachanicTime", 600));
    Step();
    EXPECT_EQ(quest.get(), nullptr);
  }
}

TEST_F(BuffGaugeTest, AThreeSecondBarReportsAndSendsControlNpcOnce) {
  auto* quests = Probe("QuestSystem", {"AZ_QuestProgressCheck"});
  quests->object()->SetParent(nullptr);  // the quest system is a scene object
  MakeCharacter();
  qv::Object* bar = Group("UI_ProgressBar");
  bar->GetComponent<UI_ProgressBar>()->AZ_SetProgressTime("npc7", 300100, 3);
  // The bar has to stay silent at 2.9 s and report at 3.1 s.
  StepGame(2.9);
  EXPECT_TRUE(net->Sent("controlnpc").empty());
  StepGame(0.2);
  ASSERT_EQ(net->Sent("controlnpc").size(), 1u);
  EXPECT_EQ(net->Sent("controlnpc")[0]["data"]["command"], "die");
  EXPECT_EQ(quests->Count("AZ_QuestProgressCheck"), 1u);
  EXPECT_FALSE(bar->activeSelf());
  StepGame(1);
  // A further second adds no message, so a finished bar does not report again.
  EXPECT_EQ(net->Sent("controlnpc").size(), 1u);
  EXPECT_EQ(me.asks.back(), "setState 1");
  // A bar of no length finishes at once.
  bar->GetComponent<UI_ProgressBar>()->AZ_SetProgressTime("npc8", 300100, 0);
  Step();
  // One more than before, sent by the same bar started again after it had hidden itself.
  EXPECT_EQ(net->Sent("controlnpc").size(), 2u);
}

TEST_F(BuffGaugeTest, MountingWhileWalkingResumesTheMoveAndClearsTheFlag) {
  testsupport::CallProbe* probe = MakeCharacter();
  (void)probe;
  me.autoMove = true;
  qv::Vec3 resumedTo;
  // -1 stands for a move that was not resumed, since the hook below would overwrite it with 1.5.
  float resumedCheck = -1;
  LocalCharacter& h = LocalCharacter::Hooks();
  h.autoMoveTarget = [](qv::Object*) { return qv::Vec3{5, 0, 7}; };
  h.autoMoveCheckTime = [](qv::Object*) { return 1.5f; };
  h.stopAutoMove = [this](qv::Object*) { me.autoMove = false; };
  // The lambda writes to locals by reference, so it may be called only while this test body runs.
  // It leaves me.autoMove false, so the later presses start from a standing character.
  h.startAutoMove = [&](qv::Object*, qv::Vec3 t, float c) {
    resumedTo = t;
    resumedCheck = c;
  };
  PlayerInfo::Equipments[11] = Item("v1", 205000010);
  qv::Object* menu = Group("MainMenu");
  menu->FindChild("Btn_Quick_Vehicle")->GetComponent<UI_BtnVehicle>()->AZ_OnClick();
  EXPECT_TRUE(Global::VehicleOnBoard);
  // The item use falls between 0.4 and 0.6 s after the press, which leaves time for the automatic
  // move to stop.
  StepGame(0.4);
  EXPECT_TRUE(net->Sent("itemuse").empty());  // the automatic move stops first
  StepGame(0.2);
  ASSERT_EQ(net->Sent("itemuse").size(), 1u);
  EXPECT_EQ(net->Sent("itemuse")[0]["data"]["keyId"], "v1");
  EXPECT_EQ(resumedCheck, -1);
  StepGame(0.5);  // 0.5 s after the item use
  EXPECT_EQ(resumedCheck, 1.5f);
  EXPECT_EQ(resumedTo.z, 7);
  EXPECT_FALSE(Global::VehicleOnBoard);
  // Until the use is answered the button does nothing more; a refused ride answers it.
  menu->FindChild("Btn_Quick_Vehicle")->GetComponent<UI_BtnVehicle>()->AZ_OnClick();
  EXPECT_FALSE(Global::VehicleOnBoard);
  // Even a refusal counts as the answer, and it frees the button for the next press.
  net->Deliver("ride", {{"result", false}});
  // The flag is cleared when the button goes mid-sequence too.
  menu->FindChild("Btn_Quick_Vehicle")->GetComponent<UI_BtnVehicle>()->AZ_OnClick();
  EXPECT_TRUE(Global::VehicleOnBoard);
  // Destroyed right after the press, before the item use is due, so the sequence cannot reach the
  // step that clears the flag.
  qv::Object::Destroy(menu);
  Step();
  EXPECT_FALSE(Global::VehicleOnBoard);
}

TEST_F(BuffGaugeTest, MechanicButtonsRefuseWhenTransformedAndOnMap50004) {
  qv::Object* panel = Group("MechanicInfo");
  auto* mech = panel->GetComponent<UI_MechanicInfo>();
  mech->AZ_SetTransformInfo("Tank", "t1", 209000020);
  // Being transformed is the only obstacle here; it is taken away again before the map is tried.
  PlayerInfo::TransformId = 2;
  mech->AZ_Transform_Tank();
  PlayerInfo::TransformId = 0;
  MapInfo m;
  m.id = 50004;
  Global::mapInfo = m;
  mech->AZ_Transform_Tank();
  EXPECT_TRUE(SentTypes().empty());
  m.id = 102000;
  Global::mapInfo = m;
  mech->AZ_Transform_Tank();
  EXPECT_EQ(net->Sent("itemuse")[0]["data"]["keyId"], "t1");
  Step();
  // The notices tell the reasons apart in order: 72085 for the existing form, 72086 for the map.
  // The press that worked adds none.
  EXPECT_EQ(Notices(), (std::vector<std::string>{hud_util::Text(72085), hud_util::Text(72086)}));
}

}  // namespace
