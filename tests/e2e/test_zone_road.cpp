// The road into the world over loopback: the start button's "save" answered by the stand-in with
// its channel servers, the loading scene storing the record, the zone scene connecting to the
// chosen channel under the held fade, "initchar" and the four init pushes, and the joystick.
#include <gtest/gtest.h>

#include <string>

#include "character/character_manager.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "launch/sign_in.h"
#include "road_fixture.h"
#include "standin/other_players.h"
#include "standin/zone_answers.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

TEST_F(RoadTest, StartGameGoesThroughTheLoadingSceneIntoTheZone) {
  // The first channel is full: the second is chosen.
  server->Inspect([](standin::World& w) { standin::SetZoneUserCount(*w.zone, 1, 50); });
  SignInAndStart("guest-0077", standin::DemoWorld::NewCharacter("Luna", 3, 1, 6, 5, 0, 0));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([&] { return server->Count("initchar") >= 1; }, 20));
  EXPECT_EQ(PlayerInfo::MapID, 101000);
  EXPECT_EQ(PlayerInfo::ChannelID, 2);
  EXPECT_EQ(Global::port, server->channelPorts().at(1));
  EXPECT_EQ(server->Received("initchar").back().listener, 2);
  EXPECT_TRUE(IsActive("FX_FadeEffect")) << "the screen is held black";
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"initachievement\""); }, 10));

  const int loading = IndexOf("scene CutScene_Loading");
  const int zone = IndexOf("scene Zone_Dawnmere", loading);
  ASSERT_GE(loading, 0);
  ASSERT_GT(zone, loading);
  int at = IndexOf("recv {\"type\":\"initchar\",\"data\":{\"result\":true,\"keyId\":\"c", zone);
  ASSERT_GT(at, zone);
  for (const char* push : {"initskills", "initinventory", "initquest", "initachievement"}) {
    at = IndexOf(std::string("recv {\"type\":\"") + push + "\"", at);
    EXPECT_GT(at, 0) << push;
  }
  EXPECT_FALSE(IsActive("Wnd_Popup_Disconnect"));

  // The village's bot comes into view where the server puts him and walks as his "action" lines say.
  // His "appear" follows the init pushes, perhaps in a later read.
  ASSERT_TRUE(StepUntil(
      [&] { return IndexOf("recv {\"type\":\"appear\",\"data\":{\"keyId\":\"bot-1\"", at) > at; }, 5));
  auto bot = [] { return Character_Manager::FindCharacter(standin::kBotKey); };
  ASSERT_TRUE(StepUntil([&] { return bot() != nullptr; }, 10));
  const qv::Vec3 shown = bot()->object()->position();
  ASSERT_TRUE(StepUntil([&] { return bot() && bot()->object()->position() != shown; }, 5)) << "he walks";

  // The record the loading scene stored is the one the zone read back.
  auto record = PlayerInfo::FetchSettingsRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["UserID"], "guest-0077");

  // The joystick's swing reaches the character's control as a unit direction.
  qv::Input::SetJoystick({0, 1});
  Settle(0.1);
  ASSERT_TRUE(IsActive("Joypad")) << "the pad is shown";
  EXPECT_EQ(Global::InputMoveInfo, (qv::Vec3{0, 0, 1}));
  qv::Input::ReleaseJoystick();
  Settle(0.1);
  EXPECT_EQ(Global::InputMoveInfo, qv::Vec3{});
}

}  // namespace
