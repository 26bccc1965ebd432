#pragma once
// The world: every object, the frame loop, the clock, the sequence scheduler and scene loads.
// One world is current at a time; tests make their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/async.h"
#include "engine/object.h"
#include "engine/sequence.h"

namespace qv {

struct Clock {
  double time = 0;          // game time, scaled
  double unscaledTime = 0;  // sum of unscaled frame times
  double realtime = 0;      // real time since start
  float deltaTime = 0;      // this frame, scaled
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  std::uint64_t frame = 0;
};

enum class LoadMode { Single, Additive };

// State an engine subsystem keeps per world (colliders, walkable areas, agents). Made on first use
// through World::Module, destroyed with the world (no game callbacks then), and stepped once a
// frame right after Update, lower step order first.
class WorldModule {
 public:
  virtual ~WorldModule() = default;
  virtual void AfterUpdate() {}
  virtual int stepOrder() const { return 0; }
};

namespace detail {
std::size_t NextWorldModuleId();
template <class T>
std::size_t WorldModuleId() {
  static const std::size_t id = NextWorldModuleId();
  return id;
}
}  // namespace detail

// Creates a scene's objects; runs with the new scene active.
using SceneBuilder = std::function<void(std::string_view sceneName)>;

class SceneRegistry {
 public:
  static void Register(std::string name, SceneBuilder builder);
  static bool Has(std::string_view name);
  // Asked for names not registered (scene data files); returns an empty builder when unknown.
  static void SetFallback(std::function<SceneBuilder(std::string_view)> fallback);
  static SceneBuilder Get(std::string_view name);
  static void Clear();
};

// One world is driven by one thread, the one that made it (the main thread). In debug builds every
// mutator checks that and stops the program with a message when it is called from another thread;
// other threads hand their work over with MainThread::Post.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  // A stamp of this thread's worlds, taken at every change that can alter what a look-up by name,
  // path or tag, or a search for an enabled component, answers: objects made, renamed, retagged,
  // activated, re-parented or destroyed, components added, enabled or destroyed, a world made or
  // gone. An answer kept at stamp s is still the answer while the stamp reads s.
  static std::uint64_t lookupClock() { return lookupClock_; }
  // The part of that stamp that concerns tagged objects (a tag other than "Untagged"): it moves
  // when such an object (or one gaining or losing its tag) is renamed, retagged, activated or
  // deactivated in the hierarchy or destroyed, gains, enables, disables or loses a component, and
  // when a world is made or gone. An answer read only from a tag's index and its objects stays good
  // while it reads the same; the many untagged widgets and effects made and gone every frame leave
  // it alone.
  static std::uint64_t taggedLookupClock() { return taggedLookupClock_; }

  // One frame: main-thread queue, input, Start, Update, sequences, LateUpdate, end-of-frame
  // waits, freeing, scene change, then time advances by realSeconds (times the time scale).
  void Step(float realSeconds);
  void StepFrames(int frames, float realSeconds = 1.0f / 60.0f);
  // Steps frames until at least `seconds` of real time passed.
  void StepSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);
  // Steps until pred() is true or maxSeconds passed; returns pred().
  bool StepUntil(const std::function<bool()>& pred, float maxSeconds, float frameSeconds = 1.0f / 60.0f);

  const Clock& clock() const { return clock_; }
  // This world's instance of an engine module (see WorldModule).
  template <class T>
  T& Module() {
    const std::size_t id = detail::WorldModuleId<T>();
    if (modules_.size() <= id) modules_.resize(id + 1);
    if (!modules_[id]) modules_[id] = std::make_unique<T>();
    return static_cast<T&>(*modules_[id]);
  }
  void SetTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
  // Runs first in each frame's input phase.
  void SetInputPump(std::function<void()> pump) { inputPump_ = std::move(pump); }
  // Called after every frame (the transcript's scene watcher, for example).
  void SetFrameObserver(std::function<void()> fn) { frameObserver_ = std::move(fn); }

  // Scenes.
  // Switches after the current frame.
  void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
  // Completes after the configured number of frames, then switches after that frame.
  AsyncOp LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  bool UnloadScene(std::string_view name);
  void SetAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }
  const std::string& activeSceneName() const;
  std::vector<std::string> loadedSceneNames() const;
  // Called with the scene name after each load.
  void SetSceneObserver(std::function<void(std::string_view)> fn) { sceneObserver_ = std::move(fn); }

  // Roots of loaded scenes and of the surviving list, in order.
  std::vector<Object*> Roots() const;
  // Roots of the first loaded scene of that name, in order (none when it is not loaded).
  std::vector<Object*> SceneRoots(std::string_view sceneName) const;
  std::size_t objectCount() const { return liveObjects_; }
  // Components called every frame, by call, started or waiting for their start (benchmarks and tests).
  std::size_t updaterCount() const { return updaters_.live(); }
  std::size_t lateUpdaterCount() const { return lateUpdaters_.live(); }
  // Components waiting for their start (until their object is active), checked when one may be due.
  std::size_t startWaitingCount() const { return pendingStart_.live(); }

  // Internals used by Object, Component and the scheduler.
  Object* NewObject(std::string name, Object* parent);
  void AddComponent(Object* obj, std::unique_ptr<Component> c, FrameCalls calls = {});
  void DestroyObject(Object* obj);
  void DestroyObjectLater(Object* obj, float seconds);
  void DestroyComponent(Component* c);
  void SetActive(Object* obj, bool active);
  void SetParent(Object* obj, Object* parent);
  void Rename(Object* obj, std::string name);
  void Retag(Object* obj, std::string tag);
  void MakeSurvivor(Object* obj);
  Object* FindByPath(std::string_view path) const;
  Object* FindByTag(std::string_view tag) const;
  std::vector<Object*> FindAllByTag(std::string_view tag) const;
  // The tag's own index, in creation order, inactive objects included, without a copy. It stays
  // valid only while no object is created, destroyed or retagged: a walk over it must do none.
  std::span<Object* const> TagIndex(std::string_view tag) const;
  void SetEnabled(Component* c, bool enabled);

  SequenceHandle StartSequence(Object* host, Component* owner, detail::SequenceFrame seq,
                               std::string_view name);
  void StopSequence(std::uint32_t id);
  void StopSequences(Component* owner, std::string_view name);  // empty name: all of owner's
  bool IsRunning(std::uint32_t id) const;
  std::size_t SequenceCount(const Object* host) const;
  void Suspend(std::uint32_t id, SequenceWait wait);
  bool AwaitChildren(std::uint32_t parent, std::vector<detail::SequenceFrame> frames, bool any,
                     const std::shared_ptr<std::size_t>& winner);
  void Unhandled(std::uint32_t id, std::string_view what);
  bool inEndOfFrame() const { return inEndOfFrame_; }

  void Invoke(Component* c, std::string_view method, float seconds, float repeat,
              CallSite site = CallSite::current());
  void CancelInvoke(Component* c, std::string_view method);
  bool IsInvoking(const Component* c, std::string_view method) const;

 private:
  // Components with one frame call, in the order they joined. A destroyed component's entry is
  // emptied at once, found by the stamp it got on joining (entries keep their stamps' order), so
  // its memory may go at the end of the frame without a pass over the list; emptied entries are
  // dropped once they make up a good part of it.
  class CallList {
   public:
    struct Entry {
      Component* component = nullptr;  // null once it left
      Object* object = nullptr;        // its own once it started (null before, and once it left)
      std::uint64_t stamp = 0;
    };
    void Add(Component* c, Object* obj, std::uint64_t stamp) { entries_.push_back({c, obj, stamp}); }
    // Gives a component's entry its object: until then (object null) the entry is passed over.
    void Ready(const Component* c, Object* obj, std::uint64_t stamp);
    void Remove(const Component* c, std::uint64_t stamp);
    void CompactIfSparse();
    void Clear() {
      entries_.clear();
      holes_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t live() const { return entries_.size() - holes_; }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }

   private:
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
  };

  // One name's or tag's objects in creation order. A removed object leaves a hole that keeps its
  // serial, so the list stays sorted and is searched without touching its (cold) objects, and a
  // long list shared by thousands (untagged objects, the bones of every skeleton) is not shifted
  // for each one that goes. Holes are dropped once they are a quarter of the stretch a pass
  // rewrites (from the first hole on), and before the list is handed out whole.
  class IndexList {
   public:
    void Add(Object* obj);
    bool Remove(const Object* obj);  // false: not in the list
    std::size_t live() const { return objects_.size() - holes_; }
    // In creation order, holes (null) among them.
    const std::vector<Object*>& entries() const { return objects_; }
    // In creation order, without holes.
    std::span<Object* const> Compacted();

   private:
    // The first place whose serial is not below `serial`, looked for from the end, where the
    // objects that come and go most were just added.
    std::size_t LowerBound(std::uint64_t serial) const;
    void Compact();
    std::vector<std::uint64_t> serials_;
    std::vector<Object*> objects_;  // null: a hole
    std::size_t holes_ = 0;
    std::size_t firstHole_ = 0;  // no hole before it
  };

  struct SeqState {
    // What the frame phases look at, first and together.
    bool running = false;
    bool cancelled = false;
    bool finished = false;
    bool lacking = false;    // finished owing a value
    bool gathering = false;  // starting its children: their endings are only recorded
    bool childLacking = false;
    bool childEnded = false;  // gathering under any: one ended (its index is in wait.winner)
    std::uint32_t id = 0;
    SequenceWait wait;
    std::uint64_t order = 0;  // start order, which the phases resume in
    std::size_t at = 0;       // its place in seqs_ and seqGates_
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise = nullptr;
    Ref<Object> host;
    Ref<Component> owner;
    std::string name;
    std::uint32_t waitingParent = 0;
  };
  struct InvokeEntry {
    Ref<Component> target;
    std::string method;
    double due = 0;
    float repeat = 0;
    bool cancelled = false;
    CallSite site;
  };
  struct TimedDestroy {
    Ref<Object> target;
    double due = 0;
  };
  struct SceneRequest {
    std::string name;
    LoadMode mode;
    AsyncOp op;
    int framesLeft = 0;
  };
  struct SceneEntry {
    int id;
    std::string name;
  };
  struct StrHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using StrMap = std::unordered_map<std::string, V, StrHash, std::equal_to<>>;

  std::uint32_t AllocSlot(std::unique_ptr<Entity> e);
  // Points the inline handle look-ups at this world's table, when this world is current.
  void PublishHandles() const;
  void CollectSubtree(Object* obj, std::vector<Object*>& out) const;
  void UpdateActiveInHierarchy(Object* obj);
  void IndexAdd(StrMap<IndexList>& index, const std::string& key, Object* obj);
  void IndexRemove(StrMap<IndexList>& index, const std::string& key, Object* obj);
  void DetachFromParent(Object* obj);
  // A started component's entries in the update and late-update lists are called from now on.
  void JoinCallLists(Component* c);
  // Adds delta to the tagged count of `from` and each of its ancestors.
  void CountTagged(Object* from, int delta);
  void WakeComponent(Component* c);
  // Takes a destroyed component out of the frame-call lists, before its memory may go.
  void LeaveCallLists(Component* c);
  // Runs each list's calls in order; what joins meanwhile waits for the next frame.
  template <void (Component::*Call)()>
  void RunCalls(const CallList& list);
  void StopHostedSequences(Object* obj);
  void ReleaseFinishedSequences();
  bool Due(const SequenceWait& w) const;
  SeqState* Launch(Object* host, Component* owner, detail::SequenceFrame seq, std::string_view name,
                   std::uint32_t parent);
  void ResumeSequence(SeqState* s);
  void StopChildren(SeqState* parent);
  void FinishSequence(SeqState* s);
  void ChildEnded(SeqState* parent, std::uint32_t child, bool lacking);
  // Debug builds: stops the program when called off the world's thread.
  void CheckThread(const char* what) const;
  SeqState* FindSeq(std::uint32_t id) const;
  void RunSequencePhase();
  void RunEndOfFramePhase();
  void RunInvokes();
  void FreeDestroyed();
  void ProcessSceneRequests();
  void RunModules();
  void PerformSceneLoad(const SceneRequest& r);
  std::vector<Object*>& RootList(int scene);
  static void LookupChanged() {
    ++lookupClock_;
    ++taggedLookupClock_;
  }
  // A change of what look-ups answer about this one object.
  static void LookupChanged(const Object* o);
  static inline thread_local std::uint64_t lookupClock_ = 0;
  static inline thread_local std::uint64_t taggedLookupClock_ = 0;

  Clock clock_;
  std::vector<detail::HandleSlot> slots_;  // owns each entity (see engine/ref.h)
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Entity*> toFree_;
  std::vector<Entity*> freeSpare_;  // the last batch, kept for its capacity
  // Subtrees and component lists being walked, nested walks (from callbacks) stacked on top:
  // each walk takes the tail it pushed and gives it back before it returns.
  std::vector<Object*> objectScratch_;
  std::vector<Component*> componentScratch_;
  std::uint64_t nextSerial_ = 1;
  std::size_t liveObjects_ = 0;

  StrMap<IndexList> byName_;
  mutable StrMap<IndexList> byTag_;  // TagIndex drops a list's holes before handing it out
  std::vector<Object*> sceneRoots_;
  std::vector<Object*> survivorRoots_;

  // Only components whose type defines the call; the rest cost nothing a frame.
  CallList updaters_;
  CallList lateUpdaters_;
  CallList pendingStart_;
  CallList startSpare_;  // the last frame's list, kept for its capacity
  std::uint64_t nextCallStamp_ = 1;
  // A pending component may have become ready to start (added, woken, enabled or activated) since
  // the last look; until then every one left is still waiting.
  bool startCheckDue_ = false;

  // What the sequence phase needs to pass over a sequence without reading its state: the last
  // wait it suspended on (None once resumed or finished). A sequence it shows as due is checked
  // on its state as before; one it shows as not due cannot be, as only a suspension sets a wait
  // that phase resumes.
  struct SeqGate {
    SequenceWait::Kind kind = SequenceWait::Kind::None;
    bool finished = false;
    std::uint64_t frame = 0;
    double target = 0;
  };
  std::vector<std::unique_ptr<SeqState>> seqs_;     // in start order, finished ones until compacted
  std::vector<SeqGate> seqGates_;                   // one per entry of seqs_
  std::vector<std::unique_ptr<SeqState>> seqPool_;  // released states, cleared, for reuse
  std::vector<SeqState*> finishedThisFrame_;        // their waits are released at the frame's end
  std::size_t seqsFinished_ = 0;                    // finished ones still in seqs_
  std::unordered_map<std::uint32_t, SeqState*> seqById_;
  SeqState* resuming_ = nullptr;  // the innermost sequence whose step is running
  // Sequences that suspended until the end of a frame since that phase last looked.
  std::vector<SeqState*> endOfFrameWaits_;
  std::vector<SeqState*> endOfFrameSpare_;
  std::vector<std::uint32_t> seqIdScratch_;
  std::uint32_t nextSeqId_ = 1;
  std::uint64_t nextSeqOrder_ = 1;
  bool inEndOfFrame_ = false;

  std::vector<InvokeEntry> invokes_;
  std::vector<TimedDestroy> timedDestroys_;

  std::vector<SceneRequest> sceneRequests_;
  std::vector<SceneEntry> scenes_;
  int activeScene_ = 0;
  int nextSceneId_ = 1;
  int buildingScene_ = -2;
  int asyncLoadFrames_ = 3;

  std::vector<std::unique_ptr<WorldModule>> modules_;
  std::function<void()> inputPump_;
  std::function<void()> frameObserver_;
  std::function<void(std::string_view)> sceneObserver_;
  World* previous_ = nullptr;
  std::thread::id thread_ = std::this_thread::get_id();
};

// Clock accessors for game code.
struct Time {
  static double time() { return World::Current()->clock().time; }
  static float deltaTime() { return World::Current()->clock().deltaTime; }
  static float unscaledDeltaTime() { return World::Current()->clock().unscaledDeltaTime; }
  static double realtimeSinceStartup() { return World::Current()->clock().realtime; }
  static std::uint64_t frameCount() { return World::Current()->clock().frame; }
  static float timeScale() { return World::Current()->clock().timeScale; }
  static void SetTimeScale(float s) { World::Current()->SetTimeScale(s); }
};

}  // namespace qv
