#pragma once
// Scene objects and the components attached to them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/calls.h"
#include "engine/math.h"
#include "engine/methods.h"
#include "engine/ref.h"
#include "engine/value.h"

namespace qv {

class Component;
class World;

// Scene id of objects that survive scene loads.
constexpr int kSurviveScene = -1;

struct SendOptions {
  bool requireReceiver = false;  // one warning when nothing received the call
  bool event = false;            // an engine event objects answer if they care: a miss is no drop
};

class Object final : public Entity {
 public:
  // Creates an active object at the root of the active scene, or under parent.
  static Object* Create(std::string name, Object* parent = nullptr);
  // Scene-wide, active objects only; "A/B/C" matches an object C under B under A (a leading "/"
  // anchors A at a root). First in creation order.
  static Object* Find(std::string_view nameOrPath);
  static Object* FindWithTag(std::string_view tag);
  static std::vector<Object*> FindAllWithTag(std::string_view tag);
  // Destroys now (seconds == 0) or later in game time.
  static void Destroy(Object* obj, float seconds = 0);
  static void Destroy(Component* c);
  // Moves a root object to the roots that survive scene loads.
  static void DontDestroyOnLoad(Object* obj);

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  static constexpr std::string_view kUntagged = "Untagged";  // the tag of an object never tagged
  void SetTag(std::string tag);
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  int scene() const { return scene_; }
  std::uint64_t serial() const { return serial_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed(); }
  void SetActive(bool active);

  // Hierarchy.
  Object* parent() const { return parent_; }
  Object* root();
  void SetParent(Object* parent, bool keepWorldPose = true);
  const std::vector<Object*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Object* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Path under this object, inactive children included; first child with each exact name.
  Object* FindChild(std::string_view path) const;
  // Path relative to this object as templates write it: "" itself, ".." the parent, "A/B" below,
  // "../Sibling"; inactive objects included. nullptr when a step is missing.
  Object* FindRelative(std::string_view path);
  // Depth-first search of the whole subtree by exact name (bones).
  Object* FindDeep(std::string_view name) const;
  bool IsChildOf(const Object* ancestor) const;
  std::string Path() const;  // "Root/Child/Leaf"

  // Transform. Local values are stored; world values derive through the parents.
  Vec3 localPosition() const { return localPosition_; }
  // A set to the value held changes nothing, so the poses and shapes kept from it stay.
  void SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    TransformChanged();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    const Quat unit = q.Normalized();
    if (SameBits(unit, localRotation_)) return;
    localRotation_ = unit;
    TransformChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    TransformChanged();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = Quat::Euler(e);
    TransformChanged();
  }
  // A stamp from one process-wide clock, taken at every change of this object's local transform
  // or parent. A world pose cached at clock value c is still right while no object on the way to
  // the root has a stamp above c (colliders cache their world shapes this way).
  std::uint64_t transformStamp() const { return transformStamp_; }
  // The same clock's value at the last change of parent.
  std::uint64_t parentStamp() const { return parentStamp_; }
  static std::uint64_t transformClock() { return transformClock_; }
  // Asks the cache for what a check of the way to the root reads of this object (its parent and
  // stamp), ahead of a pass over many objects.
  void PrefetchChain() const {
    __builtin_prefetch(&parent_);
    __builtin_prefetch(&transformStamp_);
  }
  // The same clock's value at the last change that can move a tagged object (a tag other than
  // "Untagged"): of a tagged object's transform or parent, or of an ancestor's. A place read from
  // tagged objects alone at this value is still right while it reads the same; the many untagged
  // effects and widgets moved every frame leave it alone.
  static std::uint64_t taggedTransformClock() { return taggedTransformClock_; }
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  // The world rotation SetRotation(q) would leave, computed as that set and rotation() would.
  Quat WorldRotationFor(Quat q) const;
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees);

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = Cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = Cast<T>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<Component*>& components() const { return components_; }
  // Creates a component by registered type name; nullptr (with a warning) for an unknown type.
  Component* AddComponentByType(std::string_view typeName);

  // Calls by method name (a miss is noted in DroppedCalls, engine/calls.h).
  bool SendMessage(std::string_view method, const Value& arg = {}, SendOptions opt = {},
                   CallSite site = CallSite::current());
  bool SendMessageUpwards(std::string_view method, const Value& arg = {}, SendOptions opt = {},
                          CallSite site = CallSite::current());
  bool BroadcastMessage(std::string_view method, const Value& arg = {}, SendOptions opt = {},
                        CallSite site = CallSite::current());

  // Sequences hosted here (started by any component, or by code that names this host).
  std::size_t runningSequenceCount() const;

 private:
  friend class World;
  friend class Component;
  Object() = default;
  template <class T>
  static T* Cast(Component* c);
  void AttachComponent(Component* c, bool callAwake);
  void ForEachInSubtree(const std::function<void(Object*)>& fn);
  // What a call reached: received, or the reason it reached no one.
  struct Delivery {
    bool received = false;
    CallMiss miss = CallMiss::NoAnswer;
  };
  Delivery SendTo(std::string_view method, const Value& arg);
  void TransformChanged() {
    transformStamp_ = ++transformClock_;
    if (taggedInSubtree_ != 0) taggedTransformClock_ = transformClock_;
  }
  static inline std::uint64_t transformClock_ = 0;  // main thread only, like every transform
  static inline std::uint64_t taggedTransformClock_ = 0;

  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  int scene_ = 0;
  std::uint64_t serial_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<Component*> components_;
  std::vector<std::uint32_t> sequences_;  // ids of sequences hosted here
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  std::uint64_t transformStamp_ = 0;
  std::uint64_t parentStamp_ = 0;
  // Tagged objects in this subtree, this one included (World keeps it at retags and re-parenting).
  std::uint32_t taggedInSubtree_ = 0;
  // The world position and rotation as last computed, at these clock values (see transformStamp).
  bool ChainUnchangedSince(std::uint64_t clock) const;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable std::uint64_t worldPositionClock_ = 0;
  mutable std::uint64_t worldRotationClock_ = 0;
  mutable bool worldPositionKept_ = false;
  mutable bool worldRotationKept_ = false;
};

#define QV_COMPONENT(Type)                                     \
 public:                                                       \
  static constexpr std::string_view kTypeName = #Type;         \
  std::string_view TypeName() const override {                 \
    return kTypeName;                                          \
  }                                                            \
  const ::qv::MethodTableBase& MethodsTable() const override { \
    return ::qv::MethodTableFor<Type>();                       \
  }                                                            \
                                                               \
 private:

struct SequenceHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

class Component : public Entity {
 public:
  ~Component() override = default;

  Object* object() const { return object_; }
  const std::string& name() const { return object_->name(); }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual std::string_view TypeName() const = 0;
  virtual const MethodTableBase& MethodsTable() const = 0;
  // Field values from a template (JSON object); unknown fields are ignored.
  virtual void LoadFields(const Json& fields) { (void)fields; }

  // Life cycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Sequences (engine/sequence.h). Host defaults to this component's object. A value the sequence
  // hands back is dropped.
  template <class T>
  SequenceHandle StartSequence(Sequence<T> seq, std::string_view name = {});
  template <class T>
  SequenceHandle StartSequenceOn(Object* host, Sequence<T> seq, std::string_view name = {});
  void StopSequence(SequenceHandle h);
  void StopSequence(std::string_view name);
  void StopAllSequences();

  // Delayed calls by name on this component; cancelled when it is destroyed.
  void Invoke(std::string_view method, float seconds, CallSite site = CallSite::current());
  void InvokeRepeating(std::string_view method, float seconds, float repeatSeconds,
                       CallSite site = CallSite::current());
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method = {}) const;

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  // Stamps of its entries in the world's frame-call lists; 0 when not in that list.
  std::uint64_t updateStamp_ = 0;
  std::uint64_t lateUpdateStamp_ = 0;
  std::uint64_t startStamp_ = 0;
  // Its unfinished sequences, so that stopping them (every component of every destroyed object)
  // walks the world's list only for owners that have some.
  std::uint32_t ownedSequences_ = 0;
};

namespace detail {
// What dynamic_cast gives from a Component depends only on the component's dynamic type and the
// target type: the target's offset in the object, or none. Each thread keeps the answers for the
// pairs it met in a small table, so a component look-up costs a compare instead of a walk of the
// class tree (most look-ups miss, and a miss walks it all). A collision only costs one cast.
struct CastMemo {
  const std::type_info* from = nullptr;
  const std::type_info* to = nullptr;
  std::intptr_t offset = 0;
  bool ok = false;
};
inline constexpr std::size_t kCastMemoSlots = 512;
inline thread_local CastMemo castMemo[kCastMemoSlots];

inline CastMemo& CastMemoFor(const std::type_info& from, const std::type_info& to) {
  const auto a = reinterpret_cast<std::uintptr_t>(&from) >> 3;
  const auto b = reinterpret_cast<std::uintptr_t>(&to) >> 3;
  const std::uintptr_t h = (a * 0x9E3779B1u) ^ b;
  return castMemo[(h ^ (h >> 11)) & (kCastMemoSlots - 1)];
}
}  // namespace detail

template <class T>
T* Object::Cast(Component* c) {
  if (!c || c->destroyed()) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    const std::type_info& from = typeid(*c);
    detail::CastMemo& memo = detail::CastMemoFor(from, typeid(T));
    const auto at = reinterpret_cast<std::intptr_t>(c);
    if (memo.from != &from || memo.to != &typeid(T)) {
      T* t = dynamic_cast<T*>(c);
      memo = {&from, &typeid(T), t ? reinterpret_cast<std::intptr_t>(t) - at : 0, t != nullptr};
      return t;
    }
    return memo.ok ? reinterpret_cast<T*>(at + memo.offset) : nullptr;
  }
}

// Which start and per-frame calls a component type defines; only those join the world's lists.
struct FrameCalls {
  bool start = true;
  bool update = true;
  bool lateUpdate = true;
};

namespace detail {
// A type defines a call when it or a base below Component overrides it. An override the caller
// cannot name (private) is taken as defined.
template <class T>
constexpr FrameCalls FrameCallsOf() {
  FrameCalls calls;
  if constexpr (requires { &T::Start; })
    calls.start = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
  if constexpr (requires { &T::Update; })
    calls.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  if constexpr (requires { &T::LateUpdate; })
    calls.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  return calls;
}
}  // namespace detail

// Registers a component with the world and wakes it (defined in world.cpp).
void RegisterComponent(Object* obj, std::unique_ptr<Component> c, FrameCalls calls);

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  RegisterComponent(this, std::move(owned), detail::FrameCallsOf<T>());
  return raw;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Object* c : children_) {
    if (!includeInactive && !c->activeSelf()) continue;
    if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  auto mine = GetComponents<T>();
  out.insert(out.end(), mine.begin(), mine.end());
  for (Object* c : children_) {
    if (!includeInactive && !c->activeSelf()) continue;
    auto sub = c->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace qv
