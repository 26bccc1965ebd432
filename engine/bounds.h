#pragma once
// An axis-aligned box by centre and half size, as drawers and parts report their extent.
#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace qv {

struct Bounds {
  Vec3 center{};
  Vec3 extents{};  // half the size on each axis, never negative

  constexpr Bounds() = default;
  // From the centre and the full size.
  Bounds(Vec3 c, Vec3 size)
      : center(c), extents{std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2} {}
  // From the centre and the half size.
  static Bounds FromCenterExtents(Vec3 c, Vec3 half) {
    Bounds b;
    b.center = c;
    b.extents = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    return b;
  }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) {
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
  }
  constexpr bool operator==(const Bounds&) const = default;

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(Vec3 lo, Vec3 hi) {
    Vec3 a{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::min(lo.z, hi.z)};
    Vec3 b{std::max(lo.x, hi.x), std::max(lo.y, hi.y), std::max(lo.z, hi.z)};
    center = (a + b) * 0.5f;
    extents = (b - a) * 0.5f;
  }
  void Encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
              {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
  }
  void Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
  }
  void Expand(float amount) {
    float h = amount / 2;
    extents = {std::max(0.0f, extents.x + h), std::max(0.0f, extents.y + h), std::max(0.0f, extents.z + h)};
  }
  // Points on a face count as inside.
  bool Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
};

}  // namespace qv
