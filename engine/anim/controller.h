#pragma once
// Animator controllers as data: parameters, layers of states and the transitions between them.
// Parsed once from the JSON of a template (or a ".controller" file) and shared read-only by every
// animator that plays it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace qv {

enum class AnimParamType { Trigger, Bool, Int, Float };

struct AnimParamDef {
  std::string name;
  AnimParamType type = AnimParamType::Trigger;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0;
};

// A call by method name on the animator's object at a time of the state's clip.
struct AnimEvent {
  float time = 0;  // seconds into the clip
  std::string method;
  Value arg;  // none, bool, int, float or string
};

// Shows or hides an object below the animator's object at a time of the clip.
struct AnimVisibility {
  float time = 0;
  std::string path;  // relative: "" itself, ".." parent, "Child/Sub"
  bool active = true;
};

// A state behaviour named in the data; created per animator from the behaviour registry.
struct AnimBehaviourDef {
  std::string type;
  JsonPtr fields;  // the behaviour's object (its members other than "type" are the fields)
};

// One event or visibility change of a state's clip, in firing order (visibility first at equal times,
// so an event sees the children its clip shows at that moment).
struct AnimOccurrence {
  float time = 0;
  int event = -1;       // index into AnimState::events, or -1
  int visibility = -1;  // index into AnimState::visibility, or -1
};

struct AnimState {
  std::string name;
  std::string tag;
  float length = 0;  // clip length in seconds at speed 1
  bool loop = false;
  float speed = 1;  // the state's speed multiplier
  std::vector<AnimEvent> events;
  std::vector<AnimVisibility> visibility;
  std::vector<AnimBehaviourDef> behaviours;
  std::vector<AnimOccurrence> cycle;  // events and visibility sorted once, when parsed
  int nameHash = 0;
  int tagHash = 0;
  int fullPathHash = 0;  // hash of "Layer.State"
};

enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimCondition {
  int parameter = 0;                            // index into AnimatorController::parameters
  AnimParamType type = AnimParamType::Trigger;  // that parameter's, read with the condition
  AnimConditionMode mode = AnimConditionMode::If;
  float threshold = 0;
};

struct AnimTransition {
  int from = -1;  // state index; -1 from any state
  int to = 0;
  std::vector<AnimCondition> conditions;
  std::optional<float> exitTime;  // normalized time of the source state
  float duration = 0;             // kept for reference; switches are immediate
  bool canTransitionToSelf = false;
};

struct AnimLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  // Indices into `transitions` in checking order, built once when parsed: the any-state ones, and
  // [state] those leaving that state; the "Timed" lists keep only those with an exit time.
  std::vector<int> anyTransitions, anyTimedTransitions;
  std::vector<std::vector<int>> stateTransitions, stateTimedTransitions;
  // [state] no transition with an exit time can leave it and its clip has no occurrence: once all
  // its transitions failed, only a parameter change or a switch can end it, never time.
  std::vector<char> steady;
  int FindState(std::string_view name) const;
  void IndexTransitions();
};

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController {
 public:
  std::string name;  // from "name" or the path it was loaded from
  std::vector<AnimParamDef> parameters;
  std::vector<AnimLayer> layers;

  int FindParameter(std::string_view name) const;

  // Parses the JSON form (see animator.h). A bad controller is refused as a whole: nullptr and
  // `error` names the first problem.
  static AnimatorControllerPtr Parse(const Json& j, std::string_view source, std::string* error);
};

// Stable 32-bit hash of a name (state names, tags, "Layer.State" paths).
int AnimHash(std::string_view text);

}  // namespace qv
