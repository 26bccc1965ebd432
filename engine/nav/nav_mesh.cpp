/*
 * Builds walkable polygons into a connected triangle mesh and answers nearest-point, path, ray and
 * slide queries on it. Build cleans and triangulates the polygons, welds corners, links triangles
 * that share an edge and files them in a grid over x-z. Nearest is the way in for the queries: it
 * puts a point on a triangle, from which Path runs Search and then Funnel, while Ray walks from
 * neighbour to neighbour and Slide is made of up to two rays. The NavMesh functions pick an area
 * from the current NavScene and pass the question on; a path or ray stays within that one area.
 * Queries are const but share scratch buffers in Impl, so two must not run at once on the same
 * mesh.
 */
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/nav/nav_scene.h"

namespace qv {
namespace {

// Compared both with lengths (SameXZ) and with the doubled areas Cross returns, so changing it
// shifts point matching, ear choice and inside tests together.
constexpr float kEps = 1e-6f;

// Twice the signed area of (a, b, c) in the x-z plane: positive when c lies left of a->b.
float Cross(Vec3 a, Vec3 b, Vec3 c) {
  return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
}

// Height is ignored, so two points straight above one another count as the same here, unlike in
// the vertex weld of Build.
bool SameXZ(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) <= kEps && std::fabs(a.z - b.z) <= kEps;
}

bool OnSegmentXZ(Vec3 p, Vec3 a, Vec3 b) {
  float len = std::hypot(b.x - a.x, b.z - a.z);
  // Cross is the distance from the line times len, so for sides longer than 1 this allows p to be
  // 1e-4 off the line. The max keeps the allowance from shrinking to nothing on short sides.
  if (std::fabs(Cross(a, b, p)) > 1e-4f * std::max(len, 1.0f)) return false;
  // The projection is left unnormalised: it runs from 0 at a to len * len at b, which avoids
  // dividing by a zero length.
  float t = (p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z);
  return t >= -1e-6f && t <= len * len + 1e-6f;
}

// The area must be 0 to 31 for the shift to be defined; Build turns away other codes. Mask 5
// (binary 101) takes areas 0 and 2 and refuses area 1.
bool AreaIn(int area, int mask) {
  return (static_cast<unsigned>(mask) >> area & 1u) != 0;
}

// Closest point of triangle abc to p (3D). By reference: the corners are read where they lie
// instead of being packed into registers for every call.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
  // Corners are tried first, then sides, then the inside. The signs of d1 to d6 tell which region
  // p projects into, and later steps reuse the products of earlier ones, so the order of the tests
  // matters.
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = va + vb + vc;
  // A triangle without area has no usable weights; its corner a stands in for the division by
  // nearly zero.
  if (std::fabs(denom) < 1e-20f) return a;
  float v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

// NaN and infinity would turn the later comparisons and grid indices into nonsense, so Build,
// Nearest and Ray check with this first.
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct NavMeshData::Impl {
  struct Tri {
    // Indices into verts, counter-clockwise in x-z; the inside tests, the funnel's left and right
    // and the outward edge normal in Ray rely on that order.
    int v[3];
    int nb[3] = {-1, -1, -1};  // neighbour across edge v[i] -> v[i + 1]
    int area = 0;
  };
  std::vector<Vec3> verts;
  std::vector<Tri> tris;
  std::vector<Vec3> normals;  // per triangle, up (counter-clockwise in x-z)

  // Grid over x-z: the triangles touching each cell, cells row by row along x.
  float minX = 0, minZ = 0, cell = 1;
  int gx = 1, gz = 1;
  // Cell c holds cellTris[cellStart[c]] up to, not including, cellTris[cellStart[c + 1]].
  // cellStart therefore has one entry more than there are cells.
  std::vector<int> cellStart, cellTris;

  // Scratch, reused by every query.
  mutable std::vector<std::uint32_t> seen;
  // Number of the latest query. seen[t] == query marks triangle t as touched by it, which saves
  // clearing the per-triangle arrays between queries.
  mutable std::uint32_t query = 0;
  // The values from here to closed mean something only for triangles that the running Search has
  // stamped in seen; the others hold leftovers of earlier searches.
  mutable std::vector<float> cost;
  mutable std::vector<int> from;
  mutable std::vector<Vec3> entry;
  mutable std::vector<std::uint8_t> closed;
  // A heap of (negated estimate, triangle). The standard heap hands out the largest entry, so of
  // the estimates 5 and 7, kept as -5 and -7, the 5 comes first.
  mutable std::vector<std::pair<float, int>> open;
  mutable std::vector<int> corridor;
  mutable std::vector<Vec3> lefts, rights;

  Vec3 V(int t, int k) const {
    return verts[static_cast<std::size_t>(tris[static_cast<std::size_t>(t)].v[k])];
  }
  const Tri& T(int t) const { return tris[static_cast<std::size_t>(t)]; }

  std::uint32_t NextQuery() const {
    // When the counter wraps to 0, old stamps could match new numbers, so they are wiped and
    // counting restarts at 1. Zero stays reserved for "not seen yet".
    if (++query == 0) {
      std::fill(seen.begin(), seen.end(), 0u);
      query = 1;
    }
    return query;
  }

  // Clamping puts coordinates beyond the grid in its border cells, and also the largest x, which
  // can fall exactly on the end of the last cell.
  int CellX(float x) const { return std::clamp(static_cast<int>(std::floor((x - minX) / cell)), 0, gx - 1); }
  int CellZ(float z) const { return std::clamp(static_cast<int>(std::floor((z - minZ) / cell)), 0, gz - 1); }

  bool InsideXZ(int t, Vec3 p) const {
    Vec3 a = V(t, 0), b = V(t, 1), c = V(t, 2);
    // Points on a side count as inside, so a point on a shared edge is accepted by the triangles
    // on both sides.
    return Cross(a, b, p) >= -kEps && Cross(b, c, p) >= -kEps && Cross(c, a, p) >= -kEps;
  }

  // Height of triangle t's plane at p's x-z.
  float HeightAt(int t, Vec3 p) const {
    Vec3 a = V(t, 0), b = V(t, 1), c = V(t, 2);
    float d = Cross(a, b, c);
    if (std::fabs(d) < 1e-12f) return a.y;
    // Each weight is the share of the area opposite its corner: at corner a, wa is 1 and wb is 0,
    // giving a.y. Weights outside 0 to 1 simply extend the plane.
    float wa = Cross(b, c, p) / d, wb = Cross(c, a, p) / d;
    return a.y * wa + b.y * wb + c.y * (1 - wa - wb);
  }

  // The nearest point met so far by a search from p.
  struct Nearby {
    float distance = std::numeric_limits<float>::infinity();
    float squared = std::numeric_limits<float>::infinity();  // the square `distance` is the root of
    int tri = -1;
    Vec3 point;
  };

  // Takes triangle t when it is in the mask and nearer to p than the best so far.
  void Consider(Vec3 p, int mask, int t, Nearby& best) const {
    if (!AreaIn(T(t).area, mask)) return;
    Vec3 cp = ClosestOnTriangle(p, V(t, 0), V(t, 1), V(t, 2));
    // The root is monotonic: a square not below the best one cannot give a nearer point.
    const float squared = (cp - p).SqrLength();
    if (!(squared < best.squared)) return;
    float d = std::sqrt(squared);
    // Two different squares can round to the same root; the strict comparison then keeps the
    // triangle met first.
    if (d < best.distance) best = {d, squared, t, cp};
  }

  // The rings of grid cells around p, nearest first, until no nearer point can lie further out.
  Nearby SearchRings(Vec3 p, float maxDistance, int mask) const;

  // Nearest point of a triangle in the mask within maxDistance.
  bool Nearest(Vec3 p, float maxDistance, int mask, Nearby* out) const {
    // Written as a negation so that a NaN maxDistance is refused as well as a negative one. On
    // failure *out stays as it was.
    if (tris.empty() || !Finite(p) || !(maxDistance >= 0)) return false;
    const auto within = [&](const Nearby& best) {
      if (best.tri < 0 || best.distance > maxDistance) return false;
      *out = best;
      return true;
    };
    if (gx == 1 && gz == 1) {
      // One cell lists every triangle once, and the rings around it hold no cell: the search is
      // that cell's list in order, as the rings would visit it.
      Nearby best;
      for (int k = cellStart[0]; k < cellStart[1]; ++k)
        Consider(p, mask, cellTris[static_cast<std::size_t>(k)], best);
      return within(best);
    }
    return within(SearchRings(p, maxDistance, mask));
  }

  // The edge of triangle t leading to triangle n.
  int EdgeTo(int t, int n) const {
    // Returns -1 when the two are not neighbours. Funnel uses the result as an index unchecked,
    // which holds because the corridor follows links that Search took from nb.
    for (int k = 0; k < 3; ++k)
      if (T(t).nb[k] == n) return k;
    return -1;
  }

  bool Search(int start, Vec3 s, int goal, Vec3 target, int mask, int* reached) const;
  void Funnel(Vec3 s, Vec3 e, std::vector<Vec3>* out) const;
};

// Triangles are listed in the cells their bounding box meets, so one that has not come up by ring
// r has no part in the nearer rings. That is what allows the search to stop early.
NavMeshData::Impl::Nearby NavMeshData::Impl::SearchRings(Vec3 p, float maxDistance, int mask) const {
  Nearby best;
  const std::uint32_t q = NextQuery();
  // p moved into the grid: a lower bound stays a lower bound.
  const float px = std::clamp(p.x, minX, minX + gx * cell), pz = std::clamp(p.z, minZ, minZ + gz * cell);
  const int cx = CellX(px), cz = CellZ(pz);
  // Distance from the moved point to the closest side of its own cell, the least it takes to get
  // into ring 1.
  const float border = std::min({px - (minX + cx * cell), minX + (cx + 1) * cell - px,
                                 pz - (minZ + cz * cell), minZ + (cz + 1) * cell - pz});
  const int maxRing = std::max(gx, gz);
  for (int r = 0; r <= maxRing; ++r) {
    // With cell 2 and border 0.5, ring 1 starts at 0.5, ring 2 at 2.5 and ring 3 at 4.5. A best
    // distance of 2 therefore ends the search before ring 2.
    float lowerBound = r == 0 ? 0.0f : (r - 1) * cell + std::max(0.0f, border);
    if (lowerBound > std::min(best.distance, maxDistance)) break;
    for (int z = cz - r; z <= cz + r; ++z) {
      if (z < 0 || z >= gz) continue;
      const bool edgeRow = z == cz - r || z == cz + r;
      // The top and bottom rows of a ring are walked in full, the rows between only at their two
      // ends. For r = 2 that is 5 cells in the outer rows and x = cx - 2 and cx + 2 in the others.
      for (int x = cx - r; x <= cx + r; x += (edgeRow || r == 0) ? 1 : 2 * r) {
        if (x < 0 || x >= gx) continue;
        const int c = z * gx + x;
        for (int k = cellStart[static_cast<std::size_t>(c)]; k < cellStart[static_cast<std::size_t>(c) + 1];
             ++k) {
          const int t = cellTris[static_cast<std::size_t>(k)];
          // A triangle reaching over several cells is listed in each of them; the stamp has it
          // measured once.
          if (seen[static_cast<std::size_t>(t)] == q) continue;
          seen[static_cast<std::size_t>(t)] = q;
          Consider(p, mask, t, best);
        }
      }
    }
  }
  return best;
}

// ---- building ----------------------------------------------------------------------------

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
NavMeshData::~NavMeshData() = default;

std::size_t NavMeshData::triangleCount() const {
  return impl_->tris.size();
}

namespace {

// Ear clipping in the x-z plane; the triangles keep the polygon's (counter-clockwise) order. An
// ear with another corner on its border is passed over while any other ear is left, so corners
// in the middle of a side stay the ends of triangle edges (they are where neighbours join).
bool Triangulate(std::vector<Vec3> pts, std::vector<std::array<Vec3, 3>>* out) {
  auto touches = [](Vec3 p, Vec3 a, Vec3 b, Vec3 c, bool border) {
    // Corners at the same x-z as one of the ear's own must not block it, or an outline that
    // returns to a point could run out of ears.
    if (SameXZ(p, a) || SameXZ(p, b) || SameXZ(p, c)) return false;
    const float e = border ? -kEps : kEps;
    return Cross(a, b, p) >= e && Cross(b, c, p) >= e && Cross(c, a, p) >= e;
  };
  while (pts.size() > 3) {
    const std::size_t n = pts.size();
    std::size_t ear = n;
    // Pass 0 also refuses ears with a corner on their border; pass 1 refuses only those with one
    // inside. In (0,0), (1,0), (2,0), (0,2) the ear at (0,2) has (1,0) on its far side: cutting it
    // first would leave three points in a line and no triangle edge ending at (1,0).
    for (int pass = 0; pass < 2 && ear == n; ++pass) {
      for (std::size_t i = 0; i < n && ear == n; ++i) {
        Vec3 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
        if (Cross(a, b, c) <= kEps) continue;  // reflex or flat corner
        bool empty = true;
        for (std::size_t j = 0; j < n && empty; ++j)
          if (j != i && j != (i + 1) % n && j != (i + n - 1) % n && touches(pts[j], a, b, c, pass == 0))
            empty = false;
        if (empty) ear = i;
      }
    }
    // Neither pass found an ear. Triangles already written to out stay there, so the caller must
    // discard them on false.
    if (ear == n) return false;
    out->push_back({pts[(ear + n - 1) % n], pts[ear], pts[(ear + 1) % n]});
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  // The last three points may lie in a line; they are dropped without making the whole polygon
  // fail.
  if (Cross(pts[0], pts[1], pts[2]) > kEps) out->push_back({pts[0], pts[1], pts[2]});
  return true;
}

}  // namespace

// Bad polygons are warned about and skipped, so the result is not null but may hold no triangles;
// callers check triangleCount. `numbers`, when given, maps an index in `polygons` to the number
// shown in warnings.
std::unique_ptr<NavMeshData> NavMeshData::Build(const std::vector<NavPolygon>& polygons,
                                                const std::string& where,
                                                const std::vector<std::size_t>* numbers) {
  auto data = std::unique_ptr<NavMeshData>(new NavMeshData());
  Impl& m = *data->impl_;
  auto warn = [&](std::size_t index, const std::string& why) {
    std::size_t shown = numbers && index < numbers->size() ? (*numbers)[index] : index;
    Log::Warning(where + ": walkable polygon " + std::to_string(shown) + " " + why + "; left out");
  };
  // Corners are matched after rounding to thousandths: x = 1.0004 and x = 0.9996 both become 1000
  // and share a vertex, which keeps the first one's position. Height is part of the key, so sides
  // at different heights do not join.
  std::map<std::tuple<long long, long long, long long>, int> weld;
  auto vertex = [&](Vec3 p) {
    auto key =
        std::make_tuple(std::llround(p.x * 1000.0), std::llround(p.y * 1000.0), std::llround(p.z * 1000.0));
    auto [it, added] = weld.emplace(key, static_cast<int>(m.verts.size()));
    if (added) m.verts.push_back(p);
    return it->second;
  };
  const std::size_t count = std::min(polygons.size(), kMaxPolygons);
  if (polygons.size() > kMaxPolygons)
    Log::Warning(where + ": more than " + std::to_string(kMaxPolygons) +
                 " walkable polygons; the rest are left out");
  for (std::size_t i = 0; i < count; ++i) {
    const NavPolygon& poly = polygons[i];
    // The code is used as a bit position in a 32-bit mask, here and in the masks of hits.
    if (poly.area < 0 || poly.area > 31) {
      warn(i, "has an area code outside 0 to 31");
      continue;
    }
    if (poly.points.size() > kMaxPolygonPoints) {
      warn(i, "has more than " + std::to_string(kMaxPolygonPoints) + " points");
      continue;
    }
    std::vector<Vec3> pts;
    bool finite = true;
    for (Vec3 p : poly.points) {
      finite = finite && Finite(p);
      // Repeated points in a row are dropped, and below also a last point that repeats the first,
      // since they would make sides of no length.
      if (pts.empty() || !SameXZ(pts.back(), p)) pts.push_back(p);
    }
    if (pts.size() > 1 && SameXZ(pts.front(), pts.back())) pts.pop_back();
    if (!finite) {
      warn(i, "has a point that is not three finite numbers");
      continue;
    }
    float area2 = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      Vec3 a = pts[k], b = pts[(k + 1) % pts.size()];
      // The sum is twice the signed area. The square (0,0), (0,1), (1,1), (1,0) gives -2, so it
      // runs clockwise and is reversed before triangulating.
      area2 += a.x * b.z - b.x * a.z;
    }
    if (pts.size() < 3 || std::fabs(area2) <= kEps) {
      warn(i, "has no area");
      continue;
    }
    if (area2 < 0) std::reverse(pts.begin(), pts.end());
    std::vector<std::array<Vec3, 3>> tris;
    if (!Triangulate(pts, &tris)) {
      warn(i, "crosses itself");
      continue;
    }
    for (auto& t : tris) {
      if (m.tris.size() >= kMaxTriangles) {
        warn(i, "goes past " + std::to_string(kMaxTriangles) + " triangles");
        break;
      }
      Impl::Tri tri;
      for (int k = 0; k < 3; ++k) tri.v[k] = vertex(t[static_cast<std::size_t>(k)]);
      // Welding can merge two corners of a very thin triangle; what is left has no inside and
      // would give an edge from a vertex to itself.
      if (tri.v[0] == tri.v[1] || tri.v[1] == tri.v[2] || tri.v[0] == tri.v[2]) continue;
      tri.area = poly.area;
      m.tris.push_back(tri);
    }
  }
  // Neighbours: triangles sharing an edge's two corners.
  std::map<std::pair<int, int>, std::pair<int, int>> edges;
  for (std::size_t t = 0; t < m.tris.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      int a = m.tris[t].v[k], b = m.tris[t].v[(k + 1) % 3];
      // Neighbours run along their common edge in opposite directions, 4 to 7 in one and 7 to 4 in
      // the other. Sorting the pair gives both the key (4, 7).
      auto key = std::minmax(a, b);
      auto [it, added] = edges.emplace(key, std::make_pair(static_cast<int>(t), k));
      if (added) continue;
      auto [other, ok] = it->second;
      if (other < 0) continue;  // a third triangle on one edge stays unconnected
      auto& ot = m.tris[static_cast<std::size_t>(other)];
      if (ot.nb[ok] < 0 && m.tris[t].nb[k] < 0) {
        ot.nb[ok] = static_cast<int>(t);
        m.tris[t].nb[k] = other;
      }
      // Marks the edge as used up, so that the pair just linked keeps its link whatever comes
      // later.
      it->second = {-1, -1};
    }
  }
  // Grid.
  if (!m.verts.empty()) {
    float minX = m.verts[0].x, maxX = minX, minZ = m.verts[0].z, maxZ = minZ;
    for (Vec3 v : m.verts) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minZ = std::min(minZ, v.z);
      maxZ = std::max(maxZ, v.z);
    }
    const float w = std::max(maxX - minX, 1e-3f), h = std::max(maxZ - minZ, 1e-3f);
    // The side is twice that of a square with the average area per triangle. A 10 by 10 area with
    // 25 triangles gets 2 * sqrt(4) = 4, hence a 3 by 3 grid.
    float cell = std::sqrt(w * h / static_cast<float>(std::max<std::size_t>(1, m.tris.size()))) * 2.0f;
    // Limits the grid to about 1024 cells each way, however small or unevenly spread the triangles
    // are.
    cell = std::max({cell, w / 1024.0f, h / 1024.0f, 1e-3f});
    m.minX = minX;
    m.minZ = minZ;
    m.cell = cell;
    m.gx = std::max(1, static_cast<int>(std::ceil(w / cell)));
    m.gz = std::max(1, static_cast<int>(std::ceil(h / cell)));
  }
  const std::size_t cells = static_cast<std::size_t>(m.gx) * static_cast<std::size_t>(m.gz);
  // Without triangles the grid keeps its single default cell and an empty list.
  m.cellStart.assign(cells + 1, 0);
  auto forCells = [&](int t, auto&& fn) {
    Vec3 a = m.V(t, 0), b = m.V(t, 1), c = m.V(t, 2);
    // Uses the bounding box, so a cell may list a triangle that does not touch it, but none that
    // does is missed.
    int x0 = m.CellX(std::min({a.x, b.x, c.x})), x1 = m.CellX(std::max({a.x, b.x, c.x}));
    int z0 = m.CellZ(std::min({a.z, b.z, c.z})), z1 = m.CellZ(std::max({a.z, b.z, c.z}));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) fn(static_cast<std::size_t>(z * m.gx + x));
  };
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    forCells(static_cast<int>(t), [&](std::size_t c) { ++m.cellStart[c + 1]; });
  // Turns counts into start positions: counts 2, 0, 3 become cellStart 0, 2, 2, 5. The filling
  // pass below must visit the same cells as the counting pass, or lists would run into each other.
  for (std::size_t c = 0; c < cells; ++c) m.cellStart[c + 1] += m.cellStart[c];
  m.cellTris.assign(static_cast<std::size_t>(m.cellStart[cells]), 0);
  std::vector<int> fill(m.cellStart.begin(), m.cellStart.end() - 1);
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    forCells(static_cast<int>(t),
             [&](std::size_t c) { m.cellTris[static_cast<std::size_t>(fill[c]++)] = static_cast<int>(t); });

  const std::size_t n = m.tris.size();
  m.normals.resize(n);
  for (std::size_t t = 0; t < n; ++t) {
    const int ti = static_cast<int>(t);
    // The third corner comes before the second on purpose: for counter-clockwise corners in x-z
    // this order gives an upward normal.
    m.normals[t] = Vec3::Cross(m.V(ti, 2) - m.V(ti, 0), m.V(ti, 1) - m.V(ti, 0)).Normalized();
  }
  // Sized once here; queries index these arrays by triangle without checking or growing them.
  m.seen.assign(n, 0);
  m.cost.assign(n, 0);
  m.from.assign(n, -1);
  m.entry.assign(n, {});
  m.closed.assign(n, 0);
  return data;
}

// Null means there was no 'polygons' array. Malformed entries are only skipped, so the result can
// also be a mesh without triangles.
std::unique_ptr<NavMeshData> NavMeshData::FromJson(const Json& data, const std::string& where) {
  const Json* polys = data.is_object() ? GetArray(data, "polygons") : nullptr;
  if (!polys) {
    Log::Warning(where + ": the walkable area has no 'polygons' array");
    return nullptr;
  }
  std::vector<NavPolygon> out;
  // Position of each kept polygon in the data. If entry 0 is left out, entry 1 becomes out[0] and
  // numbers[0] is 1, so warnings from Build still name entry 1.
  std::vector<std::size_t> numbers;
  std::size_t index = 0;
  for (const Json& p : *polys) {
    if (out.size() >= kMaxPolygons) break;
    NavPolygon poly;
    const Json* pts = p.is_object() ? GetArray(p, "points") : nullptr;
    bool ok = pts && pts->size() <= kMaxPolygonPoints;
    if (ok) {
      for (const Json& v : *pts) {
        if (!v.is_array() || v.size() != 3) {
          ok = false;
          break;
        }
        auto x = AsFloat(v[0]), y = AsFloat(v[1]), z = AsFloat(v[2]);
        if (!x || !y || !z) {
          ok = false;
          break;
        }
        poly.points.push_back({*x, *y, *z});
      }
    }
    // The area may be missing, but one that is present and not an integer rejects the polygon
    // instead of passing as area 0.
    if (const Json* a = p.is_object() ? FindMember(p, "area") : nullptr) {
      auto area = AsInt(*a);
      ok = ok && area.has_value();
      poly.area = area.value_or(0);
    }
    if (!ok) {
      Log::Warning(where + ": walkable polygon " + std::to_string(index) +
                   " is not {points: [[x, y, z], ...], area: n}; left out");
    } else {
      out.push_back(std::move(poly));
      numbers.push_back(index);
    }
    ++index;
  }
  return Build(out, where, &numbers);
}

// ---- queries -----------------------------------------------------------------------------

bool NavMeshData::Sample(Vec3 p, float maxDistance, int areaMask, NavMeshHit* hit) const {
  Impl::Nearby n;
  // *hit is left untouched on failure, which NavMesh::SamplePosition relies on.
  if (!impl_->Nearest(p, maxDistance, areaMask, &n)) return false;
  if (hit) {
    hit->position = n.point;
    hit->normal = impl_->normals[static_cast<std::size_t>(n.tri)];
    hit->distance = n.distance;
    hit->mask = 1 << impl_->T(n.tri).area;
    hit->hit = true;
  }
  return true;
}

// A* over triangles from the entry point s of `start`; entry points of later triangles are the
// midpoints of the edges crossed. Ends at `goal` (true) or, when it cannot be reached, sets
// *reached to the explored triangle nearest to `target` (false).
bool NavMeshData::Impl::Search(int start, Vec3 s, int goal, Vec3 target, int mask, int* reached) const {
  const std::uint32_t q = NextQuery();
  open.clear();
  auto push = [&](int t, float g, int parent, Vec3 at) {
    const std::size_t i = static_cast<std::size_t>(t);
    seen[i] = q;
    closed[i] = 0;
    cost[i] = g;
    from[i] = parent;
    entry[i] = at;
    open.push_back({-(g + (at - target).Length()), t});
    std::push_heap(open.begin(), open.end());
  };
  // The start has no parent; the -1 ends the walk back along `from` in Path.
  push(start, 0, -1, s);
  int nearest = start;
  float nearestDistance = std::numeric_limits<float>::infinity();
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end());
    const int t = open.back().second;
    open.pop_back();
    const std::size_t ti = static_cast<std::size_t>(t);
    // A triangle is pushed again when a cheaper way to it turns up, so older entries for it may
    // still come out of the heap later.
    if (closed[ti]) continue;
    closed[ti] = 1;
    // A goal of -1 matches no triangle: the search then covers all it can reach within the mask
    // and ends with the nearest one.
    if (t == goal) {
      *reached = t;
      return true;
    }
    float d = (ClosestOnTriangle(target, V(t, 0), V(t, 1), V(t, 2)) - target).Length();
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = t;
    }
    for (int k = 0; k < 3; ++k) {
      const int n = T(t).nb[k];
      if (n < 0 || !AreaIn(T(n).area, mask)) continue;
      const std::size_t ni = static_cast<std::size_t>(n);
      Vec3 mid = (V(t, k) + V(t, (k + 1) % 3)) * 0.5f;
      float g = cost[ti] + (mid - entry[ti]).Length();
      // The stamp has to be checked first, because closed and cost of an unstamped triangle belong
      // to an earlier search.
      if (seen[ni] == q && (closed[ni] || cost[ni] <= g)) continue;
      push(n, g, t, mid);
    }
  }
  *reached = nearest;
  return false;
}

// The simple funnel over the corridor's portals: corners from s to e.
void NavMeshData::Impl::Funnel(Vec3 s, Vec3 e, std::vector<Vec3>* out) const {
  lefts.clear();
  rights.clear();
  // lefts and rights stay the same length: the start, one pair per crossed edge, then the end. A
  // corridor of 3 triangles gives 4 entries.
  lefts.push_back(s);
  rights.push_back(s);
  for (std::size_t k = 0; k + 1 < corridor.size(); ++k) {
    int edge = EdgeTo(corridor[k], corridor[k + 1]);
    // Leaving a counter-clockwise triangle across v[edge] -> v[edge + 1], the second corner is on
    // the left.
    rights.push_back(V(corridor[k], edge));
    lefts.push_back(V(corridor[k], (edge + 1) % 3));
  }
  lefts.push_back(e);
  rights.push_back(e);
  out->clear();
  out->push_back(s);
  Vec3 apex = s, left = s, right = s;
  std::size_t leftIndex = 0, rightIndex = 0;
  // One side crossed the other: its far corner is a turn of the path, and the scan starts again
  // from the portal after it.
  auto turnAt = [&](Vec3 corner, std::size_t index, std::size_t& i) {
    if (!SameXZ(out->back(), corner)) out->push_back(corner);
    apex = left = right = corner;
    leftIndex = rightIndex = i = index;
  };
  for (std::size_t i = 1; i < lefts.size(); ++i) {
    Vec3 l = lefts[i], r = rights[i];
    // The right side may only move inward, toward the left. With s (0,0), a portal from left (1,1)
    // to right (1,-1) and e (2,4), e lies beyond the left side, so (1,1) becomes a corner and the
    // path is (0,0), (1,1), (2,4).
    if (Cross(apex, right, r) >= 0) {
      if (SameXZ(apex, right) || Cross(apex, left, r) < 0) {
        right = r;
        rightIndex = i;
      } else {
        turnAt(left, leftIndex, i);
        continue;
      }
    }
    // The same test mirrored for the left side; here the right corner becomes the turn.
    if (Cross(apex, left, l) <= 0) {
      if (SameXZ(apex, left) || Cross(apex, right, l) > 0) {
        left = l;
        leftIndex = i;
      } else {
        turnAt(right, rightIndex, i);
        continue;
      }
    }
  }
  // The end is not repeated after a corner at the same place, but a path that ends where it starts
  // still gets two corners.
  if (!SameXZ(out->back(), e) || out->size() == 1) out->push_back(e);
}

bool NavMeshData::Path(Vec3 fromPoint, Vec3 toPoint, int areaMask, NavMeshPath* path) const {
  path->Clear();
  const Impl& m = *impl_;
  Impl::Nearby from, to;
  if (!m.Nearest(fromPoint, NavMesh::kOnAreaDistance, areaMask, &from)) return false;
  // A target off this area does not fail the path: the search runs without a goal and the result
  // is Partial.
  const bool targetOn = m.Nearest(toPoint, NavMesh::kOnAreaDistance, areaMask, &to);
  const int s = from.tri, t = targetOn ? to.tri : -1;
  const Vec3 sp = from.point, tp = to.point;
  int reached;
  bool complete = m.Search(s, sp, targetOn ? t : -1, targetOn ? tp : toPoint, areaMask, &reached);
  // A partial path ends at the point of the reached triangle that is closest to the wanted target.
  Vec3 end = complete ? tp : ClosestOnTriangle(toPoint, m.V(reached, 0), m.V(reached, 1), m.V(reached, 2));
  m.corridor.clear();
  // Parents lead from the end back to the start, hence the reverse. `from` must be read before
  // another Search on this mesh overwrites it.
  for (int k = reached; k >= 0; k = m.from[static_cast<std::size_t>(k)]) m.corridor.push_back(k);
  std::reverse(m.corridor.begin(), m.corridor.end());
  // An end point on the first or last portal would give the funnel no width there: the
  // triangle behind it adds nothing, so it goes.
  auto onPortal = [&](Vec3 p, int tri, int n) {
    int e = m.EdgeTo(tri, n);
    return e >= 0 && OnSegmentXZ(p, m.V(tri, e), m.V(tri, (e + 1) % 3));
  };
  while (m.corridor.size() >= 2 && onPortal(sp, m.corridor[0], m.corridor[1]))
    m.corridor.erase(m.corridor.begin());
  while (m.corridor.size() >= 2 && onPortal(end, m.corridor[m.corridor.size() - 2], m.corridor.back()))
    m.corridor.pop_back();
  m.Funnel(sp, end, &path->corners);
  path->status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
  return true;
}

// Returns true when the way is blocked and false when toPoint is reached. Only x and z of toPoint
// steer the walk; the height comes from the triangles.
bool NavMeshData::Ray(Vec3 fromPoint, Vec3 toPoint, int areaMask, NavMeshHit* hit) const {
  const Impl& m = *impl_;
  Impl::Nearby on;
  if (!Finite(toPoint) || !m.Nearest(fromPoint, NavMesh::kOnAreaDistance, areaMask, &on)) {
    // The zero normal tells Slide that no edge was met.
    if (hit) *hit = {fromPoint, {}, 0, 0, true};
    return true;
  }
  int cur = on.tri;
  const Vec3 start = on.point;
  Vec3 p = start;
  // Each pass crosses one edge at most. The budget ends the walk even if rounding near a corner
  // sends it round in circles.
  for (std::size_t guard = m.tris.size() + 8; guard-- > 0;) {
    if (m.InsideXZ(cur, toPoint)) {
      Vec3 endPoint{toPoint.x, m.HeightAt(cur, toPoint), toPoint.z};
      if (hit) *hit = {endPoint, Vec3::Up(), (endPoint - start).Length(), 1 << m.T(cur).area, false};
      return false;
    }
    // The first edge the segment leaves through.
    int exitEdge = -1;
    float exitT = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; ++k) {
      Vec3 a = m.V(cur, k), b = m.V(cur, (k + 1) % 3);
      float c1 = Cross(a, b, toPoint);
      // Only edges with toPoint on their outer side can be left through. c1 is then negative,
      // which also keeps the division below away from zero.
      if (c1 >= 0) continue;
      // Rounding can put p slightly outside an edge; treating that as on the edge keeps the walk
      // from stepping backward.
      float c0 = std::max(0.0f, Cross(a, b, p));
      // Fraction of the way from p to toPoint at which the edge is met: with c0 = 1 and c1 = -3 it
      // is 1 / 4.
      float t = c0 / (c0 - c1);
      if (t < exitT) {
        exitT = t;
        exitEdge = k;
      }
    }
    if (exitEdge < 0) exitEdge = 0, exitT = 0;
    Vec3 a = m.V(cur, exitEdge), b = m.V(cur, (exitEdge + 1) % 3);
    Vec3 x = p + (toPoint - p) * exitT;
    // Height along the edge.
    Vec3 ab = b - a;
    float len2 = ab.x * ab.x + ab.z * ab.z;
    float u = len2 > 0 ? std::clamp(((x.x - a.x) * ab.x + (x.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
    x.y = a.y + ab.y * u;
    const int next = m.T(cur).nb[exitEdge];
    // An edge with a neighbour outside the mask stops the ray just like the rim of the area.
    if (next >= 0 && AreaIn(m.T(next).area, areaMask)) {
      cur = next;
      p = x;
      continue;
    }
    if (hit) {
      // Points out of the triangle: for an edge running along +x the inside is at +z and the
      // normal is -z. Slide depends on this direction.
      Vec3 n = Vec3{ab.z, 0, -ab.x}.Normalized();
      *hit = {x, n, (x - start).Length(), 1 << m.T(cur).area, true};
    }
    return true;
  }
  // The budget ran out: the last point counts as blocked, with a zero normal so that Slide stops
  // there.
  if (hit) *hit = {p, {}, (p - start).Length(), 1 << m.T(cur).area, true};
  return true;
}

Vec3 NavMeshData::Slide(Vec3 fromPoint, Vec3 offset, int areaMask) const {
  Vec3 target = fromPoint + offset;
  NavMeshHit hit;
  // The target lies on the area, and the hit position has its height taken from the mesh.
  if (!Ray(fromPoint, target, areaMask, &hit)) return hit.position;
  // No edge to slide along. If fromPoint was off the area, or the target not finite, this gives
  // back fromPoint unchanged.
  if (hit.normal.SqrLength() == 0) return hit.position;
  // Slide the rest of the step along the edge, starting a hair inside the area.
  Vec3 along{-hit.normal.z, 0, hit.normal.x};
  Vec3 rest = target - hit.position;
  // From (0,0,1) by (4,0,-2) over an edge at z = 0, the ray stops at (2,0,0) with (2,0,-1) left.
  // Along +x that is an amount of 2, so the slide ends near x = 4. A negative amount slides the
  // other way.
  float amount = rest.x * along.x + rest.z * along.z;
  if (std::fabs(amount) < 1e-5f) return hit.position;
  Vec3 start = hit.position - hit.normal * 1e-3f;
  NavMeshHit slid;
  // The return value is not needed, since Ray fills in the position either way. A second edge ends
  // the move; there is no further slide.
  Ray(start, start + along * amount, areaMask, &slid);
  return slid.position;
}

// ---- the current world's areas -----------------------------------------------------------

const NavMeshData* NavScene::AreaNear(Vec3 p, float maxDistance, int mask) const {
  // The pointer returned is the area's current data, which SetPolygons and LoadFields replace. Of
  // equally near areas, the first in the list wins.
  const NavMeshData* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const WalkableArea* a : areas_) {
    NavMeshHit h;
    if (a->data() && a->data()->Sample(p, maxDistance, mask, &h) && h.distance < bestDistance) {
      bestDistance = h.distance;
      best = a->data();
    }
  }
  return best;
}

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance, int areaMask) {
  // The first area's answer goes straight to the caller; a later one only when it is nearer.
  NavMeshHit scratch;
  NavMeshHit* best = hit ? hit : &scratch;
  *best = {};
  bool any = false;
  for (const WalkableArea* a : NavScene::Current().areas()) {
    const NavMeshData* data = a->data();
    if (!data) continue;
    // Until an area answers, Sample may write to *best directly, because it leaves it alone when
    // it fails.
    if (!any) {
      any = data->Sample(source, maxDistance, areaMask, best);
      continue;
    }
    NavMeshHit h;
    if (data->Sample(source, maxDistance, areaMask, &h) && h.distance < best->distance) *best = h;
  }
  return any;
}

bool NavMesh::CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath* path) {
  NavMeshPath scratch;
  NavMeshPath* out = path ? path : &scratch;
  out->Clear();
  const NavScene& scene = NavScene::Current();
  const NavMeshData* area = scene.AreaNear(source, kOnAreaDistance, areaMask);
  // The target may lie on a different area than the source. The path then goes only as far as the
  // source's own area allows and is Partial unless the target is near that area too.
  if (!area || !scene.AreaNear(target, kOnAreaDistance, areaMask)) return false;
  return area->Path(source, target, areaMask, out);
}

bool NavMesh::Raycast(Vec3 source, Vec3 target, NavMeshHit* hit, int areaMask) {
  const NavMeshData* area = NavScene::Current().AreaNear(source, kOnAreaDistance, areaMask);
  // A source off the areas counts as blocked at once, at distance 0.
  if (!area) {
    if (hit) *hit = {source, {}, 0, 0, true};
    return true;
  }
  return area->Ray(source, target, areaMask, hit);
}

std::uint64_t NavMesh::Revision() {
  return NavScene::Current().revision();
}

// ---- WalkableArea ------------------------------------------------------------------------

bool WalkableArea::SetPolygons(const std::vector<NavPolygon>& polygons) {
  // Built on the side, so the current area stays in use when nothing usable comes out.
  auto built = NavMeshData::Build(polygons, "WalkableArea on " + object()->Path());
  if (!built || built->triangleCount() == 0) {
    Log::Warning("WalkableArea on " + object()->Path() + ": no usable polygon; the area is unchanged");
    return false;
  }
  data_ = std::move(built);
  NavScene::Current().Touch();
  return true;
}

void WalkableArea::LoadFields(const Json& fields) {
  auto built = NavMeshData::FromJson(fields, "WalkableArea on " + object()->Path());
  if (built && built->triangleCount() > 0) {
    data_ = std::move(built);
    NavScene::Current().Touch();
  } else if (built) {
    // Reached only for a mesh without triangles; when FromJson returns null it has already logged
    // why.
    Log::Warning("WalkableArea on " + object()->Path() + ": no usable polygon; the area is unchanged");
  }
}

void WalkableArea::OnEnable() {
  NavScene::Current().Add(this);
}

// The scene's list holds plain pointers that AreaNear and SamplePosition follow, so the area has
// to leave it again here.
void WalkableArea::OnDisable() {
  NavScene::Current().Remove(this);
}

}  // namespace qv
