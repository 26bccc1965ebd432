/*
 * Answers geometric questions about single world-space shapes: bounds, ray hits, swept-sphere hits
 * and overlaps. The public functions at the end switch on the shape's kind and pass the work to
 * the helpers above them. A sweep is mostly turned into a ray against a shape grown by the
 * sphere's radius, with a numeric search for boxes. Planes and height fields are one-sided ground
 * and take their own path in overlap tests. No state is kept between calls, but height field rays
 * read the shape's stored bounds, which must be filled in beforehand.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

// Slab test: the ray is inside the box where its intervals for all three axes overlap. Starting
// tmin at 0 drops boxes behind the origin and gives distance 0 for an origin inside. The distance
// is counted in lengths of ray.direction, so it is a world distance only for a unit direction.
bool IntersectRay(const Bounds& box, const Ray& ray, float* distance) {
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const Vec3 lo3 = box.min(), hi3 = box.max();
  const float lo[3] = {lo3.x, lo3.y, lo3.z};
  const float hi[3] = {hi3.x, hi3.y, hi3.z};
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    // An axis the ray barely moves along would divide by almost zero. It cannot narrow the
    // interval, so only the origin's place in the slab matters.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i];
    float t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (distance) *distance = tmin;
  return true;
}

namespace shapes {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kUnbounded = 1e9f;  // half size reported for the open sides of an unbounded plane

float Dot(Vec3 a, Vec3 b) {
  return Vec3::Dot(a, b);
}

// A segment of no length yields a, which also avoids dividing by zero.
Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = Dot(ab, ab);
  if (len2 <= 0) return a;
  float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest points of two segments (p1-q1, p2-q2).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3* c1, Vec3* c2) {
  // Minimises the distance between p1 + d1 * s and p2 + d2 * t with both parameters held to 0..1.
  // Segments shorter than eps are treated as points, so no division below has a zero divisor.
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  constexpr float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    *c1 = p1;
    *c2 = p2;
    return;
  }
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no unique closest pair, so s = 0 is taken and t follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the second point, so s has to be solved again for that end. For example,
      // an unclamped t of 1.4 becomes 1, and s is then the projection of q2 onto the first
      // segment.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  *c1 = p1 + d1 * s;
  *c2 = p2 + d2 * t;
}

// Clamps in the box's own axes, where b is the half size. A point inside comes back unchanged, so
// its distance to the box is 0, never negative.
Vec3 ClosestOnBox(const Shape& box, Vec3 p) {
  Vec3 l = box.rotation.Inverse() * (p - box.a);
  Vec3 e = box.b;
  l = {std::clamp(l.x, -e.x, e.x), std::clamp(l.y, -e.y, e.y), std::clamp(l.z, -e.z, e.z)};
  return box.a + box.rotation * l;
}

// Minimum of a convex function on [lo, hi] by golden-section search.
template <class F>
float ConvexMinimum(F&& f, float lo, float hi, int iterations) {
  // The inverse golden ratio lets one of the two inner points be reused after each cut, so a step
  // costs one call of f. The interval shrinks to about 0.618 of its length each time; 40 steps
  // leave roughly 4e-9 of it. The result lies near an end of the range, not on it, when the
  // minimum is at that end.
  constexpr float kInvPhi = 0.6180339887f;
  float x1 = hi - (hi - lo) * kInvPhi, x2 = lo + (hi - lo) * kInvPhi;
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < iterations; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - (hi - lo) * kInvPhi;
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + (hi - lo) * kInvPhi;
      f2 = f(x2);
    }
  }
  return f1 <= f2 ? x1 : x2;
}

// ---- rays ----

bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float* t) {
  Vec3 m = o - c;
  float b = Dot(m, d);
  float cc = Dot(m, m) - r * r;
  if (cc < 0) return false;  // starts inside
  // The centre lies behind an origin that is outside, so the ray only moves away.
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  *t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Tries the endless cylinder around the axis first, then one end cap. d must be unit length. y is
// the position along the axis scaled by its length: 0 at a, baba at b.
bool RayCapsule(Vec3 a, Vec3 b, float r, Vec3 o, Vec3 d, float* t) {
  Vec3 ba = b - a;
  float baba = Dot(ba, ba);
  if (baba <= 1e-12f) return RaySphere(a, r, o, d, t);
  if ((o - ClosestOnSegment(o, a, b)).SqrLength() < r * r) return false;  // starts inside
  Vec3 oa = o - a;
  float bard = Dot(ba, d), baoa = Dot(ba, oa), rdoa = Dot(d, oa), oaoa = Dot(oa, oa);
  float qa = baba - bard * bard;
  float y;
  // qa nears zero as the ray turns parallel to the axis, where the cylinder quadratic cannot be
  // solved. The bound is scaled by baba so that it depends on the angle and not on the capsule's
  // length.
  if (qa > 1e-9f * baba) {
    float qb = baba * rdoa - baoa * bard;
    float qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    // The caps lie within the endless cylinder, so a ray that misses the cylinder misses them too.
    if (h < 0) return false;
    float tc = (-qb - std::sqrt(h)) / qa;
    y = baoa + tc * bard;
    if (y > 0 && y < baba) {
      // The entry through the side lies behind the origin, which is known to be outside, so the
      // ray is already leaving.
      if (tc < 0) return false;
      *t = tc;
      return true;
    }
  } else {
    y = bard > 0 ? 0.0f : baba;  // along the axis: the nearer cap
  }
  Vec3 cap = y <= 0 ? a : b;
  return RaySphere(cap, r, o, d, t);
}

// Works in the box's axes; rotation keeps lengths, so t holds in the world as well. The axis
// entered last decides the face. For half size 1, an origin 5 above and a ray straight down, the y
// slab gives 6 and 4, swapped to 4 and 6, so t = 4 and the normal is +y.
bool RayBox(const Shape& box, Vec3 o, Vec3 d, float* t, Vec3* normal) {
  Quat inv = box.rotation.Inverse();
  Vec3 lo = inv * (o - box.a), ld = inv * d;
  const float oo[3] = {lo.x, lo.y, lo.z}, dd[3] = {ld.x, ld.y, ld.z}, e[3] = {box.b.x, box.b.y, box.b.z};
  // The comparison is strict, so an origin exactly on a face still counts as outside and can hit
  // at distance 0.
  if (std::fabs(oo[0]) < e[0] && std::fabs(oo[1]) < e[1] && std::fabs(oo[2]) < e[2]) return false;
  float tmin = -kInf, tmax = kInf;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dd[i]) < 1e-12f) {
      if (oo[i] < -e[i] || oo[i] > e[i]) return false;
      continue;
    }
    float t1 = (-e[i] - oo[i]) / dd[i], t2 = (e[i] - oo[i]) / dd[i];
    float s = -1;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0) return false;
  Vec3 n{};
  (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
  *t = tmin;
  *normal = box.rotation * n;
  return true;
}

// Plane: passes through s.a with normal rotation * up; s.b holds the half size (0: unbounded).
Vec3 PlaneNormal(const Shape& s) {
  return s.rotation * Vec3::Up();
}

// The rectangle is tested in the plane's own axes, each side on its own: one may be open while the
// other is bounded. margin widens the bounded sides only.
bool WithinPlane(const Shape& s, Vec3 p, float margin) {
  Vec3 l = s.rotation.Inverse() * (p - s.a);
  return (s.b.x <= 0 || std::fabs(l.x) <= s.b.x + margin) && (s.b.z <= 0 || std::fabs(l.z) <= s.b.z + margin);
}

// offset lifts the surface along its normal so a sphere's centre can be cast as a ray; point is
// then lowered back onto the real plane. A sphere of radius 1 dropped from 5 above has dist = 4,
// so t = 4 and the point lies at height 0.
bool RayPlane(const Shape& s, Vec3 o, Vec3 d, float offset, float* t, Vec3* point) {
  Vec3 n = PlaneNormal(s);
  float denom = Dot(d, n);
  float dist = Dot(o - s.a, n) - offset;
  if (dist < 0 || denom >= 0) return false;  // below the surface, or not heading down onto it
  *t = dist / -denom;
  *point = o + d * *t - n * offset;
  return WithinPlane(s, *point, 0);
}

// Finds where the ray crosses the triangle's plane as weights u and v of the two edges from v0;
// the point is inside when neither is negative and they sum to at most 1. Both sides count here,
// so RayCell rejects back faces before calling.
bool RayTriangle(Vec3 o, Vec3 d, Vec3 v0, Vec3 v1, Vec3 v2, float* t) {
  Vec3 e1 = v1 - v0, e2 = v2 - v0;
  Vec3 p = Vec3::Cross(d, e2);
  float det = Dot(e1, p);
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Vec3 s = o - v0;
  float u = Dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  Vec3 q = Vec3::Cross(s, e1);
  float v = Dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  float tt = Dot(e2, q) * inv;
  if (tt < 0) return false;
  *t = tt;
  return true;
}

// Triangles of cell (i, j), each wound so its normal points up.
void CellTriangles(const Shape& s, int i, int j, Vec3 tri[2][3]) {
  const HeightGrid& g = *s.grid;
  auto P = [&](int x, int z) { return Vec3{s.a.x + x * g.cellX, s.a.y + g.At(x, z), s.a.z + z * g.cellZ}; };
  Vec3 p00 = P(i, j), p10 = P(i + 1, j), p11 = P(i + 1, j + 1), p01 = P(i, j + 1);
  tri[0][0] = p00;
  tri[0][1] = p11;
  tri[0][2] = p10;
  tri[1][0] = p00;
  tri[1][1] = p01;
  tri[1][2] = p11;
}

// Sets distance and normal for the nearer of the two triangles but leaves point to the caller. It
// knows no maximum distance, so hit may be written even when RayHeightField goes on to return
// false.
bool RayCell(const Shape& s, int i, int j, Vec3 o, Vec3 d, Hit* hit) {
  Vec3 tri[2][3];
  CellTriangles(s, i, j, tri);
  bool any = false;
  for (auto& t : tri) {
    Vec3 n = Vec3::Cross(t[1] - t[0], t[2] - t[0]);
    if (Dot(n, d) >= 0) continue;  // hit from above only
    float tt;
    if (RayTriangle(o, d, t[0], t[1], t[2], &tt) && (!any || tt < hit->distance)) {
      any = true;
      hit->distance = tt;
      hit->normal = n.Normalized();
    }
  }
  return any;
}

// Walks the grid cell by cell in the order the ray crosses them, so the first cell with a hit
// within range holds the nearest one and the walk can stop there.
bool RayHeightField(const Shape& s, Vec3 o, Vec3 d, float maxDistance, Hit* hit) {
  const HeightGrid& g = *s.grid;
  if (g.countX < 2 || g.countZ < 2 || g.cellX <= 0 || g.cellZ <= 0) return false;
  // Clip the ray to the grid's box.
  float t0 = 0, t1 = maxDistance;
  {
    Ray r;
    r.origin = o;
    r.direction = d;
    float enter;
    if (!IntersectRay(s.bounds, r, &enter)) return false;
    t0 = enter;
    // Exit distance: the first slab the ray leaves.
    Vec3 lo = s.bounds.min(), hi = s.bounds.max();
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    const float l3[3] = {lo.x, lo.y, lo.z}, h3[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(dd[k]) < 1e-12f) continue;
      float ta = (l3[k] - oo[k]) / dd[k], tb = (h3[k] - oo[k]) / dd[k];
      t1 = std::min(t1, std::max(ta, tb));
    }
  }
  if (t0 > t1) return false;
  const int cellsX = g.countX - 1, cellsZ = g.countZ - 1;
  auto cellOf = [&](float v, float origin, float cell, int count) {
    int c = static_cast<int>(std::floor((v - origin) / cell));
    // The entry point can sit on the far edge or just outside through rounding. With 10 cells, a
    // point on the far edge gives index 10, which becomes 9.
    return std::clamp(c, 0, count - 1);
  };
  Vec3 p = o + d * t0;
  int i = cellOf(p.x, s.a.x, g.cellX, cellsX), j = cellOf(p.z, s.a.z, g.cellZ, cellsZ);
  const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
  // Ray distance from pos to the edge of cell c that the ray leaves by. In cell 2 of width 1, from
  // 2.25 heading in -x, the edge is 2 and the distance 0.25. An axis with no movement gives
  // infinity and so is never stepped.
  auto nextBoundary = [&](int c, int step, float origin, float cell, float pos, float dir) {
    if (step == 0) return kInf;
    float edge = origin + (step > 0 ? c + 1 : c) * cell;
    return (edge - pos) / dir;
  };
  float tx = t0 + nextBoundary(i, stepX, s.a.x, g.cellX, p.x, d.x);
  float tz = t0 + nextBoundary(j, stepZ, s.a.z, g.cellZ, p.z, d.z);
  const float dtx = stepX ? g.cellX / std::fabs(d.x) : kInf, dtz = stepZ ? g.cellZ / std::fabs(d.z) : kInf;
  // A straight line crosses at most this many cells, so the count ends the walk even if rounding
  // upsets the boundary distances.
  for (int guard = cellsX + cellsZ + 2; guard-- > 0;) {
    if (RayCell(s, i, j, o, d, hit) && hit->distance <= maxDistance) {
      hit->point = o + d * hit->distance;
      return true;
    }
    float next = std::min(tx, tz);
    if (next > t1) return false;
    if (tx < tz) {
      i += stepX;
      tx += dtx;
    } else {
      j += stepZ;
      tz += dtz;
    }
    if (i < 0 || i >= cellsX || j < 0 || j >= cellsZ) return false;
  }
  return false;
}

// ---- support points, for ground tests ----

// The point of a convex shape lowest along -n (its support in direction -n) and its signed
// distance above the plane through `p` with normal `n`.
float MinDistanceAlong(const Shape& s, Vec3 p, Vec3 n, Vec3* lowest) {
  switch (s.kind) {
    case Kind::Sphere:
      *lowest = s.a - n * s.radius;
      break;
    case Kind::Capsule: {
      Vec3 end = Dot(s.a, n) <= Dot(s.b, n) ? s.a : s.b;
      *lowest = end - n * s.radius;
      break;
    }
    case Kind::Box: {
      Vec3 l = s.rotation.Inverse() * n;
      // Each coordinate takes the sign opposite to the normal's, which picks the corner farthest
      // against it.
      Vec3 corner{l.x > 0 ? -s.b.x : s.b.x, l.y > 0 ? -s.b.y : s.b.y, l.z > 0 ? -s.b.z : s.b.z};
      *lowest = s.a + s.rotation * corner;
      break;
    }
    default:
      *lowest = s.a;
      break;
  }
  return Dot(*lowest - p, n);
}

// Radius of a sphere around ConvexCentre that encloses the shape; the two are used together as a
// margin at a plane's edges.
float ConvexRadius(const Shape& s) {
  switch (s.kind) {
    case Kind::Sphere:
      return s.radius;
    case Kind::Capsule:
      return s.radius + (s.b - s.a).Length() * 0.5f;
    case Kind::Box:
      return s.b.Length();
    default:
      return 0;
  }
}

Vec3 ConvexCentre(const Shape& s) {
  return s.kind == Kind::Capsule ? (s.a + s.b) * 0.5f : s.a;
}

bool HeightAt(const Shape& s, float x, float z, float* h) {
  const HeightGrid& g = *s.grid;
  if (g.countX < 2 || g.countZ < 2 || g.cellX <= 0 || g.cellZ <= 0) return false;
  float fx = (x - s.a.x) / g.cellX, fz = (z - s.a.z) / g.cellZ;
  // Written as a negated condition so that NaN coordinates are refused as well.
  if (!(fx >= 0 && fz >= 0 && fx <= g.countX - 1 && fz <= g.countZ - 1)) return false;
  // A point on the last row or column has no cell of its own, so it uses the cell before it with a
  // fraction of 1.
  int i = std::min(static_cast<int>(fx), g.countX - 2), j = std::min(static_cast<int>(fz), g.countZ - 2);
  float u = fx - i, v = fz - j;
  float h00 = g.At(i, j), h10 = g.At(i + 1, j), h01 = g.At(i, j + 1), h11 = g.At(i + 1, j + 1);
  // Picks the triangle on the point's side of the diagonal. With h00 = 0, h10 = 1, h11 = 3, u =
  // 0.75 and v = 0.25 the local height is 0.75 + 0.25 * 2 = 1.25.
  float local = u >= v ? h00 + u * (h10 - h00) + v * (h11 - h10) : h00 + v * (h01 - h00) + u * (h11 - h01);
  *h = s.a.y + local;
  return true;
}

// Ground is solid all the way down: a shape wholly beneath the surface still touches it. Near the
// edge of a bounded plane the enclosing radius makes the test generous.
bool ConvexTouchesGround(const Shape& convex, const Shape& ground) {
  Vec3 lowest;
  if (ground.kind == Kind::Plane) {
    Vec3 n = PlaneNormal(ground);
    if (MinDistanceAlong(convex, ground.a, n, &lowest) > 0) return false;
    return WithinPlane(ground, ConvexCentre(convex), ConvexRadius(convex));
  }
  // Only the lowest point is wanted here, so the returned distance is dropped. The field's height
  // is compared under that one point alone.
  MinDistanceAlong(convex, convex.a, Vec3::Up(), &lowest);
  float h;
  return HeightAt(ground, lowest.x, lowest.z, &h) && lowest.y <= h;
}

// ---- convex pairs ----

bool BoxBox(const Shape& A, const Shape& B) {
  Vec3 ax[3] = {A.rotation * Vec3::Right(), A.rotation * Vec3::Up(), A.rotation * Vec3::Forward()};
  Vec3 bx[3] = {B.rotation * Vec3::Right(), B.rotation * Vec3::Up(), B.rotation * Vec3::Forward()};
  const float ea[3] = {A.b.x, A.b.y, A.b.z}, eb[3] = {B.b.x, B.b.y, B.b.z};
  float R[3][3], AbsR[3][3];
  constexpr float eps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(ax[i], bx[j]);
      // Parallel edges give a cross product near zero, where rounding could show a false gap; the
      // small addition keeps such an axis from separating the boxes.
      AbsR[i][j] = std::fabs(R[i][j]) + eps;
    }
  Vec3 tw = B.a - A.a;
  const float t[3] = {Dot(tw, ax[0]), Dot(tw, ax[1]), Dot(tw, ax[2])};
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Distance to a convex box is a convex function along the segment, which is what the search needs.
// The ends are tested separately because the search only comes close to them.
bool SegmentBox(Vec3 a, Vec3 b, float r, const Shape& box) {
  auto dist = [&](float u) {
    Vec3 p = a + (b - a) * u;
    return (p - ClosestOnBox(box, p)).Length();
  };
  float u = ConvexMinimum(dist, 0.0f, 1.0f, 40);
  return dist(u) <= r || dist(0) <= r || dist(1) <= r;
}

bool ConvexConvex(const Shape& x, const Shape& y) {
  // Ordering the pair halves the cases. The branches below rely on the enum placing sphere before
  // capsule before box.
  if (x.kind > y.kind) return ConvexConvex(y, x);
  if (x.kind == Kind::Sphere) {
    switch (y.kind) {
      case Kind::Sphere:
        return (x.a - y.a).SqrLength() <= (x.radius + y.radius) * (x.radius + y.radius);
      case Kind::Capsule: {
        float r = x.radius + y.radius;
        return (x.a - ClosestOnSegment(x.a, y.a, y.b)).SqrLength() <= r * r;
      }
      default:
        return (x.a - ClosestOnBox(y, x.a)).SqrLength() <= x.radius * x.radius;
    }
  }
  if (x.kind == Kind::Capsule) {
    if (y.kind == Kind::Capsule) {
      Vec3 c1, c2;
      ClosestSegmentSegment(x.a, x.b, y.a, y.b, &c1, &c2);
      float r = x.radius + y.radius;
      return (c1 - c2).SqrLength() <= r * r;
    }
    return SegmentBox(x.a, x.b, x.radius, y);
  }
  return BoxBox(x, y);
}

}  // namespace

Bounds ComputeBounds(const Shape& s) {
  switch (s.kind) {
    case Kind::Sphere:
      return Bounds::FromCenterExtents(s.a, {s.radius, s.radius, s.radius});
    case Kind::Capsule: {
      Vec3 lo{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)};
      Vec3 hi{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)};
      Vec3 r{s.radius, s.radius, s.radius};
      return Bounds::FromMinMax(lo - r, hi + r);
    }
    case Kind::Box:
    case Kind::Plane: {
      // A plane has no thickness, and its open sides get a large finite size so the sums below
      // stay finite.
      Vec3 e =
          s.kind == Kind::Box ? s.b : Vec3{s.b.x > 0 ? s.b.x : kUnbounded, 0, s.b.z > 0 ? s.b.z : kUnbounded};
      Vec3 x = s.rotation * Vec3::Right(), y = s.rotation * Vec3::Up(), z = s.rotation * Vec3::Forward();
      // Adds up how far each rotated half axis reaches along a world axis. Half sizes 2, 1, 1
      // turned 45 degrees about y give 0.707 * 2 + 0.707 * 1, about 2.12, in x.
      Vec3 ext{std::fabs(x.x) * e.x + std::fabs(y.x) * e.y + std::fabs(z.x) * e.z,
               std::fabs(x.y) * e.x + std::fabs(y.y) * e.y + std::fabs(z.y) * e.z,
               std::fabs(x.z) * e.x + std::fabs(y.z) * e.y + std::fabs(z.z) * e.z};
      return Bounds::FromCenterExtents(s.a, ext);
    }
    case Kind::HeightField: {
      const HeightGrid& g = *s.grid;
      Vec3 lo{s.a.x, s.a.y + g.minHeight, s.a.z};
      // An empty grid has count 0; the lower limit keeps its far corner from falling behind its
      // origin.
      Vec3 hi{s.a.x + std::max(0, g.countX - 1) * g.cellX, s.a.y + g.maxHeight,
              s.a.z + std::max(0, g.countZ - 1) * g.cellZ};
      return Bounds::FromMinMax(lo, hi);
    }
  }
  return {};
}

// d must be unit length for t to be a distance, and hit must not be null. Read hit only after a
// true result, since some cases write to it before the range check fails.
bool Raycast(const Shape& s, Vec3 o, Vec3 d, float maxDistance, Hit* hit) {
  float t = 0;
  switch (s.kind) {
    case Kind::Sphere:
      if (!RaySphere(s.a, s.radius, o, d, &t) || t > maxDistance) return false;
      hit->point = o + d * t;
      hit->normal = (hit->point - s.a).Normalized();
      break;
    case Kind::Capsule:
      if (!RayCapsule(s.a, s.b, s.radius, o, d, &t) || t > maxDistance) return false;
      hit->point = o + d * t;
      hit->normal = (hit->point - ClosestOnSegment(hit->point, s.a, s.b)).Normalized();
      break;
    case Kind::Box:
      if (!RayBox(s, o, d, &t, &hit->normal) || t > maxDistance) return false;
      hit->point = o + d * t;
      break;
    case Kind::Plane:
      if (!RayPlane(s, o, d, 0, &t, &hit->point) || t > maxDistance) return false;
      hit->normal = PlaneNormal(s);
      break;
    case Kind::HeightField:
      // Returns at once because the distance is already in hit; the assignment after the switch
      // would overwrite it with 0.
      return RayHeightField(s, o, d, maxDistance, hit);
  }
  hit->distance = t;
  return true;
}

bool SphereCast(const Shape& s, Vec3 o, float radius, Vec3 d, float maxDistance, Hit* hit) {
  if (radius <= 0) return Raycast(s, o, d, maxDistance, hit);
  float t = 0;
  switch (s.kind) {
    case Kind::Sphere:
      // The sphere's centre touches where a ray meets the target grown by the radius. With target
      // radius 1 and swept radius 0.5, dropped from 5 above, t = 3.5 and the contact point lies at
      // height 1.
      if (!RaySphere(s.a, s.radius + radius, o, d, &t) || t > maxDistance) return false;
      hit->normal = (o + d * t - s.a).Normalized();
      hit->point = s.a + hit->normal * s.radius;
      break;
    case Kind::Capsule: {
      if (!RayCapsule(s.a, s.b, s.radius + radius, o, d, &t) || t > maxDistance) return false;
      Vec3 c = o + d * t;
      hit->normal = (c - ClosestOnSegment(c, s.a, s.b)).Normalized();
      hit->point = c - hit->normal * radius;
      break;
    }
    case Kind::Box: {
      auto gap = [&](float u) {
        Vec3 c = o + d * u;
        return (c - ClosestOnBox(s, c)).Length() - radius;
      };
      if (gap(0) <= 0) return false;  // starts overlapping
      float reach = s.b.Length() + radius;
      // tc is where the centre passes closest to the box's centre; farther than reach from there,
      // contact is impossible. This also makes the search range finite when maxDistance is
      // infinite. For half size 1, radius 0.5 and a start 10 above, the range is about 7.77 to
      // 12.23 and the hit is at 8.5.
      float tc = Dot(s.a - o, d);
      float lo = std::max(0.0f, tc - reach), hi = std::min(maxDistance, tc + reach);
      if (lo > hi) return false;
      float tmin = ConvexMinimum(gap, lo, hi, 60);
      // The small tolerance accepts a grazing touch that the search can only approach.
      if (gap(tmin) > 1e-5f) return false;
      float a = lo, b = tmin;  // gap(a) > 0 >= gap(b)
      // The minimum is the deepest point, not the first contact, so halving between the clear
      // start and the touching point finds where the gap closes.
      for (int i = 0; i < 40; ++i) {
        float m = 0.5f * (a + b);
        (gap(m) > 0 ? a : b) = m;
      }
      t = b;
      Vec3 c = o + d * t;
      hit->point = ClosestOnBox(s, c);
      hit->normal = (c - hit->point).Normalized();
      break;
    }
    case Kind::Plane:
      if (!RayPlane(s, o, d, radius, &t, &hit->point) || t > maxDistance) return false;
      hit->normal = PlaneNormal(s);
      break;
    case Kind::HeightField: {
      // Approximation: the sphere meets the ground at its lowest point.
      Vec3 lowest = o - Vec3::Up() * radius;
      if (!RayHeightField(s, lowest, d, maxDistance, hit)) return false;
      return true;
    }
  }
  hit->distance = t;
  return true;
}

bool Overlap(const Shape& x, const Shape& y) {
  // Ground must be sorted out before ConvexConvex, whose fallback branches would treat it as a
  // box.
  if (x.Ground() && y.Ground()) return false;
  if (x.Ground()) return ConvexTouchesGround(y, x);
  if (y.Ground()) return ConvexTouchesGround(x, y);
  return ConvexConvex(x, y);
}

bool SphereOverlap(const Shape& s, Vec3 center, float radius) {
  // Kind, centre and radius are the only fields the overlap tests read from a sphere, so the
  // others keep their defaults.
  Shape sphere;
  sphere.kind = Kind::Sphere;
  sphere.a = center;
  sphere.radius = radius;
  return Overlap(sphere, s);
}

}  // namespace shapes
}  // namespace qv
