#pragma once
// World-space collision shapes and the exact tests between them. Internal to the physics code;
// colliders make these from their fields and their object's pose.
//
// Conventions: touching counts as overlapping; a ray or a swept sphere that starts inside a solid
// shape does not hit it; planes and height fields are ground, solid below their surface, and are
// hit from above only.
#include <cstdint>

#include "engine/math.h"
#include "engine/physics/geometry.h"

namespace qv::shapes {

enum class Kind : std::uint8_t { Sphere, Capsule, Box, Plane, HeightField };

// Samples of a height field: countX × countZ heights, row by row along x, z rows after each other.
struct HeightGrid {
  int countX = 0;
  int countZ = 0;
  float cellX = 1;
  float cellZ = 1;
  const float* heights = nullptr;
  float minHeight = 0;
  float maxHeight = 0;
  float At(int i, int j) const { return heights[j * countX + i]; }
};

struct Shape {
  Kind kind = Kind::Sphere;
  Vec3 a;            // sphere, box and plane centre; capsule end; height field origin (sample 0, 0)
  Vec3 b;            // capsule other end; box half extents; plane half size in x and z (0: unbounded)
  float radius = 0;  // sphere and capsule
  Quat rotation;     // box and plane
  const HeightGrid* grid = nullptr;
  Bounds bounds;
  bool Ground() const { return kind == Kind::Plane || kind == Kind::HeightField; }
};

struct Hit {
  float distance = 0;
  Vec3 point;
  Vec3 normal;
};

Bounds ComputeBounds(const Shape& s);

// `dir` is a unit vector; `maxDistance` may be infinite.
bool Raycast(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance, Hit* hit);
bool SphereCast(const Shape& s, Vec3 origin, float radius, Vec3 dir, float maxDistance, Hit* hit);
bool Overlap(const Shape& x, const Shape& y);
bool SphereOverlap(const Shape& s, Vec3 center, float radius);

}  // namespace qv::shapes
