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
  // A registered collider's settings changed: the next step reads it again.
  void Touched(Collider* c);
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
  // A collider as one trigger step sees it: what the pair rule asks, kept from step to step and
  // read again from the collider only when its settings, its object or an object above it, or
  // the bodies changed. A kept entry costs the step the stamps of its object and parents alone.
  struct SweepEntry {
    float minX = 0, maxX = 0;
    float cy = 0, ey = 0, cz = 0, ez = 0;  // y and z centre and half extent of the bounds
    Collider* c = nullptr;
    Rigidbody* body = nullptr;
    Object* object = nullptr;  // null until first read
    Object* parent = nullptr;  // the object's parent when last read
    std::uint32_t id = 0;
    // Its place in shapes_, where the world shape read last lies: the pair test reads the shapes
    // of all the crowd close together, not from the colliders all over memory.
    std::uint32_t shape : 30 = 0;
    std::uint32_t trigger : 1 = 0;
    std::uint32_t stale : 1 = 0;  // read again this step
    void Refresh(shapes::Shape& s);
    // Nothing it was read from changed since the clock value `since`.
    bool Kept(std::uint64_t since) const;
  };
  static_assert(sizeof(SweepEntry) <= 64, "an entry fits one cache line");
  // The facts the sweep compares, packed apart from the entries: x extent, y and z centre and
  // half extent, and the entry's place in sweep_.
  struct Span {
    float minX, maxX, cy, ey, cz, ez;
    std::uint32_t entry;
    std::uint32_t band : 31;  // the first band along z it reaches
    std::uint32_t stale : 1;  // its entry was read again this step
  };
  // This step's spans of one band along z in sweep order: all; the triggers with a body and the
  // rest; and of the rest the other triggers and the other bodies; and of all, the triggers with
  // a body, the other triggers and the other bodies, those read again this step.
  struct Kinds {
    std::vector<Span> all, both, rest, triggers, bodies;
    std::vector<Span> allStale, bothStale, triggersStale, bodiesStale;
  };
  static constexpr std::uint32_t kBands = 8;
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
  // Pairs each span of `from` read again this step or not (as `stale` says) with the spans of
  // `to` whose start lies within its x extent (at or after its own start when sameStart, else
  // strictly after), that overlap it in y and z and for which `band` is the first band the two
  // share.
  void Across(const std::vector<Span>& from, bool stale, const std::vector<Span>& to, bool sameStart,
              std::uint32_t band);
  // Whether the collider with this id was kept unread this step (and is no ground).
  bool KeptId(std::uint32_t id) const;
  static Pair MakePair(const Candidate& c);
  void Dispatch(const Event& e);

  std::vector<Collider*> colliders_;
  std::uint32_t nextId_ = 1;
  std::vector<Collider*> added_;   // registered since the last step, not yet in the sweep
  std::vector<SweepEntry> sweep_;  // kept sorted by minX between frames
  std::vector<SweepEntry> ground_;
  std::vector<shapes::Shape> shapes_;
  std::vector<std::uint32_t> freeShapes_;  // places in shapes_ no entry holds
  std::vector<std::uint32_t> stale_;       // places in sweep_ read again this step
  // Ids of those read again this step, of the ground and of those gone since the last step, and
  // the same marked by id for the step: a pair of two others is as it was.
  std::vector<std::uint32_t> unkept_;
  std::vector<bool> unkeptMark_;
  std::vector<std::uint32_t> gone_;  // ids of colliders removed since the last step
  std::vector<Collider*> touched_;   // changed since the last step, sorted there
  std::uint64_t readClock_ = 0;      // the transform clock when the last step read the entries
  std::uint64_t readEpoch_ = ~0ull;  // the bodies' epoch then
  Kinds bands_[kBands];
  std::vector<std::uint32_t> met_;  // Across's places that met along all three axes
  std::vector<Candidate> found_;
  std::vector<Pair> pairs_, next_;
  std::vector<Event> events_;
};

}  // namespace qv
