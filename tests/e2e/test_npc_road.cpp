// Monsters and villagers over loopback: after zone entry the village's NPCs appear around the
// player; a wolf killed by the player's skills dies, sends its soul balls, goes, and after its
// respawn time appears again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// The input script's walk steers the stick as a finger does, the camera turning behind the
// character, to each villager in turn; each menu writes its lines as it opens beside the character
// and closes behind it, and "where" writes where each walk ended.
TEST_F(NpcRoadTest, WalktoStopsBesideEachVillagerWhoseMenuWritesItsLines) {
  EnterVillage();
  if (HasFatalFailure()) return;
  Settle(2);  // the zone's notices and the attendance book are no part of this
  const std::vector<std::string> errors =
      PlayScript("walkto 8 3\nwhere\nwait 0.3\nwalkto -3 6\nwhere\nwait 0.3\nwalkto 12 -5\nwhere\n", 60);
  EXPECT_TRUE(errors.empty()) << errors.front();
  const std::vector<std::string> places = Lines("where");
  ASSERT_EQ(places.size(), 3u);
  const float points[3][2] = {{8, 3}, {-3, 6}, {12, -5}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(places[i]);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(places[i].c_str(), "Kai at %f %f %f", &x, &y, &z), 3);
    EXPECT_LE(std::hypot(x - points[i][0], z - points[i][1]), 1.0f);
  }
  EXPECT_NE(places[0].find(", HP "), std::string::npos);
  EXPECT_NE(places[0].find(", Idle"), std::string::npos);
  // Each menu in turn: the merchant's, the Elder's, the smith's.
  std::vector<std::string> menus;
  for (const std::string& l : Lines("window"))
    if (l.rfind("NPC_PopupMenu ", 0) == 0) menus.push_back(l);
  EXPECT_EQ(menus, (std::vector<std::string>{
                       "NPC_PopupMenu shown: 상인 미라 | 대화 | 상점",
                       "NPC_PopupMenu hidden",
                       "NPC_PopupMenu shown: 촌장 에르윈 | 대화",
                       "NPC_PopupMenu hidden",
                       "NPC_PopupMenu shown: 대장장이 브론 | 대화 | 상점",
                   }));
}

}  // namespace
