#pragma once
// Queries against the current world's enabled colliders on active objects, by layer mask.
//
//   RaycastHit hit;
//   if (Physics::Raycast(base, Vec3{0, -1, 0}, &hit, Physics::kInfinity, LayerMask::GetMask({"HeliGround"})))
//     height = hit.point.y;
//
// A ray or swept sphere reports the surface it enters: colliders it starts inside are not hit.
// Ties in distance go to the collider created first. Triggers take part unless the query says
// QueryTriggers::Ignore. Directions need not be unit length; a zero direction hits nothing.
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace qv {

enum class QueryTriggers { Collide, Ignore };

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit within maxDistance.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider entered within maxDistance, one hit each, nearest first. The segment from a to
  // b is RaycastAll(a, b - a, |b - a|).
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  // The same into a caller's buffer: the nearest out.size() hits, nearest first; returns the count.
  static std::size_t RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> out,
                                     float maxDistance = kInfinity, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // A sphere swept from origin along direction: the first collider it touches.
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit = nullptr,
                         float maxDistance = kInfinity, int layerMask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  static std::size_t OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> out,
                                           int layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  static bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace qv
