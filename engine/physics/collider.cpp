/*
 * Turns collider settings and the object hierarchy into world-space shapes for ray tests and the
 * physics scene. Setters and template loading store new values, drop the cached shape and, while
 * the collider is registered, tell its scene. The shape itself is made lazily: worldShape() calls
 * the concrete collider's MakeShape on the next read if the cache was dropped or an object on the
 * way to the root was stamped since. Enabling and disabling registers and unregisters the
 * collider, and the body lookup has a cache of its own.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/ui/fields.h"

namespace qv {
namespace {

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

// World pose of a local point's frame, in one walk up the hierarchy.
Pose WorldPose(const Object* o, Vec3 localPoint) {
  Pose p;
  p.position = localPoint;
  for (const Object* cur = o; cur; cur = cur->parent()) {
    // Each step applies scale, then rotation, then translation, taking the point from the child's
    // frame to its parent's. Without rotation, (1, 0, 0) under local scale 2 and local position
    // (3, 0, 0) becomes (5, 0, 0). Scales are multiplied per axis, without regard to rotations in
    // between.
    p.position = cur->localPosition() + cur->localRotation() * Vec3::Scale(cur->localScale(), p.position);
    p.rotation = cur->localRotation() * p.rotation;
    p.scale = Vec3::Scale(p.scale, cur->localScale());
  }
  return p;
}

// A stamp equal to the clock still counts as unchanged; a single newer ancestor fails the whole
// chain.
bool ChainUnchangedSince(const Object* o, std::uint64_t clock) {
  for (; o; o = o->parent())
    if (o->transformStamp() > clock) return false;
  return true;
}

float AbsMax(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

// Half of a local size, scaled into the world.
Vec3 HalfExtents(Vec3 size, Vec3 scale) {
  // Mirrored (negative) scales must still give non-negative extents, hence fabs.
  return {size.x * 0.5f * std::fabs(scale.x), size.y * 0.5f * std::fabs(scale.y),
          size.z * 0.5f * std::fabs(scale.z)};
}

// Zero passes; negative, infinite and NaN values give the fallback. Setters pass the current value
// as fallback, so a bad input leaves the field as it was.
float Positive(float v, float fallback) {
  return std::isfinite(v) && v >= 0 ? v : fallback;
}

}  // namespace

Object* RaycastHit::object() const {
  return collider ? collider->object() : nullptr;
}

void Rigidbody::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.Bool("isKinematic", isKinematic);
  r.Bool("useGravity", useGravity);
}

// ---- Collider ----------------------------------------------------------------------------

void Collider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  // Read into a copy: SetTrigger compares with isTrigger_ and would see no change, and so not tell
  // the scene, if the field were overwritten first.
  bool trigger = isTrigger_;
  if (r.Bool("isTrigger", trigger)) SetTrigger(trigger);
  if (r.Vector3("center", center_)) ShapeChanged();
}

void Collider::SettingsChanged() {
  // An unregistered collider has no scene to tell; registration queues it to be read anyway.
  if (scene_) scene_->Touched(this);
}

void Collider::OnEnable() {
  PhysicsScene::Current().Add(this);
}

void Collider::OnDisable() {
  PhysicsScene::Current().Remove(this);
}

const shapes::Shape& Collider::worldShape() const {
  if (!shapeValid_ || !ChainUnchangedSince(object(), shapeClock_)) {
    // Taken before the shape is built, so a transform stamped later than this makes the next call
    // build again.
    shapeClock_ = Object::transformClock();
    MakeShape(shape_);
    shape_.bounds = shapes::ComputeBounds(shape_);
    shapeValid_ = true;
  }
  return shape_;
}

Bounds Collider::bounds() const {
  if (!live()) return {object()->position(), {}};
  return worldShape().bounds;
}

bool Collider::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const {
  Vec3 dir = ray.direction.Normalized();
  // The negated comparison also rejects a NaN distance; a zero direction has no ray to follow.
  if (!live() || dir.SqrLength() == 0 || !(maxDistance >= 0)) return false;
  shapes::Hit h;
  if (!shapes::Raycast(worldShape(), ray.origin, dir, maxDistance, &h)) return false;
  if (hit) *hit = {h.point, h.normal, h.distance, const_cast<Collider*>(this)};
  return true;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The epoch is compared first because body_ may point to a destroyed Rigidbody once it has moved
  // on. Only parent stamps matter below, since moving an object cannot change which body is above
  // it. A null result is cached too.
  bool fresh = bodyEpoch_ == Rigidbody::epoch();
  for (const Object* o = object(); o && fresh; o = o->parent()) fresh = o->parentStamp() <= bodyClock_;
  if (!fresh) {
    bodyEpoch_ = Rigidbody::epoch();
    bodyClock_ = Object::transformClock();
    body_ = nullptr;
    for (const Object* o = object(); o && !body_; o = o->parent()) body_ = o->GetComponent<Rigidbody>();
  }
  return body_;
}

// ---- shapes ------------------------------------------------------------------------------

void SphereCollider::SetRadius(float r) {
  radius_ = Positive(r, radius_);
  ShapeChanged();
}

void SphereCollider::LoadFields(const Json& fields) {
  Collider::LoadFields(fields);
  FieldReader r(fields, this);
  float v = radius_;
  if (r.Float("radius", v)) SetRadius(v);
}

void SphereCollider::MakeShape(shapes::Shape& s) const {
  Pose p = WorldPose(object(), center());
  s.kind = shapes::Kind::Sphere;
  s.a = p.position;
  // A sphere cannot stretch per axis, so the largest absolute scale wins: radius 0.5 under scale
  // (1, -3, 2) becomes 1.5.
  s.radius = radius_ * std::max(AbsMax(p.scale.x, p.scale.y), std::fabs(p.scale.z));
}

void BoxCollider::SetSize(Vec3 v) {
  // Each axis is checked alone: (2, -1, 4) on a unit box gives (2, 1, 4).
  size_ = {Positive(v.x, size_.x), Positive(v.y, size_.y), Positive(v.z, size_.z)};
  ShapeChanged();
}

void BoxCollider::LoadFields(const Json& fields) {
  Collider::LoadFields(fields);
  FieldReader r(fields, this);
  Vec3 v = size_;
  if (r.Vector3("size", v)) SetSize(v);
}

void BoxCollider::MakeShape(shapes::Shape& s) const {
  Pose p = WorldPose(object(), center());
  s.kind = shapes::Kind::Box;
  s.a = p.position;
  s.rotation = p.rotation;
  s.b = HalfExtents(size_, p.scale);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = Positive(r, radius_);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = Positive(h, height_);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis >= 0 && axis <= 2) direction_ = axis;
  ShapeChanged();
}

void CapsuleCollider::LoadFields(const Json& fields) {
  // The base fields come first; the rest go through the setters, so template values meet the same
  // checks as values set in code.
  Collider::LoadFields(fields);
  FieldReader r(fields, this);
  float v = radius_;
  if (r.Float("radius", v)) SetRadius(v);
  v = height_;
  if (r.Float("height", v)) SetHeight(v);
  int axis = direction_;
  if (r.Enum("direction", {"X", "Y", "Z"}, axis)) SetDirection(axis);
}

void CapsuleCollider::MakeShape(shapes::Shape& s) const {
  Pose p = WorldPose(object(), center());
  const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  const float sc[3] = {p.scale.x, p.scale.y, p.scale.z};
  // The two axes across the capsule set its radius, the one along it only its length.
  const int o1 = (direction_ + 1) % 3, o2 = (direction_ + 2) % 3;
  float radius = radius_ * AbsMax(sc[o1], sc[o2]);
  // The caps are taken off the half length. Radius 0.5, height 2, direction y and scale (1, 3, 2)
  // give radius 1 and half 3 - 1 = 2, so the tips lie 3 from the centre. A height below the
  // diameter clamps to 0, leaving a sphere.
  float half = std::max(0.0f, height_ * std::fabs(sc[direction_]) * 0.5f - radius);
  Vec3 axis = p.rotation * axes[direction_];
  s.kind = shapes::Kind::Capsule;
  s.a = p.position - axis * half;
  s.b = p.position + axis * half;
  s.radius = radius;
}

void PlaneCollider::SetSize(Vec2 v) {
  size_ = {Positive(v.x, size_.x), Positive(v.y, size_.y)};
  ShapeChanged();
}

void PlaneCollider::LoadFields(const Json& fields) {
  Collider::LoadFields(fields);
  FieldReader r(fields, this);
  Vec2 v = size_;
  if (r.Vector2("size", v)) SetSize(v);
}

void PlaneCollider::MakeShape(shapes::Shape& s) const {
  Pose p = WorldPose(object(), center());
  s.kind = shapes::Kind::Plane;
  s.a = p.position;
  s.rotation = p.rotation;
  // The second size component runs along local z. A side of 0 stays 0 through the scaling, which
  // keeps it unbounded.
  s.b = HalfExtents({size_.x, 0, size_.y}, p.scale);
}

bool HeightFieldCollider::SetHeights(int countX, int countZ, Vec2 cellSize, std::vector<float> heights) {
  auto refuse = [&](const std::string& why) {
    Log::Warning("HeightFieldCollider on " + object()->Path() + ": " + why + "; the heights are kept");
    return false;
  };
  // Widened before multiplying: 70000 × 70000 would overflow an int and could slip under the
  // limit. All checks come before the first assignment, so a refusal leaves the old grid whole.
  if (countX < 2 || countZ < 2 || static_cast<long long>(countX) * countZ > kMaxSamples)
    return refuse("the grid must be at least 2 × 2 and at most " + std::to_string(kMaxSamples) + " samples");
  if (heights.size() != static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ))
    return refuse("it has " + std::to_string(heights.size()) + " heights for " + std::to_string(countX) +
                  " × " + std::to_string(countZ) + " samples");
  if (!(cellSize.x > 0) || !(cellSize.y > 0) || !std::isfinite(cellSize.x) || !std::isfinite(cellSize.y))
    return refuse("the cell size must be positive");
  for (float h : heights)
    if (!std::isfinite(h)) return refuse("a height is not a finite number");
  heights_ = std::move(heights);
  grid_.countX = countX;
  grid_.countZ = countZ;
  grid_.cellX = cellSize.x;
  grid_.cellZ = cellSize.y;
  // The grid only borrows the samples, so this pointer must be taken again whenever heights_ is
  // replaced.
  grid_.heights = heights_.data();
  // At least 2 × 2 samples passed the checks, so both iterators can be dereferenced.
  auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  grid_.minHeight = *lo;
  grid_.maxHeight = *hi;
  ShapeChanged();
  return true;
}

void HeightFieldCollider::LoadFields(const Json& fields) {
  Collider::LoadFields(fields);
  FieldReader r(fields, this);
  int cx = 0, cz = 0;
  // Without both counts there is no grid to load; that is worth a warning only if heights were
  // given.
  if (!r.Int("countX", cx) || !r.Int("countZ", cz)) {
    if (r.Member("heights")) r.Warn("heights", "needs countX and countZ, ignored");
    return;
  }
  Vec2 cell{1, 1};
  if (const Json* c = r.Member("cellSize"); c && c->is_number()) {
    float v = AsFloat(*c).value_or(1);
    cell = {v, v};
  } else {
    r.Vector2("cellSize", cell);
  }
  const Json* h = r.Member("heights");
  if (!h || !h->is_array()) {
    r.Warn("heights", "is not an array of numbers, ignored");
    return;
  }
  // Checked before reserving, so an oversized array costs no allocation.
  if (h->size() > static_cast<std::size_t>(kMaxSamples)) {
    r.Warn("heights", "has more than " + std::to_string(kMaxSamples) + " entries, ignored");
    return;
  }
  std::vector<float> values;
  values.reserve(h->size());
  for (const Json& v : *h) {
    auto f = AsFloat(v);
    if (!f) {
      r.Warn("heights", "holds something that is not a number, ignored");
      return;
    }
    values.push_back(*f);
  }
  // SetHeights compares the number of values with the counts and checks the cell size.
  SetHeights(cx, cz, cell, std::move(values));
}

void HeightFieldCollider::MakeShape(shapes::Shape& s) const {
  s.kind = shapes::Kind::HeightField;
  s.a = object()->position() + center();
  // The shape points at this collider's own grid instead of copying the samples, so it must not
  // outlive the collider.
  s.grid = &grid_;
}

}  // namespace qv
