// The returning road over loopback: the stored guest signs in, the latest played character stands
// selected and dressed, and the start sends one zone move for it.
#include <gtest/gtest.h>

#include <string>

#include "core/player_info.h"
#include "launch/canvas_character_select.h"
#include "launch/sign_in.h"
#include "road_fixture.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

TEST_F(RoadTest, ARelaunchSelectsTheLatestPlayedCharacterAndStartsIt) {
  StoreGuest("guest-0077");
  AgreedBefore();
  Json mina = standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0);
  mina["lastConnect"] = "2024-01-01 10:00:00";
  Json luna = standin::DemoWorld::NewCharacter("Luna", 3, 1, 6, 5, 10924528, 0);
  luna["lastConnect"] = "2024-05-01 10:00:00";
  luna["zone"] = 102000;
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0077", mina);
    w.demo.AddCharacter("guest-0077", luna);
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  ASSERT_TRUE(StepUntil([] { return Active("SelectCharModel_Mirror") != nullptr; }));
  auto* select = Active("Intro_SelectCharacter")->GetComponent<Canvas_CharacterSelect>();
  EXPECT_EQ(select->m_SelectCharNo, 1);
  EXPECT_TRUE(HasLine("window", "Intro_SelectCharacter shown: "));

  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  Settle(0.1);
  Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame"));
  ASSERT_TRUE(StepUntil([&] { return server->Count("save") >= 1; }, 5));
  EXPECT_EQ(LastReceived("save")["data"],
            Json({{"type", "MoveZone"}, {"nextzone", 102000}, {"channelId", 0}}));
  EXPECT_EQ(PlayerInfo::LastCharIndex, 1);
  Settle(2);
  EXPECT_EQ(server->Count("save"), 1);
}

}  // namespace
