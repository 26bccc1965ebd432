#pragma once
// An object that walks the walkable area. After every frame's Update the agent moves its object
// along its path at `speed` (reaching it at `acceleration`, braking to stop at the destination
// when `autoBraking`), turns it toward the way it goes at `angularSpeed` when `updateRotation`, and
// keeps it on the area. Moving the object from elsewhere puts the agent, at its next step, on the
// nearest point of the area within NavMesh::kOnAreaDistance; with none there it waits off the area.
//
// Template fields: speed, angularSpeed, acceleration, stoppingDistance, autoBraking, areaMask,
// avoidancePriority, obstacleAvoidanceType ("None", "Low", "Medium", "Good", "High" or 0-4),
// updatePosition, updateRotation. Avoidance values are kept as data: agents do not avoid each other.
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace qv {

enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
  QV_COMPONENT(NavMeshAgent)
 public:
  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second
  float acceleration = 8;
  float stoppingDistance = 0;
  bool autoBraking = true;
  int areaMask = NavMesh::kAllAreas;
  int avoidancePriority = 50;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::High;
  bool updatePosition = true;
  bool updateRotation = true;
  // While set the agent holds still; its path stays.
  bool isStopped = false;

  // Finds a path to the nearest point of the area within 10 of target; false (path unchanged)
  // when the agent is off the area or no such point or path exists. A target that cannot be
  // reached is walked toward as far as the area goes (pathStatus Partial).
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  // Puts the agent on the area point nearest to position (within NavMesh::kOnAreaDistance) and
  // drops its path; false when there is none.
  bool Warp(Vec3 position);
  void ResetPath();
  // Moves by offset now, over the area, sliding along an edge it meets.
  void Move(Vec3 offset);
  bool CalculatePath(Vec3 target, NavMeshPath* path) const;

  bool isOnNavMesh() const { return onArea_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return path_.status; }
  // Corners still ahead, the next first, then on to the destination.
  std::vector<Vec3> pathCorners() const;
  Vec3 velocity() const { return velocity_; }
  // Along the path's remaining corners; 0 without a path.
  float remainingDistance() const;

  // The frame step (the navigation module calls it).
  void Step(float dt);

  void LoadFields(const Json& fields) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Place(Vec3 at);
  void Put(Vec3 p);

  NavMeshPath path_, scratch_;  // two, so a new path needs no allocation
  std::size_t next_ = 0;        // index of the corner walked toward
  bool hasPath_ = false;
  bool onArea_ = false;
  Vec3 destination_;
  Vec3 velocity_;
  float currentSpeed_ = 0;
  Vec3 lastPosition_;
};

}  // namespace qv
