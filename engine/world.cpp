/*
 * Keeps the objects, components and scenes of a running game and drives them frame by frame.
 * Objects and components live in handle slots, names and tags are indexed in creation order, and
 * components with per-frame calls sit in lists ordered by stamp. Step runs one frame in a fixed
 * order, from posted work through starts and updates to freeing and scene switches. Destroying
 * takes an entity out of the lookups at once, but its memory goes in FreeDestroyed, so a walk in
 * progress can still read it. Callbacks may re-enter, so walks copy what they visit onto shared
 * scratch stacks.
 */
#include "engine/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/log.h"
#include "engine/main_thread.h"

namespace qv {
namespace {
// The world whose slots handles resolve against. Each constructor puts its own world here and the
// destructor puts the earlier one back, so nested worlds have to end in reverse order.
World* g_current = nullptr;

struct SceneRegistryState {
  std::unordered_map<std::string, SceneBuilder> builders;
  std::function<SceneBuilder(std::string_view)> fallback;
};
SceneRegistryState& Registry() {
  static SceneRegistryState s;
  return s;
}

// The last non-empty part of path[0, end), empty when none; `end` moves to where that part starts.
// Paths are matched from their last part up, without splitting them first (look-ups run per frame).
std::string_view PartBefore(std::string_view path, std::size_t& end) {
  while (end > 0 && path[end - 1] == '/') --end;
  // For "A/B/" with end at 4, the slash is skipped, start stops at 2, the part is "B" and end
  // becomes 2. The next call gives "A" and end 0, and the one after that an empty part.
  std::size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  const std::string_view part = path.substr(start, end - start);
  end = start;
  return part;
}

// What one walk pushed on a scratch stack, given back when the walk ends. Read by index: a nested
// walk (from a callback) may push on top and move the stack, and pops its own part before it
// returns.
template <class T>
class ScratchTail {
 public:
  // Create it before pushing anything: base_ is the stack's size at that moment, and whatever is
  // pushed later counts as this walk's part until the destructor cuts the stack back.
  explicit ScratchTail(std::vector<T>& stack) : stack_(stack), base_(stack.size()) {}
  ScratchTail(const ScratchTail&) = delete;
  ScratchTail& operator=(const ScratchTail&) = delete;
  ~ScratchTail() { stack_.resize(base_); }
  std::size_t size() const { return stack_.size() - base_; }
  T operator[](std::size_t i) const { return stack_[base_ + i]; }
  std::span<T> span() { return {stack_.data() + base_, size()}; }
  void Set(std::size_t i, T v) { stack_[base_ + i] = v; }
  void Keep(std::size_t n) { stack_.resize(base_ + n); }  // the first n

 private:
  std::vector<T>& stack_;
  std::size_t base_;
};
}  // namespace

// ---- scene registry ----------------------------------------------------------------------

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
  Registry().builders[std::move(name)] = std::move(builder);
}
bool SceneRegistry::Has(std::string_view name) {
  return Registry().builders.count(std::string(name)) > 0 || static_cast<bool>(Get(name));
}
void SceneRegistry::SetFallback(std::function<SceneBuilder(std::string_view)> fallback) {
  Registry().fallback = std::move(fallback);
}
// A registered builder wins over the fallback. An unknown name gives an empty function, which
// PerformSceneLoad tests before it tears anything down.
SceneBuilder SceneRegistry::Get(std::string_view name) {
  auto& r = Registry();
  auto it = r.builders.find(std::string(name));
  if (it != r.builders.end()) return it->second;
  if (r.fallback) return r.fallback(name);
  return {};
}
void SceneRegistry::Clear() {
  Registry().builders.clear();
  Registry().fallback = nullptr;
}

// ---- handles -----------------------------------------------------------------------------

void World::PublishHandles() const {
  // The slots may move when the vector grows, so the pointer and size have to be published again
  // after each growth. A world that is not current must leave them alone, as they describe another
  // world's slots.
  if (g_current == this) detail::currentHandles = {slots_.data(), static_cast<std::uint32_t>(slots_.size())};
}

// Takes ownership: the slot holds the entity as a raw pointer until FreeDestroyed or the
// destructor deletes it. Reusing a freed slot leaves the table's address and size as they are, so
// only growth is published.
std::uint32_t World::AllocSlot(std::unique_ptr<Entity> e) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    PublishHandles();
  }
  detail::HandleSlot& s = slots_[index];
  // A reused slot gets the next generation, so a handle that remembers the earlier one can be told
  // from the new entity's. When the counter wraps, 0 is skipped.
  s.generation += 1;
  if (s.generation == 0) s.generation = 1;
  s.alive = true;
  e->slot_ = index;
  e->generation_ = s.generation;
  s.entity = e.release();
  return index;
}

// ---- world -------------------------------------------------------------------------------

World::World() {
  LookupChanged();
  previous_ = g_current;
  g_current = this;
  PublishHandles();
  scenes_.push_back({0, ""});
  activeScene_ = 0;
}

World::~World() {
  // Tear down without running game callbacks: the process or test is ending.
  for (auto& s : seqs_) {
    if (s && s->handle) s->handle.destroy();
  }
  seqs_.clear();
  seqGates_.clear();
  seqById_.clear();
  endOfFrameWaits_.clear();
  finishedThisFrame_.clear();
  // Every slot goes dead before the first delete, so a destructor that looks up another entity
  // does not reach one already freed.
  for (auto& slot : slots_) slot.alive = false;
  for (auto& slot : slots_) {
    delete slot.entity;
    slot.entity = nullptr;
  }
  slots_.clear();
  g_current = previous_;
  if (previous_) {
    previous_->PublishHandles();
  } else {
    detail::currentHandles = {};
  }
  LookupChanged();
}

// In debug builds a call from the wrong thread prints the method's name and aborts. With NDEBUG
// nothing is checked, and callers have to keep to the main thread themselves.
void World::CheckThread(const char* what) const {
#ifndef NDEBUG
  if (std::this_thread::get_id() == thread_) return;
  std::fprintf(stderr, "World::%s called off the main thread; hand the work over with MainThread::Post\n",
               what);
  std::abort();
#else
  (void)what;
#endif
}

World* World::Current() {
  if (!g_current) {
    static World fallback;  // code outside a test or app still gets a world
    return &fallback;
  }
  return g_current;
}

std::vector<Object*>& World::RootList(int scene) {
  return scene == kSurviveScene ? survivorRoots_ : sceneRoots_;
}

std::vector<Object*> World::Roots() const {
  std::vector<Object*> out;
  for (Object* o : sceneRoots_)
    if (!o->destroyed()) out.push_back(o);
  for (Object* o : survivorRoots_)
    if (!o->destroyed()) out.push_back(o);
  return out;
}

std::vector<Object*> World::SceneRoots(std::string_view sceneName) const {
  std::vector<Object*> out;
  auto scene =
      std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == sceneName; });
  if (scene == scenes_.end()) return out;
  for (Object* o : sceneRoots_)
    if (!o->destroyed() && o->scene() == scene->id) out.push_back(o);
  return out;
}

void World::IndexAdd(StrMap<IndexList>& index, const std::string& key, Object* obj) {
  index[key].Add(obj);
}

void World::IndexRemove(StrMap<IndexList>& index, const std::string& key, Object* obj) {
  auto it = index.find(key);
  if (it == index.end() || !it->second.Remove(obj)) return;
  if (it->second.live() == 0) index.erase(it);
}

// Keeps serials_ sorted, with objects_ in step with it. Serials rise with creation, so a list
// reads in creation order, even after a rename puts an old object among newer ones.
void World::IndexList::Add(Object* obj) {
  const std::uint64_t serial = obj->serial();
  // Most additions are the newest object, which goes last.
  if (serials_.empty() || serials_.back() < serial) {
    serials_.push_back(serial);
    objects_.push_back(obj);
    return;
  }
  const std::size_t at = LowerBound(serial);
  if (at < serials_.size() && serials_[at] == serial && !objects_[at]) {
    // Its own hole (an object is in a list once), taken back.
    objects_[at] = obj;
    --holes_;
    return;
  }
  serials_.insert(serials_.begin() + static_cast<std::ptrdiff_t>(at), serial);
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(at), obj);
}

bool World::IndexList::Remove(const Object* obj) {
  const std::size_t at = LowerBound(obj->serial());
  if (at == objects_.size() || objects_[at] != obj) return false;
  // Only the object is cleared; its serial stays, so the binary search still works across the
  // holes.
  objects_[at] = nullptr;
  firstHole_ = holes_++ == 0 ? at : std::min(firstHole_, at);
  // Compaction waits until holes make up a quarter of the part from the first hole on. With 12
  // entries, removing index 4 gives 1 * 4 < 8 and waits; removing index 9 as well gives 2 * 4 >=
  // 8, and the list shrinks to 10.
  if (holes_ * 4 >= objects_.size() - firstHole_) Compact();
  return true;
}

std::span<Object* const> World::IndexList::Compacted() {
  if (holes_ != 0) Compact();
  return objects_;
}

// Returns the index of the first serial not below the given one. It steps back from the end by 1,
// 2, 4 and so on before the binary search, which is quick for recent objects. Looking for 6 among
// serials 1 to 8, the probes at 7 and 5 bring hi down to 5, the probe at 1 sets lo to 2, and the
// search in [2, 5) ends at index 5.
std::size_t World::IndexList::LowerBound(std::uint64_t serial) const {
  std::size_t lo = 0;
  std::size_t hi = serials_.size();
  for (std::size_t step = 1; step <= hi; step *= 2) {
    const std::size_t probe = hi - step;
    if (serials_[probe] < serial) {
      lo = probe + 1;
      break;
    }
    hi = probe;
  }
  const auto first = serials_.begin();
  return static_cast<std::size_t>(std::lower_bound(first + static_cast<std::ptrdiff_t>(lo),
                                                   first + static_cast<std::ptrdiff_t>(hi), serial) -
                                  first);
}

void World::IndexList::Compact() {
  // Nothing before firstHole_ is a hole, so live entries shift down from there in their old order.
  // After a hole was refilled firstHole_ may be too low, which costs only extra copying.
  std::size_t write = firstHole_;
  for (std::size_t read = firstHole_; read < objects_.size(); ++read) {
    if (!objects_[read]) continue;
    objects_[write] = objects_[read];
    serials_[write] = serials_[read];
    ++write;
  }
  objects_.resize(write);
  serials_.resize(write);
  holes_ = 0;
}

Object* World::NewObject(std::string name, Object* parent) {
  CheckThread("NewObject");
  if (parent && parent->destroyed()) parent = nullptr;
  auto owned = std::unique_ptr<Object>(new Object());
  Object* obj = owned.get();
  AllocSlot(std::move(owned));
  obj->name_ = std::move(name);
  obj->serial_ = nextSerial_++;
  ++liveObjects_;
  LookupChanged(obj);
  if (parent) {
    obj->parent_ = parent;
    obj->scene_ = parent->scene_;
    parent->children_.push_back(obj);
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    // The value -2 means that no scene is being built. While PerformSceneLoad runs a builder, new
    // roots go to the scene being built, even when it is not the active one.
    obj->scene_ = buildingScene_ != -2 ? buildingScene_ : activeScene_;
    RootList(obj->scene_).push_back(obj);
    obj->activeInHierarchy_ = true;
  }
  IndexAdd(byName_, obj->name_, obj);
  IndexAdd(byTag_, obj->tag_, obj);
  return obj;
}

void World::LookupChanged(const Object* o) {
  ++lookupClock_;
  if (o->tag_ != Object::kUntagged) ++taggedLookupClock_;
}

void World::Rename(Object* obj, std::string name) {
  CheckThread("Rename");
  LookupChanged(obj);
  if (obj->destroyed()) {
    obj->name_ = std::move(name);
    return;
  }
  // Taken out before the name changes, since the index is keyed by the old name.
  IndexRemove(byName_, obj->name_, obj);
  obj->name_ = std::move(name);
  IndexAdd(byName_, obj->name_, obj);
}

void World::Retag(Object* obj, std::string tag) {
  CheckThread("Retag");
  LookupChanged(obj);
  // LookupChanged saw only the old tag. Without this line, tagging an untagged object would not
  // move the tagged counter.
  if (tag != Object::kUntagged) ++taggedLookupClock_;
  if (obj->destroyed()) {
    obj->tag_ = std::move(tag);
    return;
  }
  // Going from untagged to a tag gives 0 - 1 = -1, so the object and its ancestors each gain one.
  // The way back takes one off, and a change from one tag to another leaves the counts alone.
  const int counted = (obj->tag_ != Object::kUntagged ? 1 : 0) - (tag != Object::kUntagged ? 1 : 0);
  if (counted != 0) CountTagged(obj, -counted);
  IndexRemove(byTag_, obj->tag_, obj);
  obj->tag_ = std::move(tag);
  IndexAdd(byTag_, obj->tag_, obj);
}

void World::CountTagged(Object* from, int delta) {
  for (Object* o = from; o; o = o->parent_)
    o->taggedInSubtree_ = static_cast<std::uint32_t>(static_cast<int>(o->taggedInSubtree_) + delta);
}

// Brings a component as far as its state allows: Awake once, even when disabled, then OnEnable if
// enabled. Callers use it only while the object is active. Both flags are set before their
// callback, so a nested call does not repeat it.
void World::WakeComponent(Component* c) {
  if (c->destroyed()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    startCheckDue_ = true;
    c->Awake();
  }
  // Awake may have destroyed the component, disabled it or hidden its object, so everything is
  // checked again.
  if (c->destroyed() || !c->object_->activeInHierarchy()) return;
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void World::AddComponent(Object* obj, std::unique_ptr<Component> owned, FrameCalls calls) {
  CheckThread("AddComponent");
  Component* c = owned.get();
  AllocSlot(std::move(owned));
  LookupChanged(obj);
  c->object_ = obj;
  if (obj->destroyed()) {
    // The object is freed at the frame's end: a component added to it now goes with it, without
    // a call, instead of joining the frame's lists beside freed memory.
    c->destroyed_ = true;
    slots_[c->slot_].alive = false;
    toFree_.push_back(c);
    return;
  }
  obj->components_.push_back(c);
  // In the per-frame lists from now on, but without its object until it starts (JoinCallLists):
  // the components waiting on hidden objects are passed over without a look at them.
  if (calls.update) updaters_.Add(c, nullptr, c->updateStamp_ = nextCallStamp_++);
  if (calls.lateUpdate) lateUpdaters_.Add(c, nullptr, c->lateUpdateStamp_ = nextCallStamp_++);
  // Only a component with a start or a per-frame call waits for its start: for the others the
  // start changes nothing, and hidden widgets would otherwise be looked at every frame.
  if (calls.start || calls.update || calls.lateUpdate) {
    pendingStart_.Add(c, obj, c->startStamp_ = nextCallStamp_++);
    startCheckDue_ = true;
  }
  if (obj->activeInHierarchy()) WakeComponent(c);
}

void World::CollectSubtree(Object* obj, std::vector<Object*>& out) const {
  out.push_back(obj);
  for (Object* c : obj->children_) CollectSubtree(c, out);
}

// Ends the sequences that obj hosts. All are marked cancelled before the first is finished, so
// code run by one finish already finds the others cancelled. The second pass looks ids up again,
// as a state may be gone by then; a sequence that is running is only marked.
void World::StopHostedSequences(Object* obj) {
  if (obj->sequences_.empty()) return;
  ScratchTail<std::uint32_t> ids(seqIdScratch_);
  seqIdScratch_.insert(seqIdScratch_.end(), obj->sequences_.begin(), obj->sequences_.end());
  obj->sequences_.clear();
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (SeqState* s = FindSeq(ids[i])) s->cancelled = true;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (SeqState* s = FindSeq(ids[i]); s && !s->running) FinishSequence(s);
}

void World::SetActive(Object* obj, bool active) {
  CheckThread("SetActive");
  if (obj->destroyed() || obj->activeSelf_ == active) return;
  obj->activeSelf_ = active;
  UpdateActiveInHierarchy(obj);
}

void World::SetEnabled(Component* c, bool enabled) {
  CheckThread("SetEnabled");
  if (c->destroyed() || c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  LookupChanged(c->object_);
  startCheckDue_ = startCheckDue_ || enabled;
  if (!c->object_->activeInHierarchy()) return;
  if (enabled) {
    WakeComponent(c);
  } else if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

// Changes only the list and the tag counts. The old parent_ and scene_ choose the list to search,
// so callers must change those afterwards.
void World::DetachFromParent(Object* obj) {
  // An object is in its parent's list (or the roots) once; looked for from the end, where the
  // short-lived ones were just added.
  auto& list = obj->parent_ ? obj->parent_->children_ : RootList(obj->scene_);
  auto it = std::find(list.rbegin(), list.rend(), obj);
  if (it != list.rend()) list.erase(std::next(it).base());
  if (obj->parent_ && obj->taggedInSubtree_ != 0)
    CountTagged(obj->parent_, -static_cast<int>(obj->taggedInSubtree_));
}

void World::SetParent(Object* obj, Object* parent) {
  CheckThread("SetParent");
  if (obj->destroyed() || obj->parent_ == parent) return;
  if (parent && (parent == obj || parent->IsChildOf(obj) || parent->destroyed())) {
    Log::Warning("SetParent: refused, the new parent is the object itself or one of its children");
    return;
  }
  DetachFromParent(obj);
  LookupChanged(obj);
  obj->parent_ = parent;
  // A survivor taken off its parent joins the active scene; any other object made a root keeps its
  // scene.
  int scene = parent ? parent->scene_ : (obj->scene_ == kSurviveScene ? activeScene_ : obj->scene_);
  if (parent) {
    parent->children_.push_back(obj);
    if (obj->taggedInSubtree_ != 0) CountTagged(parent, static_cast<int>(obj->taggedInSubtree_));
  } else {
    RootList(scene).push_back(obj);
  }
  {
    ScratchTail<Object*> subtree(objectScratch_);
    CollectSubtree(obj, objectScratch_);
    for (std::size_t i = 0; i < subtree.size(); ++i) subtree[i]->scene_ = scene;
  }
  UpdateActiveInHierarchy(obj);
}

// Recomputes the hierarchy flag of obj's subtree and runs the activation or deactivation
// callbacks of every object whose flag changed.
void World::UpdateActiveInHierarchy(Object* obj) {
  // The subtree, then only the objects whose flag changed, in the same order.
  ScratchTail<Object*> changed(objectScratch_);
  CollectSubtree(obj, objectScratch_);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    Object* o = changed[i];
    // Parents come before their children in the subtree, so the parent's flag is already new when
    // a child reads it. Hiding a parent clears the child's flag while the child's own activeSelf_
    // stays true.
    bool v = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    if (v != o->activeInHierarchy_) {
      LookupChanged(o);
      o->activeInHierarchy_ = v;
      startCheckDue_ = startCheckDue_ || v;
      changed.Set(kept++, o);
    }
  }
  changed.Keep(kept);
  // Callbacks start only after the flags of the whole subtree are set, so none of them sees it
  // half changed.
  for (std::size_t i = 0; i < changed.size(); ++i) {
    Object* o = changed[i];
    if (o->destroyed()) continue;
    ScratchTail<Component*> comps(componentScratch_);
    componentScratch_.insert(componentScratch_.end(), o->components_.begin(), o->components_.end());
    if (o->activeInHierarchy_) {
      for (std::size_t k = 0; k < comps.size(); ++k) {
        if (!o->activeInHierarchy()) break;
        WakeComponent(comps[k]);
      }
    } else {
      StopHostedSequences(o);
      for (std::size_t k = 0; k < comps.size(); ++k) {
        Component* c = comps[k];
        if (c->destroyed() || !c->enabledCalled_) continue;
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
}

void World::MakeSurvivor(Object* obj) {
  CheckThread("MakeSurvivor");
  if (!obj || obj->destroyed()) return;
  Object* root = obj->root();
  if (root->scene_ == kSurviveScene) return;
  LookupChanged(root);
  DetachFromParent(root);
  ScratchTail<Object*> subtree(objectScratch_);
  CollectSubtree(root, objectScratch_);
  for (std::size_t i = 0; i < subtree.size(); ++i) subtree[i]->scene_ = kSurviveScene;
  survivorRoots_.push_back(root);
}

// Tears down obj and everything under it in separate passes: handles and lookups first, then
// sequences, then callbacks, then the hand-over to toFree_. Each pass covers the whole subtree
// before the next begins, so a callback cannot find a part of it through a name or tag lookup.
void World::DestroyObject(Object* obj) {
  CheckThread("DestroyObject");
  if (!obj || obj->destroyed()) return;
  LookupChanged(obj);
  DetachFromParent(obj);
  ScratchTail<Object*> subtree(objectScratch_);
  CollectSubtree(obj, objectScratch_);
  // Gone from every lookup and handle at once.
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    Object* o = subtree[i];
    LookupChanged(o);
    o->destroyed_ = true;
    slots_[o->slot_].alive = false;
    for (Component* c : o->components_) slots_[c->slot_].alive = false;
    --liveObjects_;
  }
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    IndexRemove(byName_, subtree[i]->name_, subtree[i]);
    IndexRemove(byTag_, subtree[i]->tag_, subtree[i]);
  }
  for (std::size_t i = 0; i < subtree.size(); ++i) StopHostedSequences(subtree[i]);
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Component* c : subtree[i]->components_) StopSequences(c, {});
  // Callbacks, parent before children; each still reaches its own components and children.
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    Object* o = subtree[i];
    bool wasActive = o->activeInHierarchy_;
    ScratchTail<Component*> comps(componentScratch_);
    componentScratch_.insert(componentScratch_.end(), o->components_.begin(), o->components_.end());
    for (std::size_t k = 0; k < comps.size(); ++k) {
      Component* c = comps[k];
      if (c->destroyed()) continue;
      if (wasActive && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      // A component whose object was never active has had no Awake, so it gets no OnDestroy
      // either.
      if (c->awoken_) c->OnDestroy();
    }
  }
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    Object* o = subtree[i];
    o->activeInHierarchy_ = false;
    for (Component* c : o->components_) {
      c->destroyed_ = true;
      LeaveCallLists(c);
      toFree_.push_back(c);
    }
    toFree_.push_back(o);
  }
}

void World::DestroyObjectLater(Object* obj, float seconds) {
  CheckThread("DestroyObjectLater");
  if (!obj || obj->destroyed()) return;
  timedDestroys_.push_back({Ref<Object>(obj), clock_.time + seconds});
}

void World::DestroyComponent(Component* c) {
  CheckThread("DestroyComponent");
  if (!c || c->destroyed()) return;
  LookupChanged(c->object_);
  slots_[c->slot_].alive = false;
  StopSequences(c, {});
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  auto& list = c->object_->components_;
  // Out of the object's list, or a later DestroyObject would queue the component for freeing a
  // second time.
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  LeaveCallLists(c);
  toFree_.push_back(c);
}

// A stamp of 0 means that the component is not in that list. Each stamp is cleared as its entry
// goes, so a second call does nothing.
void World::LeaveCallLists(Component* c) {
  if (c->updateStamp_) updaters_.Remove(c, std::exchange(c->updateStamp_, 0));
  if (c->lateUpdateStamp_) lateUpdaters_.Remove(c, std::exchange(c->lateUpdateStamp_, 0));
  // A component still in the list the start phase is walking is not found here; that walk skips
  // it as destroyed, and the list is emptied before the frame ends.
  if (c->startStamp_) pendingStart_.Remove(c, std::exchange(c->startStamp_, 0));
}

void World::JoinCallLists(Component* c) {
  if (c->updateStamp_) updaters_.Ready(c, c->object_, c->updateStamp_);
  if (c->lateUpdateStamp_) lateUpdaters_.Ready(c, c->object_, c->lateUpdateStamp_);
}

// Gives an entry its object, without which RunCalls passes it over. Stamps only rise, so the list
// is sorted by them and a binary search finds the entry in place: components are called in the
// order they were added, not the order they started.
void World::CallList::Ready(const Component* c, Object* obj, std::uint64_t stamp) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), stamp,
                             [](const Entry& e, std::uint64_t s) { return e.stamp < s; });
  if (it != entries_.end() && it->stamp == stamp && it->component == c) it->object = obj;
}

// Empties the entry in place. Erasing it would shift the later ones under a RunCalls loop that is
// walking the list by index.
void World::CallList::Remove(const Component* c, std::uint64_t stamp) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), stamp,
                             [](const Entry& e, std::uint64_t s) { return e.stamp < s; });
  if (it == entries_.end() || it->stamp != stamp || it->component != c) return;
  it->component = nullptr;
  it->object = nullptr;
  ++holes_;
}

// Erasing shifts entries, so this must not run during a RunCalls walk; Step reaches it through
// FreeDestroyed after the frame's calls. With 16 entries, one hole is left alone (8 < 16) and two
// are cleared out.
void World::CallList::CompactIfSparse() {
  // A pass over the entries alone, so it may wait until the emptied ones are an eighth.
  if (holes_ == 0 || holes_ * 8 < entries_.size()) return;
  std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
  holes_ = 0;
}

// Finds the oldest active object whose name is the last part and whose ancestors match the other
// parts, read upwards. "A/B" matches at any depth, while "/A/B" also needs A to be a root. For
// "/A/B", last is "B" and rest is 3; the loop then reads "A" and finds no further part.
Object* World::FindByPath(std::string_view path) const {
  bool anchored = !path.empty() && path.front() == '/';
  std::size_t rest = path.size();
  const std::string_view last = PartBefore(path, rest);
  if (last.empty()) return nullptr;
  auto it = byName_.find(last);
  if (it == byName_.end()) return nullptr;
  for (Object* o : it->second.entries()) {
    if (!o || !o->activeInHierarchy()) continue;
    Object* cur = o;
    bool ok = true;
    std::size_t end = rest;
    for (std::string_view part = PartBefore(path, end); !part.empty(); part = PartBefore(path, end)) {
      cur = cur->parent_;
      if (!cur || cur->name_ != part) {
        ok = false;
        break;
      }
    }
    if (ok && anchored && cur->parent_) ok = false;
    if (ok) return o;
  }
  return nullptr;
}

Object* World::FindByTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (Object* o : it->second.entries())
    if (o && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<Object*> World::FindAllByTag(std::string_view tag) const {
  std::vector<Object*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (Object* o : it->second.entries())
    if (o && o->activeInHierarchy()) out.push_back(o);
  return out;
}

// Unlike FindAllByTag, this includes inactive objects and copies nothing. The span points into the
// index, so it must not be used after an object gains or loses this tag or one carrying it is
// destroyed.
std::span<Object* const> World::TagIndex(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return {};
  return it->second.Compacted();
}

// ---- frame -------------------------------------------------------------------------------

void World::FreeDestroyed() {
  updaters_.CompactIfSparse();
  lateUpdaters_.CompactIfSparse();
  pendingStart_.CompactIfSparse();
  ReleaseFinishedSequences();
  if (toFree_.empty()) return;
  // Every component in the batch left the frame-call lists when it was destroyed.
  std::swap(toFree_, freeSpare_);
  // The batch is walked in the spare vector, so whatever a destructor queues lands in toFree_ and
  // waits for the next call.
  for (Entity* e : freeSpare_) {
    std::uint32_t index = e->slot();
    detail::HandleSlot& s = slots_[index];
    s.alive = false;
    s.entity = nullptr;  // unresolvable first, as its destructor runs
    delete e;
    freeSlots_.push_back(index);
  }
  freeSpare_.clear();
}

template <void (Component::*Call)()>
void World::RunCalls(const CallList& list) {
  // Entries are read afresh each time: a call may add to the list (and move it).
  constexpr std::size_t kAhead = 8;
  // The length is fixed here, so entries added during the walk are not visited by it.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      // Each entry costs two cache misses (component, object); fetching them ahead overlaps them.
      const CallList::Entry& next = list[i + kAhead];
      if (next.object) {
        __builtin_prefetch(&next.component->started_);
        __builtin_prefetch(&next.object->activeInHierarchy_);
      }
    }
    const CallList::Entry& e = list[i];
    if (!e.object) continue;  // gone, or not started yet
    Component* c = e.component;
    if (c->started_ && c->enabled_ && !c->destroyed() && e.object->activeInHierarchy_) (c->*Call)();
  }
}

void World::Step(float realSeconds) {
  CheckThread("Step");
  if (realSeconds < 0) realSeconds = 0;
  // Only the deltas are set here. The totals move at the end of the step, so this frame's
  // callbacks read the time at which it began.
  clock_.unscaledDeltaTime = realSeconds;
  clock_.deltaTime = realSeconds * clock_.timeScale;

  MainThread::Drain();
  if (inputPump_) inputPump_();

  if (startCheckDue_ && pendingStart_.live() > 0) {
    // Cleared first: what the starts below add or activate is looked at next frame.
    startCheckDue_ = false;
    // The list is moved out, so components added by a Start go into the other buffer instead of
    // growing the one being walked.
    CallList pending = std::move(pendingStart_);
    pendingStart_ = std::move(startSpare_);
    pendingStart_.Clear();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      Component* c = pending[i].component;
      if (!c || c->destroyed()) continue;
      if (c->awoken_ && c->enabled_ && c->object_->activeInHierarchy()) {
        c->startStamp_ = 0;
        c->started_ = true;
        // Starts come before the Update pass, so a component started here gets its first Update in
        // this same step.
        JoinCallLists(c);
        c->Start();
      } else {
        // A new stamp is needed: a Start above may have added components with higher stamps, and
        // the list has to stay sorted.
        pendingStart_.Add(c, c->object_, c->startStamp_ = nextCallStamp_++);
      }
    }
    pending.Clear();
    startSpare_ = std::move(pending);
  }

  RunCalls<&Component::Update>(updaters_);
  RunModules();

  RunInvokes();
  RunSequencePhase();

  RunCalls<&Component::LateUpdate>(lateUpdaters_);

  RunEndOfFramePhase();
  FreeDestroyed();
  // Scenes switch after the frame's calls are done, because a single load frees the old scene's
  // objects at once and no call may still be using them.
  ProcessSceneRequests();
  if (frameObserver_) frameObserver_();

  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  clock_.realtime += realSeconds;
  clock_.frame += 1;
}

void World::StepFrames(int frames, float realSeconds) {
  for (int i = 0; i < frames; ++i) Step(realSeconds);
}

void World::StepSeconds(float seconds, float frameSeconds) {
  // Whole frames are run, so the end may be overshot: 1 second in frames of 0.3 takes four. The
  // small margin keeps rounding from adding a frame. frameSeconds must be above 0, or the clock
  // stands still and the loop does not end.
  double end = clock_.realtime + seconds;
  while (clock_.realtime + 1e-9 < end) Step(frameSeconds);
}

bool World::StepUntil(const std::function<bool()>& pred, float maxSeconds, float frameSeconds) {
  double end = clock_.realtime + maxSeconds;
  // Tested before the first frame, so a condition that already holds costs none. The limit is in
  // real time, which runs on even when timeScale is 0.
  while (!pred()) {
    if (clock_.realtime >= end) return pred();
    Step(frameSeconds);
  }
  return true;
}

// ---- scenes ------------------------------------------------------------------------------

void World::LoadScene(std::string_view name, LoadMode mode) {
  CheckThread("LoadScene");
  auto op = std::make_shared<AsyncOperation>();
  sceneRequests_.push_back({std::string(name), mode, op, 0});
}

AsyncOp World::LoadSceneAsync(std::string_view name, LoadMode mode) {
  CheckThread("LoadSceneAsync");
  auto op = std::make_shared<AsyncOperation>();
  sceneRequests_.push_back({std::string(name), mode, op, asyncLoadFrames_});
  return op;
}

void World::ProcessSceneRequests() {
  if (sceneRequests_.empty()) return;
  // Loads progress one frame at a time; a finished one switches now, in request order.
  std::vector<SceneRequest> ready;
  for (auto& r : sceneRequests_) {
    if (r.framesLeft > 0) {
      --r.framesLeft;
      float total = static_cast<float>(asyncLoadFrames_);
      // With asyncLoadFrames_ at 3, progress goes 0.3, 0.6, 0.9. The load itself follows in the
      // same pass as the last value, unless an earlier request is still waiting.
      r.op->SetProgress(std::min(0.9f, 0.9f * (total - static_cast<float>(r.framesLeft)) / total));
    }
  }
  // Only the front may go, so a plain load queued behind an async one waits for it. Ready requests
  // are taken out before any is performed, so a load asked for by a builder stays queued for the
  // next frame.
  while (!sceneRequests_.empty() && sceneRequests_.front().framesLeft <= 0) {
    ready.push_back(std::move(sceneRequests_.front()));
    sceneRequests_.erase(sceneRequests_.begin());
  }
  for (auto& r : ready) PerformSceneLoad(r);
}

void World::PerformSceneLoad(const SceneRequest& r) {
  SceneBuilder builder = SceneRegistry::Get(r.name);
  if (!builder) {
    Log::Warning("scene '" + r.name + "' is not known; staying in the current scene");
    r.op->Complete(false);
    return;
  }
  if (r.mode == LoadMode::Single) {
    // A copy, as DestroyObject takes each root out of sceneRoots_. Survivors are in the other list
    // and stay.
    auto roots = sceneRoots_;
    for (Object* o : roots) DestroyObject(o);
    FreeDestroyed();
    scenes_.clear();
  }
  int id = nextSceneId_++;
  scenes_.push_back({id, r.name});
  if (r.mode == LoadMode::Single) activeScene_ = id;
  int saved = buildingScene_;
  buildingScene_ = id;
  builder(r.name);
  buildingScene_ = saved;
  r.op->Complete(true);
  if (sceneObserver_) sceneObserver_(r.name);
}

bool World::UnloadScene(std::string_view name) {
  CheckThread("UnloadScene");
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& e) { return e.name == name; });
  // The active scene is refused, as new root objects are filed under its id.
  if (it == scenes_.end() || it->id == activeScene_) return false;
  int id = it->id;
  scenes_.erase(it);
  auto roots = sceneRoots_;
  for (Object* o : roots)
    if (o->scene_ == id) DestroyObject(o);
  return true;
}

const std::string& World::activeSceneName() const {
  for (auto& s : scenes_)
    if (s.id == activeScene_) return s.name;
  // The result is a reference, so this has to outlive the call. A name returned above lives in
  // scenes_ and must be copied to be kept across a scene change.
  static const std::string empty;
  return empty;
}

std::vector<std::string> World::loadedSceneNames() const {
  std::vector<std::string> out;
  for (auto& s : scenes_) out.push_back(s.name);
  return out;
}

// Hands the component to the current world, so obj must have been created by that world, whose
// slots and lists are used.
void RegisterComponent(Object* obj, std::unique_ptr<Component> c, FrameCalls calls) {
  World::Current()->AddComponent(obj, std::move(c), calls);
}

}  // namespace qv
