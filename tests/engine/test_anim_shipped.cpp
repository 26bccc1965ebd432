// Every shipped animation controller, driven through seeded random parameter changes, plays, speed
// changes and frame steps, plays as the plain computation does: the same states at the same
// normalized times, the same clip events and behaviour calls in the same order and frames, the same
// children shown. The plain computation below checks every transition in data order at every step
// and keeps no cache, so the animator's shortcuts (quiet states, skipped checks) must change nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/assets/bundle.h"
#include "engine/component_registry.h"
#include "engine/world.h"
#include "support/packed_bundles.h"

using namespace qv;

namespace {

// Points at the running test's log between SetUp and TearDown; while it is null, Note drops its
// line.
std::vector<std::string>* g_log = nullptr;

void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// A clip event's text: "<method>#<parameter>#<value>", the last two empty when the event only
// reports itself. Game code answering an event often sets a parameter (a trigger for the next
// attack), which ends the step's run of events early; both players apply the same change.
struct EventAction {
  std::string method, parameter;
  float value = 0;
};
// Splits at the first two '#' signs. "Hit#Attack#1.000000" gives method "Hit", parameter "Attack"
// and value 1; "Hit##0" gives an empty parameter, which callers take as no change to make. Both
// signs and a number after the second must be there, since std::stof throws on text without a
// number.
EventAction ParseAction(const std::string& text) {
  EventAction a;
  const auto p1 = text.find('#');
  const auto p2 = text.find('#', p1 + 1);
  a.method = text.substr(0, p1);
  a.parameter = text.substr(p1 + 1, p2 - p1 - 1);
  a.value = std::stof(text.substr(p2 + 1));
  return a;
}

// Sets a parameter through the calls game code uses, by the parameter's declared type.
template <class Target>
void SetParameter(Target& t, const AnimatorController& c, const std::string& name, float value) {
  // The index is used unchecked, so the name must be one that the controller declares.
  const int i = c.FindParameter(name);
  switch (c.parameters[static_cast<std::size_t>(i)].type) {
    case AnimParamType::Trigger:
      // Zero, minus zero and negative values all reset the trigger, so one random value can drive
      // either call.
      if (value > 0) {
        t.SetTrigger(name);
      } else {
        t.ResetTrigger(name);
      }
      break;
    case AnimParamType::Bool:
      t.SetBool(name, value > 0);
      break;
    case AnimParamType::Int:
      // The cast cuts the fraction off: 0.2 sets 0, while 2 and -1 pass unchanged.
      t.SetInteger(name, static_cast<int>(value));
      break;
    case AnimParamType::Float:
      t.SetFloat(name, value);
      break;
  }
}

// Sits on the same object as the Animator and answers its clip events as game code would, by
// changing a parameter in the middle of the step.
class ClipListener : public Component {
  QV_COMPONENT(ClipListener)
 public:
  // Rewired writes this same name, "Heard", into every clip event, which is how the events find
  // their way here.
  static void Methods(MethodTable<ClipListener>& m) { m.Add<&ClipListener::Heard>("Heard"); }
  void Heard(const std::string& text) {
    // Noted before the parameter changes, as PlainAnimator::Fire does, so both logs keep one
    // order.
    Note("event " + text);
    const EventAction a = ParseAction(text);
    auto* animator = object()->GetComponent<Animator>();
    if (!a.parameter.empty()) SetParameter(*animator, *animator->controller(), a.parameter, a.value);
  }
};

// Reports state calls to the shared log. Instances made from the controller's data keep the label
// "data"; the test relabels those it adds itself to "code", so the log tells the two sources
// apart.
class Witness : public StateBehaviour {
 public:
  std::string label = "data";
  void OnStateEnter(Animator& a, std::string_view state) override { Log(a, "enter", state); }
  void OnStateExit(Animator& a, std::string_view state) override { Log(a, "exit", state); }
  void Log(Animator& a, const char* what, std::string_view state) {
    // The exit call concerns a state that has already been left, so its tag and time come from
    // callbackState and not from the layer's current state.
    const AnimatorStateInfo& s = a.callbackState();
    Note(label + " " + what + " " + std::string(state) + " " + s.tag + " " +
         std::to_string(s.normalizedTime));
  }
};

// The plain computation: the same rules as the animator, each computed from scratch.
class PlainAnimator {
 public:
  // Slack in seconds. Exit times and clip events count as reached this much early: an event at 0.5
  // s fires once the clock is at 0.49999 s, so rounding in summed frame steps cannot push it into
  // the next frame.
  static constexpr double kEps = 1e-5;

  // Starts each layer in its default state and logs the enter calls layer by layer, to match what
  // the animator reports when its object is activated. The controller is kept by reference and
  // must outlive this object.
  PlainAnimator(const AnimatorController& c, std::vector<std::vector<int>> witnesses)
      : c_(c), witnesses_(std::move(witnesses)) {
    for (const auto& d : c.parameters) params_.push_back({d.defaultBool, d.defaultInt, d.defaultFloat});
    for (const auto& l : c.layers) runs_.push_back({l.defaultState, 0, true, ++serial_});
    for (std::size_t l = 0; l < runs_.size(); ++l) Behaviours(static_cast<int>(l), runs_[l].state, true, 0);
  }

  std::vector<std::string> log;  // what the listener and the witnesses would note
  // Holds the last visibility set for a path. A child that no clip has touched yet has no entry
  // here.
  std::map<std::string, bool> shown;

  void SetTrigger(const std::string& n) {
    Set(n, AnimParamType::Trigger, [](Param& p) { p.b = true; });
  }
  void ResetTrigger(const std::string& n) {
    Set(n, AnimParamType::Trigger, [](Param& p) { p.b = false; });
  }
  void SetBool(const std::string& n, bool v) {
    Set(n, AnimParamType::Bool, [&](Param& p) { p.b = v; });
  }
  void SetInteger(const std::string& n, int v) {
    Set(n, AnimParamType::Int, [&](Param& p) { p.i = v; });
  }
  void SetFloat(const std::string& n, float v) {
    Set(n, AnimParamType::Float, [&](Param& p) { p.f = v; });
  }

  // Goes to the first layer that has a state of this name and leaves the others alone; an unknown
  // name does nothing. A normalized time of 1.5 in a 2-second state starts at 3 s, and zero or
  // less starts at 0.
  void Play(const std::string& state, float normalizedTime) {
    for (std::size_t l = 0; l < c_.layers.size(); ++l) {
      const int s = c_.layers[l].FindState(state);
      if (s < 0) continue;
      const AnimState& st = c_.layers[l].states[static_cast<std::size_t>(s)];
      SwitchTo(static_cast<int>(l), s, normalizedTime > 0 ? double(normalizedTime) * st.length : 0.0);
      return;
    }
  }

  // Each layer takes the whole step before the next one begins, so a trigger used up by the first
  // layer is gone when the second looks at it.
  void Advance(double seconds) {
    for (std::size_t l = 0; l < runs_.size(); ++l) AdvanceLayer(static_cast<int>(l), seconds);
  }

  const AnimState& State(int layer) const {
    return c_.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(runs_[layer].state)];
  }
  // Not wrapped to one cycle: 3 s into a 2-second loop is 1.5. A state without length reports 1.
  // The division is done in double and then narrowed, because the test compares the result
  // exactly.
  float NormalizedTime(int layer) const {
    const AnimState& st = State(layer);
    return st.length > 0 ? static_cast<float>(runs_[static_cast<std::size_t>(layer)].time / st.length) : 1.0f;
  }

 private:
  // One slot for each kind of value; triggers and bools share b, and the declared type says which
  // slot counts.
  struct Param {
    bool b = false;
    int i = 0;
    float f = 0;
  };
  // Where a layer stands. The time is in seconds since the start of the first cycle and keeps
  // growing over loops. While fresh is set, the events at the entry time itself are still due. The
  // serial is new for every switch, so re-entering the same state can be told from staying in it.
  struct Run {
    int state;
    double time;
    bool fresh;
    std::uint64_t serial;
  };

  // Changes the value only when the name exists with the matching type.
  template <class F>
  void Set(const std::string& n, AnimParamType type, F f) {
    const int i = c_.FindParameter(n);
    if (i >= 0 && c_.parameters[static_cast<std::size_t>(i)].type == type)
      f(params_[static_cast<std::size_t>(i)]);
    // Set even when the value stays the same or nothing matched: it is the call, not a difference
    // in value, that ends a run of events in Fire.
    dirty_ = true;
  }

  // Reports the enter of the new state before the exit of the old one. The old state and time are
  // copied first, because the assignment to run overwrites them.
  void SwitchTo(int layer, int state, double time) {
    Run& run = runs_[static_cast<std::size_t>(layer)];
    const int old = run.state;
    const double oldTime = run.time;
    run = {state, time, true, ++serial_};
    Behaviours(layer, state, true, time);
    Behaviours(layer, old, false, oldTime);
  }

  // Logs one "data" line for each behaviour in the state's data, then one "code" line for each
  // matching witness, which fixes the order expected when a state has both.
  void Behaviours(int layer, int state, bool enter, double time) {
    const AnimState& st = c_.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // Computed from the time passed in, since on an exit the run already belongs to the new state.
    const float nt = st.length > 0 ? static_cast<float>(time / st.length) : 1.0f;
    const std::string tail =
        std::string(enter ? " enter " : " exit ") + st.name + " " + st.tag + " " + std::to_string(nt);
    for (std::size_t i = 0; i < st.behaviours.size(); ++i) log.push_back("data" + tail);
    for (int w : witnesses_[static_cast<std::size_t>(layer)])
      if (w == state) log.push_back("code" + tail);
  }

  // All conditions must hold, so a transition without conditions holds at once.
  bool Holds(const AnimTransition& t) const {
    for (const auto& cond : t.conditions) {
      const Param& p = params_[static_cast<std::size_t>(cond.parameter)];
      // Ints are compared as floats against the threshold. If and IfNot ignore this value and read
      // the bool slot.
      const float v = c_.parameters[static_cast<std::size_t>(cond.parameter)].type == AnimParamType::Int
                          ? static_cast<float>(p.i)
                          : p.f;
      bool ok = false;
      switch (cond.mode) {
        case AnimConditionMode::If:
          ok = p.b;
          break;
        case AnimConditionMode::IfNot:
          ok = !p.b;
          break;
        case AnimConditionMode::Greater:
          ok = v > cond.threshold;
          break;
        case AnimConditionMode::Less:
          ok = v < cond.threshold;
          break;
        case AnimConditionMode::Equals:
          ok = v == cond.threshold;
          break;
        case AnimConditionMode::NotEquals:
          ok = v != cond.threshold;
          break;
      }
      if (!ok) return false;
    }
    return true;
  }

  // Tells whether the time has come to an exit time given in cycles. A state without length has
  // reached every exit time.
  bool ExitReached(const AnimState& st, double time, float exitTime) const {
    if (st.length <= 0) return true;
    const double nt = (time + kEps) / st.length;
    // In a loop, an exit time below 1 comes round in every cycle. With length 2 and exit time
    // 0.75, time 3.6 is 0.8 into the second cycle and passes, while 4.2 is 0.1 into the third and
    // does not. From 1 upwards the cycles are counted from the start, so 2.5 waits two and a half
    // of them.
    if (st.loop && exitTime < 1) return nt - std::floor(nt) >= exitTime || exitTime <= 0;
    return nt >= exitTime;
  }

  // The transitions that may leave the layer's state, any-state ones first, each in data order.
  std::vector<const AnimTransition*> Leaving(int layer) const {
    const AnimLayer& l = c_.layers[static_cast<std::size_t>(layer)];
    const int state = runs_[static_cast<std::size_t>(layer)].state;
    std::vector<const AnimTransition*> out;
    // A transition from any state (from is -1) back to the current state is left out unless it
    // allows that; otherwise a condition that stays true would restart the state again and again.
    for (const auto& t : l.transitions)
      if (t.from == -1 && (t.to != state || t.canTransitionToSelf)) out.push_back(&t);
    for (const auto& t : l.transitions)
      if (t.from == state) out.push_back(&t);
    return out;
  }

  // Takes the first transition whose exit time is reached and whose conditions hold, and makes one
  // switch at most; AdvanceLayer calls again from the new state.
  bool TryTransition(int layer) {
    const Run& run = runs_[static_cast<std::size_t>(layer)];
    for (const AnimTransition* t : Leaving(layer)) {
      if (t->exitTime && !ExitReached(State(layer), run.time, *t->exitTime)) continue;
      if (!Holds(*t)) continue;
      // Only the transition taken uses up its triggers; one that was passed over leaves them set
      // for a later try. The slot is cleared directly, so dirty_ is not touched.
      for (const auto& cond : t->conditions)
        if (c_.parameters[static_cast<std::size_t>(cond.parameter)].type == AnimParamType::Trigger)
          params_[static_cast<std::size_t>(cond.parameter)].b = false;
      SwitchTo(layer, t->to, 0);
      return true;
    }
    return false;
  }

  // Finds the earliest exit time still ahead among transitions whose conditions hold now.
  // AdvanceLayer ends its piece there, so the switch happens at the exit point and the rest of the
  // step is played in the new state.
  std::optional<double> NextExitPoint(int layer) const {
    const Run& run = runs_[static_cast<std::size_t>(layer)];
    const AnimState& st = State(layer);
    if (st.length <= 0) return std::nullopt;
    std::optional<double> best;
    for (const AnimTransition* t : Leaving(layer)) {
      if (!t->exitTime || !Holds(*t)) continue;
      double point;
      if (st.loop && *t->exitTime < 1) {
        // Takes the exit point of the current cycle, or of the next one if that has passed. With
        // length 2 and exit time 0.75, time 3.2 gives 3.5, while time 3.6 gives 5.5.
        point = (std::floor(run.time / st.length) + *t->exitTime) * st.length;
        if (point <= run.time + kEps) point += st.length;
      } else {
        point = double(*t->exitTime) * st.length;
      }
      // Points already within the slack were judged by TryTransition and would only make an empty
      // piece.
      if (point > run.time + kEps && (!best || point < *best)) best = point;
    }
    return best;
  }

  // Plays the step in pieces: events due at entry, then transitions, then time up to the next exit
  // point or the first event that set a parameter, and round again with what remains. The
  // seventeenth switch ends the loop and drops the rest of the step, so states that lead straight
  // into each other cannot hold it forever.
  void AdvanceLayer(int layer, double seconds) {
    double remaining = seconds;
    for (int switches = 0; switches <= 16;) {
      Run* run = &runs_[static_cast<std::size_t>(layer)];
      if (run->fresh) {
        run->fresh = false;
        const std::uint64_t serial = run->serial;
        Fire(layer, run->time, run->time, true);
        if (runs_[static_cast<std::size_t>(layer)].serial != serial) {
          ++switches;
          continue;
        }
      }
      if (TryTransition(layer)) {
        ++switches;
        continue;
      }
      // A step of 0 or 1e-13 ends here: entry events and transitions still happen, but the clock
      // does not move.
      if (remaining <= 1e-12) return;
      const double from = run->time;
      double to = from + remaining;
      if (auto next = NextExitPoint(layer); next && *next < to) to = *next;
      const std::uint64_t serial = run->serial;
      // The firing of the entry events may have left a stop time behind, which must not cut this
      // piece short.
      stop_.reset();
      Fire(layer, from, to, false);
      run = &runs_[static_cast<std::size_t>(layer)];
      if (run->serial != serial) {
        remaining -= std::max(0.0, (stop_ ? *stop_ : to) - from);
        ++switches;
        continue;
      }
      const double reached = stop_ ? *stop_ : to;
      run->time = reached;
      // A remainder too small to change the double would never be used up, so the step ends here.
      if (!(reached > from) && !stop_) return;
      remaining -= reached - from;
    }
  }

  // Occurrences whose times, less the slack, lie in (from, to] ([from, to] with includeStart), loop
  // by loop; stops after a group of equal times at which an event set a parameter.
  void Fire(int layer, double from, double to, bool includeStart) {
    const std::uint64_t serial = runs_[static_cast<std::size_t>(layer)].serial;
    const AnimState& st = State(layer);
    if (st.cycle.empty()) return;
    // The slack moves an event at the entry time to just before it, so the window opens two slacks
    // early. Entering at 0, an event at 0 has the shifted time -0.00001 and lies above the lower
    // bound of -0.00002.
    const double lo = includeStart ? from - 2 * kEps : from;
    const bool looping = st.loop && st.length > 0;
    double kFirst = 0, kLast = 0;
    if (looping) {
      // One spare cycle on either side, because the slack can move an event over a cycle's edge;
      // the window test below drops what does not belong.
      kFirst = std::max(0.0, std::floor(lo / st.length) - 1);
      kLast = std::floor((to + kEps) / st.length) + 1;
      // Bounds the work of a huge step: a 0.1-second loop would pass thousands of cycles in 400 s,
      // and just the latest are visited.
      if (kLast - kFirst > 1000) kFirst = kLast - 1000;
    }
    // Parameters set between frames mark this too, and those must not stop the run.
    dirty_ = false;
    for (double k = kFirst; k <= kLast; k += 1) {
      const double base = looping ? k * st.length : 0.0;
      for (std::size_t i = 0; i < st.cycle.size(); ++i) {
        const double shifted = base + st.cycle[i].time - kEps;
        if (!(shifted > lo && shifted <= to)) continue;
        // A cycle entry is either a clip event or, with a negative event index, a change of a
        // child's visibility.
        if (st.cycle[i].event >= 0) {
          const AnimEvent& e = st.events[static_cast<std::size_t>(st.cycle[i].event)];
          const std::string text = std::get<std::string>(e.arg);
          log.push_back("event " + text);
          const EventAction a = ParseAction(text);
          if (!a.parameter.empty()) SetParameter(*this, c_, a.parameter, a.value);
        } else {
          const AnimVisibility& v = st.visibility[static_cast<std::size_t>(st.cycle[i].visibility)];
          shown[v.path] = v.active;
        }
        if (runs_[static_cast<std::size_t>(layer)].serial != serial) {
          stop_ = std::clamp(shifted, from, to);
          return;
        }
        // Entries with equal times are finished together: if the first of two events at 0.5 s sets
        // a trigger, the second still fires before the run stops at 0.49999 s. Equal times must be
        // neighbours in the cycle, as just the next entry is looked at.
        if (dirty_ && !(i + 1 < st.cycle.size() && st.cycle[i + 1].time == st.cycle[i].time)) {
          stop_ = std::clamp(shifted, from, to);
          dirty_ = false;
          return;
        }
      }
    }
  }

  const AnimatorController& c_;
  std::vector<std::vector<int>> witnesses_;  // [layer] states with a code behaviour
  // Indexed like the controller's parameters and shared by all layers.
  std::vector<Param> params_;
  std::vector<Run> runs_;
  std::uint64_t serial_ = 0;
  bool dirty_ = false;
  // The time at which Fire broke off, or empty when it covered its whole window.
  std::optional<double> stop_;
};

// Values that sit on and beside the shipped thresholds (0.1 for a walk), repeats of the current
// value the way per-frame code sets them, and both zeros.
constexpr float kValues[] = {0, -0.0f, 0.05f, 0.1f, 0.10000001f, 0.2f, 1, 2, 3, -1};
// Steps of a sixtieth appear four times so that ordinary frames are the most frequent; 400 runs
// through many loops in one step.
constexpr double kSteps[] = {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 30, 0, 1e-13, 0.25, 1.7, 400};

struct ShippedControllers : ::testing::Test {
  World world;
  std::vector<std::string> log;
  void SetUp() override {
    g_log = &log;
    RegisterAnimAudioComponents();
    // The behaviour types the shipped controllers name; here each only reports its calls.
    for (const char* type : {"SwitchWeaponAndDigger", "PlayerAnimatorController"})
      StateBehaviourRegistry::Register<Witness>(type);
  }
  // The log dies with the fixture, so the pointer must not outlast it.
  void TearDown() override { g_log = nullptr; }

  // Every controller of the packed shipped bundles, by asset name.
  static std::vector<std::pair<std::string, Json>> Controllers() {
    std::vector<std::pair<std::string, Json>> out;
    for (const char* name : {"character", "npc", "ui"}) {
      auto bundle = AssetBundle::Open(testsupport::PackedShipped(name));
      EXPECT_TRUE(bundle) << name;
      if (!bundle) continue;
      for (const std::string& asset : bundle->GetAllAssetNames()) {
        if (asset.find(".controller") == std::string::npos) continue;
        Asset a = bundle->LoadAsset(asset);
        if (a && a->json()) out.emplace_back(asset, *a->json());
      }
    }
    return out;
  }

  // Wraps a controller written without layers into two equal layers. The parameters stay at the
  // top, so both layers compete for the same triggers. One that already has layers is returned
  // unchanged.
  static Json TwoLayers(const Json& j) {
    if (j.contains("layers")) return j;
    Json layer = Json::object();
    for (const char* key : {"default", "states", "transitions"})
      if (j.contains(key)) layer[key] = j[key];
    Json out = Json::object();
    if (j.contains("parameters")) out["parameters"] = j["parameters"];
    layer["name"] = "Base Layer";
    out["layers"].push_back(layer);
    layer["name"] = "Upper";
    out["layers"].push_back(layer);
    return out;
  }

  // The controller with each clip event sent to the listener, carrying its method and, for about
  // one event in four, a parameter change to make.
  static Json Rewired(Json j, std::mt19937& rng) {
    std::vector<std::string> params;
    if (j.contains("parameters"))
      for (const auto& p : j["parameters"]) params.push_back(p["name"].get<std::string>());
    auto rewire = [&](Json& layer) {
      for (auto& st : layer["states"]) {
        if (!st.contains("events")) continue;
        for (auto& e : st["events"]) {
          std::string text = e["method"].get<std::string>() + "#";
          if (!params.empty() && rng() % 4 == 0) {
            // The text keeps six decimals, so 0.10000001f arrives as 0.1. Both players parse this
            // same text, so they still apply equal values.
            text += params[rng() % params.size()] + "#" + std::to_string(kValues[rng() % std::size(kValues)]);
          } else {
            text += "#0";
          }
          e["method"] = "Heard";
          e["arg"] = text;
        }
      }
    };
    if (j.contains("layers")) {
      for (auto& l : j["layers"]) rewire(l);
    } else {
      rewire(j);
    }
    return j;
  }
};

TEST_F(ShippedControllers, PlayAsThePlainComputationUnderRandomDriving) {
  const auto controllers = Controllers();
  // Without enough controllers the loops below would pass while checking next to nothing.
  ASSERT_GE(controllers.size(), 30u);
  std::size_t switchesSeen = 0, eventsSeen = 0;  // behaviour calls and clip events
  for (const auto& [assetName, source] : controllers) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(assetName + " seed " + std::to_string(seed));
      // Fixed seeds make a failing drive repeatable from the trace's asset name and seed.
      std::mt19937 rng(seed * 7919u + static_cast<std::uint32_t>(assetName.size()));
      // The third drive plays the controller on two layers at once, sharing its parameters.
      const Json json = Rewired(seed == 3 ? TwoLayers(source) : source, rng);

      Object* o = Object::Create("Model");
      // Kept inactive until the controller, listener, children and witnesses are in place, so that
      // activation below is the moment the animator starts.
      o->SetActive(false);
      auto* a = static_cast<Animator*>(ComponentRegistry::Create(o, "Animator"));
      ASSERT_TRUE(a->SetController(json, assetName));
      o->AddComponent<ClipListener>();
      const AnimatorController& c = *a->controller();
      // Children the clips show and hide, hidden at first.
      std::map<std::string, Object*> children;
      for (const auto& l : c.layers)
        for (const auto& st : l.states)
          for (const auto& v : st.visibility)
            if (!children.count(v.path)) {
              children[v.path] = Object::Create(v.path, o);
              children[v.path]->SetActive(false);
            }
      // A code behaviour on about half the states.
      std::vector<std::vector<int>> witnessed(c.layers.size());
      for (std::size_t l = 0; l < c.layers.size(); ++l)
        for (std::size_t s = 0; s < c.layers[l].states.size(); ++s)
          if (rng() % 2) {
            auto w = std::make_shared<Witness>();
            w->label = "code";
            a->AddBehaviour(c.layers[l].states[s].name, w, static_cast<int>(l));
            witnessed[l].push_back(static_cast<int>(s));
          }
      // Whatever was noted during set-up is dropped; both logs then begin with the enter calls of
      // the default states.
      log.clear();
      o->SetActive(true);
      PlainAnimator plain(c, witnessed);

      // The plain computation knows no speed, so it is tracked here and multiplied into its step.
      float speed = 1;
      for (int frame = 0; frame < 700; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Per-frame code sets its parameter every frame, mostly to the value it had.
        if (!c.parameters.empty() && rng() % 2) {
          const auto& p = c.parameters[rng() % c.parameters.size()];
          if (p.type == AnimParamType::Float) {
            // Three times in four the current value is set again, which changes nothing but still
            // counts as a set.
            const float v = rng() % 4 ? a->GetFloat(p.name) : kValues[rng() % std::size(kValues)];
            a->SetFloat(p.name, v);
            plain.SetFloat(p.name, v);
          }
        }
        for (int n = rng() % 8 == 0 ? 1 + static_cast<int>(rng() % 3) : 0; n > 0 && !c.parameters.empty();
             --n) {
          const std::string& name = c.parameters[rng() % c.parameters.size()].name;
          const float v = kValues[rng() % std::size(kValues)];
          SetParameter(*a, c, name, v);
          SetParameter(plain, c, name, v);
        }
        if (rng() % 40 == 0) {
          const AnimLayer& l = c.layers[rng() % c.layers.size()];
          const std::string& state = l.states[rng() % l.states.size()].name;
          // Covers the start, the middle, a point shortly before the end and one past it, which
          // lies in the second cycle of a loop.
          const float nt = std::array<float, 4>{0, 0.5f, 0.99f, 1.5f}[rng() % 4];
          // Passes -1 as the layer, for which the plain side takes the first layer that has the
          // state.
          a->Play(state, -1, nt);
          plain.Play(state, nt);
        }
        if (rng() % 60 == 0) {
          speed = std::array<float, 3>{1, 0.5f, 2}[rng() % 3];
          a->SetSpeed(speed);
        }
        const double step = kSteps[rng() % std::size(kSteps)];
        a->FastForward(static_cast<float>(step));
        // Narrowed to float before the multiplication, as FastForward receives a float; with the
        // unrounded step the two clocks would drift apart and the exact comparison below would
        // fail.
        plain.Advance(double(static_cast<float>(step)) * speed);

        ASSERT_EQ(log, plain.log);
        for (const std::string& s : log) (s.rfind("event ", 0) == 0 ? eventsSeen : switchesSeen) += 1;
        log.clear();
        plain.log.clear();
        for (int l = 0; l < a->layerCount(); ++l) {
          const AnimatorStateInfo info = a->GetCurrentState(l);
          ASSERT_EQ(info.name, plain.State(l).name) << "layer " << l;
          ASSERT_EQ(info.normalizedTime, plain.NormalizedTime(l)) << "layer " << l << " in " << info.name;
        }
        for (const auto& [path, shown] : plain.shown) ASSERT_EQ(children[path]->activeSelf(), shown) << path;
      }
      Object::Destroy(o);
    }
  }
  // The drive reached many behaviour calls (two a switch on a witnessed state) and clip events,
  // not only idle frames.
  EXPECT_GT(switchesSeen, 2000u);
  EXPECT_GT(eventsSeen, 1000u);
}

}  // namespace
