// The vehicle over loopback, through the real client and the stand-in: the hover bike worn from the
// kit's costumes, its button pressed twice in one frame mounts with one item use and dismounts with
// one "ride"; a mechanic card's button pressed twice uses the card once; and automatic combat, with
// a wolf 45 away, rides out with one item use per trip and walks only once mounted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/controls.h"
#include "road_fixture.h"
#include "standin/item_answers.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

constexpr int kVehicleSlot = 11;
constexpr int kBike = 205000010;      // the kit's hover bike key
constexpr int kTankCard = 209000020;  // a mechanic card of sub-type "Tank"

class VehicleRoadTest : public RoadTest {
 protected:
  void Enter(const std::string& guest) {
    SignInAndStart(guest, standin::DemoWorld::NewCharacter("Rider", 1, 1, 1, 1, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NpcLines("m-wolf-3", " appears") == 1 && Canvas("MainMenu"); }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }
  // The kit's bike worn, as the costume window's equip sends it.
  void WearBike() {
    std::string key;
    for (const MyItemInfoPtr& c : PlayerInfo::CostumeInven)
      if (c && c->ID == kBike) key = c->keyId;
    ASSERT_FALSE(key.empty()) << "the kit's bike";
    ClientSocket::GetInstance()->ReqItemMove(key, "costumeInven", "vehicle");
    ASSERT_TRUE(StepUntil([] { return PlayerInfo::Equipments[kVehicleSlot] != nullptr; }, 5));
    Settle(0.3);
  }
  static Character_Object* Me() {
    qv::Object* me = Global::MainCharObject.get();
    return me ? me->GetComponent<Character_Object>() : nullptr;
  }
  // Two presses between two frames, as two fingers' taps landing in one frame.
  static void PressTwice(const std::string& path) {
    qv::Input::TapNow(path);
    qv::Input::TapNow(path);
  }
};

TEST_F(VehicleRoadTest, TheVehicleAndMechanicButtonsActOnceUntilTheirAnswers) {
  Enter("guest-3601");
  if (HasFatalFailure()) return;
  WearBike();
  if (HasFatalFailure()) return;
  Character_Object* me = Me();
  ASSERT_NE(me, nullptr);

  // Mounting: the sequence waits, then uses the bike once; the "ride" push mounts it.
  PressTwice("Canvas_InGame/MainMenu/Btn_Quick_Vehicle");
  const double pressed = qv::Time::time();
  ASSERT_TRUE(StepUntil([&] { return qv::Time::time() >= pressed + 0.2; }, 5));
  PressTwice("Canvas_InGame/MainMenu/Btn_Quick_Vehicle");  // during the sequence: nothing more
  ASSERT_TRUE(StepUntil([&] { return me->IsVehicleForm(); }, 5)) << "the ride push mounts the bike";
  Settle(0.5);
  EXPECT_EQ(server->Count("itemuse"), 1u);
  EXPECT_EQ(server->Count("ride"), 0u);

  // Dismounting: one "ride" for two presses; its answer takes the bike away.
  PressTwice("Canvas_InGame/MainMenu/Btn_Quick_Vehicle");
  ASSERT_TRUE(StepUntil([&] { return !me->IsVehicleForm(); }, 5));
  Settle(0.5);
  EXPECT_EQ(server->Count("ride"), 1u);
  EXPECT_EQ(server->Count("itemuse"), 1u);

  // A tank card arrives; its button uses it once for two presses.
  const int session = server->lastSession();
  const auto push =
      server->Inspect([&](standin::World& w) { return standin::GiveItem(*w.items, session, kTankCard, 2); });
  ASSERT_TRUE(push.has_value());
  server->Push("itemadd", *push, server->lastSession());
  ASSERT_TRUE(StepUntil(
      [] {
        qv::Object* tank = Canvas("MechanicInfo/Btn_Quick_Tank");
        auto* b = tank ? tank->GetComponent<qv::Button>() : nullptr;
        return b && b->IsPressable(true);
      },
      5))
      << "the card enables its button";
  PressTwice("Canvas_InGame/MechanicInfo/Btn_Quick_Tank");
  ASSERT_TRUE(server->WaitForCount("itemuse", 2, 5));
  Settle(1);
  EXPECT_EQ(server->Count("itemuse"), 2u) << "one use of the card";
}

TEST_F(VehicleRoadTest, AutomaticCombatRidesOutOncePerTripAndWalksOnlyAfterTheMount) {
  Enter("guest-3602");
  if (HasFatalFailure()) return;
  WearBike();
  if (HasFatalFailure()) return;
  Character_Object* me = Me();
  ASSERT_NE(me, nullptr);
  auto* autoCombat = me->object()->GetComponent<Character_AutoCombat>();
  ASSERT_NE(autoCombat, nullptr);
  // 45 away from the nearest wolf, on the walkable ground, on the line from it to the character.
  qv::Object* wolf = Npc("m-wolf-1");
  ASSERT_NE(wolf, nullptr);
  const qv::Vec3 from = wolf->position();
  qv::Vec3 away = me->object()->position() - from;
  away.y = 0;
  if (away.Length() < 1e-3f) away = {1, 0, 0};
  qv::NavMeshHit hit;
  ASSERT_TRUE(
      qv::NavMesh::SamplePosition(from + away.Normalized() * 45.0f, &hit, 10, qv::NavMesh::kAllAreas));
  ASSERT_TRUE(me->m_NavMeshAgent.get());
  me->m_NavMeshAgent->Warp(hit.position);
  Settle(0.5);
  const float distance = qv::Vec3::Distance(hit.position, from);
  ASSERT_GE(distance, Character_AutoCombat::kRideDistance + 1) << "far enough for the bike";

  const std::vector<std::string> errors = PlayScript("tap Canvas_InGame/Chatting/Auto\n", 5);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Until the bike is under the character: one item use, and no step of the walk before it.
  bool walkedBefore = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (!me->IsVehicleForm() && me->m_CurSpeed > 0) walkedBefore = true;
        return me->IsVehicleForm();
      },
      10))
      << "the trip mounts the bike";
  ASSERT_TRUE(StepUntil([&] { return autoCombat->m_AutoMove; }, 3)) << "the ride goes on riding";
  EXPECT_EQ(me->m_CharState, CharState::Idle) << "it rides out idle, not in combat";
  Settle(1);
  EXPECT_EQ(server->Count("itemuse"), 1u) << "one item use per trip";
  EXPECT_FALSE(walkedBefore) << "the walk waits for the mount";
}

}  // namespace
