// NPC movement and states: the action dispatcher, paths, knock-back slides, airborne arcs,
// turning, leaning with the slope and the freeze of death.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "engine/anim/animator.h"
#include "world/npc_fixture.h"

namespace {

using namespace npc_test;

class NpcMovementTest : public NpcScene {
 protected:
  // A wolf standing at `at`, started (its first frame ran).
  NPC_Object* Wolf(Vec3 at = {}, int id = kWolf, const std::string& key = "w") {
    NPC_Object* npc = Appear(key, id, at);
    Step(2);
    return npc;
  }
  static float Yaw(const NPC_Object* npc) {
    const Vec3 f = npc->m_YawRotation * Vec3::Forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
};

TEST_F(NpcMovementTest, TheDispatcherActsOnEveryState) {
  Player({0, 0, 30});
  struct Case {
    const char* state;
    std::optional<bool> aggressive;  // nullopt: untouched (starts true here)
    bool path;
    bool slide;
    bool memorised;
  };
  const Case cases[] = {
      {"Move", false, true, false, false},
      {"Route", false, true, false, false},
      {"Trace", true, true, false, false},
      {"Reach", true, true, false, false},
      {"Follow", true, true, false, false},
      {"Pull", std::nullopt, true, false, false},
      {"Knuckback", std::nullopt, false, true, false},
      {"Attack", std::nullopt, true, false, true},
      {"Wait", std::nullopt, false, false, false},
      {"Realize", true, false, false, false},
      {"Stun", std::nullopt, true, false, false},
      {"Dance", std::nullopt, true, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    NPC_Object* npc = Wolf({-20, 0, 0}, kWolf, "w" + std::to_string(++n));
    ASSERT_NE(npc, nullptr);
    npc->animator()->SetBool("Aggressive", true);
    npc->AZ_OnAction(Packet(c.state, {-20, 0, 10}, 4, 0, "c1"));
    EXPECT_EQ(npc->m_State, c.state);
    EXPECT_EQ(npc->animator()->GetBool("Aggressive"), c.aggressive.value_or(true));
    EXPECT_EQ(!npc->m_movePath.empty(), c.path);
    EXPECT_EQ(npc->m_IsKnuckback, c.slide);
    EXPECT_EQ(npc->m_IsMemoryNpcAction, c.memorised);
    if (std::string(c.state) == "Realize") {
      EXPECT_EQ(npc->m_targetUser.get(), Global::MainCharObject.get());
    }
    if (std::string(c.state) == "Attack") {
      EXPECT_FLOAT_EQ(npc->m_MoveSpeed, 4 * 1.5f);
    }
  }
}

TEST_F(NpcMovementTest, APullIsTheStraightLineToItsTargetWithoutTheArea) {
  NPC_Object* npc = Wolf({0, 0, 0});
  // A walk asks the area: an end off the area leaves no path, and the NPC stays.
  npc->AZ_OnAction(Packet("Move", {0, 0, 200}, 10));
  EXPECT_TRUE(npc->m_movePath.empty());
  npc->AZ_OnAction(Packet("Pull", {0, 5, 90}, 10));
  ASSERT_EQ(npc->m_movePath.size(), 2u);
  EXPECT_EQ(npc->m_movePath[0].z, 0);
  EXPECT_EQ(npc->m_movePath[1].y, 5);
  EXPECT_EQ(npc->m_movePath[1].z, 90);
  npc->AZ_OnAction(Packet("Pull", {7, 0, 0}, 10));
  ASSERT_EQ(npc->m_movePath.size(), 2u);
  StepGame(2);
  EXPECT_NEAR(npc->object()->position().x, 7, 1e-3);
  EXPECT_TRUE(npc->m_movePath.empty());
}

TEST_F(NpcMovementTest, AKnockBackInProgressOnlyTriggersAndOneEndingAtItsStartEndsAtOnce) {
  NPC_Object* npc = Wolf({0, 0, 0});
  npc->AZ_Setknuckback({0, 0, 6}, 2, 0, 0, 0);
  Step();
  EXPECT_EQ(npc->animator()->GetCurrentState().name, "KnuckBack");
  npc->AZ_Setknuckback({9, 0, 0}, 50, 0, 0, 0);
  EXPECT_TRUE(npc->animator()->IsTriggerSet("KNUCKBACK"));
  EXPECT_EQ(npc->m_KnuckbackPos.z, 6);
  EXPECT_EQ(npc->m_KnuckbackSpeed, 2);
  StepGame(5);
  EXPECT_FALSE(npc->m_IsKnuckback);
  EXPECT_NEAR(npc->object()->position().z, 6, 1e-4);

  const Vec3 here = npc->object()->position();
  npc->AZ_Setknuckback(here, 5, 0, 0, 0);
  Step();
  EXPECT_FALSE(npc->m_IsKnuckback);
  EXPECT_EQ(npc->object()->position().z, here.z);
}

TEST_F(NpcMovementTest, AnArcOfScaleTwoPeaksAtAQuarterSecondAndLandsAtTwice) {
  NPC_Object* npc = Wolf({0, 0, 0});
  npc->AZ_Setknuckback(npc->object()->position(), 5, 0, 0, 2);
  constexpr float kTick = 0.03125f;  // 0.3125 s in ten frames
  world->StepFrames(10, kTick);
  EXPECT_NEAR(npc->object()->position().y, 1.5625f, 1e-4);
  EXPECT_TRUE(npc->m_IsAirborne);
  npc->AZ_Setknuckback(npc->object()->position(), 5, 0, 0, 9);  // not restarted
  EXPECT_EQ(npc->m_AirborneValue, 2);
  world->StepFrames(10, kTick);
  EXPECT_NEAR(npc->object()->position().y, 0, 1e-4);
}

TEST_F(NpcMovementTest, ALongFramePassesSeveralCornersAndTheLastEndsTheWalk) {
  NPC_Object* npc = Wolf({0, 0, 0});
  npc->m_movePath = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 2}, {1, 0, 20}};
  npc->m_cornerIndex = 0;
  npc->m_MoveSpeed = 10;
  world->Step(0.35f);  // 3.5 units: four corners and half a unit toward the last
  EXPECT_EQ(npc->m_cornerIndex, 4);
  EXPECT_NEAR(npc->object()->position().z, 2.5f, 1e-3);
  world->Step(2);
  EXPECT_TRUE(npc->m_movePath.empty());
  EXPECT_EQ(npc->m_MoveSpeed, 0);
  EXPECT_NEAR(npc->object()->position().z, 20, 1e-3);
}

TEST_F(NpcMovementTest, AMemorisedAttackRunsAtTheEndOfALaterPath) {
  NPC_Object* npc = Wolf({0, 0, 0});
  npc->AZ_OnAction(Packet("Attack", {0, 0, 30}, 4, 0, ""));
  ASSERT_TRUE(npc->m_IsMemoryNpcAction);
  npc->AZ_OnAction(Packet("Move", {5, 0, 0}, 8));
  StepUntil([&] { return !npc->m_IsMemoryNpcAction; }, 5);
  EXPECT_NEAR(npc->object()->position().x, 5, 1e-3);
  EXPECT_EQ(npc->m_nowSkillNo, 0);
  Step();
  EXPECT_EQ(npc->animator()->GetCurrentState().name, "ATK1");
}

TEST_F(NpcMovementTest, TurningRatesTheBandAndTheFacingOfATarget) {
  struct Case {
    const char* name;
    bool target;
    float targetAngle;  // of the target seen from the NPC, from the facing vector, degrees
    float wanted;       // yaw after a long turn
    float afterTenth;   // yaw after 0.1 s
  };
  // The facing vector points along +x (yaw 90); the NPC starts at yaw 0.
  const Case cases[] = {
      {"no target: 180 a second", false, 0, 90, 18},
      {"target at 60 degrees: along the facing vector", true, 60, 90, 72},
      {"target at 85 degrees: faces it", true, 85, 175, 72},
      {"target at 100 degrees: along the facing vector", true, 100, 90, 72},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NPC_Object* npc = Wolf({0, 0, -30.0f + 12.0f * static_cast<float>(n)}, kHover, "t" + std::to_string(n));
    ++n;
    const Vec3 at = npc->object()->position();
    Object* target = nullptr;
    if (c.target) {
      // v = NPC − target makes `targetAngle` with the facing vector (+x).
      const float rad = c.targetAngle / 57.29578f;
      target = Object::Create("Dummy");
      target->SetPosition(at - Vec3{std::cos(rad), 0, -std::sin(rad)} * 5);
      npc->m_targetUser = target;
    }
    npc->m_TargetVector = {1, 0, 0};
    world->Step(0.1f);
    EXPECT_NEAR(Yaw(npc), c.afterTenth, 0.05);
    EXPECT_EQ(npc->m_RotateAniSpeed, npc->m_NPCInfo->speedrun);
    world->StepFrames(60, 0.05f);
    const float wanted = c.wanted > 180 ? c.wanted - 360 : c.wanted;
    EXPECT_NEAR(Yaw(npc), wanted, 3.6);
    if (target) Object::Destroy(target);
  }
}

TEST_F(NpcMovementTest, WithinTheBandAStandingNpcSlowsItsStepAndAWalkerDropsIt) {
  NPC_Object* npc = Wolf({0, 0, 0}, kHover);
  npc->m_TargetVector = qv::Quat::AngleAxis(3, Vec3::Up()) * Vec3::Forward();
  npc->m_RotateAniSpeed = 4;
  world->Step(0.1f);
  EXPECT_NEAR(Yaw(npc), 0, 1e-3);  // 3 degrees: no turn
  EXPECT_NEAR(npc->m_RotateAniSpeed, 2, 1e-4);
  EXPECT_NEAR(npc->animator()->GetFloat("SPEED"), 2, 1e-4);
  npc->m_MoveSpeed = 1;
  npc->m_movePath.clear();
  world->Step(0.1f);
  EXPECT_EQ(npc->m_RotateAniSpeed, 0);
}

// The turn starts exactly at the band's 3.5 degrees, on either side of it and far beyond.
TEST_F(NpcMovementTest, AFacingTurnsExactlyWhenItLiesBeyondTheTurnBand) {
  int n = 0;
  for (const float degrees : {3.3f, 3.45f, 3.55f, 3.7f, 4.5f, 10.0f, 90.0f}) {
    SCOPED_TRACE(degrees);
    NPC_Object* npc = Wolf({0, 0, -30.0f + 8.0f * static_cast<float>(n)}, kHover, "b" + std::to_string(n));
    ++n;
    npc->m_TargetVector = qv::Quat::AngleAxis(degrees, Vec3::Up()) * Vec3::Forward();
    world->Step(0.01f);
    EXPECT_EQ(std::fabs(Yaw(npc)) > 1e-3f, degrees >= 3.5f) << "yaw " << Yaw(npc);
  }
}

// Under random facings and yaws, set between frames or left as they are (the turn's kept answers
// serve then), a frame turns the NPC exactly when the angle between its yaw and the facing of its
// vector reaches the band, as Quat::Angle gives it.
TEST_F(NpcMovementTest, TheTurnFollowsTheAngleToTheBandUnderRandomFacingsAndYaws) {
  NPC_Object* npc = Wolf({0, 0, 0}, kHover);
  std::mt19937 random(40);
  std::uniform_real_distribution<float> degrees(-8, 8);
  int turned = 0, held = 0;
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const unsigned what = random() % 4;
    if (what == 0 || what == 3)
      npc->m_TargetVector =
          qv::Quat::AngleAxis(degrees(random), Vec3::Up()) * Vec3{0, 0, 1 + degrees(random)};
    if (what == 1 || what == 3) npc->m_YawRotation = qv::Quat::AngleAxis(degrees(random), Vec3::Up());
    const qv::Quat yaw = npc->m_YawRotation;
    const bool beyond = qv::Quat::Angle(qv::Quat::LookRotation(npc->m_TargetVector), yaw) >= 3.5f;
    world->Step(0.001f);
    const bool moved = !(npc->m_YawRotation == yaw);
    EXPECT_EQ(moved, beyond);
    (moved ? turned : held) += 1;
  }
  EXPECT_GT(turned, 50);
  EXPECT_GT(held, 50);
}

TEST_F(NpcMovementTest, LeaningProbesTheSlopeAndFollowsItAtFiftyDegreesASecond) {
  NPC_Object* npc = Wolf({80, 10, 0});                       // on the ramp: 0.5 up per unit toward +x
  npc->m_YawRotation = qv::Quat::AngleAxis(90, Vec3::Up());  // facing +x, up the ramp
  npc->m_TargetVector = {1, 0, 0};
  // Standing along z it leant sideways; unmeasured again, the first values are taken as they are.
  EXPECT_NEAR(npc->m_ObjectRoll, std::atan2(-1.0f, std::sqrt(5.0f)) * 57.29578f, 0.05);
  npc->m_ObjectPitch = npc->m_ObjectRoll = NPC_Object::kUnmeasured;
  world->Step(1.0f / 60);
  ASSERT_NEAR(npc->object()->position().y, 10, 1e-3);
  // Front and back probes one unit up and down the ramp.
  const float expected = std::atan2(-1.0f, std::sqrt(5.0f)) * 57.29578f;
  EXPECT_NEAR(npc->m_ObjectPitch, expected, 0.05);
  EXPECT_NEAR(npc->m_ObjectRoll, 0, 0.05);
  npc->object()->SetPosition({0, 0, 0});
  world->Step(0.1f);
  EXPECT_NEAR(npc->m_ObjectPitch, expected + 5, 0.05);
}

// A wolf standing still keeps its last probes of the slope; each case changes one thing the probes
// depend on (or nothing) and checks the lean eases toward what the ground under it now says.
TEST_F(NpcMovementTest, AStandingWolfLeansByItsKeptProbesUntilItTurnsOrTheGroundChanges) {
  const float ramp = std::atan2(-1.0f, std::sqrt(5.0f)) * 57.29578f;  // one unit up a 0.5 slope
  enum class Change { Nothing, Ground, Turn };
  const struct {
    const char* name;
    Change change;
    float seconds;
    float pitch;
    float roll;
  } cases[] = {
      {"nothing: still easing toward the ramp", Change::Nothing, 0.1f, -5, 0},
      {"the ground flattened under it", Change::Ground, 0.1f, ramp + 5, 0},
      {"turned across the ramp", Change::Turn, 1.0f / 60, ramp + 50.0f / 60, -50.0f / 60},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Object* ground = Object::Find("Ground");
    ASSERT_TRUE(ground->GetComponent<qv::WalkableArea>()->SetPolygons(
        {{{{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}}, 0},
         {{{60, 0, -60}, {100, 20, -60}, {100, 20, 60}, {60, 0, 60}}, 0}}));
    NPC_Object* npc = Wolf({80, 10, 0}, kWolf, "lean" + std::to_string(++n));
    npc->m_YawRotation = qv::Quat::AngleAxis(90, Vec3::Up());  // up the ramp
    npc->m_TargetVector = {1, 0, 0};
    npc->m_ObjectPitch = npc->m_ObjectRoll = NPC_Object::kUnmeasured;
    world->Step(1.0f / 60);
    ASSERT_NEAR(npc->m_ObjectPitch, ramp, 0.05);
    world->StepFrames(5, 1.0f / 60);
    ASSERT_NEAR(npc->m_ObjectPitch, ramp, 0.05);
    switch (c.change) {
      case Change::Nothing:
        npc->m_ObjectPitch = 0;
        break;
      case Change::Ground:
        ASSERT_TRUE(ground->GetComponent<qv::WalkableArea>()->SetPolygons(
            {{{{-100, 10, -60}, {100, 10, -60}, {100, 10, 60}, {-100, 10, 60}}, 0}}));
        break;
      case Change::Turn:
        npc->m_YawRotation = qv::Quat::Identity();  // along z, the ramp rising to its right
        npc->m_TargetVector = {0, 0, 1};
        break;
    }
    world->Step(c.seconds);
    EXPECT_NEAR(npc->m_ObjectPitch, c.pitch, 0.05);
    EXPECT_NEAR(npc->m_ObjectRoll, c.roll, 0.05);
    Object::Destroy(npc->object());
    world->Step(1.0f / 60);
  }
}

// The leaning rotation is composed again only when yaw, pitch or roll changed: over seeded frames
// of standing, turning, eased and overridden leans and turns from outside, a wolf and a root model
// on the ramp and a wolf on flat ground (whose lean stays nought as it turns) take exactly the
// rotation composed afresh.
TEST_F(NpcMovementTest, TheLeaningRotationIsTheOneComposedAfreshUnderSeededFrames) {
  NPC_Object* wolf = Wolf({80, 10, 0}, kWolf, "w");
  NPC_Object* golem = Wolf({80, 10, 6}, kGolem, "g");
  NPC_Object* flat = Wolf({0, 0, 20}, kWolf, "f");
  std::mt19937 rng(1230);
  const auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const auto composed = [](const NPC_Object* npc, bool root) {
    qv::Quat q = npc->m_YawRotation * qv::Quat::AngleAxis(npc->m_ObjectPitch, Vec3::Right()) *
                 qv::Quat::AngleAxis(npc->m_ObjectRoll, -Vec3::Forward());
    if (root) q = q * qv::Quat::AngleAxis(180, Vec3::Up());
    return npc->object()->WorldRotationFor(q);
  };
  int turned = 0;
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (NPC_Object* npc : {wolf, golem, flat}) {
      switch (rng() % 8) {
        case 0:
          npc->m_YawRotation = qv::Quat::AngleAxis(pick(-180, 180), Vec3::Up());
          break;
        case 1:
          npc->m_TargetVector = {pick(-1, 1), 0, pick(-1, 1)};
          break;
        case 2:
          npc->m_ObjectPitch = pick(-20, 20);
          break;
        case 3:
          npc->object()->SetRotation(qv::Quat::Euler({pick(-30, 30), pick(-180, 180), 0}));
          break;
        default:  // stands
          break;
      }
    }
    const qv::Quat before = wolf->object()->rotation();
    Step();
    ASSERT_TRUE(qv::SameBits(wolf->object()->rotation(), composed(wolf, false)));
    ASSERT_TRUE(qv::SameBits(golem->object()->rotation(), composed(golem, true)));
    ASSERT_TRUE(qv::SameBits(flat->object()->rotation(), composed(flat, false)));
    turned += qv::SameBits(before, wolf->object()->rotation()) ? 0 : 1;
  }
  EXPECT_GT(turned, 100);
}

TEST_F(NpcMovementTest, ARootModelGetsAHalfTurnBesideItsYaw) {
  NPC_Object* golem = Wolf({0, 0, 0}, kGolem, "g");
  EXPECT_NEAR(qv::Quat::Angle(golem->m_YawRotation, qv::Quat::Identity()), 0, 1e-3);
  EXPECT_NEAR(golem->object()->forward().z, -1, 1e-4);
}

TEST_F(NpcMovementTest, DeathFreezesActionsStatesPathsAndTurning) {
  NPC_Object* npc = Wolf({0, 0, 0});
  npc->AZ_OnAction(Packet("Move", {0, 0, 20}, 4));
  npc->AZ_OnState("Die", "other", 0);
  EXPECT_EQ(npc->m_State, "Die");
  const Vec3 at = npc->object()->position();
  npc->m_TargetVector = {1, 0, 0};
  npc->AZ_OnAction(Packet("Move", {10, 0, 0}, 4));
  npc->AZ_OnState("Wait", "", 0);
  EXPECT_EQ(npc->m_State, "Die");
  StepGame(1);
  EXPECT_EQ(npc->object()->position().z, at.z);
  EXPECT_NEAR(Yaw(npc), 0, 1e-3);
}

}  // namespace
