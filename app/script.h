#pragma once
// The input script: one command a line, '#' comments. A PATH is an object path and may hold blanks.
//   wait SECONDS | tap PATH | back | type PATH TEXT | toggle PATH on|off | quit
//   joystick X Y SECONDS | hold PATH SECONDS | until PATH SECONDS
//   gone PATH SECONDS (waits until nothing active is at the path: a window closed, a fade ended)
//   touch PATH (one finger on the world object's screen point, lifted the next frame)
//   walkto X Z [SECONDS] (the stick steered until the character stands within 1 of the point)
//   where (the character's place, HP and state) | paths PREFIX (the active objects below a path)
// A step that fails writes "error line N: COMMAND: WHY"; a strict runner ends at the first one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

struct ScriptCommand {
  enum class Kind {
    Wait,
    Tap,
    Back,
    Type,
    Toggle,
    Joystick,
    Hold,
    Until,
    Gone,
    Quit,
    Touch,
    WalkTo,
    Where,
    Paths
  };
  Kind kind = Kind::Wait;
  std::string path;
  std::string text;
  bool on = false;
  float x = 0, y = 0;
  double seconds = 0;
  int line = 0;
  std::string source;  // the line as written, for the error lines
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // first bad line, "line N: ..."
};

ScriptParse ParseScript(const std::string& text);

// How near a walk must end, in world units, and how long it tries without a limit given.
inline constexpr double kWalkReach = 1.0;
inline constexpr double kWalkSeconds = 20.0;

// Where the walking character stands, on the ground plane.
struct WalkState {
  bool found = false;  // false: there is no character to walk
  float x = 0, z = 0;
};

// What the script does to the client; bound to the engine's input by the app, to fakes in tests.
struct ScriptActions {
  std::function<std::string(const std::string& path)> tap;  // error text, empty when pressed
  std::function<void()> back;
  std::function<std::string(const std::string& path, const std::string& text)> type;
  std::function<std::string(const std::string& path, bool on)> toggle;
  std::function<void(float x, float y, double seconds)> joystick;
  // Presses the button down now and lets go `seconds` later.
  std::function<std::string(const std::string& path, double seconds)> hold;
  // One finger on the screen point of the world object at the path; error text, empty when placed.
  std::function<std::string(const std::string& path)> touch;
  std::function<void()> lift;  // the finger off the screen again (the frame after a touch)
  std::function<bool(const std::string& path)> exists;  // an active object is at the path
  // Sets the stick for this frame toward the point; where the character stood.
  std::function<WalkState(float x, float z)> walk;
  std::function<void()> stopWalk;      // the stick let go
  std::function<std::string()> where;  // the character's place, HP and state, one line
  // The active objects below the path, one line each; nullopt when nothing is active there.
  std::function<std::optional<std::vector<std::string>>(const std::string& path)> paths;
  // What is active nearest a path that is not ("under A/B: C, D, ...").
  std::function<std::string(const std::string& path)> near;
  std::function<void(const std::string& line)> report;  // transcript line
};

// Runs the commands against the clock it is given, one step per frame.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, ScriptActions actions, bool strict = false);
  // Called once per frame with the current real time; returns false once the script asked to quit
  // or, strict, a step failed.
  bool Tick(double now);
  // A press the last pressing step queued was refused (the input's own answer, a frame later).
  void InputFailed(const std::string& why);
  bool finished() const { return next_ >= commands_.size() && !waiting_; }
  bool quitRequested() const { return quit_; }
  // Strict: the failed step's line, "line N: COMMAND: WHY"; empty while none failed.
  const std::string& failure() const { return failure_; }

 private:
  void Fail(const ScriptCommand& c, const std::string& why, const std::string& path = {});
  void Report(const std::string& line) const;
  bool Walk(const ScriptCommand& c, double now);

  std::vector<ScriptCommand> commands_;
  ScriptActions actions_;
  bool strict_ = false;
  std::size_t next_ = 0;
  bool waiting_ = false;
  double waitUntil_ = 0;
  bool quit_ = false;
  bool touched_ = false;
  std::optional<std::size_t> lastPress_;  // the step whose press the input answers next
  std::string failure_;
};

}  // namespace qv::app
