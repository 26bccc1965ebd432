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
    bool entered = false;  // new this step
  };
  // A collider as one trigger step sees it.
  struct SweepEntry {
    float minX = 0, maxX = 0;
    Collider* c = nullptr;
    const shapes::Shape* shape = nullptr;
    Bounds bounds;  // a copy, so the sweep reads one array
    Rigidbody* body = nullptr;
    void Refresh();
  };
  // An overlap found this step: the two entries, lower physics id first.
  struct Candidate {
    std::uint64_t key;
    const SweepEntry* a;
    const SweepEntry* b;
  };
  enum class EventKind { Exit, Enter };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  void Consider(const SweepEntry& x, const SweepEntry& y);
  static Pair MakePair(const Candidate& c);
  void Dispatch(const Event& e);

  std::vector<Collider*> colliders_;
  std::uint32_t nextId_ = 1;
  std::vector<Collider*> added_;   // registered since the last step, not yet in the sweep
  std::vector<SweepEntry> sweep_;  // kept sorted by minX between frames
  std::vector<SweepEntry> ground_;
  // This step's sweep entries in sweep order: all, and apart the triggers with a body, the
  // other triggers and the other bodies.
  std::vector<const SweepEntry*> all_, both_, triggers_, bodies_;
  std::vector<Candidate> found_;
  std::vector<Pair> pairs_, next_;
  std::vector<Event> events_;
};

}  // namespace qv
