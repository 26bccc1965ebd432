#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/random.h"
#include "engine/world.h"

using namespace qv;

namespace {

// Records trigger calls by the other object's name ("" when it was destroyed); while `all` is
// set, every log's calls also go there in the order made, as "<receiver> enter|exit <other>".
class TriggerLog : public Component {
  QV_COMPONENT(TriggerLog)
 public:
  static void Methods(MethodTable<TriggerLog>& m) {
    m.Add<&TriggerLog::Enter>("OnTriggerEnter");
    m.Add<&TriggerLog::Exit>("OnTriggerExit");
  }
  void Enter(Ref<Object> other) { Heard("enter", other); }
  void Exit(Ref<Object> other) { Heard("exit", other); }
  static std::string NameOf(const Ref<Object>& o) { return o ? o->name() : std::string(); }
  std::vector<std::string> events;
  static inline std::vector<std::string>* all = nullptr;

 private:
  void Heard(const std::string& what, const Ref<Object>& other) {
    events.push_back(what + " " + NameOf(other));
    if (all) all->push_back(object()->name() + " " + what + " " + NameOf(other));
  }
};

bool Near(float a, float b, float eps = 1e-3f) {
  return std::fabs(a - b) <= eps;
}
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  return Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps);
}

// A character as the zone builds one: a capsule trigger (radius 0.5, height 2, centre (0, 1, 0))
// with a kinematic body, on the layer "Character".
Object* Character(const std::string& name, Vec3 at, Object* parent = nullptr) {
  Object* o = Object::Create(name, parent);
  o->SetLayer(LayerMask::NameToLayer("Character"));
  o->SetPosition(at);
  auto* c = o->AddComponent<CapsuleCollider>();
  c->SetCenter({0, 1, 0});
  c->SetTrigger(true);
  auto* body = o->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  return o;
}

Object* Box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false) {
  Object* o = Object::Create(name);
  o->SetPosition(at);
  auto* b = o->AddComponent<BoxCollider>();
  b->SetSize(size);
  b->SetTrigger(trigger);
  return o;
}

Object* Ground(float height) {
  Object* o = Object::Create("Ground");
  o->SetLayer(LayerMask::NameToLayer("HeliGround"));
  o->SetPosition({0, height, 0});
  o->AddComponent<PlaneCollider>();
  return o;
}

struct PhysicsTest : ::testing::Test {
  World world;
  void SetUp() override { Log::Clear(); }
  void TearDown() override { TriggerLog::all = nullptr; }  // also after a failed assertion
  void Frame() { world.Step(1 / 60.f); }
};

// ---- layers -------------------------------------------------------------------------------

TEST(LayerMaskTest, OneTableOfNames) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"Default", 0},         {"UI", 5},
               {"Character", 8},       {"HeliGround", 9},
               {"CharacterView", 10},  {"BattleMyCharView", 11},
               {"BattleCharView", 12}, {"DrawCard", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.index);
    EXPECT_EQ(LayerMask::LayerToName(c.index), c.name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("heliground"), -1);  // names are exact
  EXPECT_EQ(LayerMask::NameToLayer("Water"), -1);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::GetMask({"HeliGround"}), 1 << 9);
  EXPECT_EQ(LayerMask::GetMask({"Character", "UI", "Nope"}), (1 << 8) | (1 << 5));
  EXPECT_TRUE(LayerMask::Contains(kAllLayers, 31));
  EXPECT_FALSE(LayerMask::Contains(1 << 9, 8));
  EXPECT_FALSE(LayerMask::Contains(kAllLayers, 32));
}

// ---- queries ------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaysHitTheNearestSurfaceByMask) {
  Ground(0);
  Object* hero = Character("MainCharacter", {0, 0, 5});
  Object* other = Character("OtherCharacter", {0, 0, 10});
  Object* wall = Box("Wall", {0, 1, 20}, {4, 2, 1});
  Object* zone = Box("SafetyZone", {0, 1, 15}, {4, 2, 1}, true);
  (void)hero;
  (void)other;
  (void)wall;
  (void)zone;
  const int all = kAllLayers, ground = LayerMask::GetMask({"HeliGround"}),
            chars = LayerMask::GetMask({"Character"});
  // clang-format off
  struct Case {
    const char* what;
    Vec3 origin, dir;
    float max;
    int mask;
    QueryTriggers triggers;
    const char* expect;  // nullptr: no hit
    float distance;
    Vec3 normal;
  } cases[] = {
      {"level ray meets the first capsule", {0, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Collide, "MainCharacter", 4.5f, {0, 0, -1}},
      {"characters only", {0, 1, 7}, {0, 0, 1}, 100, chars, QueryTriggers::Collide, "OtherCharacter", 2.5f, {0, 0, -1}},
      {"triggers ignored skips both capsules and the zone", {0, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Ignore, "Wall", 19.5f, {0, 0, -1}},
      {"too short", {0, 1, 0}, {0, 0, 1}, 4, all, QueryTriggers::Collide, nullptr, 0, {}},
      {"straight down onto the ground", {3, 10, 3}, {0, -1, 0}, Physics::kInfinity, ground, QueryTriggers::Collide, "Ground", 10, {0, 1, 0}},
      {"the ground is met from above only", {3, -1, 3}, {0, 1, 0}, Physics::kInfinity, ground, QueryTriggers::Collide, nullptr, 0, {}},
      {"starting inside a capsule it is not hit", {0, 1, 5}, {0, 0, 1}, 100, chars, QueryTriggers::Collide, "OtherCharacter", 4.5f, {0, 0, -1}},
      {"straight down onto the capsule's top", {0, 3, 5}, {0, -1, 0}, 100, chars, QueryTriggers::Collide, "MainCharacter", 1, {0, 1, 0}},
      {"zero direction", {0, 1, 0}, {0, 0, 0}, 100, all, QueryTriggers::Collide, nullptr, 0, {}},
      {"unnormalised direction", {0, 1, 0}, {0, 0, 7}, 100, all, QueryTriggers::Collide, "MainCharacter", 4.5f, {0, 0, -1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.dir, &hit, c.max, c.mask, c.triggers);
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.object()->name(), c.expect);
    EXPECT_TRUE(Near(hit.distance, c.distance)) << hit.distance;
    EXPECT_TRUE(Near(hit.normal, c.normal));
    EXPECT_TRUE(Near(hit.point, c.origin + c.dir.Normalized() * c.distance));
  }
}

TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreNotThere) {
  Object* a = Box("A", {0, 0, 5}, {1, 1, 1});
  Object* b = Box("B", {0, 0, 10}, {1, 1, 1});
  Box("C", {0, 0, 15}, {1, 1, 1});
  auto first = [] {
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit) ? hit.object()->name() : std::string("none");
  };
  EXPECT_EQ(first(), "A");
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(first(), "B");
  b->SetActive(false);
  EXPECT_EQ(first(), "C");
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(first(), "A");
  Object::Destroy(a);
  EXPECT_EQ(first(), "C");
  b->SetActive(true);
  EXPECT_EQ(first(), "B");
}

TEST_F(PhysicsTest, MovingAnObjectOrItsParentMovesItsCollider) {
  Object* group = Object::Create("ObjectGroup");
  Object* npc = Character("NPC", {0, 0, 5}, group);
  auto hitAt = [](Vec3 origin) { return Physics::Raycast(origin, {0, 0, 1}, nullptr, 20); };
  EXPECT_TRUE(hitAt({0, 1, 0}));
  npc->SetLocalPosition({8, 0, 5});  // its own move
  EXPECT_FALSE(hitAt({0, 1, 0}));
  EXPECT_TRUE(hitAt({8, 1, 0}));
  group->SetPosition({-8, 0, 0});  // the parent's move
  EXPECT_FALSE(hitAt({8, 1, 0}));
  EXPECT_TRUE(hitAt({0, 1, 0}));
  group->SetLocalScale({3, 3, 3});  // scale widens the capsule: radius 1.5 about x 24 - 8 = 16
  EXPECT_TRUE(hitAt({17.4f, 3, 0}));
  npc->SetParent(nullptr);  // keeps its world pose
  EXPECT_TRUE(hitAt({17.4f, 3, 0}));
  npc->GetComponent<CapsuleCollider>()->SetRadius(0.1f);
  EXPECT_FALSE(hitAt({17.4f, 3, 0}));
}

TEST_F(PhysicsTest, ShapesAnswerExactly) {
  Object* ball = Object::Create("Ball");
  ball->SetPosition({10, 0, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(2);
  Object* crate = Box("Crate", {0, 0, 10}, {2, 2, 2});
  crate->SetEulerAngles({0, 45, 0});
  Object* lying = Object::Create("Log");
  lying->SetPosition({-10, 0, 0});
  auto* cap = lying->AddComponent<CapsuleCollider>();
  cap->SetDirection(2);
  cap->SetHeight(6);
  cap->SetRadius(1);
  const float diag = std::sqrt(2.0f);
  // clang-format off
  struct Case {
    const char* what;
    Vec3 origin, dir;
    const char* expect;
    float distance;
    Vec3 normal;
  } cases[] = {
      {"sphere", {0, 0, 0}, {1, 0, 0}, "Ball", 8, {-1, 0, 0}},
      {"turned box meets its edge first", {0, 0, 0}, {0, 0, 1}, "Crate", 10 - diag, {}},
      {"capsule along z, from its end", {-10, 0, 10}, {0, 0, -1}, "Log", 7, {0, 0, 1}},
      {"capsule along z, from the side", {-10, 5, 1}, {0, -1, 0}, "Log", 4, {0, 1, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.dir, &hit));
    EXPECT_EQ(hit.object()->name(), c.expect);
    EXPECT_TRUE(Near(hit.distance, c.distance)) << hit.distance;
    // At the box's edge two faces meet: either face's normal is right, both face the ray.
    if (std::string(c.expect) == "Crate") {
      EXPECT_LT(hit.normal.z, -0.7f);
      EXPECT_NEAR(hit.normal.Length(), 1, 1e-4f);
    } else {
      EXPECT_TRUE(Near(hit.normal, c.normal));
    }
  }
  // A collider's own ray ignores layers and the rest of the scene; its bounds hold it.
  auto* box = crate->GetComponent<BoxCollider>();
  RaycastHit own;
  EXPECT_TRUE(box->Raycast(Ray({5, 0, 10}, {-1, 0, 0}), &own, 10));
  EXPECT_TRUE(Near(own.distance, 5 - diag));
  EXPECT_FALSE(box->Raycast(Ray({5, 0, 10}, {-1, 0, 0}), &own, 3));
  Bounds b = box->bounds();
  EXPECT_TRUE(Near(b.extents, {diag, 1, diag}));
  EXPECT_TRUE(b.Contains({0, 0, 10 + diag - 0.01f}));
  EXPECT_FALSE(b.Contains({0, 1.5f, 10}));
  box->SetEnabled(false);
  EXPECT_FALSE(box->Raycast(Ray({5, 0, 10}, {-1, 0, 0}), &own, 10));
}

TEST_F(PhysicsTest, RaycastAllListsEveryColliderAlongASegmentInOrder) {
  Ground(0);
  Character("MainCharacter", {0, 0, 0});
  Character("NPC", {0, 0, 4});
  Box("Door", {0, 1, 2}, {3, 3, 0.2f}, true);
  // A bomb falling from (0, 1.5, -2) to (0, -0.5, 8): it starts outside everything.
  Vec3 from{0, 1.5f, -2}, to{0, -0.5f, 8};
  auto hits = Physics::RaycastAll(from, to - from, (to - from).Length());
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.object()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"MainCharacter", "Door", "NPC", "Ground"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  // The ground is hit where the segment crosses y 0.
  EXPECT_TRUE(Near(hits.back().point, {0, 0, 5.5f}));

  RaycastHit two[2];
  EXPECT_EQ(Physics::RaycastNonAlloc(from, to - from, two, (to - from).Length()), 2u);
  EXPECT_EQ(two[0].object()->name(), "MainCharacter");
  EXPECT_EQ(two[1].object()->name(), "Door");
  EXPECT_EQ(Physics::RaycastAll(from, to - from, 1.0f).size(), 0u);
}

TEST_F(PhysicsTest, SphereCastsSweepAgainstEveryShape) {
  Ground(0);
  Character("NPC", {0, 0, 10});
  Box("Pillar", {10, 1, 0}, {2, 2, 2});
  // clang-format off
  struct Case {
    const char* what;
    Vec3 origin;
    float radius;
    Vec3 dir;
    int mask;
    const char* expect;
    float distance;
  } cases[] = {
      {"capsule", {0, 1, 0}, 0.3f, {0, 0, 1}, kAllLayers, "NPC", 10 - 0.5f - 0.3f},
      {"box face", {0, 1, 0}, 0.3f, {1, 0, 0}, kAllLayers, "Pillar", 9 - 0.3f},
      // Passing the box's corner at 0.2 off its side: the sphere touches the vertical edge.
      {"box edge", {0, 1, 1.2f}, 0.3f, {1, 0, 0}, kAllLayers, "Pillar", 9 - std::sqrt(0.09f - 0.04f)},
      {"ground from above", {20, 5, 20}, 0.5f, {0, -1, 0}, LayerMask::GetMask({"HeliGround"}), "Ground", 4.5f},
      {"a sphere starting inside is not hit", {10, 1, 0}, 0.3f, {1, 0, 0}, kAllLayers, nullptr, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = Physics::SphereCast(c.origin, c.radius, c.dir, &hit, 50, c.mask);
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.object()->name(), c.expect);
    EXPECT_TRUE(Near(hit.distance, c.distance, 2e-3f)) << hit.distance;
    // The contact is one radius from the swept centre.
    EXPECT_TRUE(Near((hit.point - (c.origin + c.dir * hit.distance)).Length(), c.radius, 2e-3f));
  }
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingColliders) {
  Ground(0);
  Box("SafetyZone", {20, 0, 20}, {10, 4, 10}, true);
  Character("OtherCharacter", {3, 0, 0});
  auto names = [](Vec3 c, float r, int mask = kAllLayers, QueryTriggers t = QueryTriggers::Collide) {
    std::vector<std::string> out;
    for (Collider* col : Physics::OverlapSphere(c, r, mask, t)) out.push_back(col->object()->name());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names({20, 0.3f, 20}, 0.5f), (V{"Ground", "SafetyZone"}));
  EXPECT_EQ(names({20, 0.3f, 20}, 0.5f, kAllLayers, QueryTriggers::Ignore), (V{"Ground"}));
  EXPECT_EQ(names({20, 1, 20}, 0.5f), (V{"SafetyZone"}));     // clear of the ground
  EXPECT_EQ(names({25.4f, 2, 20}, 0.5f), (V{"SafetyZone"}));  // within 0.5 of the side
  EXPECT_EQ(names({25.6f, 2, 20}, 0.5f), V{});
  EXPECT_EQ(names({4, 1, 0}, 0.5f), (V{"OtherCharacter"}));  // touching counts
  EXPECT_EQ(names({4.1f, 1, 0}, 0.5f), V{});
  EXPECT_EQ(names({3, -5, 0}, 0.5f, LayerMask::GetMask({"HeliGround"})), (V{"Ground"}));
  EXPECT_TRUE(
      Physics::CheckSphere({20, 1, 20}, 0.5f, LayerMask::GetMask({"Default"}), QueryTriggers::Collide));
  EXPECT_FALSE(Physics::CheckSphere({0, 50, 0}, 1));
  Collider* one[1];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({20, 0.3f, 20}, 0.5f, one), 1u);
  EXPECT_EQ(one[0]->object()->name(), "Ground");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1).size(), 0u);
}

TEST_F(PhysicsTest, HeightFieldRaysAndOverlaps) {
  Object* hills = Object::Create("Terrain");
  hills->SetPosition({0, 1, 0});
  auto* hf = hills->AddComponent<HeightFieldCollider>();
  // 3 × 2 samples, 2 apart: a ridge along x = 2 of height 4.
  ASSERT_TRUE(hf->SetHeights(3, 2, {2, 2}, {0, 4, 0, 0, 4, 0}));
  // clang-format off
  struct Case {
    const char* what;
    Vec3 origin, dir;
    bool hit;
    Vec3 point;
  } cases[] = {
      {"down onto the ridge", {2, 10, 1}, {0, -1, 0}, true, {2, 5, 1}},
      {"down onto the slope", {1, 10, 1}, {0, -1, 0}, true, {1, 3, 1}},
      {"level ray into the slope", {-1, 2, 0.5f}, {1, 0, 0}, true, {0.5f, 2, 0.5f}},
      {"beside the grid", {5, 10, 1}, {0, -1, 0}, false, {}},
      {"from below", {1, -5, 1}, {0, 1, 0}, false, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, c.dir, &hit), c.hit);
    if (c.hit) {
      EXPECT_TRUE(Near(hit.point, c.point)) << hit.point.x << " " << hit.point.y << " " << hit.point.z;
    }
  }
  EXPECT_TRUE(Physics::CheckSphere({1, 3.4f, 1}, 0.5f));  // its lowest point is below the slope
  EXPECT_FALSE(Physics::CheckSphere({1, 3.6f, 1}, 0.5f));
  // Bad grids change nothing, with one warning.
  EXPECT_FALSE(hf->SetHeights(3, 2, {2, 2}, {0, 1}));
  EXPECT_FALSE(hf->SetHeights(1, 2, {2, 2}, {0, 1}));
  EXPECT_FALSE(hf->SetHeights(2, 2, {0, 2}, {0, 1, 2, 3}));
  EXPECT_EQ(Log::Count("the heights are kept", LogLevel::Warning), 3u);
  EXPECT_TRUE(Physics::Raycast({2, 10, 1}, {0, -1, 0}));
}

// ---- triggers -----------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEnterAndExitOnceEach) {
  Object* zone = Box("SafetyZone", {20, 1, 20}, {10, 2, 10}, true);
  auto* zoneLog = zone->AddComponent<TriggerLog>();
  Object* hero = Character("MainCharacter", {0, 0, 0});
  auto* heroLog = hero->AddComponent<TriggerLog>();
  Frame();
  EXPECT_TRUE(heroLog->events.empty());
  hero->SetPosition({20, 0, 20});
  Frame();
  Frame();
  hero->SetPosition({21, 0, 21});  // still inside
  Frame();
  EXPECT_EQ(heroLog->events, (std::vector<std::string>{"enter SafetyZone"}));
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter MainCharacter"}));
  hero->SetPosition({40, 0, 40});
  Frame();
  Frame();
  EXPECT_EQ(heroLog->events, (std::vector<std::string>{"enter SafetyZone", "exit SafetyZone"}));
  EXPECT_EQ(zoneLog->events.back(), "exit MainCharacter");
  EXPECT_EQ(PhysicsScene::Current().pairCount(), 0u);
}

TEST_F(PhysicsTest, TriggersNeedATriggerAndABody) {
  // clang-format off
  struct Case {
    const char* what;
    bool aTrigger, aBody, bTrigger, bBody;
    bool events;
  } cases[] = {
      {"trigger with body meets a static solid", true, true, false, false, true},
      {"static trigger meets a moving solid", true, false, false, true, true},
      {"two static triggers", true, false, true, false, false},
      {"two solids with bodies", false, true, false, true, false},
      {"two triggers with bodies", true, true, true, true, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Object* a = Box("A", {0, 0, 0}, {1, 1, 1}, c.aTrigger);
    Object* b = Box("B", {5, 0, 0}, {1, 1, 1}, c.bTrigger);
    if (c.aBody) a->AddComponent<Rigidbody>()->isKinematic = true;
    if (c.bBody) b->AddComponent<Rigidbody>()->isKinematic = true;
    auto* log = a->AddComponent<TriggerLog>();
    w.Step(1 / 60.f);
    b->SetPosition({0.5f, 0, 0});
    w.Step(1 / 60.f);
    EXPECT_EQ(log->events.size(), c.events ? 1u : 0u);
  }
}

TEST_F(PhysicsTest, DisabledOrDestroyedCollidersLeaveOnce) {
  Object* zone = Box("SafetyZone", {0, 1, 0}, {10, 2, 10}, true);
  auto* zoneLog = zone->AddComponent<TriggerLog>();
  Object* a = Character("OtherCharacter", {1, 0, 0});
  Object* b = Character("MainCharacter", {-1, 0, 0});
  auto* bLog = b->AddComponent<TriggerLog>();
  Frame();
  EXPECT_EQ(zoneLog->events.size(), 2u);

  a->GetComponent<CapsuleCollider>()->SetEnabled(false);
  Frame();
  Frame();
  EXPECT_EQ(zoneLog->events.back(), "exit OtherCharacter");
  a->GetComponent<CapsuleCollider>()->SetEnabled(true);
  Frame();
  EXPECT_EQ(zoneLog->events.back(), "enter OtherCharacter");

  Object::Destroy(a);
  Frame();
  Frame();
  EXPECT_EQ(zoneLog->events.back(), "exit ");  // the other object is gone: an empty handle
  EXPECT_EQ(std::count(zoneLog->events.begin(), zoneLog->events.end(), "exit "), 1);

  zone->SetActive(false);  // the zone's own side hears nothing while inactive
  Frame();
  EXPECT_EQ(bLog->events, (std::vector<std::string>{"enter SafetyZone", "exit SafetyZone"}));
  zone->SetActive(true);
  Frame();
  EXPECT_EQ(bLog->events.back(), "enter SafetyZone");
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirBody) {
  Object* monster = Object::Create("NPC");
  monster->AddComponent<Rigidbody>()->isKinematic = true;
  auto* monsterLog = monster->AddComponent<TriggerLog>();
  Object* effect = Object::Create("FX_Claw", monster);
  effect->SetTag("Skill");
  effect->AddComponent<SphereCollider>()->SetTrigger(true);
  auto* effectLog = effect->AddComponent<TriggerLog>();
  Object* hero = Character("MainCharacter", {0, 0, 0});
  auto* heroLog = hero->AddComponent<TriggerLog>();
  Frame();
  EXPECT_EQ(heroLog->events, (std::vector<std::string>{"enter FX_Claw"}));
  EXPECT_EQ(effectLog->events, (std::vector<std::string>{"enter MainCharacter"}));
  EXPECT_EQ(monsterLog->events, (std::vector<std::string>{"enter MainCharacter"}));
  // Colliders of one body never trigger each other.
  Object* second = Object::Create("FX_Tail", monster);
  second->AddComponent<SphereCollider>()->SetTrigger(true);
  Frame();
  EXPECT_EQ(effectLog->events.size(), 1u);
}

// Moves in Update; reads in LateUpdate what reached it in between.
class Mover : public Component {
  QV_COMPONENT(Mover)
 public:
  static void Methods(MethodTable<Mover>& m) { m.Add<&Mover::Enter>("OnTriggerEnter"); }
  Vec3 step;
  std::vector<std::string> order;
  void Update() override {
    object()->SetPosition(object()->position() + step);
    order.push_back("update");
  }
  void Enter(Ref<Object>) { order.push_back("enter"); }
  void LateUpdate() override { order.push_back("late"); }
};

TEST_F(PhysicsTest, MovingSphereEntersACapsuleInTheFrameItArrives) {
  Character("MainCharacter", {0, 0, 10});
  Object* shot = Object::Create("Projectile");
  shot->SetPosition({0, 1, 0});
  shot->AddComponent<SphereCollider>()->SetRadius(0.5f);
  shot->AddComponent<Rigidbody>()->isKinematic = true;
  auto* mover = shot->AddComponent<Mover>();
  mover->step = {0, 0, 0.5f};  // 30 units a second
  int frames = 0;
  while (std::find(mover->order.begin(), mover->order.end(), "enter") == mover->order.end() && frames < 60) {
    Frame();
    ++frames;
  }
  // Centre 9 from the capsule's axis at 0.5 + 0.5: it arrives after 18 steps of 0.5.
  EXPECT_EQ(frames, 18);
  auto enter = std::find(mover->order.begin(), mover->order.end(), "enter");
  ASSERT_NE(enter, mover->order.end());
  EXPECT_EQ(*(enter - 1), "update");
  EXPECT_EQ(*(enter + 1), "late");
}

// The overlapping pairs of the objects' colliders with a trigger and a body between the two, by
// testing every pair.
std::size_t PairsByTheRule(const std::vector<Object*>& things) {
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < things.size(); ++i) {
    for (std::size_t j = i + 1; j < things.size(); ++j) {
      auto* ci = things[i]->GetComponent<Collider>();
      auto* cj = things[j]->GetComponent<Collider>();
      if (!ci->isTrigger() && !cj->isTrigger()) continue;
      if (!ci->attachedRigidbody() && !cj->attachedRigidbody()) continue;
      if (shapes::Overlap(ci->worldShape(), cj->worldShape())) ++pairs;
    }
  }
  return pairs;
}

TEST_F(PhysicsTest, SweepFindsExactlyTheOverlappingPairs) {
  // Many moving capsules and spheres: every enter the sweep reports must be a real overlap and
  // every real overlap must be reported.
  Rng rng(7);
  std::vector<Object*> things;
  for (int i = 0; i < 150; ++i) {
    Vec3 at{rng.Range(-15.0f, 15.0f), 0, rng.Range(-15.0f, 15.0f)};
    if (i % 3 == 0) {
      Object* o = Object::Create("S" + std::to_string(i));
      o->SetPosition(at);
      o->AddComponent<SphereCollider>()->SetRadius(rng.Range(0.2f, 1.5f));
      o->AddComponent<Rigidbody>();
      things.push_back(o);
    } else {
      things.push_back(Character("C" + std::to_string(i), at));
    }
  }
  for (int frame = 0; frame < 5; ++frame) {
    for (Object* o : things)
      o->SetPosition(o->position() + Vec3{rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)});
    Frame();
    const std::size_t expected = PairsByTheRule(things);
    SCOPED_TRACE(frame);
    EXPECT_EQ(PhysicsScene::Current().pairCount(), expected);
    EXPECT_GT(expected, 10u);
  }
}

TEST_F(PhysicsTest, SweepPairsEveryKindAsTheRuleSays) {
  // Triggers with and without bodies, bodies without triggers and plain solids, crowded and
  // moving: the pairs after each frame are exactly the overlapping ones with a trigger and a body
  // between the two (never two parts of one body or object).
  struct Kind {
    bool trigger;
    bool body;
  };
  const Kind kinds[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  Rng rng(19);
  std::vector<Object*> things;
  for (int i = 0; i < 240; ++i) {
    const Kind k = kinds[i % 4];
    Object* o = Object::Create("T" + std::to_string(i));
    o->SetPosition({rng.Range(-12.0f, 12.0f), rng.Range(0.0f, 2.0f), rng.Range(-12.0f, 12.0f)});
    if (i % 5 == 0) {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->SetTrigger(k.trigger);
    } else {
      auto* c = o->AddComponent<SphereCollider>();
      c->SetRadius(rng.Range(0.2f, 1.2f));
      c->SetTrigger(k.trigger);
    }
    if (k.body) o->AddComponent<Rigidbody>();
    things.push_back(o);
  }
  for (int frame = 0; frame < 6; ++frame) {
    for (Object* o : things)
      o->SetPosition(o->position() + Vec3{rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)});
    Frame();
    const std::size_t expected = PairsByTheRule(things);
    SCOPED_TRACE(frame);
    EXPECT_EQ(PhysicsScene::Current().pairCount(), expected);
    EXPECT_GT(expected, 20u);
  }
}

}  // namespace

// ---- the sweep against the literal pair rule ---------------------------------------------

namespace sweep_check {

std::uint64_t KeyOf(const Collider* x, const Collider* y) {
  const std::uint64_t a = x->physicsId(), b = y->physicsId();
  return a < b ? (a << 32 | b) : (b << 32 | a);
}

// The trigger step's pairs as the step first found them: each collider read from itself, the
// list in (start along x, id) order, the kinds as lists of pointers, every kind swept in both
// directions, the ground against everything. An x extent that is not a number pairs only with
// the ground. Returns the lower-id collider of each pair by key.
std::map<std::uint64_t, std::pair<Collider*, Collider*>> PairsAsFirstWritten() {
  struct Entry {
    Collider* c;
    const shapes::Shape* s;
    Rigidbody* body;
    float minX, maxX;
  };
  std::vector<Entry> sweep, ground, unordered;
  for (Collider* c : PhysicsScene::Current().colliders()) {
    const shapes::Shape& s = c->worldShape();
    Entry e{c, &s, c->attachedRigidbody(), s.bounds.center.x - s.bounds.extents.x,
            s.bounds.center.x + s.bounds.extents.x};
    if (s.Ground())
      ground.push_back(e);
    else if (std::isnan(e.minX) || std::isnan(e.maxX))
      unordered.push_back(e);
    else
      sweep.push_back(e);
  }
  std::sort(sweep.begin(), sweep.end(), [](const Entry& l, const Entry& r) {
    return l.minX < r.minX || (l.minX == r.minX && l.c->physicsId() < r.c->physicsId());
  });
  std::map<std::uint64_t, std::pair<Collider*, Collider*>> found;
  auto consider = [&](const Entry& x, const Entry& y) {
    if (!x.c->isTrigger() && !y.c->isTrigger()) return;
    if (!x.body && !y.body) return;
    if (x.body == y.body || x.c->object() == y.c->object()) return;
    if (!shapes::Overlap(*x.s, *y.s)) return;
    const bool xFirst = x.c->physicsId() < y.c->physicsId();
    found[KeyOf(x.c, y.c)] = xFirst ? std::pair{x.c, y.c} : std::pair{y.c, x.c};
  };
  auto overlapYZ = [](const Bounds& a, const Bounds& b) {
    return std::fabs(a.center.y - b.center.y) <= a.extents.y + b.extents.y &&
           std::fabs(a.center.z - b.center.z) <= a.extents.z + b.extents.z;
  };
  std::vector<const Entry*> all, both, triggers, bodies;
  for (const Entry& e : sweep) {
    all.push_back(&e);
    if (e.c->isTrigger() && e.body)
      both.push_back(&e);
    else if (e.c->isTrigger())
      triggers.push_back(&e);
    else if (e.body)
      bodies.push_back(&e);
  }
  auto startingWithin = [&](const std::vector<const Entry*>& from, const std::vector<const Entry*>& to,
                            bool sameStart) {
    std::size_t first = 0;
    for (const Entry* x : from) {
      while (first < to.size() && (sameStart ? to[first]->minX < x->minX : to[first]->minX <= x->minX))
        ++first;
      for (std::size_t j = first; j < to.size() && to[j]->minX <= x->maxX; ++j)
        if (overlapYZ(x->s->bounds, to[j]->s->bounds)) consider(*x, *to[j]);
    }
  };
  startingWithin(both, all, true);
  startingWithin(all, both, false);
  startingWithin(triggers, bodies, true);
  startingWithin(bodies, triggers, false);
  for (const Entry& g : ground) {
    for (const Entry& e : sweep) consider(g, e);
    for (const Entry& e : unordered) consider(g, e);
  }
  return found;
}

// A pair as its calls will name it: the colliders' objects and their bodies' objects.
struct Heads {
  Ref<Object> a, b, bodyA, bodyB;
};

Heads HeadsOf(const Collider* a, const Collider* b) {
  Heads h{a->object(), b->object(), nullptr, nullptr};
  if (Rigidbody* r = a->attachedRigidbody(); r && r->object() != a->object()) h.bodyA = r->object();
  if (Rigidbody* r = b->attachedRigidbody(); r && r->object() != b->object()) h.bodyB = r->object();
  return h;
}

// The calls of one step from the pairs before and after it: exits, then enters, each in key
// order; each side's object, then its body's, hears of the other side's object.
std::vector<std::string> CallsBetween(const std::map<std::uint64_t, Heads>& before,
                                      const std::map<std::uint64_t, Heads>& after) {
  std::vector<std::string> out;
  auto tell = [&](const Heads& h, const char* what) {
    auto one = [&](const Ref<Object>& self, const Ref<Object>& other) {
      if (Object* o = self.get(); o && o->activeInHierarchy())
        out.push_back(o->name() + " " + what + " " + TriggerLog::NameOf(other));
    };
    one(h.a, h.b);
    one(h.bodyA, h.b);
    one(h.b, h.a);
    one(h.bodyB, h.a);
  };
  for (const auto& [key, h] : before)
    if (!after.count(key)) tell(h, "exit");
  for (const auto& [key, h] : after)
    if (!before.count(key)) tell(h, "enter");
  return out;
}

}  // namespace sweep_check

TEST_F(PhysicsTest, SweepCallsAsTheLiteralRuleOverAChurningCrowd) {
  // A seeded crowd of spheres, capsules and boxes on a coarse grid (many share their start along
  // x), triggers and solids, with their own body, a parent's body or none, over a ground plane;
  // each step some move (and now and then the ground), are moved by their parent or by a group
  // above it, move to another parent or to the root, switch off or on, change kind, gain or lose a
  // body, are destroyed or made (or, in a still step, only change their shape or kind in place),
  // and one stands where no number is along x, another along z; a wide zone and an endless wall
  // stand among them. The calls each step are exactly those of the pairs the literal rule finds.
  using namespace sweep_check;
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    World w;
    std::vector<std::string> heard;
    TriggerLog::all = &heard;
    Rng rng(seed);
    Object* ground = Ground(0);
    ground->AddComponent<TriggerLog>();
    int made = 0;
    std::vector<Object*> things;
    auto snap = [](float v) { return std::round(v * 2) / 2; };
    auto spot = [&] {
      return Vec3{snap(rng.Range(-6.0f, 6.0f)), snap(rng.Range(-0.5f, 1.5f)), snap(rng.Range(-6.0f, 6.0f))};
    };
    // Holders that children move to and from: two bodies and a plain object, one of the bodies
    // and the plain one in a group that moves now and then.
    Object* group = Object::Create("Group");
    std::vector<Object*> holders;
    for (int i = 0; i < 3; ++i) {
      Object* h = Object::Create("H" + std::to_string(i), i == 0 ? nullptr : group);
      h->SetPosition(spot());
      if (i < 2) h->AddComponent<Rigidbody>()->isKinematic = true;
      h->AddComponent<TriggerLog>();
      holders.push_back(h);
    }
    auto holder = [&](const Object* o) {
      return std::find(holders.begin(), holders.end(), o) != holders.end();
    };
    auto make = [&] {
      const int i = made++;
      Object* parent = nullptr;
      if (rng.Range(0, 4) == 0) {  // a part of a body that lives on its parent
        parent = Object::Create("P" + std::to_string(i), rng.Range(0, 3) == 0 ? group : nullptr);
        parent->SetPosition(spot());
        parent->AddComponent<Rigidbody>()->isKinematic = true;
        parent->AddComponent<TriggerLog>();
        if (rng.Range(0, 2) == 0) parent->AddComponent<SphereCollider>()->SetTrigger(rng.Range(0, 2) == 0);
      }
      Object* o = Object::Create("T" + std::to_string(i), parent);
      o->SetPosition(parent ? parent->position() + Vec3{snap(rng.Range(-1.0f, 1.0f)), 0, 0} : spot());
      Collider* c = nullptr;
      switch (rng.Range(0, 3)) {
        case 0: {
          auto* s = o->AddComponent<SphereCollider>();
          s->SetRadius(rng.Range(0, 2) == 0 ? 0.5f : 1.0f);
          c = s;
          break;
        }
        case 1:
          c = o->AddComponent<CapsuleCollider>();
          break;
        default: {
          auto* b = o->AddComponent<BoxCollider>();
          b->SetSize({1, 1, rng.Range(0, 2) == 0 ? 1.0f : 2.0f});
          c = b;
        }
      }
      c->SetTrigger(rng.Range(0, 2) == 0);
      if (!parent && rng.Range(0, 2) == 0) o->AddComponent<Rigidbody>()->isKinematic = true;
      o->AddComponent<TriggerLog>();
      things.push_back(o);
    };
    for (int i = 0; i < 140; ++i) make();
    // A zone wider than the bands along z, and a wall without end along z.
    Box("Zone", {0, 1, 0}, {6, 2, 9}, true)->AddComponent<TriggerLog>();
    Object* wall = Box("Wall", {snap(rng.Range(-6.0f, 6.0f)), 0, 0}, {1, 1, 1});
    wall->SetLocalScale({1, 1, std::numeric_limits<float>::infinity()});
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    wall->AddComponent<TriggerLog>();
    std::map<std::uint64_t, Heads> pairs;
    std::size_t calls = 0;
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      // Now and then a still frame: nothing moves and no stamp changes, but some change their
      // shape in place.
      const bool still = frame % 10 == 9;
      // Bodies come and go only every other frame, so that in the rest what was read of each
      // collider can be kept.
      const bool bodies = frame % 2 == 0;
      for (std::size_t k = 0; still && k < things.size(); ++k) {
        const int roll = rng.Range(0, 6);
        auto* c = things[k]->GetComponent<Collider>();
        if (roll < 2)
          c->SetCenter(c->center() + Vec3{snap(rng.Range(-1.0f, 1.0f)), 0, snap(rng.Range(-1.0f, 1.0f))});
        else if (roll == 2)
          c->SetTrigger(!c->isTrigger());
      }
      if (!still && frame % 3 == 0)
        group->SetPosition(group->position() + Vec3{snap(rng.Range(-1.0f, 1.0f)), 0, 0});
      if (!still && frame % 5 == 2) ground->SetPosition({0, snap(rng.Range(-1.0f, 1.0f)), 0});
      for (std::size_t k = 0; !still && k < things.size(); ++k) {
        Object* o = things[k];
        const int roll = rng.Range(0, 100);
        auto* c = o->GetComponent<Collider>();
        if (roll < 40) {
          o->SetPosition(o->position() + Vec3{snap(rng.Range(-1.0f, 1.0f)), 0, snap(rng.Range(-1.0f, 1.0f))});
        } else if (roll < 44) {
          c->SetEnabled(!c->enabled());
        } else if (roll < 47) {
          Object* top = o->parent() ? o->parent() : o;
          top->SetActive(!top->activeSelf());
        } else if (roll < 50) {
          c->SetTrigger(!c->isTrigger());
        } else if (roll < 52 && bodies) {
          Object* p = o->parent();
          Object::Destroy(rng.Range(0, 2) == 0 && p && !holder(p) && p != group ? p : o);
          things.erase(things.begin() + static_cast<std::ptrdiff_t>(k--));
          make();
        } else if (roll < 56) {
          if (Object* p = o->parent(); p && p != group)
            p->SetPosition(p->position() +
                           Vec3{snap(rng.Range(-1.0f, 1.0f)), 0, snap(rng.Range(-1.0f, 1.0f))});
        } else if (roll < 58 && (!o->parent() || holder(o->parent()))) {
          const int to = rng.Range(0, 4);
          o->SetParent(to < 3 ? holders[static_cast<std::size_t>(to)] : nullptr);
        } else if (roll >= 58 && roll < 60 && bodies) {
          if (auto* r = o->GetComponent<Rigidbody>())
            Object::Destroy(r);
          else
            o->AddComponent<Rigidbody>()->isKinematic = true;
        }
      }
      // One stands nowhere for a while, then comes back.
      const float nan = std::numeric_limits<float>::quiet_NaN();
      if (frame % 10 == 3) things[0]->SetPosition({nan, 0, 0});
      if (frame % 10 == 6) things[0]->SetPosition(spot());
      if (frame % 10 == 4) things[1]->SetPosition({0, 0, nan});
      if (frame % 10 == 8) things[1]->SetPosition(spot());
      std::map<std::uint64_t, Heads> next;
      for (const auto& [key, cs] : PairsAsFirstWritten())
        next[key] = pairs.count(key) ? pairs[key] : HeadsOf(cs.first, cs.second);
      const std::vector<std::string> expected = CallsBetween(pairs, next);
      heard.clear();
      w.Step(1 / 60.f);
      ASSERT_EQ(heard, expected);
      EXPECT_EQ(PhysicsScene::Current().pairCount(), next.size());
      calls += expected.size();
      pairs = std::move(next);
    }
    TriggerLog::all = nullptr;
    EXPECT_GT(calls, 1000u);  // the crowd is busy enough to show a fault
    for (const LogEntry& e : Log::Entries()) EXPECT_LT(e.level, LogLevel::Warning) << e.text;
  }
}
