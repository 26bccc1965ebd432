// Physics and navigation hot paths of a crowded zone: rays among 700 character capsules, the
// trigger step with all of them moving (spread out, and packed as a zone under fire packs them),
// and queries on a walkable area with obstacles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/random.h"
#include "engine/world.h"

using namespace qv;

namespace {

constexpr int kCharacters = 700;

// A zone's ground, two safety zones and 700 characters (capsule trigger, kinematic body) spread
// over 120 × 120 units.
std::vector<Object*> Crowd(Rng& rng) {
  Object* ground = Object::Create("Ground");
  ground->SetLayer(LayerMask::NameToLayer("HeliGround"));
  ground->AddComponent<PlaneCollider>();
  for (int i = 0; i < 2; ++i) {
    Object* zone = Object::Create("SafetyZone");
    // i = 0 gives x = -20 and i = 1 gives x = 20, so the two 10-unit boxes stand 30 units apart at
    // z = 20.
    zone->SetPosition({i * 40.0f - 20, 0, 20});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({10, 4, 10});
    box->SetTrigger(true);
  }
  Object* group = Object::Create("ObjectGroup");
  std::vector<Object*> out;
  for (int i = 0; i < kCharacters; ++i) {
    Object* o = Object::Create(i < 200 ? "OtherCharacter" : "NPC", group);
    o->SetLayer(LayerMask::NameToLayer("Character"));
    // Braces evaluate left to right, so x is drawn before z. Swapping or adding a draw shifts
    // every later position taken from the same seed.
    o->SetPosition({rng.Range(-60.0f, 60.0f), 0, rng.Range(-60.0f, 60.0f)});
    auto* c = o->AddComponent<CapsuleCollider>();
    c->SetCenter({0, 1, 0});
    c->SetTrigger(true);
    o->AddComponent<Rigidbody>()->isKinematic = true;
    out.push_back(o);
  }
  return out;
}

// One frame's walk of the crowd, turning back at ±half along x and z.
void Walk(const std::vector<Object*>& crowd, std::vector<Vec3>& velocity, float half) {
  // velocity needs an entry for each object. A step past the edge is still stored and only the
  // next one turns back: x = 59.95 at speed 5 moves to 60.03, the speed becomes -5, and the next
  // frame returns to 59.95.
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    Vec3 p = crowd[i]->localPosition() + velocity[i] * (1 / 60.0f);
    if (p.x < -half || p.x > half) velocity[i].x = -velocity[i].x;
    if (p.z < -half || p.z > half) velocity[i].z = -velocity[i].z;
    crowd[i]->SetLocalPosition(p);
  }
}

void BM_RaycastAmong700Capsules(benchmark::State& state) {
  World world;
  Rng rng(3);
  Crowd(rng);
  std::vector<Vec3> targets;
  // Targets lie at y = 1, the height of the capsules' centres, and are drawn ahead of the loop so
  // that random numbers cost no measured time.
  for (int i = 0; i < 256; ++i) targets.push_back({rng.Range(-60.0f, 60.0f), 1, rng.Range(-60.0f, 60.0f)});
  const Vec3 eye{0, 20, -70};
  std::size_t k = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    // The mask wraps because 256 is a power of two: k = 256 takes target 0 again. The direction is
    // the plain difference from the eye and is not normalised.
    hits += Physics::Raycast(eye, targets[k++ & 255] - eye, &hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  // kAvgIterations divides the total by the iteration count, so 300 hits in 1,000 rays read as
  // 0.3.
  state.counters["hit share"] =
      benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastAmong700Capsules);

void BM_TriggerStepOf700MovingCapsules(benchmark::State& state) {
  World world;
  Rng rng(4);
  std::vector<Object*> crowd = Crowd(rng);
  std::vector<Vec3> velocity;
  for (std::size_t i = 0; i < crowd.size(); ++i)
    velocity.push_back({rng.Range(-5.0f, 5.0f), 0, rng.Range(-5.0f, 5.0f)});
  PhysicsScene& scene = PhysicsScene::Current();
  // This step is untimed, so the loop starts on a scene that has been stepped once with the whole
  // crowd in place.
  scene.StepTriggers();
  for (auto _ : state) {
    // The walk is inside the timing, so the result covers 700 position writes as well as the
    // trigger step.
    Walk(crowd, velocity, 60);
    scene.StepTriggers();
  }
  // Read once after the loop: the pairs of the last step, not an average over the run.
  state.counters["pairs"] = static_cast<double>(scene.pairCount());
}
BENCHMARK(BM_TriggerStepOf700MovingCapsules)->Unit(benchmark::kMicrosecond);

// The crowd of a zone under fire: 350 characters (capsule trigger, kinematic body) and 400 bare
// trigger volumes of close attacks (spheres of radius 1.5) walking within a 24 × 24 square over
// the ground, so most pairs that meet along x are apart along z.
void BM_TriggerStepOfACrowdIn24Units(benchmark::State& state) {
  World world;
  Rng rng(9);
  Object* ground = Object::Create("Ground");
  ground->AddComponent<PlaneCollider>();
  std::vector<Object*> crowd;
  for (int i = 0; i < 750; ++i) {
    // Indices 0 to 349 become characters and 350 to 749 the attack volumes. Only the first group
    // gets a Rigidbody below.
    Object* o = Object::Create(i < 350 ? "OtherCharacter" : "FX_Attack");
    o->SetPosition({rng.Range(-12.0f, 12.0f), 0, rng.Range(-12.0f, 12.0f)});
    if (i < 350) {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->SetCenter({0, 1, 0});
      c->SetTrigger(true);
      o->AddComponent<Rigidbody>()->isKinematic = true;
    } else {
      auto* c = o->AddComponent<SphereCollider>();
      c->SetCenter({0, 1, 0});
      c->SetRadius(1.5f);
      c->SetTrigger(true);
    }
    crowd.push_back(o);
  }
  std::vector<Vec3> velocity;
  for (std::size_t i = 0; i < crowd.size(); ++i)
    velocity.push_back({rng.Range(-3.0f, 3.0f), 0, rng.Range(-3.0f, 3.0f)});
  PhysicsScene& scene = PhysicsScene::Current();
  scene.StepTriggers();
  for (auto _ : state) {
    // The turning edge matches the ±12 square the objects were placed in. At up to 3 units per
    // second a step is at most 0.05, so the crowd stays as dense as it began.
    Walk(crowd, velocity, 12);
    scene.StepTriggers();
  }
  state.counters["pairs"] = static_cast<double>(scene.pairCount());
}
BENCHMARK(BM_TriggerStepOfACrowdIn24Units)->Unit(benchmark::kMicrosecond);

// 120 × 120 units in 5-unit squares with every seventh square a hole: about 1,000 triangles.
WalkableArea* Zone() {
  std::vector<NavPolygon> polys;
  for (int ix = 0; ix < 24; ++ix)
    for (int iz = 0; iz < 24; ++iz) {
      // For ix = 0 this drops iz = 3, 10 and 17; for ix = 1 it drops 0, 7, 14 and 21. No two holes
      // touch, and 82 of the 576 squares go, leaving 494, or 988 triangles.
      if ((ix * 24 + iz) % 7 == 3) continue;
      // Corners are multiples of 5, which float holds exactly, so neighbouring squares get
      // identical coordinates along their shared edge.
      float x0 = -60.0f + ix * 5, z0 = -60.0f + iz * 5;
      polys.push_back({{{x0, 0, z0}, {x0 + 5, 0, z0}, {x0 + 5, 0, z0 + 5}, {x0, 0, z0 + 5}}, 0});
    }
  auto* area = Object::Create("WalkableArea")->AddComponent<WalkableArea>();
  area->SetPolygons(polys);
  return area;
}

void BM_PathAcrossTheZone(benchmark::State& state) {
  World world;
  Zone();
  Rng rng(5);
  // A drawn point may fall into a hole. Holes are 5 wide and stand apart, so walkable ground is at
  // most 2.5 away and the radius of 5 reaches it.
  auto onArea = [](Vec3 p) {
    NavMeshHit hit;
    NavMesh::SamplePosition(p, &hit, 5, NavMesh::kAllAreas);
    return hit.position;
  };
  std::vector<std::pair<Vec3, Vec3>> trips;
  // Starts are drawn at x ≤ -30 and ends at x ≥ 30, so before snapping each trip spans at least 60
  // units and has to get round holes or pass between them.
  for (int i = 0; i < 64; ++i)
    trips.push_back({onArea({rng.Range(-58.0f, -30.0f), 0, rng.Range(-58.0f, 58.0f)}),
                     onArea({rng.Range(30.0f, 58.0f), 0, rng.Range(-58.0f, 58.0f)})});
  // One path object serves all iterations.
  NavMeshPath path;
  std::size_t k = 0;
  for (auto _ : state) {
    auto& t = trips[k++ & 63];
    NavMesh::CalculatePath(t.first, t.second, NavMesh::kAllAreas, &path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  // The corner count of the last trip computed, which depends on where the iteration count stopped
  // in the 64 trips.
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_PathAcrossTheZone)->Unit(benchmark::kMicrosecond);

void BM_NearestPointWithin10(benchmark::State& state) {
  World world;
  Zone();
  Rng rng(6);
  std::vector<Vec3> probes;
  for (int i = 0; i < 256; ++i) probes.push_back({rng.Range(-60.0f, 60.0f), 1.5f, rng.Range(-60.0f, 60.0f)});
  std::size_t k = 0;
  for (auto _ : state) {
    NavMeshHit hit;
    benchmark::DoNotOptimize(NavMesh::SamplePosition(probes[k++ & 255], &hit, 10, NavMesh::kAllAreas));
  }
}
BENCHMARK(BM_NearestPointWithin10);

void BM_EdgeRay(benchmark::State& state) {
  World world;
  Zone();
  Rng rng(8);
  std::vector<std::pair<Vec3, Vec3>> rays;
  // Unlike the path trips, these ends are not snapped to the area, so a ray may start or finish
  // inside a hole.
  for (int i = 0; i < 64; ++i)
    rays.push_back({{rng.Range(-58.0f, 58.0f), 0, rng.Range(-58.0f, 58.0f)},
                    {rng.Range(-58.0f, 58.0f), 0, rng.Range(-58.0f, 58.0f)}});
  std::size_t k = 0;
  for (auto _ : state) {
    auto& r = rays[k++ & 63];
    NavMeshHit hit;
    benchmark::DoNotOptimize(NavMesh::Raycast(r.first, r.second, &hit, NavMesh::kAllAreas));
  }
}
BENCHMARK(BM_EdgeRay);

}  // namespace
BENCHMARK_MAIN();
