// The objects through which skills hit after the hit moment, on the shipped skill rows and effect
// templates: the chain's order, cut and timing, the ball's way and hits, the fire strike, the thrown
// weapon's flight, the fan of bombs, the cannon shell, the warp, the explosion around a point ahead
// and which projectile hits the local player reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/skills/deliveries.h"
#include "character/skills/projectiles.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "skill_fixture.h"
#include "support/test_main.h"

namespace {

using skill_test::Arena;
using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

// One frame of these tests. An event shows up at the first frame at or after its due time, so the
// timing tolerances below are written as multiples of this step and widen with it.
constexpr float kFine = 1.0f / 120.0f;
constexpr float kDegrees = 180.0f / 3.14159265f;

// Shipped rows of each delivery.
constexpr int kShootWeapon = 2101;
constexpr int kSpreadShot = 2102;
constexpr int kWarp = 2105;
constexpr int kDamageBall = 3101;
constexpr int kCannon = 3102;
constexpr int kChain = 3103;
constexpr int kPullAround = 3104;
constexpr int kShootFire = 3105;

// One "skill" request as it was seen. `at` is the clock after the step that sent it, so it can lie
// up to a frame behind the moment the request was due.
struct Report {
  double at;
  std::string target;
  bool first;
};

// Steps `seconds` in fine frames and collects the "skill" requests with the time each went out.
std::vector<Report> Reports(Arena& a, float seconds) {
  std::vector<Report> out;
  // Counting starts at what has already been sent, so a request that went out during the cast
  // itself is not collected here. Tests of skills that hit at once read a.Skills() directly
  // instead.
  std::size_t seen = a.Skills().size();
  const double end = qv::Time::time() + seconds;
  // The small slack stops rounding in the summed clock from adding a frame when the time falls a
  // hair short of `end`.
  while (qv::Time::time() < end - 1e-6) {
    a.world.Step(kFine);
    const std::vector<Json> sent = a.Skills();
    // One step can send several requests; they are taken in sending order and share the same time.
    for (; seen < sent.size(); ++seen) {
      const Json& d = sent[seen]["data"];
      out.push_back({qv::Time::time(), d["targetId"].get<std::string>(), d["first"].get<bool>()});
    }
  }
  return out;
}

std::vector<std::string> Targets(const std::vector<Report>& reports) {
  std::vector<std::string> out;
  for (const Report& r : reports) out.push_back(r.target);
  return out;
}

// The yaw of a direction in degrees, (-180, 180].
float YawOf(qv::Vec3 v) {
  // x comes first, so that +z is 0 degrees and +x is 90: (1, 0, 1) gives 45 and (-1, 0, 1) gives
  // -45.
  return std::atan2(v.x, v.z) * kDegrees;
}

// The angle above the horizontal in degrees, negative for a direction that points down: (0, -1, 1)
// gives -45.
float Elevation(qv::Vec3 v) {
  return std::atan2(v.y, std::hypot(v.x, v.z)) * kDegrees;
}

// Flat ground through the origin that stops what falls on it.
void Ground() {
  qv::Object::Create("Ground")->AddComponent<qv::PlaneCollider>();
}

// A walkable square of side 2 × half around the origin.
void Walkable(float half = 100) {
  qv::NavPolygon square;
  square.points = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  // A fatal assertion in a helper leaves the helper, not the test that called it. If the polygon
  // is refused the failure is recorded, and the test goes on without walkable ground.
  ASSERT_TRUE(qv::Object::Create("Walk")->AddComponent<qv::WalkableArea>()->SetPolygons({square}));
}

// The hand bones the shipped bomb and shell templates start at, at the caster's own height.
void Hands(Character_Object* caster) {
  // The sockets are children of the caster, so they turn with it. A character that faces +z is
  // turned 180 degrees about the up axis, which puts the right hand, at local x -0.3, at x +0.3 in
  // the world. The cannon test places its target by that.
  qv::Object::Create("WeaponSocket_L", caster->object())->SetLocalPosition({0.3f, 0, 0});
  qv::Object::Create("WeaponSocket_R", caster->object())->SetLocalPosition({-0.3f, 0, 0});
}

// The order matters: OnSkillStart names the skill, while OnAttackPoint, the hit moment, is given
// no skill id. Most skills here pass no effect; the cannon does, since its shell is made from it.
void Cast(Character_Object* caster, int skill, const qv::Asset& effect = {}) {
  caster->OnSkillStart(skill);
  caster->OnAttackPoint(effect);
}

// ---- Chain ----

TEST(SkillChain, JumpsNearestNeighbourFirstUpToTheCountAndEndsAtAJumpTooLong) {
  struct Monster {
    const char* key;
    qv::Vec3 at;
  };
  struct Case {
    const char* what;
    int count;
    std::vector<Monster> monsters;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      // From the caster b (2.4) is nearer than c (2.5); from a, c (1.5) is nearer than b.
      {"nearest to the last member, not to the caster",
       5,
       {{"a", {2, 0, 0}}, {"b", {-2.4f, 0, 0}}, {"c", {2, 0, 1.5f}}},
       {"a", "c", "b"}},
      {"four in a line, three allowed",
       3,
       {{"m1", {0, 0, 2}}, {"m2", {0, 0, 4}}, {"m3", {0, 0, 6}}, {"m4", {0, 0, 8}}},
       {"m1", "m2", "m3"}},
      {"the second is 10 past the first", 5, {{"near", {0, 0, 2}}, {"far", {0, 0, 12}}}, {"near"}},
      {"the first jump has no limit", 5, {{"away", {0, 0, 40}}}, {"away"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    // Jumps after the first are held to rangeinterval, 5 here. In the first case c to b is
    // sqrt(4.4² + 1.5²) = 4.65, which still fits; in the third the gap of 10 does not, so the
    // chain ends with one hit.
    a.scene.AddShippedSkill(kChain, {{"maxtargetcount", c.count}, {"rangeinterval", 5}, {"autorotation", 0}});
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
    for (const Monster& m : c.monsters) a.Monster(m.key, m.at);
    const double cast = qv::Time::time();
    Cast(me, kChain);
    // The longest chain here has three hits, the last due 0.6 s after the cast. The remaining 0.9
    // s would show a hit too many and gives the chain time to remove itself.
    const std::vector<Report> got = Reports(a, 1.5f);
    EXPECT_EQ(Targets(got), c.hits);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, i == 0) << i;
      // The first member 0.5 s after the hit moment, then one jump every 0.05 s.
      const double expected = cast + 0.5 + 0.05 * static_cast<double>(i);
      // 2.5 frames are about 0.021 s, less than half of the 0.05 s between jumps, so a hit that
      // came one jump early or late still fails.
      EXPECT_NEAR(got[i].at, expected, 2.5 * kFine) << i;
    }
    EXPECT_EQ(qv::Object::Find("SkillChainMgr"), nullptr) << "the chain removes itself";
  }
}

// The local player stands nearest to the caster and in another alliance, so neither distance nor a
// shared alliance would spare it. A chain that went by those alone would take it first.
TEST(SkillChain, AnotherPlayersChainHitsTheLocalPlayersEnemiesButNeverTheLocalPlayerAndReportsNothing) {
  Arena a;
  a.scene.AddShippedSkill(kChain, {{"maxtargetcount", 5}, {"rangeinterval", 5}, {"autorotation", 0}});
  Character_Object* caster = a.scene.Player("OtherCharacter", "p2", {0, 0, 0}, 2);
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 1}, 1);  // nearest to the caster
  CallProbe* mine = CallProbe::On(me->object(), {"AZ_OnHit"});
  CallProbe* m1 = a.Monster("m1", {0, 0, 2});
  CallProbe* m2 = a.Monster("m2", {0, 0, 3});
  Cast(caster, kChain);
  EXPECT_TRUE(Reports(a, 1.5f).empty()) << "another player's hits go to the server from that player";
  // The probes show that the hits are played on this client even though no request was sent. They
  // are read after Reports, because that call is what runs the world.
  EXPECT_EQ(m1->Count("AZ_OnHit"), 1u);
  EXPECT_EQ(m2->Count("AZ_OnHit"), 1u);
  EXPECT_EQ(mine->Count("AZ_OnHit"), 0u);
}

// ---- Ball ----

TEST(SkillBall, TravelsItsRangeHitsEveryIntervalAlongTheWayAndLingersAQuarterSecond) {
  Arena a;
  ASSERT_TRUE(a.scene.Pack(true));
  // 10 at 5 a second, a hit every 0.5 s within 1 of the ball.
  a.scene.AddShippedSkill(kDamageBall, {{"rangemax", 10},
                                        {"dashdistance", 5},
                                        {"rangeinterval", 0.5f},
                                        {"hitrange", 1},
                                        {"damagechecktype", "Circle"},
                                        {"maxtargetcount", 5},
                                        {"autorotation", 0}});
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});  // front +z
  // Where the ball is at each hit: one ahead of the caster, then 2.5 further each time.
  a.Monster("at-0.5", {0, 0, 3.5f});
  // After 1 s the ball is at 1 + 5 · 1 = 6. The monsters stand 2.5 apart and the hit radius is 1,
  // so a hit reaches one of them at most. A wait that runs a frame long shifts the ball by 5 / 120
  // = 0.04, which even over four hits stays well inside the radius.
  a.Monster("at-1.0", {0, 0, 6});
  a.Monster("at-1.5", {0, 0, 8.5f});
  a.Monster("at-2.0", {0, 0, 11});
  a.Monster("behind", {0, 0, -3});
  const double cast = qv::Time::time();
  Cast(me, kDamageBall);
  qv::Object* ball = qv::Object::Find("DamageBall");
  ASSERT_NE(ball, nullptr);
  // The Ref turns false once the object is destroyed, while the plain pointer would dangle. The
  // ball is therefore read through the pointer only after the Ref has been checked.
  const qv::Ref<qv::Object> ref(ball);
  std::vector<Report> got = Reports(a, 1.0f);
  // The ball covers 0.04 in a frame, so the tolerance of 0.1 allows for about two frames.
  EXPECT_NEAR(ball->position().z, 1 + 5 * (qv::Time::time() - cast), 0.1) << "one ahead, then 5 a second";
  EXPECT_NEAR(ball->position().x, 0, 1e-4);
  // This run ends at 2.2 s, between the end of the range at 10 / 5 = 2 s and the removal at 2.25
  // s. The run of 0.1 s further down crosses the removal.
  const std::vector<Report> more = Reports(a, 1.2f);
  got.insert(got.end(), more.begin(), more.end());
  ASSERT_TRUE(ref) << "its range is used up at 2 s; it lingers 0.25 s";
  EXPECT_NEAR(ball->position().z, 11, 0.05) << "it stops where its range ends";
  Reports(a, 0.1f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Targets(got), (std::vector<std::string>{"at-0.5", "at-1.0", "at-1.5", "at-2.0"}));
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Each wait starts again at the frame of the hit: about 0.5 s, never less.
    const double gap = got[i].at - (i == 0 ? cast : got[i - 1].at);
    // The lower bound leaves room for rounding only, so a hit one whole frame early fails. The
    // upper bound grants the frame at which the wait is noticed to be over.
    EXPECT_GE(gap, 0.5 - 1e-4) << i;
    EXPECT_LE(gap, 0.5 + 1.5 * kFine) << i;
    EXPECT_EQ(got[i].first, i == 0) << i;
  }
}

// ---- Fire strike ----

TEST(SkillFireStrike, LandsItsRangeAheadHitsThereHalfASecondLaterAndIsGoneAfterOneAndAHalf) {
  Arena a;
  ASSERT_TRUE(a.scene.Pack(true));
  a.scene.AddShippedSkill(kShootFire, {{"autorotation", 0}});  // 12 ahead, within 0.3, a circle of 12
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  CallProbe* far = a.Monster("far", {0, 0, 13});
  // The strike may land up to 0.3 off its mark. At worst this monster is 15.7 away and still
  // outside the circle of 12, while the one at 13 is at most 1.3 away. The stray therefore cannot
  // change who is hit.
  a.Monster("behind", {0, 0, -4});  // 16 from the strike
  const double cast = qv::Time::time();
  Cast(me, kShootFire);
  qv::Object* strike = qv::Object::Find("ShootWeapon");
  ASSERT_NE(strike, nullptr);
  const qv::Ref<qv::Object> ref(strike);
  // This run ends before the hit at 0.5 s and the next one, of 0.15 s, ends after it, so together
  // they pin the moment down.
  EXPECT_TRUE(Reports(a, 0.45f).empty());
  EXPECT_LE(std::hypot(strike->position().x, strike->position().z - 12), 0.3f + 1e-4f);
  const std::vector<Report> got = Reports(a, 0.15f);
  ASSERT_EQ(Targets(got), std::vector<std::string>{"far"});
  EXPECT_TRUE(got[0].first) << "the hit moment that made it was the skill's first";
  EXPECT_EQ(far->Count("AZ_OnHit"), 1u);
  // The remaining time is worked out from the cast, because each earlier run ends on a whole frame
  // and may overshoot a little. The strike must still exist at 1.45 s and be gone 0.1 s later.
  Reports(a, static_cast<float>(cast + 1.45 - qv::Time::time()));
  EXPECT_TRUE(ref);
  Reports(a, 0.1f);
  EXPECT_FALSE(ref);
}

// ---- Thrown weapon ----

TEST(SkillThrownWeapon, RisesHoversDivesAtTwiceTheSpeedAndHitsWhereItLands) {
  // The flight's direction is drawn at random, so the checks below are ranges rather than exact
  // values, and they must hold for several seeds.
  for (std::uint32_t seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    testsupport::FreshStart();
    qv::Random::Seed(seed);
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    // 12 up at 20 a second, 0.3 s aloft; a wide reach, so that the hit does not hang on where it lands.
    a.scene.AddShippedSkill(kShootWeapon, {{"hitrange", 40}, {"autorotation", 0}});
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
    // A path that rises 12 and dives at 45 degrees back to the caster's height comes down at most
    // about 19.5 from the caster. The monster at 15 is then at most 34.5 away, within the reach of
    // 40 wherever the weapon lands.
    a.Monster("m1", {0, 0, 15});
    const double cast = qv::Time::time();
    Cast(me, kShootWeapon);
    qv::Object* weapon = qv::Object::Find("ShootWeapon");
    ASSERT_NE(weapon, nullptr);
    const qv::Ref<qv::Object> ref(weapon);
    // It leaves from above the caster and a little ahead.
    const qv::Vec3 start{0, 1.75f, 0.75f};
    // After one frame the weapon can have moved 20 / 120 = 0.17 at most, so its place now shows
    // where it started without having to be exact.
    a.world.Step(kFine);
    EXPECT_LE(qv::Vec3::Distance(weapon->position(), start), 20 * kFine + 1e-3f);

    // The runs end between the events of the flight. At about 0.56 s it still rises, since 12 / 20
    // = 0.6 s; at 0.66 s and 0.86 s it hovers; at 1.01 s it dives, the hover having ended at 0.9
    // s. A change to the row's speed, height or pause moves these points, and the runs must
    // follow.
    std::vector<Report> got = Reports(a, 0.55f);
    const qv::Vec3 rise = weapon->position() - start;
    // The rise is a straight line at constant speed, so the distance from the start over the time
    // since the cast gives the speed at whatever point it is measured.
    EXPECT_NEAR(rise.Length() / (qv::Time::time() - cast), 20, 1) << "at dashspeed";
    EXPECT_GE(Elevation(rise), 20 - 0.5f);
    EXPECT_LE(Elevation(rise), 45 + 0.5f);
    EXPECT_LE(std::fabs(YawOf(rise)), 30 + 0.5f) << "within 30 degrees of the caster's front";

    Reports(a, 0.1f);  // the rise of 12 ends at 0.6 s
    const qv::Vec3 top = weapon->position();
    got = Reports(a, 0.2f);
    EXPECT_EQ(weapon->position(), top) << "it hovers";
    EXPECT_TRUE(got.empty());

    Reports(a, 0.15f);  // the hover of 0.3 s ends
    const qv::Vec3 diveFrom = weapon->position();
    // The dive is measured over this single frame. It has already begun by now, so the whole step
    // belongs to it: 40 / 120 = 0.33.
    a.world.Step(kFine);
    const qv::Vec3 dive = weapon->position() - diveFrom;
    EXPECT_NEAR(dive.Length() / kFine, 40, 1) << "twice dashspeed";
    EXPECT_LE(Elevation(dive), -45 + 0.5f);
    EXPECT_GE(Elevation(dive), -75 - 0.5f);

    got = Reports(a, 0.5f);
    ASSERT_EQ(Targets(got), std::vector<std::string>{"m1"}) << "one hit where it lands";
    EXPECT_TRUE(got[0].first);
    // The dive starts no earlier than 0.9 s, so a weapon that stays a second after it cannot go
    // before 1.9 s. This check comes at about 1.52 s.
    EXPECT_TRUE(ref) << "it stays a second after its dive";
    Reports(a, 1.0f);
    EXPECT_FALSE(ref);
  }
}

// ---- Fan ----

TEST(SkillFan, TwentyBombsInTenPairsSpreadToTwentySevenDegreesAndOnlyTheLocalPlayersLandWithHits) {
  struct Case {
    const char* caster;
    bool reports;
  };
  for (const Case& c : {Case{"MainCharacter", true}, Case{"OtherCharacter", false}}) {
    SCOPED_TRACE(c.caster);
    testsupport::FreshStart();
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    a.scene.AddShippedSkill(kSpreadShot,
                            {{"damagechecktype", "Circle"}, {"hitrange", 2}, {"autorotation", 0}});
    Ground();
    // One side is made a std::string so that the names are compared by content; two plain
    // character pointers would compare addresses.
    Character_Object* caster =
        a.scene.Player(c.caster, c.caster == std::string("MainCharacter") ? "me" : "p2", {0, 0, 0}, 2);
    Hands(caster);
    a.world.Step(kFine);  // the character's own first frame, before its skill
    // Another player's character takes a heading of its own at its start: face +z again.
    caster->object()->SetRotation(qv::Quat::AngleAxis(180, qv::Vec3::Up()));
    // The character keeps its yaw apart from the object's rotation. Both are set, so that they
    // agree when the fan takes its heading.
    caster->m_YawRotation = caster->object()->rotation();
    CallProbe* ahead = a.Monster("ahead", {0, 0, 20});  // where the middle pair lands
    const double cast = qv::Time::time();
    Cast(caster, kSpreadShot);
    ASSERT_NE(qv::Object::Find("SpreadShot"), nullptr);

    struct Bomb {
      qv::Ref<qv::Object> obj;
      double made;
      qv::Vec3 from;
    };
    std::vector<Bomb> bombs;
    std::vector<Report> got;
    // Two seconds are enough for the last pair, which is made 9 · 0.1 = 0.9 s after the first and
    // flies for 2/3 s, down by about 1.57 s. Stepping one frame at a time dates each bomb to the
    // frame it appeared in.
    while (qv::Time::time() < cast + 2) {
      const std::vector<Report> more = Reports(a, kFine);
      got.insert(got.end(), more.begin(), more.end());
      for (qv::Object* root : a.world.Roots()) {
        if (root->destroyed() || root->name().rfind("FX_Spector_Bomb_", 0) != 0) continue;
        bool known = false;
        // Landed bombs stay in the list with their Ref gone, so the list counts the bombs ever
        // made and not those in the air.
        for (const Bomb& b : bombs) known = known || b.obj.get() == root;
        if (!known) bombs.push_back({qv::Ref<qv::Object>(root), qv::Time::time(), root->position()});
      }
    }
    ASSERT_EQ(bombs.size(), 20u);
    EXPECT_EQ(qv::Object::Find("SpreadShot"), nullptr) << "the fan goes after its twentieth bomb";
    for (std::size_t i = 0; i < bombs.size(); ++i) {
      SCOPED_TRACE(i);
      // Bombs are listed in the order they appeared, so integer division pairs them: 0 and 1 are
      // pair 0, 18 and 19 are pair 9.
      const int pair = static_cast<int>(i / 2);
      EXPECT_NEAR(bombs[i].made - bombs[0].made, 0.1 * pair, 1.5 * kFine) << "a pair every 0.1 s";
      EXPECT_FALSE(bombs[i].obj) << "every bomb lands within 2 s on flat ground";
    }
    // The first pair flies straight ahead at 30 and lands 20 ahead after 2/3 s: the monster there is
    // hit by the local player's bombs only, and reported as no first hit.
    if (c.reports) {
      ASSERT_FALSE(got.empty());
      // The number of reports is left open, because both bombs of the first pair come down at the
      // monster. What counts is that none names another target or claims to be the first hit.
      for (const Report& r : got) {
        EXPECT_EQ(r.target, "ahead");
        EXPECT_FALSE(r.first) << "the hit moment that threw them has passed";
      }
      // Leaving at 10 up and returning to the same height after 2/3 s means a fall of 2 · 10 /
      // (2/3) = 30 per second squared, the same 30 that the cannon's flight time is divided by.
      EXPECT_NEAR(got[0].at - bombs[0].made, 2.0 / 3.0, 2 * kFine);
      EXPECT_GE(ahead->Count("AZ_OnHit"), 1u);
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(ahead->Count("AZ_OnHit"), 0u) << "other players' bombs land without hits";
    }
  }
}

TEST(SkillFan, EachPairTurnsThreeDegreesFurtherOutAndFliesThreeSlower) {
  Arena a;
  ASSERT_TRUE(a.scene.Pack(true));
  a.scene.AddShippedSkill(kSpreadShot, {{"autorotation", 0}});
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  Hands(me);
  Cast(me, kSpreadShot);
  // These plain pointers are read after the last pair appears at about 0.9 s. No ground is made
  // here for that reason: with it the first pair would land and be destroyed after 2/3 s, leaving
  // its pointers dangling.
  std::vector<Parabola*> arcs;
  // 180 frames are 1.5 s, well past the last pair, so a fan that throws too few bombs ends the
  // loop and fails the count instead of running on.
  for (int frame = 0; frame < 180 && arcs.size() < 20; ++frame) {
    a.world.Step(kFine);
    for (qv::Object* root : a.world.Roots()) {
      auto* arc = root->destroyed() ? nullptr : root->GetComponent<Parabola>();
      if (arc && std::find(arcs.begin(), arcs.end(), arc) == arcs.end()) arcs.push_back(arc);
    }
  }
  ASSERT_EQ(arcs.size(), 20u);
  a.world.Step(kFine);  // the last pair's first run takes its heading
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    SCOPED_TRACE(i);
    const int pair = static_cast<int>(i / 2);
    EXPECT_EQ(arcs[i]->object()->name(), i % 2 == 0 ? "FX_Spector_Bomb_L" : "FX_Spector_Bomb_R");
    EXPECT_EQ(arcs[i]->m_ForwardSpeed, static_cast<float>(30 - 3 * pair));
    EXPECT_EQ(arcs[i]->m_UpSpeed, 10);
    const qv::Vec3 heading = arcs[i]->m_InitialForward;
    // The absolute value leaves the side open; the check of the odd bombs below requires the
    // mirrored angle of their partner. Pair 9 gives 3 · 9 = 27 degrees.
    EXPECT_NEAR(std::fabs(YawOf(heading)), 3.0f * static_cast<float>(pair), 0.01f)
        << "about the caster's front, the outer pair at 27 degrees";
    if (i % 2 == 1) {
      EXPECT_NEAR(YawOf(heading), -YawOf(arcs[i - 1]->m_InitialForward), 0.01f) << "a pair to either side";
    }
  }
  EXPECT_EQ(arcs[18]->m_ForwardSpeed, 3);
}

// ---- Cannon ----

TEST(SkillCannon, TheShellFliesFromTheHandAheadAndItsLandingReportsNoFirstHit) {
  Arena a;
  ASSERT_TRUE(a.scene.Pack(true));
  a.scene.AddShippedSkill(kCannon, {{"autorotation", 0}});
  Ground();
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  Hands(me);
  a.world.Step(kFine);  // the character's own first frame, before its skill
  // The shipped shell: 12 ahead and 8 up a second from the right hand, so it lands 6.4 ahead.
  CallProbe* there = a.Monster("there", {0.3f, 0, 6});
  // The shell comes down near (0.3, 0, 6.4), 0.4 from the other monster but about 8.6 from this
  // one, which shows that the burst hits around the landing point and not around the caster.
  a.Monster("beside", {6, 0, 0});
  const double cast = qv::Time::time();
  Cast(me, kCannon, Global::LoadPrefab("character", "Effects/Skill/FX_Esper_Cannon"));
  qv::Object* shell = qv::Object::Find("FX_Esper_Cannon");
  ASSERT_NE(shell, nullptr);
  // No frame has run since the cast, so the shell has not moved and its place can be compared
  // exactly.
  EXPECT_EQ(shell->position(), me->object()->FindChild("WeaponSocket_R")->position());
  const qv::Ref<qv::Object> ref(shell);
  const std::vector<Report> got = Reports(a, 0.7f);
  EXPECT_FALSE(ref) << "it bursts on the ground";
  ASSERT_EQ(Targets(got), std::vector<std::string>{"there"});
  EXPECT_FALSE(got[0].first);
  // With 8 up and a fall of 30 the shell is back at its starting height after 2 · 8 / 30 = 0.53 s,
  // and 12 · 0.53 = 6.4 is how far it gets.
  EXPECT_NEAR(got[0].at - cast, 16.0 / 30.0, 2 * kFine);
  EXPECT_EQ(there->Count("AZ_OnHit"), 1u);
  EXPECT_NE(qv::Object::Find("FX_Skill_Hit"), nullptr) << "the shell's burst";
  EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 1u);
}

// ---- Warp ----

TEST(SkillWarp, MovesTheDistanceAheadOverTheWalkableAreaAndHitsNothing) {
  struct Case {
    const char* what;
    float area;  // half the side of the walkable square; 0 none
    bool agent;
    float z;  // where the caster stands after the warp
  };
  // The goal is 6 ahead. With a half side of 3 the square ends at z = 3, which is both where an
  // agent is stopped and the walkable point nearest to (0, 0, 6), so the two ways give the same
  // place.
  const Case cases[] = {
      {"open ground", 100, true, 6},
      {"the area's edge 3 ahead stops it", 3, true, 3},
      {"without its agent: the nearest walkable point to the goal", 3, false, 3},
      {"without its agent and without ground it stays", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    a.scene.AddShippedSkill(kWarp, {{"autorotation", 0}});  // 6 ahead
    if (c.area > 0) Walkable(c.area);
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
    a.world.Step(kFine);  // the character's first run gives it its agent
    // This has to follow the step above: the agent is handed out on the character's first run, so
    // clearing it earlier would have no effect.
    if (!c.agent) me->m_NavMeshAgent = {};
    a.Monster("m1", {0, 0, 3});
    Cast(me, kWarp);
    // The place is read without running a frame, so the warp must be complete when OnAttackPoint
    // returns.
    const qv::Vec3 at = me->object()->position();
    EXPECT_NEAR(at.z, c.z, 0.05f);
    EXPECT_NEAR(at.x, 0, 0.05f);
    EXPECT_TRUE(a.Skills().empty());
  }
}

// ---- Explosion ----

TEST(SkillExplosion, HitsAroundThePointAheadReportsFirstOnlyOnceAndShakesForAnyCaster) {
  struct Case {
    const char* what;
    const char* caster;
    const char* actiontype;
    std::vector<std::string> reported;
    bool hits;
    bool shakes;
  };
  const Case cases[] = {
      {"the local player", "MainCharacter", "Pull_Arround", {"a", "b"}, true, true},
      {"another player", "OtherCharacter", "Pull_Arround", {}, true, true},
      {"another kind of skill", "MainCharacter", "General", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    ASSERT_TRUE(a.scene.Pack(true));
    // 12 ahead, a cylinder of 4.
    a.scene.AddShippedSkill(kPullAround, {{"actiontype", c.actiontype}, {"autorotation", 0}});
    Character_Object* caster =
        a.scene.Player(c.caster, c.caster == std::string("MainCharacter") ? "me" : "p2", {0, 0, 0}, 2);
    // The point ahead is (0, 0, 12). This monster is 1 from it and the next one sqrt(1² + 1²) =
    // 1.41, both inside the cylinder of 4.
    CallProbe* hitA = a.Monster("a", {0, 0, 11});
    a.Monster("b", {1, 0, 13});
    CallProbe* near = a.Monster("near", {0, 0, 2});
    caster->OnSkillStart(kPullAround);
    caster->OnExplode(Global::LoadPrefab("character", "Effects/FX_Skill_Hit"));
    std::vector<std::string> reported;
    std::vector<bool> first;
    // The requests are read straight after OnExplode with no step between, so the explosion must
    // resolve its hits within the call.
    for (const Json& m : a.Skills()) {
      reported.push_back(m["data"]["targetId"].get<std::string>());
      first.push_back(m["data"]["first"].get<bool>());
    }
    EXPECT_EQ(reported, c.reported);
    if (!first.empty()) {
      EXPECT_EQ(first, (std::vector<bool>{true, false}));
    }
    EXPECT_EQ(hitA->Count("AZ_OnHit"), c.hits ? 1u : 0u);
    EXPECT_EQ(near->Count("AZ_OnHit"), 0u) << "12 from the point ahead";
    EXPECT_EQ(a.camera->Count("AZ_CamJitter"), c.shakes ? 1u : 0u);
    // Bursts are counted among the world's root objects. Two are expected, one for each monster
    // hit, for another player's explosion as well, although that one reports nothing.
    std::size_t bursts = 0;
    for (qv::Object* root : a.world.Roots()) {
      if (root->name() != "FX_Skill_Hit") continue;
      ++bursts;
      EXPECT_EQ(root->position().y, 0) << "at the target's own place";
    }
    EXPECT_EQ(bursts, c.hits ? 2u : 0u);
  }
}

// ---- Projectile hits ----

TEST(SkillProjectileHit, TheLocalPlayersShotReportsOnlyHostileLivingCharactersOutsideGeneralMapsAndParties) {
  struct Case {
    const char* what;
    int map;
    const char* mapType;
    const char* hit;  // "OtherCharacter", "NPC", "MainCharacter", "Rock"
    int alliance;     // of another player; the local player is in 1
    bool party;
    bool dead;
    bool onBone;  // the shot touched a child of the model
    bool reported;
  };
  const Case cases[] = {
      {"an enemy player", 102000, "PVE", "OtherCharacter", 2, false, false, false, true},
      {"an enemy player's hand", 102000, "PVE", "OtherCharacter", 2, false, false, true, true},
      {"an enemy player on a general map", 101000, "General", "OtherCharacter", 2, false, false, false,
       false},
      {"a party member", 102000, "PVE", "OtherCharacter", 2, true, false, false, false},
      {"the same alliance", 102000, "PVE", "OtherCharacter", 1, false, false, false, false},
      {"the same alliance in the duel", 500100, "PVP", "OtherCharacter", 1, false, false, false, true},
      {"the same alliance in the brawl", 500300, "PVP", "OtherCharacter", 1, false, false, false, true},
      {"a dead enemy player", 102000, "PVE", "OtherCharacter", 2, false, true, false, false},
      {"a monster", 101000, "General", "NPC", 0, false, false, false, true},
      {"a dead monster", 102000, "PVE", "NPC", 0, false, true, false, false},
      {"the local player", 102000, "PVE", "MainCharacter", 1, false, false, false, false},
      {"a thing without an animator", 102000, "PVE", "Rock", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    CombatScene::SetMap(c.map, c.mapType);
    a.scene.AddShippedSkill(kShootWeapon);
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0}, 1);
    // The projectile hit carries no skill id of its own; the id checked in the request below is
    // the one started here.
    me->OnSkillStart(kShootWeapon);
    qv::Object* model = nullptr;
    if (c.hit == std::string("OtherCharacter")) {
      Character_Object* other = a.scene.Player("OtherCharacter", "p2", {0, 0, 5}, c.alliance, "u2");
      other->m_Live = !c.dead;
      // The entry carries the same "u2" the other player was created with, which ties the party
      // member to the character that is hit.
      if (c.party) Global::partyMembers[1] = PartyMemeberInfo{"u2", "Ann", 5, 1, 1, 1, 0, false};
      model = other->object();
    } else if (c.hit == std::string("NPC")) {
      model = a.scene.Npc("wolf", 1, {0, 0, 5});
      if (c.dead) a.scene.Kill(model);
    } else if (c.hit == std::string("MainCharacter")) {
      model = me->object();
    } else {
      model = qv::Object::Create("Rock");
      model->SetTag("Object");
    }
    // The rock gets no animator, and that is what sets it apart: the same shot at it may play no
    // hit and send nothing.
    if (c.hit != std::string("Rock")) model->AddComponent<qv::Animator>();
    CallProbe* hits = CallProbe::On(model, {"AZ_OnHit"});
    // The hand has neither an animator nor a probe, so a touch on it counts only if the hit finds
    // its way up to the model that has both.
    qv::Object* touched = c.onBone ? qv::Object::Create("Hand", model) : model;
    me->OnProjectileHit(qv::Ref<qv::Object>(touched));
    // In the brawl the client resolves its hits itself: nothing goes to the server.
    const bool sends = c.reported && c.map != 500300;
    const std::vector<Json> sent = a.Skills();
    EXPECT_EQ(sent.size(), sends ? 1u : 0u);
    EXPECT_EQ(hits->Count("AZ_OnHit"), c.reported ? 1u : 0u);
    // The size check above does not stop the test, so an empty list must be kept from being
    // indexed here.
    if (sends && !sent.empty()) {
      EXPECT_EQ(sent[0]["data"]["targetId"], c.hit == std::string("NPC") ? "wolf" : "p2");
      EXPECT_EQ(sent[0]["data"]["skillId"], kShootWeapon);
      EXPECT_EQ(sent[0]["data"]["first"], true);
    }
    EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 1u) << "the local player's shot shakes whatever it hit";
  }
  // Another caster's shot ends at its own client.
  testsupport::FreshStart();
  // The same kind of monster is reported when the local player shoots it, so the caster makes the
  // difference here: no request goes out and the camera stays still.
  Arena a;
  a.scene.AddShippedSkill(kShootWeapon);
  Character_Object* other = a.scene.Player("OtherCharacter", "p2", {0, 0, 0}, 2);
  qv::Object* wolf = a.scene.Npc("wolf", 1, {0, 0, 5});
  wolf->AddComponent<qv::Animator>();
  other->OnSkillStart(kShootWeapon);
  other->OnProjectileHit(qv::Ref<qv::Object>(wolf));
  EXPECT_TRUE(a.Skills().empty());
  EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 0u);
}

}  // namespace
