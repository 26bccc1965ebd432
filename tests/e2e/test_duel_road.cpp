// The AI duel over loopback: the training centre's duel entry, the battle window, a snapshot from
// the stand-in, the loading screen with both names, the practice arena with its countdown and the
// fight's hits, the result with the server's scores, and the exit home to the village.
#include <gtest/gtest.h>

#include <string>

#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "modes/battle/ui_vs_mode.h"
#include "modes/battle/wnd_training_center.h"
#include "road_fixture.h"

namespace {

using e2e::RoadTest;

class DuelRoadTest : public RoadTest {};

TEST_F(DuelRoadTest, FromTheTrainingCentreToTheResultAndBackToTheVillage) {
  SignInAndStart("guest-2401", standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return Canvas("MainMenu") != nullptr && PlayerInfo::MapID == 101000; }, 30));
  Settle(1.0);
  // The menu grid opens the centre once the early quests are done; the road starts at the centre.
  ASSERT_NE(Wnd_TrainingCenter::Open(), nullptr);
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_TrainingCenter"); }, 5));
  ASSERT_TRUE(Tap(Canvas("Wnd_TrainingCenter/ScrollView/Viewport/Content/Menu_Challengefight/Btn_Enter")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Battle"); }, 5));
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"dualranks\""); }, 10));
  ASSERT_TRUE(Tap(Canvas("Wnd_Battle/Btn_Start")));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "UI_DualUserInfo shown: "); }, 10));
  EXPECT_TRUE(HasLine("window", "Kael"));
  EXPECT_TRUE(HasLine("window", "Rowan"));
  EXPECT_EQ(Canvas("Wnd_Battle"), nullptr);

  ASSERT_TRUE(StepUntil([] { return PlayerInfo::MapID == 500200 && Canvas("VS_Mode") != nullptr; }, 40));
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "VS_CountDown shown"); }, 30));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"immortal\":false"); }, 10));
  ASSERT_TRUE(StepUntil([] { return HasLine("hit", "hit "); }, 60));
  // A decisive blow from the player ends the fight as the automatic combat would in time.
  auto* hud = Canvas("VS_Mode")->GetComponent<UI_VSMode>();
  ASSERT_NE(hud, nullptr);
  ASSERT_FALSE(Global::BattleCharList.empty());
  hud->AZ_ClientHPInfo(PlayerInfo::keyId, Global::BattleCharList[0]->KeyID, 1000000, true);
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "VS_Result shown: "); }, 10));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "VS_Result redrawn: "); }, 10));
  EXPECT_EQ(PlayerInfo::weeklyRecord.dualScore, 30);
  EXPECT_EQ(PlayerInfo::weeklyRecord.dualWin, 1);
  ASSERT_TRUE(Tap(Canvas("VS_Result/Btn_Group/Btn_Exit")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":101000"); }, 10));
  ASSERT_TRUE(
      StepUntil([] { return Global::mapInfo && Global::mapInfo->id == 101000 && Canvas("MainMenu"); }, 40));
  EXPECT_TRUE(Global::BattleCharList.empty());
}

}  // namespace
