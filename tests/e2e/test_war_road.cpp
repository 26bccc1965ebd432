// The trinium war over loopback: the quick menu's war button, the entrance, the move into the war
// map through the alliance's portal, the raid banner and countdown, a hit on the keeper drawn in
// its layers, and the statistics window asking for the standing and redrawn by the answer.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "road_fixture.h"

namespace {

using e2e::RoadTest;

class WarRoadTest : public RoadTest {
 protected:
  static std::string TextAt(std::string_view path) {
    qv::Object* o = Canvas(path);
    const auto* t = o ? o->GetComponent<qv::Text>() : nullptr;
    return t ? t->text() : std::string();
  }
};

TEST_F(WarRoadTest, FromTheEntranceIntoTheWarAndItsStatistics) {
  e2e::Json character = standin::DemoWorld::NewCharacter("Vera", 1, 1, 1, 1, 0, 0);
  character["alliance"] = 2;
  SignInAndStart("guest-2501", character);
  ASSERT_TRUE(StepUntil([] { return Canvas("MainMenu") != nullptr && PlayerInfo::MapID == 101000; }, 30));
  Settle(1.0);
  CloseTheDaysBook();
  if (HasFatalFailure()) return;
  // The war opens with the progress flag the early quests give.
  PlayerInfo::OpenFlag = 101000;
  Canvas("MainMenu")->SendMessage("AZ_ShowTriniumBtn");
  ASSERT_TRUE(StepUntil([] { return IsActive("Btn_Quick_TriniumWar"); }, 5));
  ASSERT_TRUE(Tap(Active("Btn_Quick_TriniumWar")));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_EnterTriniumMine shown: "); }, 5));
  Settle(0.3);
  ASSERT_TRUE(Tap(Canvas("Wnd_EnterTriniumMine/Btn_Random_Enter")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":200100"); }, 10));
  EXPECT_TRUE(HasLine("send", "\"channelId\":0"));
  EXPECT_EQ(PlayerInfo::PortalId, 2001020);

  // The war map: its banner, the raid's countdown and the stat button.
  ASSERT_TRUE(StepUntil([] { return IsActive("UI_TriniumRaidNotice"); }, 40));
  ASSERT_TRUE(StepUntil(
      [] {
        return Global::mapInfo && Global::mapInfo->id == 200100 && Canvas("Chatting/TW_StatBtn") != nullptr &&
               Canvas("Trinium_Accrue/RaidTime_Text") &&
               Canvas("Trinium_Accrue/RaidTime_Text")->activeInHierarchy();
      },
      20));
  EXPECT_TRUE(Global::TriniumMineState);
  EXPECT_EQ(TextAt("Trinium_Accrue/RaidTime_Text").size(), 8u) << TextAt("Trinium_Accrue/RaidTime_Text");
  ASSERT_TRUE(StepUntil([] { return Npc("n-keeper") != nullptr; }, 10));

  // A hit on the keeper comes back to every player there and is drawn in layers.
  ClientSocket::GetInstance()->ReqSkill(PlayerInfo::keyId, "n-keeper", 1101, true);
  ASSERT_TRUE(StepUntil([] { return TextAt("Trinium_Accrue/Keeper_HP/HP_Remain_Text") == "2 x"; }, 10));
  EXPECT_TRUE(HasLine("hud", "Trinium_Accrue: "));

  ASSERT_TRUE(Tap(Canvas("Chatting/TW_StatBtn")));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_TWStat redrawn: "); }, 10));
  EXPECT_EQ(server->Count("twstate"), 1u);
  EXPECT_EQ(TextAt("Wnd_TWStat/Contents/Alliance_Stat/Alliances/Alliance_2/Value"), "1");
  EXPECT_EQ(TextAt("Wnd_TWStat/Contents/Adam_Raid_Stat/Adam_Raid_Graph/Alliance_2/Graph/Value"), "100%");
  EXPECT_EQ(TextAt("Wnd_TWStat/Contents/Adam_Raid_Stat/Adam_Raid_Graph/Alliance_1/Graph/Value"), "0%");
}

}  // namespace
