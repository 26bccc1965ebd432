#pragma once
// Rays, and rays against axis-aligned boxes (engine/bounds.h), as query values.
#include "engine/bounds.h"
#include "engine/math.h"

namespace qv {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length when made by Ray::Toward or a camera
  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(d.Normalized()) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The distance along the ray to where it enters the box (0 when it starts inside); false when it
// misses. The direction need not be unit length; the distance is then in its units.
bool IntersectRay(const Bounds& box, const Ray& ray, float* distance);

}  // namespace qv
