#pragma once
// The current world's colliders and trigger pairs (internal to the physics code).
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/world.h"

namespace qv {

class PhysicsScene : public WorldModule {
 public:
  static PhysicsScene& Current() { return World::Current()->Module<PhysicsScene>(); }

  void Add(Collider* c);
  void Remove(Collider* c);
  // Registered colliders: exactly those enabled on active objects.
  const std::vector<Collider*>& colliders() const { return colliders_; }

  // Trigger enter and exit, after the frame's movement.
  void AfterUpdate() override { StepTriggers(); }
  int stepOrder() const override { return 100; }
  void StepTriggers();
  std::size_t pairCount() const { return pairs_.size(); }

 private:
  struct Pair {
    std::uint64_t key = 0;  // lower physics id in the high half
    Ref<Object> a, b;       // the colliders' objects, lower id first
    Ref<Object> bodyA, bodyB;
  };
  struct SweepEntry {
    float minX, maxX;
    Collider* c;
  };
  enum class EventKind { Exit, Enter };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  void Consider(Collider* x, Collider* y);
  void Dispatch(const Event& e);

  std::vector<Collider*> colliders_;
  std::uint32_t nextId_ = 1;
  std::uint64_t membership_ = 0;      // bumped when the list changes
  std::uint64_t sweepMembership_ = ~0ull;
  std::vector<SweepEntry> sweep_;     // kept sorted by minX between frames
  std::vector<Collider*> ground_;
  std::vector<Pair> pairs_, next_;
  std::vector<Event> events_;
};

}  // namespace qv
