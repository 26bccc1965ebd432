// Monsters and villagers over loopback: after zone entry the village's NPCs appear around the
// player; a wolf killed by the player's skills dies, sends its soul balls, goes, and after its
// respawn time appears again.
#include <gtest/gtest.h>

#include <string>

#include "core/player_info.h"
#include "engine/object.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;

class NpcRoadTest : public RoadTest {
 protected:
  static constexpr const char* kVillage[] = {"n-elder",  "n-merchant", "n-smith",  "n-gate",
                                             "m-wolf-1", "m-wolf-2",   "m-wolf-3", "o-crate-1"};

  // Guest sign-in and the start button, until every villager has appeared: they appear as their
  // models load, in no fixed order.
  void EnterVillage() {
    SignInAndStart("guest-0091", standin::DemoWorld::NewCharacter("Kai", 1, 1, 1, 1, 0, 0));
    if (HasFatalFailure()) return;
    StepUntil(
        [] {
          for (const char* key : kVillage)
            if (NpcLines(key, " appears") < 1) return false;
          return true;
        },
        30);
  }
};

TEST_F(NpcRoadTest, TheVillageAppearsAfterZoneEntryAndAKilledWolfComesBack) {
  EnterVillage();
  if (HasFatalFailure()) return;
  for (const char* key : kVillage) EXPECT_EQ(NpcLines(key, " appears"), 1) << key;
  EXPECT_LT(IndexOf("recv {\"type\":\"initachievement\""), IndexOf(" npc n-elder "));

  NPC_Manager* npcs = NPC_Manager::Instance();
  ASSERT_NE(npcs, nullptr);
  ASSERT_NE(npcs->AZ_GetNPCGameObjectFromKeyID("m-wolf-1"), nullptr);
  for (int i = 0; i < 3; ++i)
    ClientSocket::GetInstance()->ReqSkill(PlayerInfo::keyId, "m-wolf-1", 1101, i == 0);
  ASSERT_TRUE(StepUntil([] { return NpcLines("m-wolf-1", " dies") == 1; }, 5));
  EXPECT_EQ(npcs->AZ_GetNPCGameObjectFromKeyID("m-wolf-1"), nullptr) << "the dead are not found";
  EXPECT_TRUE(StepUntil([] { return qv::Object::Find("SoulBall") != nullptr; }, 4))
      << "the kill's soul balls";
  EXPECT_TRUE(HasLine("recv", "\"type\":\"expinfo\""));
  ASSERT_TRUE(StepUntil([] { return NpcLines("m-wolf-1", " gone") == 1; }, 5));
  ASSERT_TRUE(StepUntil([] { return NpcLines("m-wolf-1", " appears") == 2; }, 12));
  EXPECT_TRUE(HasLine("recv",
                      "\"keyId\":\"m-wolf-1\",\"id\":200001,\"type\":\"Monster\",\"alliance\":0,"
                      "\"curHP\":300,\"regen\":true"));
  EXPECT_NE(npcs->AZ_GetNPCGameObjectFromKeyID("m-wolf-1"), nullptr);
}

}  // namespace
