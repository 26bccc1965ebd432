/*
 * Runs animation state machines: it advances the layers' clocks, fires clip events and visibility
 * changes as they fall due, and takes transitions whose conditions and exit times hold. Update and
 * FastForward lead to Advance, which runs AdvanceLayer per layer; that alternates TryTransition
 * with FireOccurrences over stretches of time cut at exit points. Play and transitions both end in
 * SwitchTo, which gives the layer a new serial and calls the state behaviours. The serial and the
 * parameter version tell a running step what its callbacks changed. A controller cannot be
 * replaced from inside the animator's own events.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/world.h"

namespace qv {
namespace {

// Times are compared with this slack so that frame steps that add up to an event's time (30
// steps of 1/60 s to 0.5 s) reach it despite rounding.
constexpr double kEps = 1e-5;
// AdvanceLayer gives up at the seventeenth switch of one call, so states that lead into each other
// without taking time cannot hang a frame.
constexpr int kMaxSwitchesPerStep = 16;
// Counts callbacks running inside callbacks: an OnStateEnter that calls Play nests one level
// deeper. At this depth SwitchTo drops the request, which bounds the recursion.
constexpr int kMaxSwitchDepth = 8;
constexpr double kMaxCyclesPerStep = 1000;
constexpr std::size_t kMaxWarnings = 64;

// The transparent hash, together with std::equal_to<>, lets the maps below be searched with a
// string_view without building a std::string.
struct StrHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, StateBehaviourRegistry::Factory, StrHash, std::equal_to<>>&
BehaviourFactories() {
  // A function-local static is built on first use, so a registration made while other globals are
  // still being initialised finds the map ready.
  static std::unordered_map<std::string, StateBehaviourRegistry::Factory, StrHash, std::equal_to<>> f;
  return f;
}

Animator::ControllerLoader& Loader() {
  static Animator::ControllerLoader loader;
  return loader;
}

// The last parse of each path, with the JSON it was made from. A hit needs that very JSON, still
// alive: it cannot have changed, so the parse is the one a new parse would give.
struct ParsedController {
  // Weak, so that the cache does not keep the JSON document in memory once its other owners let
  // go.
  std::weak_ptr<const Json> json;
  AnimatorControllerPtr controller;
};
std::unordered_map<std::string, ParsedController, StrHash, std::equal_to<>>& ParsedControllers() {
  static std::unordered_map<std::string, ParsedController, StrHash, std::equal_to<>> parsed;
  return parsed;
}

}  // namespace

// ---- state info and behaviours ------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view n) const {
  // Accepts the bare state name or "layer.state". For layer "Base" and state "Run", "Base.Run"
  // must be 4 + 1 + 3 = 8 characters long; testing the size first keeps the index and the substr
  // calls within the string.
  if (!valid()) return false;
  if (n == name) return true;
  return n.size() == layerName.size() + 1 + name.size() && n.substr(0, layerName.size()) == layerName &&
         n[layerName.size()] == '.' && n.substr(layerName.size() + 1) == name;
}

void StateBehaviourRegistry::Register(std::string type, Factory factory) {
  // Registering a type again replaces its factory; behaviours already created stay as they are.
  BehaviourFactories()[std::move(type)] = std::move(factory);
}
bool StateBehaviourRegistry::Has(std::string_view type) {
  return BehaviourFactories().find(type) != BehaviourFactories().end();
}
void StateBehaviourRegistry::Clear() {
  BehaviourFactories().clear();
}
std::shared_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view type) {
  auto it = BehaviourFactories().find(type);
  // An unknown type and an empty factory both give nullptr, which InstantiateBehaviours reports
  // and skips.
  if (it == BehaviourFactories().end() || !it->second) return nullptr;
  return it->second();
}

// ---- controller ---------------------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::SetControllerLoader(ControllerLoader loader) {
  // The loader and the parse cache are shared by all animators, so a change here affects every
  // later LoadController.
  Loader() = std::move(loader);
  ParsedControllers().clear();
}

// Absent fields leave the current values alone. An inline controller wins over a path even when it
// turns out not to be an object; the path is then not tried.
void Animator::LoadFields(const Json& fields) {
  if (!fields.is_object()) return;
  if (auto it = fields.find("speed"); it != fields.end()) {
    if (it->is_number()) {
      SetSpeed(it->get<float>());
    } else {
      Log::Warning("Animator on " + object()->Path() + ": \"speed\" must be a number");
    }
  }
  auto inl = fields.find("controller");
  auto path = fields.find("controllerPath");
  if (inl != fields.end()) {
    if (path != fields.end()) {
      Log::Warning("Animator on " + object()->Path() +
                   ": both \"controller\" and \"controllerPath\"; using the inline one");
    }
    if (inl->is_object()) {
      SetController(*inl, "inline");
    } else {
      Log::Warning("Animator on " + object()->Path() + ": \"controller\" must be an object");
    }
  } else if (path != fields.end()) {
    if (path->is_string()) {
      LoadController(path->get<std::string>());
    } else {
      Log::Warning("Animator on " + object()->Path() + ": \"controllerPath\" must be a string");
    }
  }
}

bool Animator::SetController(const Json& controller, std::string_view source) {
  std::string error;
  AnimatorControllerPtr c = AnimatorController::Parse(controller, source, &error);
  return AdoptParsed(std::move(c), source, error);
}

// The common end of both loading ways. On refusal, whether from a failed parse or from a call
// inside the animator's own events, the former controller and its running states stay in place.
bool Animator::AdoptParsed(AnimatorControllerPtr c, std::string_view source, const std::string& error) {
  if (!c) {
    Log::Warning("Animator on " + object()->Path() + ": controller " + std::string(source) +
                 " refused: " + error);
    return false;
  }
  if (advancing_ > 0 || switchDepth_ > 0) {
    Log::Warning("Animator on " + object()->Path() + ": the controller cannot change during its own events");
    return false;
  }
  SetController(std::move(c));
  return true;
}

void Animator::SetController(AnimatorControllerPtr controller) {
  // A running step and the callbacks under SwitchTo hold references into the controller's layers
  // and states, so replacing it here would leave them dangling.
  if (advancing_ > 0 || switchDepth_ > 0) {
    Log::Warning("Animator on " + object()->Path() + ": the controller cannot change during its own events");
    return;
  }
  controller_ = std::move(controller);
  // The order matters from here on. Warnings are forgotten first so the new controller's problems
  // get reported, and parameters and behaviours must exist before RestartLayers calls the enter
  // callbacks, which may use them. While the animator is inactive those callbacks are left to
  // OnEnable. Behaviours added through AddBehaviour carry over to the new controller.
  warned_.clear();
  ResetParameters();
  InstantiateBehaviours();
  RestartLayers(isActiveAndEnabled());
}

bool Animator::LoadController(std::string_view path) {
  if (!Loader()) {
    Log::Warning("Animator on " + object()->Path() + ": no controller loader for " + std::string(path));
    return false;
  }
  const JsonPtr j = Loader()(path);
  if (!j) {
    Log::Warning("Animator on " + object()->Path() + ": controller not found: " + std::string(path));
    return false;
  }
  auto& parsed = ParsedControllers();
  // The document j is not null here, so an entry whose JSON has expired, and therefore locks to
  // null, cannot match.
  if (auto it = parsed.find(path); it != parsed.end() && it->second.json.lock() == j)
    return AdoptParsed(it->second.controller, path, {});
  std::string error;
  AnimatorControllerPtr c = AnimatorController::Parse(*j, path, &error);
  // Only a successful parse is stored; a broken document is parsed again on the next call and its
  // error reported again.
  if (c) parsed[std::string(path)] = {j, c};
  return AdoptParsed(std::move(c), path, error);
}

int Animator::layerCount() const {
  return controller_ ? static_cast<int>(controller_->layers.size()) : 0;
}

void Animator::ResetParameters() {
  // The new version voids the failed checks remembered in each LayerRun, so untimed transitions
  // are tested again against the default values.
  ++paramsVersion_;
  params_.clear();
  if (!controller_) return;
  // Values stand at the same index as their definitions; Param and the conditions of transitions
  // both rely on that.
  for (const auto& d : controller_->parameters)
    params_.push_back({d.defaultBool, d.defaultInt, d.defaultFloat});
}

// Builds this animator's own behaviour objects, indexed by layer and then state as in the
// controller. The controller can be shared between animators, while the data a behaviour keeps is
// per animator. RestartLayers does not rebuild them, so that data outlives disabling and enabling.
void Animator::InstantiateBehaviours() {
  dataBehaviours_.clear();
  if (!controller_) return;
  dataBehaviours_.resize(controller_->layers.size());
  for (std::size_t l = 0; l < controller_->layers.size(); ++l) {
    const AnimLayer& layer = controller_->layers[l];
    dataBehaviours_[l].resize(layer.states.size());
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      for (const auto& def : layer.states[s].behaviours) {
        auto b = StateBehaviourRegistry::Create(def.type);
        if (!b) {
          WarnOnce("behaviour:" + def.type, "Animator on " + object()->Path() +
                                                ": unknown state behaviour '" + def.type + "' on state '" +
                                                layer.states[s].name + "'");
          continue;
        }
        b->LoadFields(*def.fields);
        dataBehaviours_[l][s].push_back(std::move(b));
      }
    }
  }
}

void Animator::RestartLayers(bool callBehaviours) {
  layers_.Reset(controller_ ? controller_->layers.size() : 0);
  if (!controller_) return;
  // Every layer gets its default state before the first callback runs, because a behaviour of
  // layer 0 may already call Play on layer 1. Marking the state fresh leaves its events at time 0
  // to the next AdvanceLayer.
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const AnimLayer& layer = controller_->layers[l];
    layers_[l].state = layer.defaultState;
    layers_[l].steady = layer.steady[static_cast<std::size_t>(layer.defaultState)];
    layers_[l].time = 0;
    layers_[l].fresh = true;
    layers_[l].serial = ++nextSerial_;
  }
  if (!callBehaviours) return;
  // Counts as a switch in progress, so a behaviour entered here cannot replace the controller
  // under the loop.
  ++switchDepth_;
  for (std::size_t l = 0; l < layers_.size() && Alive(); ++l) {
    CallBehaviours(static_cast<int>(l), layers_[l].state, true, 0);
  }
  --switchDepth_;
}

// ---- parameters ---------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  // One warning per key until the next controller is set. After 64 different keys the animator
  // stays silent, which bounds both the log and the set.
  if (warned_.size() >= kMaxWarnings || !warned_.insert(key).second) return;
  Log::Warning(text);
}

// Turns a name into an index into params_, or returns -1 after a warning. The type must match
// exactly: Bool and Trigger share the same storage, yet SetBool on a trigger is refused.
int Animator::Param(std::string_view name, AnimParamType type, const char* op) const {
  if (!controller_) {
    WarnOnce("nocontroller",
             "Animator on " + object()->Path() + ": no controller (" + op + " '" + std::string(name) + "')");
    return -1;
  }
  int idx = controller_->FindParameter(name);
  if (idx < 0) {
    WarnOnce("param:" + std::string(name),
             "Animator on " + object()->Path() + ": parameter '" + std::string(name) + "' does not exist");
    return -1;
  }
  if (controller_->parameters[static_cast<std::size_t>(idx)].type != type) {
    WarnOnce("type:" + std::string(name), "Animator on " + object()->Path() + ": " + op + " on parameter '" +
                                              std::string(name) + "' of another type");
    return -1;
  }
  return idx;
}

// Every setter marks the parameters touched (an event's call stops its step for a transition check),
// but only a changed value can make a failed transition hold, so only that bumps the version.
void Animator::ParamSet(bool changed) {
  paramsDirty_ = true;
  if (changed) ++paramsVersion_;
}

void Animator::SetTrigger(std::string_view name) {
  int i = Param(name, AnimParamType::Trigger, "SetTrigger");
  bool changed = false;
  // std::exchange returns the former value, so setting a trigger that is already set counts as no
  // change.
  if (i >= 0) changed = !std::exchange(params_[static_cast<std::size_t>(i)].b, true);
  ParamSet(changed);
}
void Animator::ResetTrigger(std::string_view name) {
  int i = Param(name, AnimParamType::Trigger, "ResetTrigger");
  bool changed = false;
  if (i >= 0) changed = std::exchange(params_[static_cast<std::size_t>(i)].b, false);
  ParamSet(changed);
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Param(name, AnimParamType::Trigger, "IsTriggerSet");
  return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
void Animator::SetBool(std::string_view name, bool value) {
  int i = Param(name, AnimParamType::Bool, "SetBool");
  bool changed = false;
  if (i >= 0) changed = std::exchange(params_[static_cast<std::size_t>(i)].b, value) != value;
  ParamSet(changed);
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, AnimParamType::Bool, "GetBool");
  return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int value) {
  int i = Param(name, AnimParamType::Int, "SetInteger");
  bool changed = false;
  if (i >= 0) changed = std::exchange(params_[static_cast<std::size_t>(i)].i, value) != value;
  ParamSet(changed);
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, AnimParamType::Int, "GetInteger");
  return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  // Returns before ParamSet, so a refused value neither marks the parameters touched nor stops a
  // running step. An infinite value is refused too.
  if (!std::isfinite(value)) {
    WarnOnce("nan:" + std::string(name), "Animator on " + object()->Path() + ": SetFloat '" +
                                             std::string(name) + "' with a value that is not a number");
    return;
  }
  int i = Param(name, AnimParamType::Float, "SetFloat");
  bool changed = false;
  // -0 and 0 compare alike in every condition, so they count as the same value.
  if (i >= 0) changed = std::exchange(params_[static_cast<std::size_t>(i)].f, value) != value;
  ParamSet(changed);
}
float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, AnimParamType::Float, "GetFloat");
  return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---- playback -----------------------------------------------------------------------------

void Animator::SetSpeed(float speed) {
  // A refused value keeps the former speed. Speed 0 is valid: clocks stand still, but Advance
  // still runs with 0 seconds, so transitions can be taken.
  if (!std::isfinite(speed) || speed < 0) {
    Log::Warning("Animator on " + object()->Path() + ": speed must be 0 or more");
    return;
  }
  speed_ = speed;
}

bool Animator::Alive() const {
  return isActiveAndEnabled();
}

AnimatorStateInfo Animator::StateInfo(int layer, int state, double time) const {
  AnimatorStateInfo info;
  const AnimLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
  const AnimState& st = l.states[static_cast<std::size_t>(state)];
  info.name = st.name;
  info.tag = st.tag;
  info.layerName = l.name;
  info.layer = layer;
  info.length = st.length;
  // Not wrapped for loops: 3 s into a 2 s state gives 1.5, that is, halfway through the second
  // cycle. A state without length reads as finished.
  info.normalizedTime = st.length > 0 ? static_cast<float>(time / st.length) : 1.0f;
  info.speed = st.speed;
  info.loop = st.loop;
  info.nameHash = st.nameHash;
  info.tagHash = st.tagHash;
  info.fullPathHash = st.fullPathHash;
  return info;
}

AnimatorStateInfo Animator::GetCurrentState(int layer) const {
  if (!CurrentState(layer)) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  return StateInfo(layer, run.state, run.time);
}

// Switches at once, without conditions, and also when the state is already running, which restarts
// it. A negative layer searches the layers in order and takes the first that has the state. Events
// at the start time wait for the next advance; earlier ones are skipped.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) {
    WarnOnce("nocontroller",
             "Animator on " + object()->Path() + ": no controller (Play '" + std::string(state) + "')");
    return;
  }
  if (!Alive()) return;
  int found = -1;
  int stateIdx = -1;
  for (int l = 0; l < layerCount(); ++l) {
    if (layer >= 0 && l != layer) continue;
    stateIdx = controller_->layers[static_cast<std::size_t>(l)].FindState(state);
    if (stateIdx >= 0) {
      found = l;
      break;
    }
  }
  if (found < 0) {
    WarnOnce("play:" + std::string(state),
             "Animator on " + object()->Path() + ": Play of unknown state '" + std::string(state) + "'");
    return;
  }
  const AnimState& st =
      controller_->layers[static_cast<std::size_t>(found)].states[static_cast<std::size_t>(stateIdx)];
  // The time is a fraction of the state's length: 0.25 of a 2 s state starts at 0.5 s. Negative or
  // non-finite values start at 0, and values above 1 are kept.
  double t = std::isfinite(normalizedTime) && normalizedTime > 0 ? double(normalizedTime) * st.length : 0.0;
  SwitchTo(found, stateIdx, t);
}

void Animator::SwitchTo(int layer, int state, double time) {
  if (switchDepth_ >= kMaxSwitchDepth) {
    WarnOnce("depth", "Animator on " + object()->Path() + ": state switches nest too deep; one was dropped");
    return;
  }
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  // Copied before any callback, since a nested Play overwrites this LayerRun.
  const int old = run.state;
  const double oldTime = run.time;
  run.state = state;
  run.steady = controller_->layers[static_cast<std::size_t>(layer)].steady[static_cast<std::size_t>(state)];
  run.time = time;
  run.fresh = true;
  // A fresh serial even when the state stays the same; comparing states would miss a restart.
  run.serial = ++nextSerial_;
  ++switchDepth_;
  // The new state is fully in place before any callback runs, and it is entered before the old one
  // is left. If the enter callback calls Play, that nested switch completes first and the exit of
  // the old state follows after it.
  CallBehaviours(layer, state, true, time);
  if (Alive()) CallBehaviours(layer, old, false, oldTime);
  --switchDepth_;
}

void Animator::CallBehaviours(int layer, int state, bool enter, double time) {
  if (!controller_) return;
  const AnimState& st =
      controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  auto called = [&](const CodeBehaviour& cb) {
    // Code behaviours match by bare state name, and a negative layer matches all layers.
    return (cb.layer < 0 || cb.layer == layer) && cb.state == st.name;
  };
  // Most states have no behaviour: nothing would see the callback state, so none is built. Data
  // behaviours are made only from the state's definitions, so the shared controller tells.
  if (st.behaviours.empty() && std::none_of(codeBehaviours_.begin(), codeBehaviours_.end(), called)) return;
  // Callbacks can nest through Play, so the outer callback's state is put aside and restored at
  // the end.
  AnimatorStateInfo saved = std::move(callbackState_);
  callbackState_ = StateInfo(layer, state, time);
  // A copy, because a nested call replaces callbackState_ while this loop still passes the name
  // on.
  const std::string name = callbackState_.name;
  // The list is copied too: a callback may call AddBehaviour, which can move the vector's storage.
  // Behaviours from the controller come first, then the code ones in the order they were added.
  std::vector<std::shared_ptr<StateBehaviour>> list =
      dataBehaviours_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
  for (const auto& cb : codeBehaviours_)
    if (called(cb)) list.push_back(cb.behaviour);
  for (const auto& b : list) {
    if (!Alive()) break;
    if (enter) {
      b->OnStateEnter(*this, name);
    } else {
      b->OnStateExit(*this, name);
    }
  }
  callbackState_ = std::move(saved);
}

// The behaviour gets its first call at the next switch; a state already running is not entered
// again for it.
void Animator::AddBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour, int layer) {
  if (!behaviour) return;
  codeBehaviours_.push_back({layer, std::string(state), std::move(behaviour)});
}

void Animator::ForEachBehaviour(const std::function<void(const std::shared_ptr<StateBehaviour>&)>& fn) const {
  // One object can be attached to several states, and it is visited once. The function must not
  // call AddBehaviour, since that may invalidate the loop over codeBehaviours_.
  std::unordered_set<const StateBehaviour*> seen;
  for (const auto& layer : dataBehaviours_)
    for (const auto& state : layer)
      for (const auto& b : state)
        if (seen.insert(b.get()).second) fn(b);
  for (const auto& cb : codeBehaviours_)
    if (seen.insert(cb.behaviour.get()).second) fn(cb.behaviour);
}

// ---- time ---------------------------------------------------------------------------------

void Animator::OnEnable() {
  // Parameters are not reset here, so values set while the animator was disabled already count for
  // the first transition check.
  if (controller_) RestartLayers(true);
}

void Animator::OnDisable() {
  ResetParameters();
}

void Animator::Update() {
  Advance(double(Time::deltaTime()) * speed_);
}

void Animator::FastForward(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("Animator on " + object()->Path() + ": FastForward needs 0 or more seconds");
    return;
  }
  // The playback speed applies here as well: 1.5 seconds at speed 2 move the clocks by 3 seconds.
  Advance(double(seconds) * speed_);
}

bool Animator::FireEvent(std::string_view method, const Value& arg) {
  return object()->SendMessage(method, arg);
}

void Animator::Advance(double seconds) {
  if (!controller_ || !Alive()) return;
  // Play is allowed from an event, but a second advance inside the first would move clocks that
  // the outer step is about to overwrite.
  if (advancing_ > 0) {
    WarnOnce("reentrant", "Animator on " + object()->Path() + ": advanced from its own events; ignored");
    return;
  }
  ++advancing_;
  // Layers share the parameters and run in order, so a trigger consumed by layer 0 is no longer
  // set when layer 1 is checked.
  for (int l = 0; l < layerCount() && Alive(); ++l) AdvanceLayer(l, seconds);
  --advancing_;
}

bool Animator::ExitTimeReached(const AnimState& st, double time, float exitTime) const {
  if (st.length <= 0) return true;
  double nt = (time + kEps) / st.length;
  // In a loop an exit time below 1 is a point in each cycle: with length 2 and exit 0.75, time 3.5
  // is 1.75 cycles and its fraction reaches the exit. From 1 upwards it counts whole play time, so
  // 2.5 is reached at 5 s.
  if (st.loop && exitTime < 1) return nt - std::floor(nt) >= exitTime || exitTime <= 0;
  return nt >= exitTime;
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
  // All conditions must hold, so a transition without conditions depends on its exit time alone.
  for (const auto& c : t.conditions) {
    const ParamValue& p = params_[static_cast<std::size_t>(c.parameter)];
    const float v = c.type == AnimParamType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimConditionMode::If:
        ok = p.b;
        break;
      case AnimConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimConditionMode::NotEquals:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TryTransition(int layer) {
  const AnimLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimState& st = l.states[static_cast<std::size_t>(run.state)];
  const auto state = static_cast<std::size_t>(run.state);
  // Any-state transitions first, then the state's own, each in order.
  const bool timedOnly = run.failedSerial == run.serial && run.failedVersion == paramsVersion_;
  const std::vector<int>* lists[2] = {
      timedOnly ? &l.anyTimedTransitions : &l.anyTransitions,
      timedOnly ? &l.stateTimedTransitions[state] : &l.stateTransitions[state]};
  for (const std::vector<int>* list : lists) {
    for (int index : *list) {
      const AnimTransition& t = l.transitions[static_cast<std::size_t>(index)];
      // Without this, an any-state transition whose condition stays true would restart its own
      // target at each check.
      if (t.from == -1 && t.to == run.state && !t.canTransitionToSelf) continue;
      if (t.exitTime && !ExitTimeReached(st, run.time, *t.exitTime)) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up before the switch, so one set again by an enter callback survives for
      // the next transition.
      for (const auto& c : t.conditions)
        if (c.type == AnimParamType::Trigger) params_[static_cast<std::size_t>(c.parameter)].b = false;
      ++paramsVersion_;
      SwitchTo(layer, t.to, 0);
      return true;
    }
  }
  // Remembers that nothing held for this serial and parameter version. Until one of them changes
  // only the passing of time can make a difference, so the next check looks at the timed
  // transitions alone.
  run.failedSerial = run.serial;
  run.failedVersion = paramsVersion_;
  return false;
}

// Finds the earliest moment ahead at which a timed transition whose conditions already hold
// becomes due, so AdvanceLayer can cut its step there. Exit points already passed are left out.
// The exit time is read unchecked, so the timed lists must contain only transitions that have one.
std::optional<double> Animator::NextExitPoint(int layer) const {
  const AnimLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimState& st = l.states[static_cast<std::size_t>(run.state)];
  if (st.length <= 0) return std::nullopt;
  std::optional<double> best;
  for (const std::vector<int>* list :
       {&l.anyTimedTransitions, &l.stateTimedTransitions[static_cast<std::size_t>(run.state)]}) {
    for (int index : *list) {
      const AnimTransition& t = l.transitions[static_cast<std::size_t>(index)];
      if (t.from == -1 && t.to == run.state && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      double point;
      if (st.loop && *t.exitTime < 1) {
        double cycle = std::floor(run.time / st.length);
        point = (cycle + *t.exitTime) * st.length;
        // This cycle's point is behind, so the next cycle's is used: length 2, exit 0.75 and time
        // 3.6 give 3.5, then 5.5.
        if (point <= run.time + kEps) point += st.length;
      } else {
        point = double(*t.exitTime) * st.length;
      }
      if (point <= run.time + kEps) continue;
      if (!best || point < *best) best = point;
    }
  }
  return best;
}

// Uses up the given seconds in pieces: first the events at a fresh state's start, then a
// transition check, then time up to the next exit point or stopping event. What remains after a
// switch goes to the new state.
void Animator::AdvanceLayer(int layer, double seconds) {
  double remaining = seconds;
  int switches = 0;
  while (Alive()) {
    LayerRun* run = &layers_[static_cast<std::size_t>(layer)];
    if (run->fresh) {
      run->fresh = false;
      const std::uint64_t serial = run->serial;
      FireOccurrences(layer, run->time, run->time, true);
      if (!Alive()) return;
      // Looked up again because an event may have disabled and enabled the animator, and
      // RestartLayers resets the layers.
      run = &layers_[static_cast<std::size_t>(layer)];
      // An event called Play or restarted the layers, so the loop starts over with the state now
      // current.
      if (run->serial != serial) {
        if (++switches > kMaxSwitchesPerStep) break;
        continue;
      }
    }
    if (Steady(*run)) {
      // What the full step below does when nothing can fire, to the same rounding.
      stopTime_.reset();
      // Adding a small step to a large clock rounds; the loop adds what was lost until no more
      // than 1e-12 s is left or the clock no longer moves.
      while (remaining > 1e-12) {
        const double from = run->time;
        const double to = from + remaining;
        run->time = to;
        if (!(to > from)) return;
        remaining -= to - from;
      }
      return;
    }
    if (TryTransition(layer)) {
      if (++switches > kMaxSwitchesPerStep) break;
      continue;
    }
    // Comes after the transition check, so even an advance of 0 seconds fires fresh events and
    // takes transitions.
    if (remaining <= 1e-12) return;
    const double from = run->time;
    double to = from + remaining;
    // With 0.1 s left and an exit point 0.04 s ahead, this state plays 0.04 s and the next one
    // gets the other 0.06 s.
    if (auto next = NextExitPoint(layer); next && *next < to) to = *next;
    const std::uint64_t serial = run->serial;
    stopTime_.reset();
    FireOccurrences(layer, from, to, false);
    if (!Alive()) return;
    run = &layers_[static_cast<std::size_t>(layer)];
    if (run->serial != serial) {
      // Play from an event: the new state takes what is left of the step.
      remaining -= std::max(0.0, (stopTime_ ? *stopTime_ : to) - from);
      if (++switches > kMaxSwitchesPerStep) break;
      continue;
    }
    // When a parameter changed, the clock halts at that event and the loop checks transitions
    // before later events fire. The range excludes its start, so the event is not fired twice.
    const double reached = stopTime_ ? *stopTime_ : to;
    run->time = reached;
    if (!(reached > from) && !stopTime_) return;  // the step is below the resolution of the clock
    remaining -= reached - from;
  }
  if (Alive()) {
    WarnOnce("loop", "Animator on " + object()->Path() + ": more than " +
                         std::to_string(kMaxSwitchesPerStep) +
                         " state switches in one step; the rest waits for the next frame");
  }
}

// Fires the occurrences of the current state whose times (less the slack) lie in (from, to], or
// [from, to] with includeStart. Stops after a group of equal times when an event changed a
// parameter (the transition check comes first) and records where in stopTime_.
bool Animator::FireOccurrences(int layer, double from, double to, bool includeStart) {
  const AnimLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
  const std::uint64_t serial = layers_[static_cast<std::size_t>(layer)].serial;
  const AnimState& st = l.states[static_cast<std::size_t>(layers_[static_cast<std::size_t>(layer)].state)];
  const std::vector<AnimOccurrence>& cycle = st.cycle;
  if (cycle.empty()) return true;
  // Occurrence times are compared less the slack, so an event at 0 becomes -0.00001; a bound of
  // -0.00002 lets it fire on entry at time 0.
  const double lo = includeStart ? from - 2 * kEps : from;
  const bool looping = st.loop && st.length > 0;
  double kFirst = 0;
  double kLast = 0;
  if (looping) {
    // One cycle is added on each side against rounding at the borders; the exact range test below
    // sorts out the surplus.
    kFirst = std::max(0.0, std::floor(lo / st.length) - 1);
    kLast = std::floor((to + kEps) / st.length) + 1;
    // Keeps the latest cycles and skips older ones: 60 s over a 0.01 s loop from the start ends at
    // cycle 6001, so firing begins at cycle 5001.
    if (kLast - kFirst > kMaxCyclesPerStep) kFirst = kLast - kMaxCyclesPerStep;
  }
  // Forgets changes made before this range; otherwise its first occurrence would end it at once,
  // whatever that occurrence did.
  paramsDirty_ = false;
  for (double k = kFirst; k <= kLast; k += 1) {
    const double base = looping ? k * st.length : 0.0;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      const double shifted = base + cycle[i].time - kEps;
      // The cycle is sorted and the loops come in order: nothing after this one is due.
      if (shifted > to) return true;
      if (!(shifted > lo && shifted <= to)) continue;
      if (cycle[i].event >= 0) {
        Dispatch(st.events[static_cast<std::size_t>(cycle[i].event)]);
      } else {
        ApplyVisibility(st.visibility[static_cast<std::size_t>(cycle[i].visibility)]);
      }
      // Both kinds of occurrence can run foreign code that disables the animator or switches the
      // state, so both are checked before the next one.
      if (!Alive()) return false;
      if (layers_[static_cast<std::size_t>(layer)].serial != serial) {
        // The slack can place the time just before the range, as with the event at 0 on entry, so
        // it is clamped.
        stopTime_ = std::clamp(shifted, from, to);
        return false;
      }
      if (paramsDirty_) {
        // Finish the occurrences at this same time first.
        bool more = i + 1 < cycle.size() && cycle[i + 1].time == cycle[i].time;
        if (!more) {
          stopTime_ = std::clamp(shifted, from, to);
          paramsDirty_ = false;
          return false;
        }
      }
    }
  }
  return true;
}

void Animator::Dispatch(const AnimEvent& e) {
  if (!object()->SendMessage(e.method, e.arg)) {
    WarnOnce("event:" + e.method,
             "Animator on " + object()->Path() + ": clip event '" + e.method + "' has no receiver");
  }
}

void Animator::ApplyVisibility(const AnimVisibility& v) {
  Object* target = object()->FindRelative(v.path);
  if (!target) {
    WarnOnce("path:" + v.path,
             "Animator on " + object()->Path() + ": no object '" + v.path + "' to show or hide");
    return;
  }
  target->SetActive(v.active);
}

}  // namespace qv
