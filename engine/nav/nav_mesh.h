#pragma once
// Walkable areas and the queries on them. A scene's walkable area is a set of polygons in world
// coordinates, each with its corners' heights and an area code 0..31 (0 walkable); an area mask
// has bit n set for area n. Polygons that share corner points are connected. Queries look at every
// walkable area of the current world (WalkableArea components on active objects).
//
//   NavMeshHit hit;
//   if (NavMesh::SamplePosition(point, &hit, 10, NavMesh::kAllAreas)) spawn = hit.position;
//   NavMeshPath path;
//   NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, &path);   // path.corners, from .. to
//   if (NavMesh::Raycast(from, to, &hit, NavMesh::kAllAreas)) stop = hit.position;  // hit the edge
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace qv {

struct NavMeshHit {
  Vec3 position;
  Vec3 normal;  // the edge's outward direction for a ray stopped at an edge; up for a sample
  float distance = 0;
  int mask = 0;  // area bit of the polygon
  bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
  std::vector<Vec3> corners;  // start, turns, end
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::Invalid;
  }
};

struct NavPolygon {
  std::vector<Vec3> points;  // a simple polygon, either winding
  int area = 0;
};

class NavMeshData;

class NavMesh {
 public:
  static constexpr int kAllAreas = -1;
  static constexpr int kWalkable = 1;  // the mask of area 0
  // How far a path's or a ray's end points may lie from the area to count as on it.
  static constexpr float kOnAreaDistance = 2.0f;

  // The nearest point of the walkable area within maxDistance.
  static bool SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance, int areaMask);
  // Corners from source to target over polygons in the mask. Partial when the target cannot be
  // reached (the path ends at the reachable point nearest to it); Invalid, with no corners, when
  // either end is off the area. Returns true unless Invalid.
  static bool CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath* path);
  // A straight walk over the area from source toward target; true when an edge of the area stopped
  // it (hit: the stop point), false when it reached the target (hit: the target on the area).
  // A source off the area counts as stopped where it is.
  static bool Raycast(Vec3 source, Vec3 target, NavMeshHit* hit, int areaMask);
  // Changes whenever the current world's walkable areas do, so a caller may keep a query's answer.
  static std::uint64_t Revision();
};

// One walkable area's polygons, triangulated, with a grid over x-z for look-ups. Built once;
// queries reuse scratch space, so they allocate nothing after the first (main thread only).
class NavMeshData {
 public:
  static constexpr std::size_t kMaxPolygons = 1 << 16;
  static constexpr std::size_t kMaxPolygonPoints = 256;
  static constexpr std::size_t kMaxTriangles = 1 << 20;

  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Polygons with fewer than 3 distinct points, non-finite points, an area outside 0..31 or no
  // area are left out with one warning each (named by `where` and their number in `numbers`, or
  // their index).
  static std::unique_ptr<NavMeshData> Build(const std::vector<NavPolygon>& polygons, const std::string& where,
                                            const std::vector<std::size_t>* numbers = nullptr);
  // From {"polygons": [{"points": [[x, y, z], ...], "area": n}, ...]}; nullptr (one warning) when
  // the data is not that shape.
  static std::unique_ptr<NavMeshData> FromJson(const Json& data, const std::string& where);

  std::size_t triangleCount() const;

  // Nearest point within maxDistance; false when none.
  bool Sample(Vec3 p, float maxDistance, int areaMask, NavMeshHit* hit) const;
  bool Path(Vec3 from, Vec3 to, int areaMask, NavMeshPath* path) const;
  bool Ray(Vec3 from, Vec3 to, int areaMask, NavMeshHit* hit) const;
  // Moves from `from` by `offset` over the area, sliding along an edge it meets; the end point.
  Vec3 Slide(Vec3 from, Vec3 offset, int areaMask) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A walkable area as a component, so it lives and goes with its scene. Template fields: the
// polygons as NavMeshData::FromJson reads them.
class WalkableArea : public Component {
  QV_COMPONENT(WalkableArea)
 public:
  // Replaces the area; false (one warning, the old area kept) when nothing usable is given.
  bool SetPolygons(const std::vector<NavPolygon>& polygons);
  const NavMeshData* data() const { return data_.get(); }

  void LoadFields(const Json& fields) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<NavMeshData> data_;
};

}  // namespace qv
