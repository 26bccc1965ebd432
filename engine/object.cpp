/*
 * Carries out the parts of objects and components that need the world, the parent chain or the
 * method tables. Creation, destruction, renaming, activation, sequences and delayed calls are
 * handed to World::Current(), while child look-ups and pose maths walk the hierarchy directly.
 * World poses are derived from local values; position and rotation are kept and checked against a
 * process-wide clock, so a change of a local value or a parent has to be stamped through
 * TransformChanged. Calls by name meet in SendTo, which tries one object's components; the three
 * senders choose the objects and pass the outcome to Note.
 */
#include "engine/object.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include <optional>
#include <span>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/world.h"

namespace qv {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "none";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Vector:
      return "vector";
    case ArgKind::Object:
      return "object";
    case ArgKind::JsonValue:
      return "json";
    case ArgKind::Record:
      return "record";
  }
  // Reached only when k holds a value no case names.
  return "?";
}

// Makes a deep copy, so later edits to j do not show in the shared value.
JsonPtr ShareJson(const Json& j) {
  return std::make_shared<const Json>(j);
}

// An entry of the exact kind wins; otherwise one that takes no argument serves as the fallback.
// When the name exists but neither fits, entry is null and named is true, which lets SendTo tell a
// wrong argument kind from an unknown method. With only Int and Float entries, a String argument
// ends that way.
MethodTableBase::Found MethodTableBase::Find(const MethodName& name, ArgKind kind) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return {};
  const Entry* fallback = nullptr;
  for (const Entry& e : it->second) {
    if (e.kind == kind) return {&e, true};
    if (e.kind == ArgKind::None) fallback = &e;
  }
  return {fallback, true};
}

// ---- Object ------------------------------------------------------------------------------

Object* Object::Create(std::string name, Object* parent) {
  return World::Current()->NewObject(std::move(name), parent);
}

Object* Object::Find(std::string_view nameOrPath) {
  return World::Current()->FindByPath(nameOrPath);
}
Object* Object::FindWithTag(std::string_view tag) {
  return World::Current()->FindByTag(tag);
}
std::vector<Object*> Object::FindAllWithTag(std::string_view tag) {
  return World::Current()->FindAllByTag(tag);
}

// A null object is ignored, and a zero or negative delay destroys at once.
void Object::Destroy(Object* obj, float seconds) {
  if (!obj) return;
  if (seconds > 0) {
    World::Current()->DestroyObjectLater(obj, seconds);
  } else {
    World::Current()->DestroyObject(obj);
  }
}
void Object::Destroy(Component* c) {
  World::Current()->DestroyComponent(c);
}
void Object::DontDestroyOnLoad(Object* obj) {
  World::Current()->MakeSurvivor(obj);
}

void Object::SetName(std::string name) {
  World::Current()->Rename(this, std::move(name));
}
void Object::SetTag(std::string tag) {
  World::Current()->Retag(this, std::move(tag));
}
void Object::SetActive(bool active) {
  World::Current()->SetActive(this, active);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// The world pose is read first, because after the move the same getters would answer through the
// new parent.
void Object::SetParent(Object* parent, bool keepWorldPose) {
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  World::Current()->SetParent(this, parent);
  // The new stamp makes poses kept under the old parent stale, for this object and for its
  // descendants, whose chains pass through it. parentStamp_ copies it before the setters below can
  // raise transformStamp_ further.
  TransformChanged();
  parentStamp_ = transformStamp_;
  // The pose is restored only if the world really took the requested parent.
  if (keepWorldPose && parent_ == parent) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3. Where the parent's
    // scale is 0 no local value can restore it, so the world value is stored as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  }
}

// A root object also gets 0, so the result alone does not tell a root from a first child.
int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Object*>{};
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return 0;
}

// The index counts the list after this object is taken out: with A, B, C, moving A to 1 gives B,
// A, C. A negative index means first and one past the end means last, which SetAsLastSibling
// relies on. Roots are left alone.
void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (index < 0) index = 0;
  std::size_t pos = std::min<std::size_t>(static_cast<std::size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), this);
}

// Each step settles on the first child with that name and never goes back to try a twin, so a path
// through a later twin is not found. Empty parts are skipped, making "A//B" the same as "A/B"; a
// path with no names gives nullptr, not this object.
Object* Object::FindChild(std::string_view path) const {
  const Object* cur = this;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (const Object* c : cur->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Object*>(cur);
}

// Parts are resolved one at a time, so ".." may stand anywhere in the path. Stepping above a root
// makes cur null, which ends the loop and returns nullptr.
Object* Object::FindRelative(std::string_view path) {
  Object* cur = this;
  while (cur && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    cur = part == ".." ? cur->parent_ : cur->FindChild(part);
  }
  return cur;
}

// A child is compared before its own descendants, and those before the next sibling. This object
// itself is not a candidate.
Object* Object::FindDeep(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name_ == name) return c;
    if (Object* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}

// True at any depth, but false for the object itself.
bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::string Object::Path() const {
  // Sized first, then written from the end: one allocation however deep the object stands.
  std::size_t size = name_.size();
  for (const Object* o = parent_; o; o = o->parent_) size += o->name_.size() + 1;
  std::string p(size, '/');
  // For "Root/Child/Leaf" the size is 15: Leaf goes in at 11, Child at 5 and Root at 0. The
  // slashes at 10 and 4 are already there from the fill, so end only steps over them.
  std::size_t end = size;
  for (const Object* o = this; o; o = o->parent_) {
    end -= o->name_.size();
    o->name_.copy(p.data() + end, o->name_.size());
    // At the root end is 0, and a further step down would wrap the unsigned value.
    if (end > 0) --end;
  }
  return p;
}

// Multiplies the scales axis by axis and leaves rotations out, so under a rotated parent with
// uneven scale it is only an approximation.
Vec3 Object::lossyScale() const {
  Vec3 s = localScale_;
  for (const Object* o = parent_; o; o = o->parent_) s = Vec3::Scale(s, o->localScale_);
  return s;
}

// A stamp equal to the clock still counts as unchanged, since the cache was filled after that
// change. The cost is one compare per level.
bool Object::ChainUnchangedSince(std::uint64_t clock) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->transformStamp_ > clock) return false;
  return true;
}

// The world pose is read far more often than it changes (every search, widget and sweep reads the
// positions of the camera, the player and the crowd), so each object keeps the last one it
// computed while nothing on its way to the root changed.
Quat Object::rotation() const {
  if (!parent_) return localRotation_;
  // The kept flag is needed besides the clock: an object never stamped has stamp 0, which would
  // pass against the initial clock value of 0 with nothing computed yet.
  if (!worldRotationKept_ || !ChainUnchangedSince(worldRotationClock_)) {
    Quat q = localRotation_;
    for (const Object* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
    worldRotation_ = q;
    // Stores the global clock, not this object's stamp, so any later change on the chain gets a
    // greater stamp.
    worldRotationClock_ = transformClock_;
    worldRotationKept_ = true;
  }
  return worldRotation_;
}

// Scales, rotates, then moves at each level, from this object up to the root. With scale 2, no
// rotation and position (5, 0, 0) on a root, local (1, 0, 0) becomes (7, 0, 0).
Vec3 Object::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Object* o = this; o; o = o->parent_)
    p = o->localPosition_ + o->localRotation_ * Vec3::Scale(o->localScale_, p);
  return p;
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  if (!worldPositionKept_ || !ChainUnchangedSince(worldPositionClock_)) {
    // Starts at the parent because an object's own rotation and scale do not move its origin.
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldPositionClock_ = transformClock_;
    worldPositionKept_ = true;
  }
  return worldPosition_;
}

// Undoes TransformPoint from the root down, which is why the parent is asked first: move, rotation
// and scale come off in the reverse order. World (7, 0, 0) in the example there gives back 2 / 2 =
// 1. An axis with scale 0 has no inverse and yields 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 d = localRotation_.Inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(d.z, localScale_.z)};
}

void Object::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Object::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

// Normalizes where SetLocalRotation does and multiplies in the order rotation() does; another
// order could round differently and no longer match their result.
Quat Object::WorldRotationFor(Quat q) const {
  if (!parent_) return q.Normalized();
  Quat world = (parent_->rotation().Inverse() * q).Normalized();
  for (const Object* o = parent_; o; o = o->parent_) world = o->localRotation_ * world;
  return world;
}

void Object::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 dir = worldTarget - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

// A local delta is turned by the world rotation but not scaled.
void Object::Translate(Vec3 delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

// Multiplying on the right turns the object about its own axes, not the parent's.
void Object::Rotate(Vec3 eulerDegrees) {
  SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees));
}

Component* Object::AddComponentByType(std::string_view typeName) {
  Component* c = ComponentRegistry::Create(this, typeName);
  if (!c) Log::Warning("unknown component type '" + std::string(typeName) + "' on " + Path());
  return c;
}

// Offers the call to each live, enabled component, not just the first that answers. The miss
// reason is filled in even when one received it, because Note still records a refused argument
// then.
Object::Delivery Object::SendTo(std::string_view method, const Value& arg) {
  if (destroyed()) return {false, CallMiss::Destroyed};
  if (!activeInHierarchy()) return {false, activeSelf_ ? CallMiss::InactiveParent : CallMiss::Inactive};
  Delivery d;
  bool disabled = false, otherKind = false, refused = false;
  const ArgKind kind = KindOf(arg);
  const MethodName name(method);
  // The components as the call starts (one a method adds is not called); most objects have few,
  // so they are kept on the stack.
  constexpr std::size_t kInline = 16;
  std::array<Component*, kInline> inlineComps;
  std::vector<Component*> heapComps;
  std::span<Component* const> comps;
  // Both branches copy the list, since a called method may add or remove components and disturb
  // components_ during the loop. Sixteen fit on the stack; a seventeenth sends them all to the
  // heap.
  if (components_.size() <= kInline) {
    std::copy(components_.begin(), components_.end(), inlineComps.begin());
    comps = std::span<Component* const>(inlineComps.data(), components_.size());
  } else {
    heapComps = components_;
    comps = heapComps;
  }
  for (Component* c : comps) {
    // An earlier call in this loop may have destroyed it.
    if (c->destroyed()) continue;
    const MethodTableBase& table = c->MethodsTable();
    const MethodTableBase::Found found = table.Find(name, kind);
    if (!c->enabled()) {
      // A disabled component is looked up only to explain a miss.
      disabled = disabled || found.named;
      continue;
    }
    if (found.entry) {
      if (found.entry->Call(c, arg, method)) {
        d.received = true;
      } else {
        refused = true;
      }
    } else {
      otherKind = otherKind || found.named;
    }
  }
  // The reason nearest to a successful call is reported first.
  if (refused) {
    d.miss = CallMiss::BadArguments;
  } else if (otherKind) {
    d.miss = CallMiss::NoOverload;
  } else if (disabled) {
    d.miss = CallMiss::Disabled;
  }
  return d;
}

namespace {

void ReportMissing(const Object* o, std::string_view method, SendOptions opt, bool received) {
  if (!received && opt.requireReceiver) {
    Log::Warning("no receiver for " + std::string(method) + " on " + (o ? o->Path() : std::string("(none)")));
  }
}

// A refused argument is noted even when another component took the call: its warning is a fault.
void Note(const Object* o, std::string_view method, SendOptions opt, bool received, CallMiss miss,
          const CallSite& site) {
  ReportMissing(o, method, opt, received);
  // Events skip the drop record, but the warning above still applies if a receiver was required.
  if (opt.event || (received && miss != CallMiss::BadArguments)) return;
  DroppedCalls::Note(method, o->Path(), miss, site);
}

}  // namespace

bool Object::SendMessage(std::string_view method, const Value& arg, SendOptions opt, CallSite site) {
  const Delivery d = SendTo(method, arg);
  Note(this, method, opt, d.received, d.miss, site);
  return d.received;
}

bool Object::SendMessageUpwards(std::string_view method, const Value& arg, SendOptions opt, CallSite site) {
  bool r = false;
  std::optional<CallMiss> first;
  // Held as a Ref because a handler may destroy objects while the call climbs. The parent is read
  // after each call, so a re-parenting by the handler changes the route.
  Ref<Object> cur(this);
  while (Object* o = cur.get()) {
    const Delivery d = o->SendTo(method, arg);
    r = d.received || r;
    // Only this object's own reason is kept; those of its ancestors are not reported.
    if (!first) first = d.miss;
    cur = Ref<Object>(o->parent_);
  }
  Note(this, method, opt, r, first.value_or(destroyed() ? CallMiss::Destroyed : CallMiss::NoAnswer), site);
  return r;
}

bool Object::BroadcastMessage(std::string_view method, const Value& arg, SendOptions opt, CallSite site) {
  if (!activeInHierarchy()) {
    const CallMiss miss =
        destroyed() ? CallMiss::Destroyed : (activeSelf_ ? CallMiss::InactiveParent : CallMiss::Inactive);
    Note(this, method, opt, false, miss, site);
    return false;
  }
  bool r = false;
  CallMiss miss = CallMiss::NoAnswer;
  // The active subtree is listed, parents before children, before anything is called, so objects
  // created by a handler are not visited. Refs let those destroyed meanwhile be skipped.
  std::vector<Ref<Object>> order;
  std::function<void(Object*)> collect = [&](Object* o) {
    if (!o->activeInHierarchy()) return;
    order.emplace_back(o);
    for (Object* c : o->children_) collect(c);
  };
  collect(this);
  for (auto& ref : order) {
    if (Object* o = ref.get()) {
      const Delivery d = o->SendTo(method, arg);
      r = d.received || r;
      // The most telling reason wins: a refused argument, then a wrong kind, then a disabled receiver.
      if (static_cast<int>(d.miss) > static_cast<int>(miss)) miss = d.miss;
    }
  }
  Note(this, method, opt, r, miss, site);
  return r;
}

std::size_t Object::runningSequenceCount() const {
  return World::Current()->SequenceCount(this);
}

// ---- Component ---------------------------------------------------------------------------

void Component::SetEnabled(bool enabled) {
  World::Current()->SetEnabled(this, enabled);
}
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed() && object_->activeInHierarchy();
}

void Component::StopSequence(SequenceHandle h) {
  World::Current()->StopSequence(h.id);
}
void Component::StopSequence(std::string_view name) {
  // StopAllSequences passes an empty name to the same world call, so letting one through here
  // would stop everything this component owns.
  if (!name.empty()) World::Current()->StopSequences(this, name);
}
void Component::StopAllSequences() {
  World::Current()->StopSequences(this, {});
}

void Component::Invoke(std::string_view method, float seconds, CallSite site) {
  World::Current()->Invoke(this, method, seconds, 0, site);
}
void Component::InvokeRepeating(std::string_view method, float seconds, float repeatSeconds, CallSite site) {
  // Invoke passes 0 as the repeat time for a single call, so a zero or negative interval is raised
  // to 0.001 to stay a repeating one.
  World::Current()->Invoke(this, method, seconds, repeatSeconds > 0 ? repeatSeconds : 0.001f, site);
}
void Component::CancelInvoke(std::string_view method) {
  World::Current()->CancelInvoke(this, method);
}
bool Component::IsInvoking(std::string_view method) const {
  return World::Current()->IsInvoking(this, method);
}

}  // namespace qv
