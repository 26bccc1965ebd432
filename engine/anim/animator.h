#pragma once
// State-machine animator: parameters, states with clip times, clip events and child visibility,
// transitions on parameters, and behaviours called when states are entered and left. Nothing is
// drawn; the animator keeps the times and fires the events the game reacts to.
//
// Controller JSON (inline as the field "controller", or a file named by "controllerPath"):
//
//   { "parameters": [ {"name": "Appear", "type": "trigger"},
//                     {"name": "Ample", "type": "bool", "default": false},
//                     {"name": "AttackIndex", "type": "int"}, {"name": "SPEED", "type": "float"} ],
//     "default": "Idle",                       // first state when omitted
//     "states": [
//       {"name": "Idle", "length": 1, "loop": true},
//       {"name": "Appear", "tag": "UI", "length": 0.3, "speed": 1,
//        "visibility": [{"time": 0, "path": "Contents", "active": true}]},
//       {"name": "Disappear", "length": 0.5,
//        "events": [{"time": 0.5, "method": "AZ_OnDisappearMsg"}],     // optional "arg": 3 / 0.5 / "text"
//        "behaviours": [{"type": "SomeBehaviour", "field": 1}]} ],
//     "transitions": [
//       {"from": "Any", "to": "Appear", "conditions": ["Appear"]},    // "from" omitted = "Any"
//       {"from": "Appear", "to": "Idle", "exitTime": 1},
//       {"from": "Idle", "to": "Run", "conditions": [{"param": "SPEED", "greater": 0.1}]},
//       {"to": "Disappear", "conditions": [{"param": "Ample", "equals": true}], "canTransitionToSelf": false}
//       ] }
//
// Several layers: {"parameters": [...], "layers": [{"name": "Base Layer", "default": ..., "states": [...],
// "transitions": [...]}, ...]}. Conditions: a trigger or bool by name (set / true); bool "equals" true or
// false; int and float "equals", "notEquals", "greater", "less". A transition fires when all its
// conditions hold and, with "exitTime", once the source state's normalized time reached it (looping
// states with an exit time below 1: from that point of every loop). Switches are immediate ("duration"
// is accepted and ignored). Any-state transitions are checked first, then the current state's, in
// order; triggers used by the transition that fires are consumed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/object.h"

namespace qv {

class Animator;

struct AnimatorStateInfo {
  std::string name;  // empty: no state (no controller, or a layer out of range)
  std::string tag;
  std::string layerName;
  int layer = 0;
  float normalizedTime = 0;  // state time / clip length; counts loops (2.25 = a quarter into the third)
  float length = 0;          // clip length in seconds
  float speed = 1;           // the state's speed multiplier
  bool loop = false;
  int nameHash = 0;
  int tagHash = 0;
  int fullPathHash = 0;

  bool valid() const { return !name.empty(); }
  // The state's name or its "Layer.State" path.
  bool IsName(std::string_view n) const;
  bool IsTag(std::string_view t) const { return valid() && tag == t; }
};

// Game code attached to states. During both calls `animator.callbackState()` describes the state
// entered or left (tag, speed, layer, hashes). On a switch the new state is entered before the old
// one is left.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  // Fields of a behaviour named in the controller data.
  virtual void LoadFields(const Json& fields) { (void)fields; }
  virtual void OnStateEnter(Animator& animator, std::string_view stateName) {
    (void)animator;
    (void)stateName;
  }
  virtual void OnStateExit(Animator& animator, std::string_view stateName) {
    (void)animator;
    (void)stateName;
  }
};

// Behaviour types that controller data may name in a state's "behaviours".
class StateBehaviourRegistry {
 public:
  using Factory = std::function<std::shared_ptr<StateBehaviour>()>;
  static void Register(std::string type, Factory factory);
  template <class T>
  static void Register(std::string type) {
    Register(std::move(type), [] { return std::make_shared<T>(); });
  }
  static bool Has(std::string_view type);
  static std::shared_ptr<StateBehaviour> Create(std::string_view type);  // nullptr when unknown
  static void Clear();
};

class Animator : public Component {
  QV_COMPONENT(Animator)
 public:
  // The controller JSON at a path, or nullptr. An asset's JSON is immutable: while the same one is
  // handed out for a path, the animators loading it share one parse.
  using ControllerLoader = std::function<JsonPtr(std::string_view path)>;

  Animator();
  ~Animator() override;

  // Fields: "controller" (object), "controllerPath" (string), "speed" (number).
  void LoadFields(const Json& fields) override;

  // Controller. A bad controller is refused with one warning and the animator keeps what it had.
  bool SetController(const Json& controller, std::string_view source = "inline");
  void SetController(AnimatorControllerPtr controller);
  // Through the loader the asset system installs.
  bool LoadController(std::string_view path);
  static void SetControllerLoader(ControllerLoader loader);
  const AnimatorController* controller() const { return controller_.get(); }
  bool hasController() const { return controller_ != nullptr; }

  // Parameters. An unknown name or a type mismatch warns once per name and changes nothing.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Playback.
  float speed() const { return speed_; }
  void SetSpeed(float speed);  // 0 or more
  int layerCount() const;
  AnimatorStateInfo GetCurrentState(int layer = 0) const;
  // The current state's data without copying its names (per-frame checks); nullptr when none.
  const AnimState* CurrentState(int layer = 0) const {
    if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return nullptr;
    const AnimLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
    return &l.states[static_cast<std::size_t>(layers_[static_cast<std::size_t>(layer)].state)];
  }
  bool IsInTransition(int layer = 0) const {
    (void)layer;
    return false;
  }
  // Switches to the state at once (restarting it when current); layer -1 takes the first layer that
  // has the name. Does nothing on an inactive animator.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);

  // Behaviours added by code, kept across controller changes; layer -1: the state of that name on
  // every layer.
  void AddBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour, int layer = -1);
  template <class T>
  std::vector<std::shared_ptr<T>> GetBehaviours() const {
    std::vector<std::shared_ptr<T>> out;
    ForEachBehaviour([&](const std::shared_ptr<StateBehaviour>& b) {
      if (auto t = std::dynamic_pointer_cast<T>(b)) out.push_back(std::move(t));
    });
    return out;
  }
  const AnimatorStateInfo& callbackState() const { return callbackState_; }

  // Tests: advance this animator alone by game seconds (times its speed), firing events in order;
  // call a clip event's method on the object now.
  void FastForward(float seconds);
  bool FireEvent(std::string_view method, const Value& arg = {});

  // Life cycle: every activation restarts at the default states; deactivation resets parameters.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct ParamValue {
    bool b = false;
    int i = 0;
    float f = 0;
  };
  struct LayerRun {
    int state = 0;
    double time = 0;           // seconds into the state (grows past the clip length)
    bool fresh = true;         // occurrences at time 0 are still due
    std::uint64_t serial = 0;  // bumps at every entry, so event loops notice a switch
    // Every transition of this state failed at this serial and parameter version: until either
    // changes only the timed ones can fire.
    std::uint64_t failedSerial = ~std::uint64_t{0};
    std::uint64_t failedVersion = 0;
    bool steady = false;  // the state's AnimLayer::steady, kept with the state
  };
  // The runs of the layers. The first lives in the animator itself, whose memory every frame reads
  // anyway: most controllers have one layer, and a frame of many animators misses less.
  class LayerRuns {
   public:
    std::size_t size() const { return count_; }
    LayerRun& operator[](std::size_t i) { return i == 0 ? first_ : rest_[i - 1]; }
    const LayerRun& operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
    void Reset(std::size_t n) {
      first_ = {};
      rest_.assign(n > 0 ? n - 1 : 0, LayerRun{});
      count_ = n;
    }

   private:
    LayerRun first_;
    std::vector<LayerRun> rest_;
    std::size_t count_ = 0;
  };
  struct CodeBehaviour {
    int layer;
    std::string state;
    std::shared_ptr<StateBehaviour> behaviour;
  };

  // Takes a parsed controller, or warns with the parse's error when there is none.
  bool AdoptParsed(AnimatorControllerPtr c, std::string_view source, const std::string& error);
  void ResetParameters();
  void InstantiateBehaviours();
  void RestartLayers(bool callBehaviours);
  void Advance(double seconds);
  void AdvanceLayer(int layer, double seconds);
  bool FireOccurrences(int layer, double from, double to, bool includeStart);
  bool TryTransition(int layer);
  bool Steady(const LayerRun& run) const {
    return run.steady && run.failedSerial == run.serial && run.failedVersion == paramsVersion_;
  }
  std::optional<double> NextExitPoint(int layer) const;
  bool ExitTimeReached(const AnimState& st, double time, float exitTime) const;
  bool ConditionsHold(const AnimTransition& t) const;
  void SwitchTo(int layer, int state, double time);
  void CallBehaviours(int layer, int state, bool enter, double time);
  void ForEachBehaviour(const std::function<void(const std::shared_ptr<StateBehaviour>&)>& fn) const;
  AnimatorStateInfo StateInfo(int layer, int state, double time) const;
  bool Alive() const;
  void Dispatch(const AnimEvent& e);
  void ApplyVisibility(const AnimVisibility& v);
  int Param(std::string_view name, AnimParamType type, const char* op) const;
  void ParamSet(bool changed);
  void WarnOnce(const std::string& key, const std::string& text) const;

  // What every frame reads comes first, together.
  AnimatorControllerPtr controller_;
  LayerRuns layers_;
  std::uint64_t paramsVersion_ = 0;  // bumps at every parameter change
  float speed_ = 1;
  int advancing_ = 0;
  int switchDepth_ = 0;
  bool paramsDirty_ = false;  // an event changed a parameter
  std::vector<ParamValue> params_;
  std::optional<double> stopTime_;  // where FireOccurrences stopped early
  std::uint64_t nextSerial_ = 0;
  // Data-named behaviour instances, [layer][state].
  std::vector<std::vector<std::vector<std::shared_ptr<StateBehaviour>>>> dataBehaviours_;
  std::vector<CodeBehaviour> codeBehaviours_;
  AnimatorStateInfo callbackState_;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace qv
