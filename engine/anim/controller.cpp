/*
 * Turns the JSON description of an animator controller into a checked, shared, read-only object,
 * or refuses it with one message. Parse reads the parameters first, then each layer, and within a
 * layer the states, the default state and then the transitions. That order matters because names
 * are resolved to indices as they are read: conditions look up parameters, and transitions look up
 * states. The parsing methods share one error string and stop at the first failure. Once a layer
 * is complete, its transitions are sorted into lookup lists.
 */
#include "engine/anim/controller.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace qv {
namespace {

// These limits are inclusive: a list of exactly the limit passes. Events and visibility changes
// are counted apart, so the merged cycle of one state can hold up to 512 entries.
constexpr std::size_t kMaxParameters = 256;
constexpr std::size_t kMaxLayers = 16;
constexpr std::size_t kMaxStates = 512;
constexpr std::size_t kMaxTransitions = 2048;
constexpr std::size_t kMaxEventsPerState = 256;
constexpr std::size_t kMaxBehavioursPerState = 32;
constexpr std::size_t kMaxConditions = 16;
// One day, 86400 seconds, bounds clip lengths, event and visibility times and transition durations
// alike.
constexpr float kMaxSeconds = 24 * 3600.0f;

// Holds the error state of one parse. When a Get or Parse method returns false, the error is
// already set and its output may be half filled, so callers must pass the failure up and drop the
// result.
struct Parser {
  std::string error;

  // Keeps only the first message, so a later failure can't hide the original cause. It returns
  // false so that callers can report and leave in one statement.
  bool Fail(std::string msg) {
    if (error.empty()) error = std::move(msg);
    return false;
  }

  static bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

  // Optional member of an object with a type check; false (with an error) when present but wrong.
  bool GetString(const Json& o, const char* key, std::string& out, const std::string& where, bool required) {
    auto it = o.find(key);
    // An absent optional member leaves the output untouched, so whatever the caller stored there
    // beforehand acts as the default, as with "Any" for a transition's source.
    if (it == o.end()) return required ? Fail(where + ": missing \"" + key + "\"") : true;
    if (!it->is_string()) return Fail(where + ": \"" + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
  }
  bool GetBool(const Json& o, const char* key, bool& out, const std::string& where) {
    auto it = o.find(key);
    // There is no required form here: a missing flag keeps the caller's value.
    if (it == o.end()) return true;
    if (!it->is_boolean()) return Fail(where + ": \"" + key + "\" must be true or false");
    out = it->get<bool>();
    return true;
  }
  bool GetSeconds(const Json& o, const char* key, float& out, const std::string& where, bool required) {
    auto it = o.find(key);
    if (it == o.end()) return required ? Fail(where + ": missing \"" + key + "\"") : true;
    if (!Finite(*it)) return Fail(where + ": \"" + key + "\" must be a number");
    double v = it->get<double>();
    // The range is checked as a double, before narrowing. 86400.001 is refused here, although as a
    // float it would round to exactly 86400 and pass.
    if (v < 0 || v > kMaxSeconds) return Fail(where + ": \"" + key + "\" out of range");
    out = static_cast<float>(v);
    return true;
  }
  // Success with a null output means the member is absent, so callers must test the pointer before
  // use. The pointer refers into the given object and is valid only while that object lives
  // unchanged.
  bool GetArray(const Json& o, const char* key, const Json*& out, std::size_t limit,
                const std::string& where) {
    out = nullptr;
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_array()) return Fail(where + ": \"" + key + "\" must be an array");
    if (it->size() > limit)
      return Fail(where + ": too many \"" + key + "\" (at most " + std::to_string(limit) + ")");
    out = &*it;
    return true;
  }

  bool ParseParameters(const Json& j, AnimatorController& c) {
    const Json* arr = nullptr;
    if (!GetArray(j, "parameters", arr, kMaxParameters, "controller")) return false;
    if (!arr) return true;
    for (std::size_t i = 0; i < arr->size(); ++i) {
      const Json& p = (*arr)[i];
      std::string where = "parameter " + std::to_string(i);
      if (!p.is_object()) return Fail(where + ": must be an object");
      AnimParamDef d;
      std::string type;
      if (!GetString(p, "name", d.name, where, true) || !GetString(p, "type", type, where, true))
        return false;
      where = "parameter '" + d.name + "'";
      if (d.name.empty()) return Fail(where + ": empty name");
      // Only the parameters already stored are searched, so the second of two equal names is the
      // one reported.
      if (c.FindParameter(d.name) >= 0) return Fail(where + ": declared twice");
      // Without a default, the definition keeps its initial false or 0. A trigger refuses one even
      // if it is null.
      auto def = p.find("default");
      if (type == "trigger") {
        d.type = AnimParamType::Trigger;
        if (def != p.end()) return Fail(where + ": a trigger has no default");
      } else if (type == "bool") {
        d.type = AnimParamType::Bool;
        if (def != p.end()) {
          if (!def->is_boolean()) return Fail(where + ": default must be true or false");
          d.defaultBool = def->get<bool>();
        }
      } else if (type == "int") {
        d.type = AnimParamType::Int;
        if (def != p.end()) {
          // The JSON type decides, not the value: 2 is accepted, while 2.0 is stored as floating
          // point and refused. A float parameter takes both.
          if (!def->is_number_integer()) return Fail(where + ": default must be a whole number");
          auto v = def->get<std::int64_t>();
          // Checked while still 64 bits wide, so 3000000000 is refused instead of wrapping to a
          // negative int.
          if (v < INT32_MIN || v > INT32_MAX) return Fail(where + ": default out of range");
          d.defaultInt = static_cast<int>(v);
        }
      } else if (type == "float") {
        d.type = AnimParamType::Float;
        if (def != p.end()) {
          if (!Finite(*def)) return Fail(where + ": default must be a number");
          d.defaultFloat = def->get<float>();
        }
      } else {
        return Fail(where + ": type must be trigger, bool, int or float");
      }
      c.parameters.push_back(std::move(d));
    }
    return true;
  }

  bool ParseArg(const Json& e, Value& out, const std::string& where) {
    auto it = e.find("arg");
    // A missing or null argument leaves the event's value as it was constructed.
    if (it == e.end() || it->is_null()) return true;
    if (it->is_boolean()) {
      out = it->get<bool>();
    } else if (it->is_number_integer()) {
      auto v = it->get<std::int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) return Fail(where + ": \"arg\" out of range");
      out = static_cast<int>(v);
    } else if (it->is_number()) {
      if (!Finite(*it)) return Fail(where + ": \"arg\" must be finite");
      out = it->get<float>();
    } else if (it->is_string()) {
      out = it->get<std::string>();
    } else {
      return Fail(where + ": \"arg\" must be a bool, number or string");
    }
    return true;
  }

  // Fills one state and its derived data. The layer name is needed for the full path hash, so it
  // must be final before this is called.
  bool ParseState(const Json& s, const std::string& layerName, AnimState& st, const std::string& where0) {
    if (!s.is_object()) return Fail(where0 + ": must be an object");
    if (!GetString(s, "name", st.name, where0, true)) return false;
    std::string where = "state '" + st.name + "'";
    // Reports by position, since a message quoting an empty name would not show which state is
    // meant.
    if (st.name.empty()) return Fail(where0 + ": empty name");
    if (!GetString(s, "tag", st.tag, where, false) || !GetSeconds(s, "length", st.length, where, false) ||
        !GetBool(s, "loop", st.loop, where)) {
      return false;
    }
    if (auto sp = s.find("speed"); sp != s.end()) {
      // Zero is a valid speed; negative speeds are refused.
      if (!Finite(*sp) || sp->get<double>() < 0 || sp->get<double>() > 1000) {
        return Fail(where + ": \"speed\" must be a number from 0 to 1000");
      }
      st.speed = sp->get<float>();
    }
    const Json* events = nullptr;
    const Json* vis = nullptr;
    const Json* behaviours = nullptr;
    if (!GetArray(s, "events", events, kMaxEventsPerState, where) ||
        !GetArray(s, "visibility", vis, kMaxEventsPerState, where) ||
        !GetArray(s, "behaviours", behaviours, kMaxBehavioursPerState, where)) {
      return false;
    }
    if (events) {
      for (std::size_t i = 0; i < events->size(); ++i) {
        const Json& e = (*events)[i];
        std::string w = where + " event " + std::to_string(i);
        if (!e.is_object()) return Fail(w + ": must be an object");
        AnimEvent ev;
        if (!GetSeconds(e, "time", ev.time, w, true) || !GetString(e, "method", ev.method, w, true) ||
            !ParseArg(e, ev.arg, w)) {
          return false;
        }
        if (ev.method.empty()) return Fail(w + ": empty method");
        // Needs the length and loop flag read above. A time equal to the length is allowed, so a
        // looping state with length 0 accepts only entries at time 0. States that don't loop have
        // no such bound.
        if (st.loop && ev.time > st.length) return Fail(w + ": time is past the end of a looping clip");
        st.events.push_back(std::move(ev));
      }
    }
    if (vis) {
      for (std::size_t i = 0; i < vis->size(); ++i) {
        const Json& e = (*vis)[i];
        std::string w = where + " visibility " + std::to_string(i);
        if (!e.is_object()) return Fail(w + ": must be an object");
        AnimVisibility v;
        if (!GetSeconds(e, "time", v.time, w, true) || !GetString(e, "path", v.path, w, true) ||
            !GetBool(e, "active", v.active, w)) {
          return false;
        }
        if (st.loop && v.time > st.length) return Fail(w + ": time is past the end of a looping clip");
        st.visibility.push_back(std::move(v));
      }
    }
    if (behaviours) {
      for (std::size_t i = 0; i < behaviours->size(); ++i) {
        const Json& b = (*behaviours)[i];
        std::string w = where + " behaviour " + std::to_string(i);
        if (!b.is_object()) return Fail(w + ": must be an object");
        AnimBehaviourDef def;
        if (!GetString(b, "type", def.type, w, true)) return false;
        if (def.type.empty()) return Fail(w + ": empty type");
        // Copies the whole object, "type" included, so the definition stays valid after the source
        // document is gone.
        def.fields = std::make_shared<const Json>(b);
        st.behaviours.push_back(std::move(def));
      }
    }
    st.cycle.reserve(st.events.size() + st.visibility.size());
    // Visibility entries go in first, and the stable sort below keeps that order at equal times.
    // With an event at 0.2, another at 0.5 and a visibility change at 0.5, the result is event,
    // visibility, event. A plain sort could swap the last two.
    for (std::size_t i = 0; i < st.visibility.size(); ++i)
      st.cycle.push_back({st.visibility[i].time, -1, static_cast<int>(i)});
    for (std::size_t i = 0; i < st.events.size(); ++i)
      st.cycle.push_back({st.events[i].time, static_cast<int>(i), -1});
    // Only the merged list is sorted. Its entries hold indices into the events and visibility
    // lists, so those two must keep their order from here on.
    std::stable_sort(st.cycle.begin(), st.cycle.end(),
                     [](const AnimOccurrence& a, const AnimOccurrence& b) { return a.time < b.time; });
    st.nameHash = AnimHash(st.name);
    st.tagHash = AnimHash(st.tag);
    // For state "Idle" in layer "Base Layer" this hashes "Base Layer.Idle".
    st.fullPathHash = AnimHash(layerName + "." + st.name);
    return true;
  }

  // Accepts a bare parameter name or an object with at most one comparison, and resolves the name
  // to an index. The parameter's type then decides which comparisons are legal.
  bool ParseCondition(const Json& cj, const AnimatorController& c, AnimCondition& out,
                      const std::string& where) {
    std::string param;
    const Json* op = nullptr;
    const char* opName = nullptr;
    if (cj.is_string()) {
      param = cj.get<std::string>();
    } else if (cj.is_object()) {
      if (!GetString(cj, "param", param, where, true)) return false;
      for (const char* k : {"equals", "notEquals", "greater", "less"}) {
        auto it = cj.find(k);
        if (it == cj.end()) continue;
        // Two comparisons in one object are refused rather than combined; a range such as
        // "greater" 1 and "less" 5 has to be written as two conditions.
        if (op) return Fail(where + ": more than one comparison");
        op = &*it;
        opName = k;
      }
    } else {
      return Fail(where + ": must be a parameter name or an object");
    }
    int idx = c.FindParameter(param);
    if (idx < 0) return Fail(where + ": parameter '" + param + "' is not declared");
    // The index stays right only while the controller's parameter list is not reordered.
    out.parameter = idx;
    const AnimParamType type = c.parameters[static_cast<std::size_t>(idx)].type;
    out.type = type;
    const std::string opStr = opName ? opName : "";
    switch (type) {
      case AnimParamType::Trigger:
        if (op) return Fail(where + ": trigger '" + param + "' takes no comparison");
        out.mode = AnimConditionMode::If;
        return true;
      case AnimParamType::Bool:
        if (!op) {
          out.mode = AnimConditionMode::If;
          return true;
        }
        // "notEquals" is refused for a bool. The same test is written as "equals": false, which
        // becomes IfNot.
        if (opStr != "equals" || !op->is_boolean()) {
          return Fail(where + ": bool '" + param + "' compares only with \"equals\": true or false");
        }
        out.mode = op->get<bool>() ? AnimConditionMode::If : AnimConditionMode::IfNot;
        return true;
      case AnimParamType::Int:
      case AnimParamType::Float:
        // A bare name ends here for numeric parameters, because it brings no operand. Only
        // finiteness is checked, so an int may be compared with a fraction such as 2.5.
        if (!op || !Finite(*op))
          return Fail(where + ": '" + param + "' needs equals, notEquals, greater or less");
        out.threshold = op->get<float>();
        // The operand is known to exist here, so its key is one of the four names, and "less" is
        // what remains after the other three.
        out.mode = opStr == "equals"      ? AnimConditionMode::Equals
                   : opStr == "notEquals" ? AnimConditionMode::NotEquals
                   : opStr == "greater"   ? AnimConditionMode::Greater
                                          : AnimConditionMode::Less;
        return true;
    }
    // Each listed parameter type returns inside the switch, so this is reached only for a value
    // outside the enum.
    return Fail(where + ": bad condition");
  }

  // Resolves both ends against the layer's states, which must therefore all be stored already.
  bool ParseTransition(const Json& t, const AnimatorController& c, const AnimLayer& layer, AnimTransition& tr,
                       const std::string& where) {
    if (!t.is_object()) return Fail(where + ": must be an object");
    std::string from = "Any";
    std::string to;
    if (!GetString(t, "from", from, where, false) || !GetString(t, "to", to, where, true)) return false;
    // Leaving out "from" means the same as writing "Any". The word is tested before the lookup, so
    // a state that is itself called "Any" can't be named as a source.
    if (from == "Any") {
      tr.from = -1;
    } else {
      tr.from = layer.FindState(from);
      if (tr.from < 0) return Fail(where + ": unknown state '" + from + "'");
    }
    tr.to = layer.FindState(to);
    if (tr.to < 0) return Fail(where + ": unknown state '" + to + "'");
    if (auto et = t.find("exitTime"); et != t.end()) {
      // This is a multiple of the source state's normalized time, not seconds, so values above 1
      // are accepted: 2.5 stands for two and a half passes.
      if (!Finite(*et) || et->get<double>() < 0 || et->get<double>() > 1e6) {
        return Fail(where + ": \"exitTime\" must be a number of 0 or more");
      }
      tr.exitTime = et->get<float>();
    }
    if (!GetSeconds(t, "duration", tr.duration, where, false) ||
        !GetBool(t, "canTransitionToSelf", tr.canTransitionToSelf, where)) {
      return false;
    }
    const Json* conds = nullptr;
    if (!GetArray(t, "conditions", conds, kMaxConditions, where)) return false;
    if (conds) {
      for (std::size_t i = 0; i < conds->size(); ++i) {
        AnimCondition cond;
        if (!ParseCondition((*conds)[i], c, cond, where + " condition " + std::to_string(i))) return false;
        tr.conditions.push_back(cond);
      }
    }
    // Presence of the exit time is tested, not its value: an exit time of 0 without conditions is
    // accepted, while a transition with neither has nothing to decide when it fires.
    if (tr.conditions.empty() && !tr.exitTime) return Fail(where + ": needs conditions or an exit time");
    return true;
  }

  // The caller sets a fallback layer name beforehand, and an optional "name" replaces it before
  // any state is read.
  bool ParseLayer(const Json& l, const AnimatorController& c, AnimLayer& layer, const std::string& where0) {
    if (!l.is_object()) return Fail(where0 + ": must be an object");
    if (!GetString(l, "name", layer.name, where0, false)) return false;
    std::string where = "layer '" + layer.name + "'";
    const Json* states = nullptr;
    const Json* transitions = nullptr;
    if (!GetArray(l, "states", states, kMaxStates, where) ||
        !GetArray(l, "transitions", transitions, kMaxTransitions, where)) {
      return false;
    }
    if (!states || states->empty()) return Fail(where + ": has no states");
    // All states are stored before the default and the transitions are read, so a transition may
    // point to a state that appears later in the list.
    for (std::size_t i = 0; i < states->size(); ++i) {
      AnimState st;
      if (!ParseState((*states)[i], layer.name, st, where + " state " + std::to_string(i))) return false;
      if (layer.FindState(st.name) >= 0) return Fail(where + ": state '" + st.name + "' declared twice");
      layer.states.push_back(std::move(st));
    }
    std::string def;
    if (!GetString(l, "default", def, where, false)) return false;
    // With no default named, the index stays 0 and the first state is used.
    if (!def.empty()) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) return Fail(where + ": unknown default state '" + def + "'");
    }
    if (transitions) {
      for (std::size_t i = 0; i < transitions->size(); ++i) {
        AnimTransition tr;
        if (!ParseTransition((*transitions)[i], c, layer, tr, where + " transition " + std::to_string(i))) {
          return false;
        }
        layer.transitions.push_back(std::move(tr));
      }
    }
    // Must come last, as the lists are sized by the states and filled from the finished
    // transitions.
    layer.IndexTransitions();
    return true;
  }
};

}  // namespace

// A 32-bit FNV-1a hash over the bytes, relying on unsigned wraparound. The result may be negative
// once cast to int, and different names can share a hash.
int AnimHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char ch : text) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, so the hash is
    // the same on each platform.
    h ^= static_cast<unsigned char>(ch);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Exact, case-sensitive search that returns -1 when nothing matches. Parsing uses it both to
// resolve names and to detect duplicates.
int AnimLayer::FindState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// Rebuilds the lists from scratch, so it must run again after a change to states or transitions.
// Walking them in order keeps the written order within each list. Given 0: A to B with an exit
// time, 1: Any to A, 2: A to C, the any-state list is {1}, the list for A is {0, 2} and its timed
// list is {0}.
void AnimLayer::IndexTransitions() {
  anyTransitions.clear();
  anyTimedTransitions.clear();
  stateTransitions.assign(states.size(), {});
  stateTimedTransitions.assign(states.size(), {});
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimTransition& t = transitions[i];
    const int index = static_cast<int>(i);
    if (t.from < 0) {
      anyTransitions.push_back(index);
      if (t.exitTime) anyTimedTransitions.push_back(index);
    } else if (static_cast<std::size_t>(t.from) < states.size()) {
      stateTransitions[static_cast<std::size_t>(t.from)].push_back(index);
      if (t.exitTime) stateTimedTransitions[static_cast<std::size_t>(t.from)].push_back(index);
    }
  }
  steady.assign(states.size(), 0);
  // One any-state transition with an exit time makes each state of the layer unsteady, since it
  // could leave any of them as time passes.
  for (std::size_t s = 0; s < states.size(); ++s)
    steady[s] = anyTimedTransitions.empty() && stateTimedTransitions[s].empty() && states[s].cycle.empty();
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// The source becomes the controller's name unless the JSON gives its own. The error pointer may be
// null, and it is written only on failure.
AnimatorControllerPtr AnimatorController::Parse(const Json& j, std::string_view source, std::string* error) {
  Parser p;
  auto c = std::make_shared<AnimatorController>();
  c->name = std::string(source);
  // Each exit goes through here, so a failed parse never hands out the half-filled controller.
  auto finish = [&](bool ok) -> AnimatorControllerPtr {
    if (ok) return c;
    if (error) *error = p.error.empty() ? "bad controller" : p.error;
    return nullptr;
  };
  if (!j.is_object()) {
    p.Fail("controller must be an object");
    return finish(false);
  }
  if (!p.GetString(j, "name", c->name, "controller", false)) return finish(false);
  // Must precede the layers, whose conditions look up these parameters.
  if (!p.ParseParameters(j, *c)) return finish(false);
  if (auto layers = j.find("layers"); layers != j.end()) {
    if (j.contains("states")) {
      p.Fail("controller: give either \"layers\" or \"states\", not both");
      return finish(false);
    }
    // An empty "layers" list is an error and does not fall back to the single-layer form.
    if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers) {
      p.Fail("controller: \"layers\" must be an array of 1 to " + std::to_string(kMaxLayers) + " layers");
      return finish(false);
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
      AnimLayer layer;
      // Set before parsing because the state path hashes include it. Unnamed layers become "Base
      // Layer", "Layer 1", "Layer 2" and so on.
      layer.name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
      if (!p.ParseLayer((*layers)[i], *c, layer, "layer " + std::to_string(i))) return finish(false);
      c->layers.push_back(std::move(layer));
    }
  } else {
    // One layer written at the top level: "default", "states", "transitions".
    AnimLayer layer;
    layer.name = "Base Layer";
    // Only these three members are copied, so the controller's own "name" is not taken for the
    // layer's name.
    Json single = Json::object();
    for (const char* k : {"default", "states", "transitions"})
      if (auto it = j.find(k); it != j.end()) single[k] = *it;
    if (!p.ParseLayer(single, *c, layer, "controller")) return finish(false);
    c->layers.push_back(std::move(layer));
  }
  // Fallback names take part too: an explicit "Layer 1" in first place clashes with an unnamed
  // second layer. Equal layer names would give equal path hashes to states of the same name.
  std::unordered_set<std::string> names;
  for (const auto& l : c->layers) {
    if (!names.insert(l.name).second) {
      p.Fail("controller: layer '" + l.name + "' declared twice");
      return finish(false);
    }
  }
  return finish(true);
}

}  // namespace qv
