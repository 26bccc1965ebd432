#pragma once
// The input script: one command a line, '#' comments.
//   wait SECONDS | tap OBJECT/PATH | back | type OBJECT/PATH TEXT | toggle OBJECT/PATH on|off
//   joystick X Y SECONDS | hold OBJECT/PATH SECONDS | until OBJECT/PATH SECONDS | quit
//   touch OBJECT/PATH (one finger on the world object's screen point, lifted the next frame)
#include <functional>
#include <string>
#include <vector>

namespace qv::app {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Back, Type, Toggle, Joystick, Hold, Until, Quit, Touch };
  Kind kind = Kind::Wait;
  std::string path;
  std::string text;
  bool on = false;
  float x = 0, y = 0;
  double seconds = 0;
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // first bad line, "line N: ..."
};

ScriptParse ParseScript(const std::string& text);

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
  std::function<void(const std::string& line)> report;  // transcript line
};

// Runs the commands against the clock it is given, one step per frame.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, ScriptActions actions);
  // Called once per frame with the current real time; returns false once the script asked to quit.
  bool Tick(double now);
  bool finished() const { return next_ >= commands_.size() && !waiting_; }
  bool quitRequested() const { return quit_; }

 private:
  std::vector<ScriptCommand> commands_;
  ScriptActions actions_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  double waitUntil_ = 0;
  bool quit_ = false;
  bool touched_ = false;
};

}  // namespace qv::app
