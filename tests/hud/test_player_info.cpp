/*
 * Drives the HUD's player frame, experience bar, low-HP effect and level-up banner through
 * UI_PlayerInfo, and checks what is drawn, logged and asked of other objects. The tests fill
 * static PlayerInfo fields first and then call the widget, which reads HP, name, class and
 * alliance from there. A level-up is different: its new level arrives as an argument or a JSON
 * message, and it may be held back by a running skill or by the lack of a character. Those tests
 * therefore advance the game clock and check each stage at its own moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_player_info.h"
#include "hud_fixture.h"
#include "screen/notice_util.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class PlayerInfoTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // groups would be built on a fixture that failed.
    if (HasFatalFailure()) return;
    frame = Group("PlayerInfo");
    exp = Group("ExpInfo");
    banner = Group("LevelUp");
    effect = Group("FX_Screen_Effect");
    actions = Group("ActionBtn");
    // The level-up writes to a button and its text under Event, so a probe with just those two
    // children is enough here.
    event = Probe("Event", {});
    auto* box = qv::Object::Create("Btn_Level_Box", event->object());
    box->AddComponent<qv::Button>();
    qv::Object::Create("Text", box)->AddComponent<qv::Text>();
    info = frame->GetComponent<UI_PlayerInfo>();
    Step();
  }
  qv::Object* frame = nullptr;
  qv::Object* exp = nullptr;
  qv::Object* banner = nullptr;
  qv::Object* effect = nullptr;
  qv::Object* actions = nullptr;
  testsupport::CallProbe* event = nullptr;
  UI_PlayerInfo* info = nullptr;
};

TEST_F(PlayerInfoTest, HpBarTextAndTheLowHpEffect) {
  // The rows run in order and depend on it. 300 of 1000 is exactly 0.3 and switches the effect on,
  // 301 switches it off, and 0/0 must leave it as the second row did.
  struct Case {
    int cur, max;
    const char* text;
    float fill;
    bool effect;
  } cases[] = {{300, 1000, "300/1000", 0.3f, true},
               {301, 1000, "301/1000", 0.301f, false},
               {0, 0, "0/0", 0, false}};  // no whole: fill 0, the effect keeps its state
  for (const Case& c : cases) {
    PlayerInfo::CurHP = c.cur;
    PlayerInfo::MaxHP = c.max;
    info->AZ_ShowHP();
    EXPECT_EQ(TextOf(frame, "Bar_HP/Value"), c.text);
    EXPECT_FLOAT_EQ(FillOf(frame, "Bar_HP"), c.fill);
    EXPECT_EQ(effect->activeSelf(), c.effect) << c.text;
  }
  // The log also fixes the order, with the text before the effect, and 0/0 adds no effect line
  // because nothing was switched.
  EXPECT_EQ(testsupport::Lines("hud"),
            (std::vector<std::string>{"PlayerInfo: 300/1000", "FX_Screen_Effect shown",
                                      "PlayerInfo: 301/1000", "FX_Screen_Effect hidden", "PlayerInfo: 0/0"}));
  // With the frame hidden the effect keeps its state.
  frame->SetActive(false);
  // 10 of 1000 is far below the 0.3 limit, so only the hidden frame can keep the effect off.
  PlayerInfo::CurHP = 10;
  PlayerInfo::MaxHP = 1000;
  info->AZ_ShowHP();
  EXPECT_FALSE(effect->activeSelf());
}

TEST_F(PlayerInfoTest, FrameShowsNameLevelPowerEmblemsAndTheExperienceBar) {
  PlayerInfo::CharName = "Tester";
  PlayerInfo::Level = 2;
  PlayerInfo::Exp = 42;
  PlayerInfo::Class = 2;
  PlayerInfo::Alliance = 3;
  info->AZ_SetPlayerInfo();
  EXPECT_EQ(TextOf(frame, "CharName"), "Tester");
  EXPECT_EQ(TextOf(frame, "CharLevel"), "2");
  EXPECT_EQ(testsupport::SpriteOf(frame, "CharClass"),
            notice_util::UiSprite("Icon/Logo/Emblem_Class_Ghost.png"));
  EXPECT_TRUE(Shown(frame, "Alliance"));
  EXPECT_EQ(TextOf(frame, "BattleLevel/Value"), hud_util::N0(PlayerInfo::GetBattleLevel()));
  // Drawing the frame also stores the battle level in this global, as a float.
  EXPECT_EQ(Global::m_FirstPower, static_cast<float>(PlayerInfo::GetBattleLevel()));
  // The level 2 record asks for 168 experience, so 42 fills a quarter of the bar.
  EXPECT_FLOAT_EQ(FillOf(exp, "Bar"), 42.0f / 168.0f);
  // The BattleLevel check above uses the same helper on both sides, so the grouping of thousands
  // needs a check of its own.
  EXPECT_EQ(hud_util::N0(12345), "12,345");
  // Another alliance hides the emblem; a missing level record empties the bar.
  PlayerInfo::Alliance = 7;
  PlayerInfo::Level = 999;
  info->AZ_SetPlayerInfo();
  EXPECT_FALSE(Shown(frame, "Alliance"));
  EXPECT_FLOAT_EQ(FillOf(exp, "Bar"), 0);
}

TEST_F(PlayerInfoTest, ALevelUpWaitsForTheSkillThenShowsTheBannerAndUnlocksAtItsTime) {
  auto* probe = MakeCharacter();
  // Skill_2 is locked at level 7 and open at 8, so this single step crosses its unlock level.
  PlayerInfo::Level = 7;
  PlayerInfo::OpenFlag = 1;
  PlayerInfo::LevelUPBox = 10;
  PlayerInfo::SkillSlot.slots = {{{1103, 0, 0, 0}, {1104, 0, 0, 0}, {1105, 0, 0, 0}}};
  auto* buttons = actions->GetComponent<UI_ActionBtn>();
  buttons->AZ_EquipSkillIcon();
  ASSERT_TRUE(Shown(actions, "Skill_2/Skill_Lock")) << testsupport::Lines("hud").back() << PlayerInfo::Level;
  me.skillRunning = true;
  info->BeginLevelUp(8, 0, 0, true);
  StepGame(1);
  EXPECT_EQ(PlayerInfo::Level, 7);  // held by the skill
  EXPECT_EQ(probe->Count("OnSkillStart"), 0u);
  me.skillRunning = false;
  StepGame(0.3);
  EXPECT_EQ(probe->Count("OnSkillStart"), 1u);  // the level-up action
  EXPECT_EQ(PlayerInfo::Level, 7);
  // The level changes some time after the action starts. The loop stops at that change, or after 3
  // s so that a failure cannot hang the test.
  const double action = qv::Time::time();
  while (PlayerInfo::Level == 7 && qv::Time::time() < action + 3) Step();
  const double shown = qv::Time::time();
  // Only the upper limit is checked: 1.5 s, plus 0.02 because time moves in whole frames.
  EXPECT_LE(shown - action, 1.5 + 0.02);
  EXPECT_EQ(PlayerInfo::Level, 8);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(TextOf(banner, "LevelUp_Center/Level"), "8");
  // With LevelUPBox at 10 the button names level 20, and at level 8 it cannot be pressed yet.
  EXPECT_EQ(TextOf(event->object(), "Btn_Level_Box/Text"), "Lv.20");
  EXPECT_FALSE(testsupport::Pressable(event->object(), "Btn_Level_Box"));
  EXPECT_EQ(me.asks, (std::vector<std::string>{"delayAutoSkill 3.0", "lockMove 2.0"}));
  // StepTo goes to an absolute game time, so 3.4 and 3.55 enclose the 3.5 s without adding up
  // errors of earlier steps.
  StepTo(shown + 3.4);
  EXPECT_TRUE(Shown(actions, "Skill_2/Skill_Lock"));
  StepTo(shown + 3.55);
  EXPECT_FALSE(Shown(actions, "Skill_2/Skill_Lock"));  // 3.5 s after the banner
  StepTo(shown + 3.8);
  EXPECT_FALSE(banner->activeSelf());
  const std::vector<std::string> hud = testsupport::Lines("hud");
  EXPECT_NE(std::find(hud.begin(), hud.end(), "LevelUp shown"), hud.end());
  EXPECT_EQ(hud.back(), "LevelUp hidden");
}

TEST_F(PlayerInfoTest, OnAVehicleTheRunStopsAndTwoLevelUpsEndOnTheLastLevel) {
  auto* probe = MakeCharacter();
  PlayerInfo::TransformId = 1;  // the vehicle
  PlayerInfo::Level = 3;
  info->BeginLevelUp(4, 0, 0, true);
  info->BeginLevelUp(5, 0, 0, true);
  // Nothing to wait for on a vehicle: no action, both at once, in order.
  EXPECT_EQ(probe->Count("SetVehicleRun"), 2u);
  EXPECT_EQ(probe->Count("OnSkillStart"), 0u);
  EXPECT_EQ(PlayerInfo::Level, 5);
  EXPECT_TRUE(banner->activeSelf());
  // Not a level-up: the bar and power only.
  info->BeginLevelUp(9, 0, 0, false);
  // A whole second passes so that a level-up merely put off would show as level 9.
  StepGame(1);
  EXPECT_EQ(PlayerInfo::Level, 5);
}

TEST_F(PlayerInfoTest, WithoutACharacterTheLevelUpKeepsWaiting) {
  PlayerInfo::Level = 3;
  // Sent by name as JSON instead of through BeginLevelUp, so the reading of the message is covered
  // as well.
  frame->SendMessage("AZ_RevNet_PlayerInfo",
                     qv::ShareJson(Json{{"Level", 4}, {"Exp", 0}, {"Gold", 0}, {"isLevelup", true}}));
  // Twice the 1.5 s a level-up may take, so the level is really held and not just late.
  StepGame(3);
  EXPECT_EQ(PlayerInfo::Level, 3);
  // The waiting level-up was kept, not dropped: it goes on by itself once a character exists.
  MakeCharacter();
  StepGame(2);
  EXPECT_EQ(PlayerInfo::Level, 4);
}

}  // namespace
