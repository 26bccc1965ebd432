// What flies and what is shown: which shot stops at whom, the homing missile's wobble and its flight
// without a target, the bomb's arc and what it passes through, the ten-second end of everything that
// flies, and the effect objects' lifetimes, delayed trails, beams and flip-book textures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/skills/deliveries.h"
#include "character/skills/effect_objects.h"
#include "character/skills/projectiles.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/render/lines.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "skill_fixture.h"
#include "support/test_main.h"

namespace {

using skill_test::Arena;
using skill_test::CombatScene;
using skill_test::Json;

constexpr float kFrame = 1.0f / 60.0f;

// Returns null when nothing could be made, and the caller has to check. Position and rotation are
// set before the next world step, so the effect's first run already sees them.
qv::Object* Spawn(const std::string& path, qv::Vec3 at, qv::Quat rotation = {}) {
  qv::Object* o = qv::Assets::Instantiate(Global::LoadPrefab("character", path));
  if (o) {
    o->SetPosition(at);
    o->SetRotation(rotation);
  }
  return o;
}

// A body in the way: a box 2 wide and 4 high standing at `at`.
qv::Object* Body(qv::Object* o, qv::Vec3 at) {
  o->SetPosition(at);
  auto* box = o->AddComponent<qv::BoxCollider>();
  // The centre is 2 up and the box 4 high, so it stands on the ground from 0 to 4, and a shot at
  // height 1 meets it. It reaches 1 forward and back: a body at 10 has its near face at 9.
  box->SetCenter({0, 2, 0});
  box->SetSize({2, 4, 2});
  return o;
}

// Runs the world in frames of a sixtieth of a second, so what a test sees is exact only to about
// one frame.
void Advance(Arena& a, float seconds) {
  a.world.StepSeconds(seconds, kFrame);
}

// ---- Projectile ----

TEST(Projectiles,
     AShotStopsAtEnemiesButPassesItsShooterDoorsShopkeepersAndItsOwnSideOutsideTheFreeForAllMaps) {
  // Each row puts one thing at z 10 and a monster behind it at z 20. `stops` says which of the two
  // must take the hit, so passing through something is proved by a hit on the monster and not by
  // the absence of one.
  struct Case {
    const char* what;
    int map;
    const char* shooter;  // "MainCharacter", "OtherCharacter" (alliance 1) or "NPC"
    const char* inWay;    // the name of what stands 10 ahead
    int inWayAlliance;
    const char* npcType;  // of an "NPC" in the way
    bool door;
    bool stops;
  };
  // The rows depend on both the shooter and the map. A shopkeeper lets the local player's shots
  // through but stops another player's. Players of one side are passed on map 102000 and hit on
  // 500100, 500200 and 500300.
  const Case cases[] = {
      {"a monster", 102000, "MainCharacter", "NPC", 0, "Monster", false, true},
      {"a shopkeeper", 102000, "MainCharacter", "NPC", 0, "NPC", false, false},
      {"another player's shot through a shopkeeper", 102000, "OtherCharacter", "NPC", 0, "NPC", false, true},
      {"a player of the other side", 102000, "MainCharacter", "OtherCharacter", 2, nullptr, false, true},
      {"a player of the same side", 102000, "MainCharacter", "OtherCharacter", 1, nullptr, false, false},
      {"the same side in the duel", 500100, "MainCharacter", "OtherCharacter", 1, nullptr, false, true},
      {"the same side in the AI duel", 500200, "MainCharacter", "OtherCharacter", 1, nullptr, false, true},
      {"the same side in the brawl", 500300, "MainCharacter", "OtherCharacter", 1, nullptr, false, true},
      {"another player's shot at the local player of its side", 102000, "OtherCharacter", "MainCharacter", 1,
       nullptr, false, false},
      {"another player's shot at the local player of the other side", 102000, "OtherCharacter",
       "MainCharacter", 2, nullptr, false, true},
      {"a door", 102000, "MainCharacter", "Gate", 0, nullptr, true, false},
      {"a monster's shot at a monster", 102000, "NPC", "NPC", 0, "Monster", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round builds its own arena, so whatever the previous one left behind is cleared first.
    testsupport::FreshStart();
    Arena a;
    CombatScene::SetMap(c.map, "PVE");
    // Row 2 is the shopkeeper. Row 1, used for the monsters, the archer and the backstop, needs no
    // entry here.
    a.scene.AddNpcRow(2, "NPC", "Shop");
    a.scene.Template("FX_Shot", R"({"name": "FX_Shot", "components": [{"type": "Projectile", "speed": 20,
        "hitEffect": "FX_Burst"}]})");
    a.scene.Template("FX_Burst", R"({"name": "FX_Burst"})");
    ASSERT_TRUE(a.scene.Pack());
    // The local player's side is kept in PlayerInfo as well as on the character, so it is set for
    // every round.
    PlayerInfo::Alliance = 1;
    qv::Object* shooter = nullptr;
    if (c.shooter == std::string("NPC")) {
      shooter = a.scene.Npc("archer", 1, {0, 0, -30});
    } else {
      shooter =
          a.scene.Player(c.shooter, c.shooter == std::string("MainCharacter") ? "me" : "p2", {0, 0, -30}, 1)
              ->object();
    }
    qv::Object* inWay = nullptr;
    if (c.inWay == std::string("NPC")) {
      inWay = a.scene.Npc("in-way", c.npcType == std::string("Monster") ? 1 : 2, {});
    } else if (c.inWay == std::string("Gate")) {
      inWay = qv::Object::Create("Gate");
      inWay->SetTag("Door");
    } else {
      inWay =
          a.scene.Player(c.inWay, c.inWay == std::string("MainCharacter") ? "me" : "p3", {}, c.inWayAlliance)
              ->object();
      // When the local player is the one in the way, the side in PlayerInfo has to follow the row,
      // or the rule would be tested against the 1 set above.
      if (c.inWay == std::string("MainCharacter")) PlayerInfo::Alliance = c.inWayAlliance;
    }
    Body(inWay, {0, 0, 10});
    // A monster stops every kind of shooter in the table, including another monster, so each round
    // ends with exactly one hit.
    qv::Object* backstop = Body(a.scene.Npc("backstop", 1, {}), {0, 0, 20});
    qv::Object* shot = Spawn("FX_Shot", {0, 1, 0});
    ASSERT_NE(shot, nullptr);
    auto* flight = shot->GetComponent<Projectile>();
    flight->shooter = qv::Ref<qv::Object>(shooter);
    // The end point lies well behind the backstop, so the shot can't finish by arriving before it
    // has met both bodies.
    flight->target = {0, 1, 40};
    std::vector<qv::Object*> hits;
    flight->onHit = [&](qv::Object* hit) { hits.push_back(hit); };
    // The reference turns empty when the object is destroyed, which makes it the way to ask
    // whether the shot is gone. The plain pointer must not be used after that.
    const qv::Ref<qv::Object> ref(shot);
    // At speed 20 this covers 30 units, enough to reach the backstop at 20.
    Advance(a, 1.5f);
    EXPECT_FALSE(ref);
    ASSERT_EQ(hits.size(), 1u) << "it stops at the first thing that stops it";
    EXPECT_EQ(hits[0], c.stops ? inWay : backstop);
    const qv::Object* burst = qv::Object::Find("FX_Burst");
    ASSERT_NE(burst, nullptr);
    // The shot's sphere of 1 touches a body 1 deep.
    EXPECT_NEAR(burst->position().z, c.stops ? 8 : 18, 0.5f) << "its hit effect where it hit";
  }
}

TEST(Projectiles, AShotThatReachesItsTargetEndsWithoutAHit) {
  Arena a;
  a.scene.Template("FX_Shot", R"({"name": "FX_Shot", "components": [{"type": "Projectile", "speed": 20}]})");
  ASSERT_TRUE(a.scene.Pack());
  qv::Object* shot = Spawn("FX_Shot", {0, 1, 0});
  auto* flight = shot->GetComponent<Projectile>();
  flight->target = {0, 1, 10};
  bool hit = false;
  flight->onHit = [&](qv::Object*) { hit = true; };
  const qv::Ref<qv::Object> ref(shot);
  // The end point is 10 away at speed 20, so the flight takes half a second. After 0.45 s the shot
  // is near z 9 and still alive; 0.2 s later it has arrived and is gone, without onHit being
  // called.
  Advance(a, 0.45f);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(shot->position().z, 9, 0.4f);
  EXPECT_GT(shot->forward().z, 0.999f) << "it faces its target";
  Advance(a, 0.2f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(hit);
}

// ---- Homing ----

TEST(Homing, WobblesUpToFiveThatFadesAsItClosesInAndHitsTheTargetItFollows) {
  // The wobble is random, so the limits are checked for several fixed seeds. A failure can be
  // repeated with the seed in the trace.
  for (std::uint32_t seed : {3u, 11u, 99u}) {
    SCOPED_TRACE(seed);
    testsupport::FreshStart();
    // Seeded after the fresh start and before the missile exists, so the whole flight runs from
    // the chosen seed.
    qv::Random::Seed(seed);
    Arena a;
    // Packed with true here, as in the other tests that spawn an effect without defining a
    // template for it.
    ASSERT_TRUE(a.scene.Pack(true));
    qv::Object* target = qv::Object::Create("Target");
    target->SetPosition({0, 1, 30});
    qv::Object* shooter = qv::Object::Create("Shooter");
    qv::Object* missile = Spawn("Effects/Skill/FX_Ghost_Missile", {0, 1, 0});  // speed 12, flies along +z
    ASSERT_NE(missile, nullptr);
    auto* homing = missile->GetComponent<Homing>();
    homing->target = qv::Ref<qv::Object>(target);
    homing->shooter = qv::Ref<qv::Object>(shooter);
    std::vector<std::string> hits;
    homing->onHit = [&](qv::Object* hit) { hits.push_back(hit->name()); };
    const qv::Ref<qv::Object> ref(missile);
    float widest = 0;
    float lastWide = 0;
    double ended = 0;
    const double start = qv::Time::time();
    // Stepped frame by frame, because the widest offset has to be found along the way. The limit
    // of 5 s ends the loop if the missile never arrives.
    while (ref && qv::Time::time() < start + 5) {
      a.world.Step(kFrame);
      // Asked again right after the step: the missile may have hit during it, and its position
      // can't be read any more.
      if (!ref) {
        ended = qv::Time::time();
        break;
      }
      const qv::Vec3 p = missile->position();
      // The line to the target runs along z at height 1, so the offset is made of x and of y minus
      // 1.
      const float off = std::hypot(p.x, p.y - 1);  // from the line to the target
      widest = std::max(widest, off);
      // Only the last 2 units before the target count here, where the wobble must have shrunk
      // below 1.
      if (30 - p.z < 2) lastWide = std::max(lastWide, off);
    }
    EXPECT_FALSE(ref);
    EXPECT_GT(widest, 0.5f) << "it wobbles";
    // Both directions at their limit together give the root of 5 squared plus 2.5 squared, about
    // 5.59, which is 5 times the root of 1.25.
    EXPECT_LE(widest, 5 * std::sqrt(1.25f) + 0.01f) << "by at most 5 sideways and 2.5 up";
    EXPECT_LT(lastWide, 1.0f) << "and the wobble fades within the last stretch";
    // The target is 30 away and the hit comes at a distance of 1, so 29 units at speed 12 take
    // about 2.42 s. The wobble must not slow the approach.
    EXPECT_NEAR(ended - start, 29.0 / 12.0, 0.1) << "it flies at its speed until 1 short of the target";
    EXPECT_EQ(hits, std::vector<std::string>{"Target"});
    const qv::Object* burst = qv::Object::Find("FX_Skill_Hit");
    ASSERT_NE(burst, nullptr);
    // The burst is placed on the target itself, not where the missile was when it came within
    // reach.
    EXPECT_EQ(burst->position(), target->position());
  }
}

TEST(Homing, WithoutATargetOrAfterLosingItItFliesStraightOnForThreeSeconds) {
  struct Case {
    const char* what;
    float loseAt;  // seconds; < 0: no target from the start
  };
  // Both cases must end alike: the three seconds count from the moment there is no target, which
  // is the launch in the first case and the loss in the second.
  for (const Case& c : {Case{"no target", -1}, Case{"target gone after 1 s", 1}}) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    qv::Object* missile = Spawn("Effects/Skill/FX_Ghost_Missile", {0, 1, 0});
    auto* homing = missile->GetComponent<Homing>();
    qv::Object* target = nullptr;
    if (c.loseAt >= 0) {
      target = qv::Object::Create("Target");
      // In the one second before the target goes, the missile covers about 12 of these 100 units,
      // so it can't hit first.
      target->SetPosition({0, 1, 100});
      homing->target = qv::Ref<qv::Object>(target);
    }
    const qv::Ref<qv::Object> ref(missile);
    const float lost = std::max(c.loseAt, 0.0f);
    if (target) {
      Advance(a, lost);
      // Destroying the target empties the missile's reference to it, and that is how the missile
      // loses it.
      qv::Object::Destroy(target);
    }
    // The distance is measured from here, so a sideways offset gathered while it still followed
    // the target doesn't count.
    const qv::Vec3 from = missile->position();
    // 2.9 s at speed 12 is 34.8 units with the missile still alive. The 0.15 s added below takes
    // it past the three seconds.
    Advance(a, 2.9f);
    ASSERT_TRUE(ref);
    const qv::Vec3 moved = missile->position() - from;
    EXPECT_NEAR(moved.z, 12 * 2.9f, 0.5f) << "straight along its launch direction at its speed";
    EXPECT_NEAR(moved.x, 0, 1e-3);
    Advance(a, 0.15f);
    EXPECT_FALSE(ref);
  }
}

// ---- Parabola ----

TEST(Parabola, LandsTwentyAheadAfterTwoThirdsOfASecondPassingThroughTheLocalPlayerOnly) {
  struct Case {
    const char* inWay;  // what stands 10 along the way, where the bomb is 1.7 up
    float lands;        // the distance at which it bursts
  };
  // With nothing in the way, or only the local player, the bomb reaches the ground at 20. Anything
  // else at 10 stops it at its near face, at 9.
  for (const Case& c : {Case{"", 20}, Case{"MainCharacter", 20}, Case{"OtherCharacter", 9}, Case{"NPC", 9}}) {
    SCOPED_TRACE(c.inWay);
    testsupport::FreshStart();
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    // The bomb needs something to land on; without ground it would keep falling.
    qv::Object::Create("Ground")->AddComponent<qv::PlaneCollider>();
    qv::Object* bomb = Spawn("Effects/FX_Spector_Bomb_L", {});
    ASSERT_NE(bomb, nullptr);
    auto* arc = bomb->GetComponent<Parabola>();
    arc->m_ForwardSpeed = 30;
    // Rising at 10 and back on the ground after two thirds of a second, the bomb is pulled down by
    // 30 per second squared. Moving forward at 30 it covers 20 in that time, and halfway, after a
    // third of a second, it is at its top of about 1.7.
    arc->m_UpSpeed = 10;
    std::vector<double> landed;
    qv::Vec3 at;
    // This callback receives the bomb and not the thing it hit, unlike the one of Projectile: its
    // position is the landing place. It is read here because the bomb is gone by the time of the
    // checks.
    arc->onHit = [&](qv::Object* b) {
      landed.push_back(qv::Time::time());
      at = b->position();
    };
    const double start = qv::Time::time();
    a.world.Step(kFrame);  // its first run takes its heading
    const qv::Vec3 heading = arc->m_InitialForward;
    // The body is placed along the heading the bomb has taken, so the test doesn't depend on which
    // way the effect faces. That is also why the landing is measured as a distance from the start.
    if (*c.inWay) Body(qv::Object::Create(c.inWay), heading * 10);
    const qv::Ref<qv::Object> ref(bomb);
    Advance(a, 1);
    EXPECT_FALSE(ref);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_NEAR(std::hypot(at.x, at.z), c.lands, 1.0f);
    // The flight time is known only for a bomb that reaches the ground; one stopped on the way
    // bursts earlier.
    if (c.lands == 20) {
      EXPECT_NEAR(landed[0] - start, 2.0 / 3.0, 2 * kFrame);
    }
  }
}

// ---- The ten-second end ----

TEST(Flights, EverythingThatFliesOrDeliversEndsAfterTenSecondsAtTheLatest) {
  struct Case {
    const char* what;
    const char* components;  // of the template
  };
  // Each row takes away the usual end of a flight, mostly with a speed of 0, so that only the time
  // limit is left to end it.
  const Case cases[] = {
      {"a shot that never arrives", R"([{"type": "Projectile", "speed": 0}])"},
      {"a curving shot that never arrives", R"([{"type": "SpectorLauncher", "speed": 0}])"},
      {"a missile that never closes in", R"([{"type": "Homing", "speed": 0}])"},
      {"a bomb with no ground below", R"([{"type": "Parabola"}])"},
      {"a follower that never arrives", R"([{"type": "Following", "speed": 0, "target": [0, 0, 50]}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    a.scene.Template("FX_Flying",
                     std::string(R"({"name": "FX_Flying", "components": )") + c.components + "}");
    ASSERT_TRUE(a.scene.Pack());
    qv::Object* o = Spawn("FX_Flying", {0, 1, 0});
    ASSERT_NE(o, nullptr);
    // The end point is moved away from the start, or the shot might count as having arrived at
    // once.
    if (auto* p = o->GetComponent<Projectile>()) p->target = {0, 1, 50};
    // A missile without a target ends after three seconds, which would hide the ten-second limit,
    // so it gets one it can never reach.
    if (auto* h = o->GetComponent<Homing>()) {
      qv::Object* far = qv::Object::Create("Far");
      far->SetPosition({0, 1, 50});
      h->target = qv::Ref<qv::Object>(far);
    }
    const qv::Ref<qv::Object> ref(o);
    // Alive at 9.9 s and gone at 10.05 s: the two checks pin the end to a narrow window around ten
    // seconds.
    Advance(a, 9.9f);
    EXPECT_TRUE(ref);
    Advance(a, 0.15f);
    EXPECT_FALSE(ref);
  }
  // The deliveries of skills: a ball with a range it never uses up, a weapon that never rises.
  struct Delivery {
    const char* what;
    int skill;
    Json fields;
  };
  // The fields override those of the skill so that neither delivery can finish by itself: the ball
  // has a range of 1000, and the weapon has no speed to rise with.
  const Delivery deliveries[] = {
      {"a slow ball", 3101, {{"rangemax", 1000}, {"dashdistance", 1}, {"autorotation", 0}}},
      {"a weapon that never rises", 2101, {{"dashspeed", 0}, {"autorotation", 0}}},
  };
  for (const Delivery& d : deliveries) {
    SCOPED_TRACE(d.what);
    testsupport::FreshStart();
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    a.scene.AddShippedSkill(d.skill, d.fields);
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
    me->OnSkillStart(d.skill);
    // The delivery is made at the hit moment, so the skill has to be started and then brought to
    // that point before the object can be found by name.
    me->OnAttackPoint({});
    qv::Object* made = qv::Object::Find(d.skill == 3101 ? "DamageBall" : "ShootWeapon");
    ASSERT_NE(made, nullptr);
    // Taken straight after the object is made, so the ten seconds below are counted from its
    // creation.
    const qv::Ref<qv::Object> ref(made);
    Advance(a, 9.9f);
    EXPECT_TRUE(ref);
    Advance(a, 0.15f);
    EXPECT_FALSE(ref);
  }
}

// ---- Effect objects ----

TEST(EffectObjects, LifetimesEndByThemselvesExceptNegativeOnesAndTrailsShowOnceAfterTheirDelay) {
  struct Case {
    const char* what;
    const char* fields;
    bool animator;
    float endsAfter;  // < 0: never by itself
  };
  // A lifetime of 0 depends on what else the effect has: alone it ends almost at once, and with an
  // animator it stays. A negative one never ends by itself.
  const Case cases[] = {
      {"2.5 s", R"("lifeTime": 2.5)", false, 2.5f},
      {"negative", R"("lifeTime": -1)", false, -1},
      {"none without an animator", R"("lifeTime": 0)", false, 0},
      {"none with an animator", R"("lifeTime": 0)", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    // Starts with a comma, because it is appended behind the EffectObject entry of the component
    // list.
    const std::string animator = c.animator ? R"(, {"type": "Animator"})" : "";
    a.scene.Template(
        "FX_Life", std::string(R"({"name": "FX_Life", "components": [{"type": "EffectObject", )") + c.fields +
                       "}" + animator + "]}");
    ASSERT_TRUE(a.scene.Pack());
    // Held only through the reference, since the effect with lifetime 0 may be gone after a few
    // frames.
    const qv::Ref<qv::Object> ref(Spawn("FX_Life", {}));
    ASSERT_TRUE(ref);
    if (c.endsAfter < 0) {
      // Thirty seconds stand in for "never": long past the 2.5 s of the first row and the
      // ten-second limit of things that fly.
      Advance(a, 30);
      EXPECT_TRUE(ref);
      continue;
    }
    // The 2.5 s effect is seen alive at 2.48 s and gone at 2.52 s. With a lifetime of 0 there is
    // no moment before the end to look at, so only the second check applies.
    if (c.endsAfter > 0) {
      Advance(a, c.endsAfter - 0.02f);
      EXPECT_TRUE(ref);
    }
    Advance(a, 0.04f);
    EXPECT_FALSE(ref);
  }
}

TEST(EffectObjects, TrailsAreHiddenUntilTheirDelayHasPassed) {
  Arena a;
  a.scene.Template("FX_Trail", R"({"name": "FX_Trail", "components": [
      {"type": "EffectObject", "lifeTime": -1, "trailStartTime": 0.3}],
      "children": [{"name": "Streak", "components": [{"type": "TrailRenderer"}]},
                   {"name": "Streak2", "components": [{"type": "TrailRenderer"}]}]})");
  ASSERT_TRUE(a.scene.Pack());
  qv::Object* fx = Spawn("FX_Trail", {});
  a.world.Step(kFrame);
  // Asks for the disabled trails as well, since a hidden trail is exactly what has to be seen
  // here.
  auto shown = [&] {
    std::vector<bool> out;
    for (auto* t : fx->GetComponentsInChildren<qv::TrailRenderer>(true)) out.push_back(t->enabled());
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
  // With the first frame this makes about 0.27 s, still short of the delay of 0.3 s. The next 0.1
  // s goes past it, and both trails must then show together.
  Advance(a, 0.25f);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
  Advance(a, 0.1f);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true}));
  // Shown once: a trail hidden later by someone else stays hidden.
  fx->FindChild("Streak")->GetComponent<qv::TrailRenderer>()->SetEnabled(false);
  // If the effect switched its trails on in every frame after the delay, the first one would be
  // back by now.
  Advance(a, 0.5f);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
}

TEST(EffectObjects, ABeamDrawsToItsTargetAfterItsDelayNeverWithoutOneOrWithTrailsAndTakesItsEndsAlong) {
  struct Case {
    const char* what;
    bool target;
    bool trails;
    bool drawn;
  };
  // Trails take precedence over the beam: the last row has a target and still draws no line.
  const Case cases[] = {
      {"with a target", true, false, true},
      {"without a target", false, false, false},
      {"with a target and trails", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    a.scene.Template("FX_Spark", R"({"name": "FX_Spark"})");
    a.scene.Template("FX_Impact", R"({"name": "FX_Impact"})");
    const std::string trails =
        c.trails ? R"(, "children": [{"name": "Streak", "components": [{"type": "TrailRenderer"}]}])" : "";
    a.scene.Template("FX_Beam", R"({"name": "FX_Beam", "components": [{"type": "LineEffectObject",
        "lifeTime": 1, "trailStartTime": 0.2, "uvScale": 2, "startEft": ["FX_Spark"], "endEft": ["FX_Impact"]},
        {"type": "LineRenderer", "materials": [{"shader": "FX"}]}])" +
                                    trails + "}");
    ASSERT_TRUE(a.scene.Pack());
    qv::Object* beam = Spawn("FX_Beam", {0, 2, 0});
    qv::Object* target = qv::Object::Create("Target");
    target->SetPosition({0, 2, 10});
    // Set before the first step, so the target is already known when the delay runs out.
    if (c.target) beam->GetComponent<EffectObject>()->SetTarget(qv::Ref<qv::Object>(target));
    const qv::Ref<qv::Object> ref(beam);
    auto* line = beam->GetComponent<qv::LineRenderer>();
    // The delay is 0.2 s: at 0.15 s the line must be off in every case, and at 0.25 s only the row
    // with a target and no trails may have switched it on.
    Advance(a, 0.15f);
    EXPECT_FALSE(line->enabled()) << "nothing before the delay";
    Advance(a, 0.1f);
    EXPECT_EQ(line->enabled(), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(line->GetPosition(0), beam->position());
      EXPECT_EQ(line->GetPosition(1), target->position());
      // The texture is repeated by length: a beam 10 long times the uvScale of 2, divided by 10,
      // gives 2.
      EXPECT_NEAR(line->material()->GetTextureScale(qv::ShaderProperty::ToId("_MainTex")).x, 10 * 2 / 10.0f,
                  1e-4);
      EXPECT_EQ(qv::Object::Find("FX_Spark")->position(), beam->position());
      EXPECT_EQ(qv::Object::Find("FX_Impact")->position(), target->position());
    }
    // Brings the total to 1.05 s, just past the lifetime of 1 s. A beam that was never drawn has
    // to end too.
    Advance(a, 0.8f);
    EXPECT_FALSE(ref) << "it times out by its lifetime all the same";
    // The spark and the impact are objects of their own, found by name, so the beam has to remove
    // them when it ends.
    EXPECT_EQ(qv::Object::Find("FX_Spark"), nullptr) << "its ends go with it";
    EXPECT_EQ(qv::Object::Find("FX_Impact"), nullptr);
  }
}

TEST(EffectObjects, AFlipBookChangesItsTextureEveryFrameOfTheClipCyclingThroughItsPictures) {
  Arena a;
  a.scene.Template("FX_Book", R"({"name": "FX_Book", "components": [{"type": "Animator", "controller": {
      "states": [{"name": "Play", "length": 2, "loop": true}]}}],
      "children": [{"name": "Page", "components": [
        {"type": "MeshRenderer", "materials": [{"shader": "FX"}]},
        {"type": "EffectMesh", "textures": ["p0", "p1", "p2", "p3"], "visibility": [1, 0.5],
         "uvAnim": [[0, 0, 100]], "uvScrollSpeed": [1, 0]}]}]})");
  ASSERT_TRUE(a.scene.Pack());
  qv::Object* book = Spawn("FX_Book", {});
  // Taken once before the first step and read throughout, so the flip book has to change this very
  // material and not swap in another.
  qv::MaterialPtr page = book->FindChild("Page")->GetComponent<qv::Renderer>()->material();
  a.world.Step(0.5f / 30);  // half a clip frame in: each step below lands inside the next frame
  std::vector<std::string> pages;
  std::vector<float> seen;
  // Nine steps go through the four pictures twice and begin a third round, so the jump from the
  // last picture back to the first is covered.
  for (int i = 0; i < 9; ++i) {
    a.world.Step(1.0f / 30);
    pages.push_back(page->mainTexture());
    seen.push_back(page->GetFloat(qv::ShaderProperty::ToId("_Visibility")));
  }
  ASSERT_EQ(pages[0].size(), 2u);
  // The picture that comes first isn't assumed but read from its name. If it is p1, the following
  // steps must give p2, p3, p0 and so on.
  const int first = pages[0][1] - '0';
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const int k = first + static_cast<int>(i);  // one clip frame further each step
    EXPECT_EQ(pages[i], "p" + std::to_string(k % 4));
    // The curve has two values and there are four pictures, so even pictures show at 1 and odd
    // ones at 0.5, whichever picture came first.
    EXPECT_EQ(seen[i], k % 2 == 0 ? 1.0f : 0.5f) << "the visibility curve, times uvAnim's 100 / 100";
  }
  EXPECT_LT(page->mainTextureOffset().x, 0) << "it scrolls against its speed";
}

}  // namespace
