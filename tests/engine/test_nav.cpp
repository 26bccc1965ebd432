/*
 * Exercises walkable areas, the NavMesh queries over them (nearest point, path, edge ray) and the
 * agent that moves an Object along them. NavTest builds one fixed layout and AgentTest adds a pet
 * to it, so the coordinates expected in their tables follow from that layout. Two further tests
 * build small areas of their own; one compares SamplePosition bit for bit with the plain search in
 * namespace literal. The NavMesh calls are static and name no area, so an answer can come from
 * whichever areas are present. Agent tests advance time through Frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/random.h"
#include "engine/world.h"

using namespace qv;

namespace {

// Compares each axis on its own, with eps itself allowed. A NaN coordinate fails, since a
// comparison with NaN is false.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

std::string Str(Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Flat at height 0, corners in order round the rim. The area is a bit number, matched by masks
// such as 1 << 2.
NavPolygon Square(float x0, float z0, float x1, float z1, int area = 0) {
  return {{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, area};
}

// Eight 10 × 10 squares round a hole at the centre (x, z in -5..5), the top middle square
// (z 5..15) of area 2; a ramp east of the ring rising to 5 at x 25; an island far away.
struct NavTest : ::testing::Test {
  World world;
  Object* holder = nullptr;
  WalkableArea* area = nullptr;

  void SetUp() override {
    // One test counts log lines exactly, so earlier ones must go first.
    Log::Clear();
    std::vector<NavPolygon> polys;
    for (int ix = 0; ix < 3; ++ix)
      for (int iz = 0; iz < 3; ++iz) {
        if (ix == 1 && iz == 1) continue;
        float x0 = -15.0f + ix * 10, z0 = -15.0f + iz * 10;
        polys.push_back(Square(x0, z0, x0 + 10, z0 + 10, ix == 1 && iz == 2 ? 2 : 0));
      }
    // The ramp climbs 5 over 10 units of x, so its height is (x - 15) / 2: 3 at x 21, 4.5 at x 24.
    // The points at z 5 and -5 repeat corners of the three squares to the west, giving each of
    // their outer edges a ramp edge with the same ends.
    polys.push_back({{{15, 0, -15}, {25, 5, -15}, {25, 5, 15}, {15, 0, 15}, {15, 0, 5}, {15, 0, -5}}, 0});
    polys.push_back(Square(100, 0, 110, 10));
    holder = Object::Create("WalkableArea");
    area = holder->AddComponent<WalkableArea>();
    ASSERT_TRUE(area->SetPolygons(polys));
  }

  // Drops the call's result, so a caller that needs to tell a complete path from a partial one
  // must pass status.
  static std::vector<Vec3> Corners(Vec3 from, Vec3 to, int mask, NavMeshPathStatus* status = nullptr) {
    NavMeshPath path;
    NavMesh::CalculatePath(from, to, mask, &path);
    if (status) *status = path.status;
    return path.corners;
  }
};

// From x 0.5 in the hole the east edge is nearest, at 4.5: radius 6 finds it, radius 4 does not.
// With area 2 masked out, x -1 has the west square 4 away and the east one 6 away, so there is no
// tie.
TEST_F(NavTest, NearestPointWithinARadius) {
  // clang-format off
  struct Case {
    const char* what;
    Vec3 at;
    float radius;
    int mask;
    bool found;
    Vec3 point;
  } cases[] = {
      {"above the area", {-10, 3, -10}, 5, NavMesh::kAllAreas, true, {-10, 0, -10}},
      {"in the hole, near its east edge", {0.5f, 0, 0}, 6, NavMesh::kAllAreas, true, {5, 0, 0}},
      {"in the hole, too far from every edge", {0.5f, 0, 0}, 4, NavMesh::kAllAreas, false, {}},
      {"beyond the outer edge", {-17, 0, -10}, 3, NavMesh::kAllAreas, true, {-15, 0, -10}},
      {"over area 2, all areas", {0, 0, 10}, 1, NavMesh::kAllAreas, true, {0, 0, 10}},
      {"over area 2, walkable only", {-1, 0, 10}, 6, NavMesh::kWalkable, true, {-5, 0, 10}},
      {"over area 2, mask of area 2", {0, 0, 10}, 1, 1 << 2, true, {0, 0, 10}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.at, &hit, c.radius, c.mask), c.found);
    if (!c.found) continue;
    EXPECT_TRUE(Near(hit.position, c.point)) << Str(hit.position);
    EXPECT_NEAR(hit.distance, (c.point - c.at).Length(), 1e-3f);
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}));
  }
}

// Starting and ending at z 1 or -1 tips the choice of side. From z 1 the north route is 2 *
// sqrt(41) + 10, about 22.8, and the south one 2 * sqrt(61) + 10, about 25.6. Masking out the
// north square forces the longer one.
TEST_F(NavTest, PathGoesRoundTheGap) {
  using V = std::vector<Vec3>;
  // clang-format off
  struct Case {
    const char* what;
    Vec3 from, to;
    int mask;
    V corners;
  } cases[] = {
      {"round the north side", {-10, 0, 1}, {10, 0, 1}, NavMesh::kAllAreas, V{{-10, 0, 1}, {-5, 0, 5}, {5, 0, 5}, {10, 0, 1}}},
      {"round the south side", {-10, 0, -1}, {10, 0, -1}, NavMesh::kAllAreas, V{{-10, 0, -1}, {-5, 0, -5}, {5, 0, -5}, {10, 0, -1}}},
      {"the north square is not walkable", {-10, 0, 1}, {10, 0, 1}, NavMesh::kWalkable,
       V{{-10, 0, 1}, {-5, 0, -5}, {5, 0, -5}, {10, 0, 1}}},
      {"straight along one row", {-12, 0, -12}, {12, 0, -8}, NavMesh::kAllAreas, V{{-12, 0, -12}, {12, 0, -8}}},
      {"up the ramp, heights on the way", {10, 0, 0}, {24, 4.5f, 0}, NavMesh::kAllAreas, V{{10, 0, 0}, {24, 4.5f, 0}}},
      {"one point", {-10, 0, -10}, {-10, 0, -10}, NavMesh::kAllAreas, V{{-10, 0, -10}, {-10, 0, -10}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshPathStatus status;
    V got = Corners(c.from, c.to, c.mask, &status);
    EXPECT_EQ(status, NavMeshPathStatus::Complete);
    std::string all;
    for (Vec3 v : got) all += Str(v) + " ";
    // The loop below indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(got.size(), c.corners.size()) << all;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(Near(got[i], c.corners[i])) << i << " " << Str(got[i]);
  }
}

TEST_F(NavTest, UnreachableAndOffAreaTargets) {
  NavMeshPathStatus status;
  // The island is on the area but not joined to the ring: walk as far as the ramp's top edge.
  auto corners = Corners({-10, 0, 1}, {105, 0, 5}, NavMesh::kAllAreas, &status);
  EXPECT_EQ(status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(corners.empty());
  // The target's z of 5 carries over to the nearest point of the ramp's top edge, where the height
  // is 5.
  EXPECT_TRUE(Near(corners.back(), {25, 5, 5})) << Str(corners.back());

  NavMeshPath path;
  // The target is 90 units beyond the island, too far to aim for, so unlike the partial case there
  // are no corners at all.
  EXPECT_FALSE(NavMesh::CalculatePath({-10, 0, 1}, {200, 0, 0}, NavMesh::kAllAreas, &path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {-10, 0, 0}, NavMesh::kAllAreas, &path));  // from the hole
}

// A blocked ray ends on the edge with a level normal pointing out of the area: (1, 0, 0) at the
// hole's west rim. One that gets through reports its end with an upward normal, at the height of
// the surface and not of the target. A start off the area counts as blocked on the spot, with a
// zero normal.
TEST_F(NavTest, EdgeRayStopsWhereTheAreaEnds) {
  // clang-format off
  struct Case {
    const char* what;
    Vec3 from, to;
    int mask;
    bool blocked;
    Vec3 at;
    Vec3 normal;
  } cases[] = {
      {"into the hole", {-10, 0, 1}, {10, 0, 1}, NavMesh::kAllAreas, true, {-5, 0, 1}, {1, 0, 0}},
      {"across three squares", {-12, 0, -10}, {12, 0, -10}, NavMesh::kAllAreas, false, {12, 0, -10}, {0, 1, 0}},
      {"out of the outer edge", {-10, 0, 10}, {-10, 0, 30}, NavMesh::kAllAreas, true, {-10, 0, 15}, {0, 0, 1}},
      {"into area 2 when only walkable counts", {-10, 0, 10}, {0, 0, 10}, NavMesh::kWalkable, true, {-5, 0, 10}, {1, 0, 0}},
      {"up the ramp: the end on its surface", {14, 0, 0}, {21, 0, 0}, NavMesh::kAllAreas, false, {21, 3, 0}, {0, 1, 0}},
      {"from off the area: stopped where it is", {0, 0, 0}, {-10, 0, 0}, NavMesh::kAllAreas, true, {0, 0, 0}, {0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::Raycast(c.from, c.to, &hit, c.mask), c.blocked);
    EXPECT_TRUE(Near(hit.position, c.at)) << Str(hit.position);
    EXPECT_TRUE(Near(hit.normal, c.normal)) << Str(hit.normal);
  }
}

TEST_F(NavTest, BadPolygonsAreLeftOutWithAWarning) {
  Object* o = Object::Create("Broken");
  o->SetActive(false);
  auto* broken = o->AddComponent<WalkableArea>();
  // Only polygon 0 is good. The others have two points, an area code too big for a bit of a 32-bit
  // mask, points that are not a list, and an outline that crosses itself: (1, 0) to (0, 1) cuts
  // (1, 1) to (0, 0).
  broken->LoadFields(Json::parse(R"({"polygons": [
      {"points": [[50, 0, 50], [60, 0, 50], [60, 0, 60]]},
      {"points": [[0, 0, 0], [1, 0, 0]]},
      {"points": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "area": 40},
      {"points": "none"},
      {"points": [[0, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 1]]}
  ]})"));
  EXPECT_EQ(Log::Count("left out", LogLevel::Warning), 4u);
  // The space after the number keeps polygon 1 from also matching a polygon 10.
  for (const char* n : {"polygon 1 ", "polygon 2 ", "polygon 3 ", "polygon 4 "})
    EXPECT_EQ(Log::Count(n), 1u) << n;
  ASSERT_TRUE(broken->data());
  EXPECT_EQ(broken->data()->triangleCount(), 1u);
  o->SetActive(true);
  // The probe lies inside the one kept triangle and far more than 0.1 from the fixture's area, so
  // only this component can answer it.
  EXPECT_TRUE(NavMesh::SamplePosition({55, 0, 52}, nullptr, 0.1f, NavMesh::kAllAreas));
  // Nothing usable replaces nothing.
  broken->LoadFields(Json::parse(R"({"polygons": []})"));
  broken->LoadFields(Json::parse(R"({"other": 1})"));
  EXPECT_TRUE(NavMesh::SamplePosition({55, 0, 52}, nullptr, 0.1f, NavMesh::kAllAreas));
  // A destroyed area is gone from the queries.
  Object::Destroy(o);
  // No frame is stepped in between: the area is out of the queries once Destroy returns.
  EXPECT_FALSE(NavMesh::SamplePosition({55, 0, 52}, nullptr, 0.1f, NavMesh::kAllAreas));
}

// A small area fits one grid cell, searched without rings: the same answers, ties to the first
// polygon. Two 10 × 20 halves, the east one (area 2) a step of 1 higher.
TEST(NavSmallArea, NearestPointOnAnAreaOfOneCell) {
  World world;
  NavPolygon east = Square(0, -10, 10, 10, 2);
  // Square builds at height 0, so raising the points makes the step; the halves meet at x 0 only
  // when seen from above.
  for (Vec3& p : east.points) p.y = 1;
  ASSERT_TRUE(
      Object::Create("Small")->AddComponent<WalkableArea>()->SetPolygons({Square(-10, -10, 0, 10), east}));
  // clang-format off
  struct Case {
    const char* what;
    Vec3 at;
    float radius;
    int mask;
    bool found;
    Vec3 point;
  } cases[] = {
      {"above the west half", {-5, 3, 0}, 5, NavMesh::kAllAreas, true, {-5, 0, 0}},
      {"above the east half", {5, 3, 0}, 5, NavMesh::kAllAreas, true, {5, 1, 0}},
      {"above the east half, walkable only", {5, 3, 0}, 6, NavMesh::kWalkable, true, {0, 0, 0}},
      {"beyond the west edge", {-12, 0, 0}, 3, NavMesh::kAllAreas, true, {-10, 0, 0}},
      {"too far", {-20, 0, 0}, 3, NavMesh::kAllAreas, false, {}},
      {"half way up the step: the first polygon", {0, 0.5f, 0}, 1, NavMesh::kAllAreas, true, {0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    // With only walkable allowed, (5, 3, 0) is sqrt(34), about 5.83, from the west half's rim,
    // just inside radius 6. The point half way up the step is 0.5 from both halves, which puts the
    // tie rule to the test.
    ASSERT_EQ(NavMesh::SamplePosition(c.at, &hit, c.radius, c.mask), c.found);
    if (!c.found) continue;
    EXPECT_TRUE(Near(hit.position, c.point)) << Str(hit.position);
  }
}

// The nearest point as the search is meant to find it, kept here to check the quick one against:
// every triangle in order, the closest point of each (the usual region test), the square compared
// first, the nearest kept and ties to the first; areas in order, ties to the first.
namespace literal {

// Tries corners and edges before the inside and returns from the first region that claims p. d1 to
// d6 project p, as seen from each corner, on ab and ac; the signs of vc, vb and va tell on which
// side of ab, ac and bc it falls. Results are compared by their bits, so even an equivalent
// rearrangement of a formula can break the match.
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // d1 - d3 is the squared length of ab, so the quotient is the fraction along the edge. With a
  // (0, 0, 0), b (4, 0, 0), c (0, 0, 4) and p (1, 0, -2), d1 is 4, d3 is -12, vc is -128, the
  // fraction 4 / 16 and the result (1, 0, 0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = va + vb + vc;
  // The sum is the squared length of the cross product of ab and ac, near zero for a triangle with
  // almost no area; corner a is returned in place of a division by next to nothing.
  if (std::fabs(denom) < 1e-20f) return a;
  float v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

struct Tri {
  Vec3 v[3];  // counter-clockwise, as the area keeps them
  int area;
};

bool Sample(const std::vector<std::vector<Tri>>& areas, Vec3 p, float maxDistance, int mask,
            NavMeshHit* out) {
  *out = {};
  const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  // Written as a negation so that a NaN radius is refused along with a negative one. Infinity
  // passes and sets no limit.
  if (!finite || !(maxDistance >= 0)) return false;
  for (const std::vector<Tri>& tris : areas) {
    float best = std::numeric_limits<float>::infinity(), bestSquared = best;
    const Tri* bestTri = nullptr;
    Vec3 bestPoint;
    for (const Tri& t : tris) {
      // The area code is a bit index into the mask: 5 admits codes 0 and 2, and 0 admits none.
      if (!((static_cast<unsigned>(mask) >> t.area) & 1u)) continue;
      const Vec3 cp = ClosestOnTriangle(p, t.v[0], t.v[1], t.v[2]);
      const float squared = (cp - p).SqrLength();
      if (!(squared < bestSquared)) continue;
      const float d = std::sqrt(squared);
      // Two different squares can round to the same root. The earlier triangle then stays, and
      // bestSquared with it.
      if (d < best) {
        best = d;
        bestSquared = squared;
        bestTri = &t;
        bestPoint = cp;
      }
    }
    // The radius is inclusive and is applied to the area's nearest point only after its search. A
    // later area must be strictly nearer to replace an earlier hit.
    if (!bestTri || best > maxDistance || (out->hit && !(best < out->distance))) continue;
    // With this operand order, counter-clockwise corners give a normal that points up: (0, 0, 0),
    // (1, 0, 0), (1, 0, 1) give (0, 1, 0).
    const Vec3 normal =
        Vec3::Cross(bestTri->v[2] - bestTri->v[0], bestTri->v[1] - bestTri->v[0]).Normalized();
    *out = {bestPoint, normal, best, 1 << bestTri->area, true};
  }
  return out->hit;
}

}  // namespace literal

// Small areas (one grid cell, as a village's is) of a few triangles at random heights and area
// codes, several at once and overlapping: every sample answers bit for bit as the literal search,
// for probes on, above, beside and far from them, and for positions, radii and masks that are
// not numbers, infinite, negative or empty.
TEST(NavSmallArea, SamplesAnswerBitForBitAsTheLiteralSearch) {
  // Stricter than ==, which takes 0 and -0 as equal, yet it lets a NaN match one with the same
  // bits.
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto same = [&](Vec3 a, Vec3 b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::size_t found = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // Made anew for each seed: the literal search knows only this seed's areas, so none may remain
    // from the one before.
    World world;
    Rng rng(seed);
    const auto snap = [](float v) { return std::round(v * 100) / 100; };
    std::vector<std::vector<literal::Tri>> areas;
    Vec3 firstCorner;
    // For integers the upper bound is left out, as indexing the eight radii with Range(0, 8)
    // shows, so this gives one to three areas.
    const int areaCount = rng.Range(1, 4);
    for (int a = 0; a < areaCount; ++a) {
      // A square of side 8 in two triangles, and up to two more inside it.
      const float x0 = snap(rng.Range(-6.0f, 6.0f)), z0 = snap(rng.Range(-6.0f, 6.0f));
      const auto h = [&] { return snap(rng.Range(-1.0f, 1.0f)); };
      const Vec3 c00{x0, h(), z0}, c10{x0 + 8, h(), z0}, c11{x0 + 8, h(), z0 + 8}, c01{x0, h(), z0 + 8};
      std::vector<std::array<Vec3, 3>> corners = {{c00, c10, c11}, {c00, c11, c01}};
      if (a == 0) firstCorner = c00;
      for (int extra = rng.Range(0, 3); extra > 0; --extra) {
        const auto inside = [&] {
          return Vec3{snap(x0 + rng.Range(0.0f, 8.0f)), h(), snap(z0 + rng.Range(0.0f, 8.0f))};
        };
        corners.push_back({inside(), inside(), inside()});
      }
      std::vector<NavPolygon> polys;
      std::vector<literal::Tri> tris;
      for (auto& t : corners) {
        const int code = rng.Range(0, 3);
        // Twice the signed area seen from above, positive for the order whose normal points up.
        // Each half of the square gives about 64, so only the extra triangles can be dropped and
        // polys does not end up empty.
        const float twice = t[0].x * t[1].z - t[1].x * t[0].z + t[1].x * t[2].z - t[2].x * t[1].z +
                            t[2].x * t[0].z - t[0].x * t[2].z;
        if (std::fabs(twice) < 0.5f) continue;  // too thin to keep
        polys.push_back({{t[0], t[1], t[2]}, code});
        // polys already has the corners as drawn, so the area must turn them itself. Which two are
        // swapped matters: ClosestOnTriangle works from v[0], and another starting corner can
        // round differently.
        if (twice < 0) std::swap(t[0], t[2]);
        tris.push_back({{t[0], t[1], t[2]}, code});
      }
      ASSERT_TRUE(Object::Create("Area")->AddComponent<WalkableArea>()->SetPolygons(polys));
      areas.push_back(tris);
    }
    const float radii[] = {0, 0.5f, 2, 5, 50, inf, -1, nan};
    const int masks[] = {NavMesh::kAllAreas, NavMesh::kWalkable, 2, 5, 0};
    for (int probe = 0; probe < 400; ++probe) {
      Vec3 p{rng.Range(-16.0f, 16.0f), rng.Range(-4.0f, 4.0f), rng.Range(-16.0f, 16.0f)};
      // Remainders 7 and 9 of 50 are 2 and 4 of 5, so the two branches below that rewrite x and z
      // never touch the NaN or infinite probes.
      if (probe % 50 == 7) p.y = nan;
      if (probe % 50 == 9) p.x = inf;
      if (probe % 5 == 0) p.x = snap(p.x), p.z = snap(p.z);  // on the grid the corners lie on
      if (probe % 5 == 1) {  // above the first area's diagonal, as near to both its halves
        const float t = snap(rng.Range(0.0f, 8.0f));
        p.x = firstCorner.x + t;
        p.z = firstCorner.z + t;
      }
      const float radius = radii[rng.Range(0, 8)];
      const int mask = masks[rng.Range(0, 5)];
      SCOPED_TRACE(Str(p) + " within " + std::to_string(radius) + " mask " + std::to_string(mask));
      NavMeshHit expected, got;
      got.position = {7, 7, 7};  // a miss leaves the empty answer
      const bool want = literal::Sample(areas, p, radius, mask, &expected);
      ASSERT_EQ(NavMesh::SamplePosition(p, &got, radius, mask), want);
      EXPECT_TRUE(same(got.position, expected.position))
          << Str(got.position) << " " << Str(expected.position);
      EXPECT_TRUE(same(got.normal, expected.normal)) << Str(got.normal) << " " << Str(expected.normal);
      EXPECT_EQ(bits(got.distance), bits(expected.distance));
      EXPECT_EQ(got.mask, expected.mask);
      EXPECT_EQ(got.hit, expected.hit);
      // The hit argument may be null, which must not change the verdict.
      EXPECT_EQ(NavMesh::SamplePosition(p, nullptr, radius, mask), want);
      found += want ? 1 : 0;
    }
  }
  // Out of 4800 probes. Without a floor, a run in which both sides missed everything would pass
  // too.
  EXPECT_GT(found, 800u);
}

// ---- agents -------------------------------------------------------------------------------

struct AgentTest : NavTest {
  Object* pet = nullptr;
  NavMeshAgent* agent = nullptr;
  void SetUp() override {
    NavTest::SetUp();
    pet = Object::Create("Pet");
    pet->SetPosition({-10, 0.5f, 1});
    agent = pet->AddComponent<NavMeshAgent>();
    agent->speed = 5;
    // Speed 5 is reached in 0.005 s, less than a frame, so the timings below can treat the speed
    // as constant until the agent brakes.
    agent->acceleration = 1000;
    agent->angularSpeed = 360;
  }
  void Frame() { world.Step(1 / 60.f); }
};

TEST_F(AgentTest, WalksItsPathAtItsSpeedAndStaysOnTheArea) {
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(Near(pet->position(), {-10, 0, 1}));  // put on the area when it starts
  ASSERT_TRUE(agent->SetDestination({10, 0, 1}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
  // CalculatePath gives four corners for this route; the agent's list leaves out the start, so its
  // first entry is the next corner to walk to.
  ASSERT_EQ(agent->pathCorners().size(), 3u);
  EXPECT_TRUE(Near(agent->pathCorners()[0], {-5, 0, 5}));
  const float total = agent->remainingDistance();
  EXPECT_NEAR(total, std::sqrt(41.0f) * 2 + 10, 1e-3f);

  int frames = 0;
  float last = total;
  Vec3 before = pet->position();
  // The cap of 600 frames, 10 seconds, ends the loop if the agent never arrives.
  while (agent->hasPath() && frames < 600) {
    Frame();
    ++frames;
    Vec3 now = pet->position();
    EXPECT_LE((now - before).Length(), 5.0f / 60 + 1e-4f);
    EXPECT_LE(agent->remainingDistance(), last + 1e-4f);
    EXPECT_TRUE(NavMesh::SamplePosition(now, nullptr, 1e-3f, NavMesh::kAllAreas)) << Str(now);
    last = agent->remainingDistance();
    before = now;
    // After 30 frames the pet has gone about 2.5 of the 6.4 units to the first corner, so it is at
    // full speed on a straight leg.
    if (frames == 30) {
      EXPECT_NEAR(agent->velocity().Length(), 5, 1e-2f);
      EXPECT_GT(Vec3::Dot(pet->forward(), agent->velocity()), 0.0f);
    }
  }
  // The braking end adds a few frames to total / speed.
  EXPECT_GE(frames, static_cast<int>(total / 5 * 60));
  // total / 5 * 60 is about 273.7, cut to 273, so the walk must take from 273 to 285 frames.
  EXPECT_LE(frames, static_cast<int>(total / 5 * 60) + 12);
  EXPECT_TRUE(Near(pet->position(), {10, 0, 1}, 1e-2f));
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  Frame();
  EXPECT_EQ(agent->velocity().Length(), 0.0f);
}

TEST_F(AgentTest, StopWarpAndResetPath) {
  ASSERT_TRUE(agent->SetDestination({10, 0, -10}));
  Frame();
  agent->isStopped = true;
  Vec3 held = pet->position();
  Frame();
  Frame();
  // Exact equality: a stopped agent must not drift at all, while its path is kept for when
  // isStopped is cleared.
  EXPECT_EQ(pet->position(), held);
  EXPECT_EQ(agent->velocity().Length(), 0.0f);
  EXPECT_TRUE(agent->hasPath());
  agent->isStopped = false;
  Frame();
  EXPECT_NE(pet->position(), held);

  EXPECT_FALSE(agent->Warp({0, 0, 0}));  // the hole: nothing within reach
  // A failed warp leaves the path alone; the successful one below drops it and sets the pet on the
  // ground under the given point.
  EXPECT_TRUE(agent->hasPath());
  EXPECT_TRUE(agent->Warp({10, 1, 10}));
  EXPECT_TRUE(Near(pet->position(), {10, 0, 10}));
  EXPECT_FALSE(agent->hasPath());
  Frame();
  EXPECT_TRUE(Near(pet->position(), {10, 0, 10}));

  ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
  // Reset before a frame runs, so the destination just accepted must cause no movement.
  agent->ResetPath();
  Frame();
  EXPECT_TRUE(Near(pet->position(), {10, 0, 10}));
  EXPECT_FALSE(agent->SetDestination({0, 0, 200}));  // no area near it
}

// Move acts at once, with no frame stepped. The part of the offset that runs along an edge is
// kept: from (-10, 0, 1) by (10, 0, 2) the pet meets x -5 at z 2 and still ends at z 3. At the
// outer corner both axes are held, giving (-15, 0, -15).
TEST_F(AgentTest, MovesSlideAlongEdgesAndNeverLeaveTheArea) {
  // clang-format off
  struct Case {
    const char* what;
    Vec3 start, offset, end;
  } cases[] = {
      {"inside", {-10, 0, 1}, {2, 0, 3}, {-8, 0, 4}},
      {"straight into the hole's edge", {-10, 0, 1}, {10, 0, 0}, {-5, 0, 1}},
      {"slanting into it slides along", {-10, 0, 1}, {10, 0, 2}, {-5, 0, 3}},
      {"out of the outer corner", {-14, 0, -14}, {-5, 0, -5}, {-15, 0, -15}},
      {"up the ramp", {14, 0, 0}, {4, 0, 0}, {18, 1.5f, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(agent->Warp(c.start));
    agent->Move(c.offset);
    EXPECT_TRUE(Near(pet->position(), c.end, 1e-2f)) << Str(pet->position());
  }
}

// A height 1.5 off the ground is within the agent's reach; the middle of the hole, 5 from the
// nearest edge, is not.
TEST_F(AgentTest, PutBackOnTheAreaAfterAMoveFromElsewhere) {
  pet->SetPosition({-10, 1.5f, -10});
  Frame();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(Near(pet->position(), {-10, 0, -10}));
  pet->SetPosition({0, 0, 0});  // the hole: it waits there, off the area
  Frame();
  EXPECT_FALSE(agent->isOnNavMesh());
  // The target itself is on the area; the call fails because the agent is not.
  EXPECT_FALSE(agent->SetDestination({10, 0, 10}));
  Frame();
  EXPECT_TRUE(Near(pet->position(), {0, 0, 0}));
}

}  // namespace
