#pragma once
// Collision volumes and physics bodies, as values: nothing falls or pushes. Colliders take part in
// queries (engine/physics/physics.h) and in trigger events while they are enabled on an active
// object, on their object's layer.
//
// Trigger events: once a frame, right after Update, every pair of overlapping colliders of which at
// least one is a trigger and at least one belongs to a body (a Rigidbody on its object or above)
// gets "OnTriggerEnter" when the overlap begins and "OnTriggerExit" when it ends, called by name on
// each collider's object (and on its body's object when that is another one) with the other
// collider's object as the argument. A collider that is disabled, deactivated or destroyed leaves
// its pairs once, at the next step; the other side then hears the exit (the argument reads empty
// when that object was destroyed).
//
// Template fields: every collider {isTrigger, center [x,y,z]}; SphereCollider {radius};
// BoxCollider {size [x,y,z]}; CapsuleCollider {radius, height, direction 0|1|2 or "X"|"Y"|"Z"};
// PlaneCollider {size [x,z]: 0 for an unbounded side}; HeightFieldCollider {countX, countZ,
// cellSize [x,z] or a number, heights [countX × countZ numbers, x fastest]};
// Rigidbody {isKinematic, useGravity}.
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/physics/geometry.h"
#include "engine/physics/shapes.h"

namespace qv {

class Collider;
class PhysicsScene;
class Rigidbody;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;  // valid for the frame, like GetComponent's answer
  Object* object() const;
};

class Rigidbody : public Component {
  QV_COMPONENT(Rigidbody)
 public:
  bool isKinematic = false;
  bool useGravity = true;
  void LoadFields(const Json& fields) override;
  void Awake() override { ++epoch_; }
  void OnDestroy() override { ++epoch_; }
  // Changes whenever a body appears or goes (colliders cache their body against it).
  static std::uint64_t epoch() { return epoch_; }

 private:
  static inline std::uint64_t epoch_ = 0;
};

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    SettingsChanged();
  }
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);

  // World box around the collider (zero-size at the object when it is not enabled and active).
  Bounds bounds() const;
  // This collider alone, whatever its layer; false when it is disabled or inactive.
  bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const;
  // The first body on the object or above it.
  Rigidbody* attachedRigidbody() const;
  // Enabled on an object active in the hierarchy.
  bool live() const { return isActiveAndEnabled(); }

  // World shape, made again only after the collider or an object above it changed.
  const shapes::Shape& worldShape() const;
  std::uint32_t physicsId() const { return physicsId_; }

  void LoadFields(const Json& fields) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Fills the kind and geometry from the fields and the object's pose.
  virtual void MakeShape(shapes::Shape& s) const = 0;
  void ShapeChanged() {
    shapeValid_ = false;
    SettingsChanged();
  }

 private:
  friend class PhysicsScene;
  // Tells the scene the collider holds it in that the trigger step must read it again.
  void SettingsChanged();
  // What the trigger step reads of a collider that changed comes first, together, then the shape.
  bool isTrigger_ = false;
  mutable bool shapeValid_ = false;
  std::uint32_t physicsId_ = 0;    // given at first registration; orders pairs and ties
  int sceneIndex_ = -1;            // place in the scene's list while registered
  bool touched_ = false;           // in the scene's list of colliders changed since its last step
  PhysicsScene* scene_ = nullptr;  // the scene it is registered in
  mutable std::uint64_t shapeClock_ = 0;
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyClock_ = 0;
  mutable std::uint64_t bodyEpoch_ = ~0ull;
  Vec3 center_;
  mutable shapes::Shape shape_;
};

class SphereCollider : public Collider {
  QV_COMPONENT(SphereCollider)
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  void LoadFields(const Json& fields) override;

 protected:
  void MakeShape(shapes::Shape& s) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
  QV_COMPONENT(BoxCollider)
 public:
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s);
  void LoadFields(const Json& fields) override;

 protected:
  void MakeShape(shapes::Shape& s) const override;

 private:
  Vec3 size_{1, 1, 1};
};

// Height is the whole length, caps included, along the local axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
  QV_COMPONENT(CapsuleCollider)
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  void LoadFields(const Json& fields) override;

 protected:
  void MakeShape(shapes::Shape& s) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// Ground: the object's local x-z plane through the centre, solid below (against the object's up),
// met from above. A size of 0 on a side leaves it unbounded.
class PlaneCollider : public Collider {
  QV_COMPONENT(PlaneCollider)
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
  void LoadFields(const Json& fields) override;

 protected:
  void MakeShape(shapes::Shape& s) const override;

 private:
  Vec2 size_{0, 0};
};

// Ground from a grid of heights: sample (i, j) lies at the object's position + centre +
// (i × cell x, height, j × cell z); neither rotation nor scale apply. Solid below, met from above;
// overlaps with other shapes are judged at their lowest point.
class HeightFieldCollider : public Collider {
  QV_COMPONENT(HeightFieldCollider)
 public:
  static constexpr int kMaxSamples = 1 << 20;
  // False (one warning, nothing changed) unless 2 ≤ counts, count x × count z ≤ kMaxSamples,
  // the heights number countX × countZ, all finite, and the cells are positive.
  bool SetHeights(int countX, int countZ, Vec2 cellSize, std::vector<float> heights);
  int countX() const { return grid_.countX; }
  int countZ() const { return grid_.countZ; }
  void LoadFields(const Json& fields) override;

 protected:
  void MakeShape(shapes::Shape& s) const override;

 private:
  std::vector<float> heights_;
  shapes::HeightGrid grid_;
};

}  // namespace qv
