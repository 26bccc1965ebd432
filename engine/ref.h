#pragma once
// Weak handles to objects and components: a slot index plus a generation. A handle to a
// destroyed object reads as empty at once, though the memory lives until the frame ends.
#include <cstdint>
#include <functional>
#include <type_traits>

namespace qv {

class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  // True from the moment Destroy was called on it (or on an ancestor).
  bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroyed_ = false;
};

namespace detail {
// One entry of the current world's handle table. The world owns `entity` (null once freed) and
// keeps the table published below, so that resolving a handle is a look at one entry.
struct HandleSlot {
  Entity* entity = nullptr;
  std::uint32_t generation = 0;
  bool alive = false;
};
struct HandleTable {
  const HandleSlot* slots = nullptr;
  std::uint32_t count = 0;
};
inline HandleTable currentHandles;  // the current world's (main thread); empty without one
}  // namespace detail

// Resolves a live entity; nullptr for a destroyed one or a stale handle.
inline Entity* ResolveEntity(std::uint32_t slot, std::uint32_t generation) {
  const detail::HandleTable& t = detail::currentHandles;
  if (slot >= t.count) return nullptr;
  const detail::HandleSlot& s = t.slots[slot];
  return s.alive && s.generation == generation ? s.entity : nullptr;
}
// Also a destroyed entity whose memory still lives (until the end of the frame it was destroyed
// in); nullptr once it is freed.
inline Entity* ResolveUnfreedEntity(std::uint32_t slot, std::uint32_t generation) {
  const detail::HandleTable& t = detail::currentHandles;
  if (slot >= t.count) return nullptr;
  const detail::HandleSlot& s = t.slots[slot];
  return s.generation == generation ? s.entity : nullptr;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) {  // NOLINT: implicit on purpose, handles come from pointers all the time
    if (p) {
      slot_ = p->slot();
      generation_ = p->generation();
    }
  }
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& o) : slot_(o.slot_), generation_(o.generation_) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ResolveEntity(slot_, generation_));
  }
  // The entity while its memory lives, destroyed or not: what a teardown in the same frame (a
  // scene change, say) may still call on.
  T* getUntilFreed() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ResolveUnfreedEntity(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsNull() const { return get() == nullptr; }
  void Reset() { slot_ = generation_ = 0; }

  // Identity of the handle, not liveness: two handles to one object compare equal even after
  // it was destroyed.
  bool operator==(const Ref& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool SameAs(const T* p) const { return p && p->slot() == slot_ && p->generation() == generation_; }
  std::uint64_t Key() const { return (std::uint64_t(slot_) << 32) | generation_; }

 private:
  template <class U>
  friend class Ref;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace qv

template <class T>
struct std::hash<qv::Ref<T>> {
  std::size_t operator()(const qv::Ref<T>& r) const noexcept { return std::hash<std::uint64_t>{}(r.Key()); }
};
