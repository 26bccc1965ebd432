/*
 * Walks agents along paths over the navigation area. Enabling an agent registers it with the
 * current scene and places it on the area; SetDestination stores a path, and AfterUpdate then
 * advances each registered agent by the frame's time. lastPosition_ is where the agent believes it
 * stands: while it drives the object, a differing object position means something else moved it.
 * Without a place on the area, SetDestination and Move do nothing.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/nav/nav_scene.h"
#include "engine/ui/fields.h"
#include "engine/world.h"

namespace qv {
namespace {

constexpr float kDestinationSearch = 10;

// Negative, infinite or NaN input yields the fallback; LoadFields passes the current value, so bad
// data changes nothing.
float NonNegative(float v, float fallback) {
  return std::isfinite(v) && v >= 0 ? v : fallback;
}

}  // namespace

void NavScene::AfterUpdate() {
  const float dt = Time::deltaTime();
  // Index loop over a list an agent's step never changes (no game code runs inside).
  for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(dt);
}

void NavMeshAgent::OnEnable() {
  NavScene::Current().Add(this);
  onArea_ = false;
  Place(object()->position());
}

void NavMeshAgent::OnDisable() {
  NavScene::Current().Remove(this);
  velocity_ = {};
  currentSpeed_ = 0;
}

bool NavMeshAgent::Place(Vec3 at) {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(at, &hit, NavMesh::kOnAreaDistance, areaMask)) {
    // Step tries again on each later frame while this is false.
    onArea_ = false;
    lastPosition_ = object()->position();
    return false;
  }
  onArea_ = true;
  Put(hit.position);
  return true;
}

void NavMeshAgent::Put(Vec3 p) {
  if (updatePosition) object()->SetPosition(p);
  // Reads the position back instead of keeping p, so that rounding in the object's transform does
  // not look like an outside move to the exact comparison in Step.
  lastPosition_ = updatePosition ? object()->position() : p;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!onArea_) return false;
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(target, &hit, kDestinationSearch, areaMask)) return false;
  // Built in scratch_ so that a failed search leaves the current path in use.
  if (!NavMesh::CalculatePath(lastPosition_, hit.position, areaMask, &scratch_)) return false;
  std::swap(path_, scratch_);
  destination_ = hit.position;
  // Corner 0 is treated as the start, so walking begins towards corner 1. With fewer than two
  // corners there is nothing to walk: the call succeeds but hasPath_ is false.
  next_ = path_.corners.size() > 1 ? 1 : path_.corners.size();
  hasPath_ = next_ < path_.corners.size();
  return true;
}

bool NavMeshAgent::Warp(Vec3 position) {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(position, &hit, NavMesh::kOnAreaDistance, areaMask)) return false;
  // Only after the sample succeeded, so a refused warp keeps the old path.
  ResetPath();
  onArea_ = true;
  Put(hit.position);
  destination_ = hit.position;
  return true;
}

void NavMeshAgent::ResetPath() {
  path_.Clear();
  next_ = 0;
  hasPath_ = false;
  velocity_ = {};
  currentSpeed_ = 0;
}

void NavMeshAgent::Move(Vec3 offset) {
  if (!onArea_ || !std::isfinite(offset.x) || !std::isfinite(offset.z)) return;
  const NavMeshData* area = NavScene::Current().AreaNear(lastPosition_, NavMesh::kOnAreaDistance, areaMask);
  if (!area) return;
  // The vertical part of the offset is dropped, and the path stays in force.
  Put(area->Slide(lastPosition_, {offset.x, 0, offset.z}, areaMask));
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath* path) const {
  return NavMesh::CalculatePath(lastPosition_, target, areaMask, path);
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
  if (!hasPath_) return {};
  return {path_.corners.begin() + static_cast<std::ptrdiff_t>(next_), path_.corners.end()};
}

// Length along the corners still ahead, not the straight line to the destination.
float NavMeshAgent::remainingDistance() const {
  if (!hasPath_) return 0;
  float d = (path_.corners[next_] - lastPosition_).Length();
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
    d += (path_.corners[i] - path_.corners[i - 1]).Length();
  return d;
}

void NavMeshAgent::Step(float dt) {
  Vec3 pos = updatePosition ? object()->position() : lastPosition_;
  if (!onArea_ || !(pos == lastPosition_)) {
    // Put here from outside (or not yet on the area): back onto the nearest area point.
    if (!Place(pos)) {
      velocity_ = {};
      return;
    }
    pos = lastPosition_;
  }
  // A stopped agent keeps its path and currentSpeed_ and resumes from that speed. The dt test also
  // protects the division by dt below.
  if (!hasPath_ || isStopped || dt <= 0) {
    velocity_ = {};
    if (!hasPath_) currentSpeed_ = 0;
    return;
  }
  const float remaining = remainingDistance();
  float wanted = speed;
  // The highest speed that can still brake to zero in the distance left: with acceleration 8 and 1
  // unit to go, sqrt(2 * 8 * 1) = 4.
  if (autoBraking)
    wanted = std::min(wanted, std::sqrt(2 * acceleration * std::max(0.0f, remaining - stoppingDistance)));
  currentSpeed_ = currentSpeed_ < wanted ? std::min(wanted, currentSpeed_ + acceleration * dt)
                                         : std::max(wanted, currentSpeed_ - acceleration * dt);
  // Capped so that a long frame cannot carry the agent past the stopping distance.
  float step = std::min(currentSpeed_ * dt, std::max(0.0f, remaining - stoppingDistance));
  Vec3 p = pos;
  // One frame may pass several corners: with a step of 3 and a corner 2 away, the last unit is
  // spent on the next segment. Duplicate corners have length 0 and take the first branch, so
  // nothing divides by zero.
  while (step > 0 && next_ < path_.corners.size()) {
    Vec3 seg = path_.corners[next_] - p;
    float len = seg.Length();
    if (len <= step) {
      p = path_.corners[next_++];
      step -= len;
    } else {
      p += seg * (step / len);
      step = 0;
    }
  }
  // Heights between corners follow the area's surface.
  NavMeshHit under;
  if (NavMesh::SamplePosition(p, &under, NavMesh::kOnAreaDistance, areaMask)) p = under.position;
  // Taken from the distance really covered, including the height correction, and not from
  // currentSpeed_.
  velocity_ = (p - pos) / dt;
  Put(p);
  // velocity_ keeps this last movement until the next Step clears it.
  if (next_ >= path_.corners.size() || remainingDistance() <= stoppingDistance) {
    hasPath_ = false;
    currentSpeed_ = 0;
  }
  // Height is left out so that slopes do not tilt the object; below a speed of about 0.0001 the
  // direction means nothing and the rotation stays.
  Vec3 flat{velocity_.x, 0, velocity_.z};
  if (updateRotation && flat.SqrLength() > 1e-8f) {
    Quat goal = Quat::LookRotation(flat);
    object()->SetRotation(Quat::RotateTowards(object()->rotation(), goal, angularSpeed * dt));
  }
}

void NavMeshAgent::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  float v;
  if (r.Float("speed", v)) speed = NonNegative(v, speed);
  if (r.Float("angularSpeed", v)) angularSpeed = NonNegative(v, angularSpeed);
  if (r.Float("acceleration", v)) acceleration = NonNegative(v, acceleration);
  if (r.Float("stoppingDistance", v)) stoppingDistance = NonNegative(v, stoppingDistance);
  r.Bool("autoBraking", autoBraking);
  r.Int("areaMask", areaMask);
  r.Int("avoidancePriority", avoidancePriority);
  // The reader fills an int, and the clamp keeps the cast within the five listed names.
  int avoidance = static_cast<int>(obstacleAvoidanceType);
  if (r.Enum("obstacleAvoidanceType", {"None", "Low", "Medium", "Good", "High"}, avoidance))
    obstacleAvoidanceType = static_cast<ObstacleAvoidanceType>(std::clamp(avoidance, 0, 4));
  r.Bool("updatePosition", updatePosition);
  r.Bool("updateRotation", updateRotation);
}

}  // namespace qv
