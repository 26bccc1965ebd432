// The fight over loopback, played by input scripts: on the field the basic attack's hit names only
// the monster in range and the stand-in answers with its damage, in the own shape and in every unit
// of the transform table; in the village automatic combat walks out to the monsters and kills the
// wolves, each death answered with its experience.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/nav/nav_agent.h"
#include "engine/object.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "road_fixture.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class CombatRoadTest : public RoadTest {
 protected:
  // Guest sign-in and the start button into the map, up to its third wolf. A warrior: the basic
  // attack reaches only what stands beside it.
  void Enter(int map) {
    Json c = standin::DemoWorld::NewCharacter("Kai", 1, 1, 1, 1, 0, 0);
    c["zone"] = map;
    SignInAndStart("guest-0102", std::move(c));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NpcLines("m-wolf-3", " appears") == 1; }, 30));
    ASSERT_EQ(PlayerInfo::MapID, map);
    Settle(1);
    CloseTheDaysBook();
  }

  static Character_Object* Me() {
    qv::Object* me = Global::MainCharObject.get();
    return me ? me->GetComponent<Character_Object>() : nullptr;
  }

  // The targets of the client's "skill" requests.
  std::set<std::string> SkillTargets() const {
    std::set<std::string> keys;
    for (const auto& line : server->Received("skill")) {
      const Json j = Json::parse(line.text, nullptr, false);
      if (j.is_object()) keys.insert(j["data"].value("targetId", std::string()));
    }
    return keys;
  }
};

TEST_F(CombatRoadTest, OnTheFieldTheBasicAttackNamesOnlyTheMonsterInRange) {
  Enter(102000);
  if (HasFatalFailure()) return;
  // The field's start is no safe zone: automatic play and the skills work from the first step.
  const qv::Vec3 start{12, 0, -40};
  for (qv::Object* root : qv::World::Current()->Roots()) {
    if (root->name() != "SafetyZone") continue;
    const qv::Vec3 d = root->position() - start;  // its box is 10 wide
    EXPECT_GT(std::hypot(d.x, d.z) - 5 * std::sqrt(2.0f), 40) << "a safe zone near the field's start";
  }
  // Beside the first wolf; the other two stand about 11 away.
  Character_Object* me = Me();
  ASSERT_NE(me, nullptr);
  ASSERT_TRUE(me->m_NavMeshAgent.get());
  me->m_NavMeshAgent->Warp({12, 0, -29.5f});
  Settle(0.5);
  EXPECT_FALSE(Global::SafeZone);
  const std::vector<std::string> errors = PlayScript(
      "tap Canvas_InGame/ActionBtn/Btn_BasicAttack\n"
      "wait 2\n",
      10);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(server->WaitForCount("skill", 1, 5));
  EXPECT_EQ(SkillTargets(), std::set<std::string>{"m-wolf-1"});
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"charattack\""); }, 5));
  EXPECT_TRUE(HasLine("recv", "\"target\":\"m-wolf-1\""));
}

// The unit model takes the character's model messages and plays its clip events as the body did: a
// unit's basic attack reaches its hit moment, and on the ground its hit reaches the server. Each unit
// strikes its own wolf of the field, which then dies so that it strikes no unit in its capsule.
TEST_F(CombatRoadTest, EveryUnitOfTheTransformTableStrikesWithTheBasicAttack) {
  Enter(102000);
  if (HasFatalFailure()) return;
  const char* wolves[] = {"m-wolf-1", "m-wolf-2", "m-wolf-3"};
  std::size_t units = 0;
  for (const TransformTableInfo& row : TableInfo::Transform()->TransformInfos) {
    if (row.type == "vehicle") continue;  // a ride keeps the dressed body
    SCOPED_TRACE(row.prefab);
    ASSERT_LT(units, std::size(wolves)) << "a wolf for every unit";
    const std::string wolf = wolves[units++];
    // As a quest step asks for its form.
    ASSERT_TRUE(ClientSocket::GetInstance()->ReqTransform(row.id));
    ASSERT_TRUE(StepUntil(
        [&] { return Me() && Me()->m_TransformID == row.id && !qv::Object::Find("MyTransformCapsule"); },
        30));
    qv::Object* target = Npc(wolf);
    ASSERT_NE(target, nullptr);
    Character_Object* me = Me();
    const qv::Vec3 beside = target->position() + qv::Vec3{0, 0, -1.5f};
    if (qv::NavMeshAgent* agent = me->m_NavMeshAgent.get()) {
      agent->Warp(beside);
    } else {  // a flying form keeps its height
      me->object()->SetPosition({beside.x, me->object()->position().y, beside.z});
    }
    Settle(0.5);
    const std::size_t before = server->Count("skill");
    ASSERT_TRUE(Tap(Canvas("ActionBtn/Btn_BasicAttack")));
    EXPECT_TRUE(StepUntil([me] { return me->m_SkillProcess == SkillProcess::AfterAttackPoint; }, 5))
        << "the attack's clip reaches its hit moment";
    if (row.flightheight <= 0) {
      ASSERT_TRUE(server->WaitForCount("skill", before + 1, 5));
      EXPECT_EQ(Json::parse(server->Received("skill").back().text)["data"].value("targetId", ""), wolf);
    }
    KillWolf(wolf);
  }
  EXPECT_EQ(units, 3u) << "the robot, the tank and the helicopter";
}

TEST_F(CombatRoadTest, InTheVillageAutomaticCombatKillsTheWolves) {
  Enter(101000);
  if (HasFatalFailure()) return;
  const std::vector<std::string> errors = PlayScript("tap Canvas_InGame/Chatting/Auto\nwait 0.5\n", 5);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(HasLine("auto", "auto combat on"));
  ASSERT_TRUE(StepUntil(
      [] {
        return NpcLines("m-wolf-1", " dies") + NpcLines("m-wolf-2", " dies") +
                   NpcLines("m-wolf-3", " dies") >=
               2;
      },
      60));
  EXPECT_TRUE(HasLine("recv", "\"type\":\"expinfo\""));
  // Only the village's monsters were struck: its wolves and the supply crate beside the way.
  for (const std::string& key : SkillTargets())
    EXPECT_TRUE(key.rfind("m-wolf-", 0) == 0 || key == "o-crate-1") << key;
}

}  // namespace
