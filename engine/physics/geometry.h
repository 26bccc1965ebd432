#pragma once
// Rays and axis-aligned boxes, as query values.
#include "engine/math.h"

namespace qv {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length when made by Ray::Toward or a camera
  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(d.Normalized()) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // Points on the surface count as inside.
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& o) const;
  // The distance along the ray to where it enters the box (0 when it starts inside); false when it
  // misses. The direction need not be unit length; the distance is then in its units.
  bool IntersectRay(const Ray& ray, float* distance) const;
};

}  // namespace qv
