#include "app/script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qv::app {
namespace {

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool Number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

ScriptParse ParseScript(const std::string& text) {
  ScriptParse r;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    ScriptCommand c;
    c.line = lineNo;
    auto bad = [&](const std::string& why) {
      r.error = "line " + std::to_string(lineNo) + ": " + why;
      r.commands.clear();
      return r;
    };
    std::string a, b, d, rest;
    if (verb == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (!(words >> a) || !Number(a, c.seconds) || c.seconds < 0) return bad("wait wants seconds");
    } else if (verb == "tap") {
      c.kind = ScriptCommand::Kind::Tap;
      std::getline(words, rest);
      c.path = Trim(rest);
      if (c.path.empty()) return bad("tap wants an object path");
    } else if (verb == "touch") {
      c.kind = ScriptCommand::Kind::Touch;
      std::getline(words, rest);
      c.path = Trim(rest);
      if (c.path.empty()) return bad("touch wants an object path");
    } else if (verb == "back") {
      c.kind = ScriptCommand::Kind::Back;
    } else if (verb == "type") {
      c.kind = ScriptCommand::Kind::Type;
      if (!(words >> c.path)) return bad("type wants an object path and a text");
      std::getline(words, rest);
      c.text = rest.empty() ? "" : (rest[0] == ' ' ? rest.substr(1) : rest);
      // Trailing carriage returns come from files written on other systems.
      while (!c.text.empty() && c.text.back() == '\r') c.text.pop_back();
    } else if (verb == "toggle") {
      c.kind = ScriptCommand::Kind::Toggle;
      if (!(words >> c.path >> a) || (a != "on" && a != "off"))
        return bad("toggle wants an object path and on|off");
      c.on = a == "on";
    } else if (verb == "joystick") {
      c.kind = ScriptCommand::Kind::Joystick;
      double x = 0, y = 0;
      if (!(words >> a >> b >> d) || !Number(a, x) || !Number(b, y) || !Number(d, c.seconds) ||
          c.seconds < 0 || std::fabs(x) > 1 || std::fabs(y) > 1) {
        return bad("joystick wants X Y (from -1 to 1) and seconds");
      }
      c.x = static_cast<float>(x);
      c.y = static_cast<float>(y);
    } else if (verb == "hold") {
      c.kind = ScriptCommand::Kind::Hold;
      if (!(words >> c.path >> a) || !Number(a, c.seconds) || c.seconds < 0) {
        return bad("hold wants an object path and seconds");
      }
    } else if (verb == "until") {
      c.kind = ScriptCommand::Kind::Until;
      if (!(words >> c.path >> a) || !Number(a, c.seconds) || c.seconds < 0) {
        return bad("until wants an object path and seconds");
      }
    } else if (verb == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      return bad("unknown command '" + verb + "'");
    }
    r.commands.push_back(std::move(c));
  }
  return r;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptActions actions)
    : commands_(std::move(commands)), actions_(std::move(actions)) {}

bool ScriptRunner::Tick(double now) {
  auto report = [this](const std::string& s) {
    if (actions_.report) actions_.report(s);
  };
  if (touched_) {
    touched_ = false;
    if (actions_.lift) actions_.lift();
  }
  while (!quit_ && next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    std::string where = "line " + std::to_string(c.line) + ": ";
    if (c.kind == ScriptCommand::Kind::Wait || c.kind == ScriptCommand::Kind::Until) {
      if (!waiting_) {
        waiting_ = true;
        waitUntil_ = now + c.seconds;
      }
      if (c.kind == ScriptCommand::Kind::Until && actions_.exists && actions_.exists(c.path)) {
        waiting_ = false;
        ++next_;
        continue;
      }
      if (now + 1e-9 < waitUntil_) return true;
      waiting_ = false;
      if (c.kind == ScriptCommand::Kind::Until) report("error " + where + "nothing active at " + c.path);
      ++next_;
      continue;
    }
    ++next_;
    switch (c.kind) {
      case ScriptCommand::Kind::Tap: {
        report("input tap " + c.path);
        std::string err = actions_.tap ? actions_.tap(c.path) : "no input";
        if (!err.empty()) report("error " + where + err);
        break;
      }
      case ScriptCommand::Kind::Touch: {
        report("input touch " + c.path);
        std::string err = actions_.touch ? actions_.touch(c.path) : "no input";
        if (!err.empty()) report("error " + where + err);
        touched_ = err.empty();
        break;
      }
      case ScriptCommand::Kind::Back:
        report("input back");
        if (actions_.back) actions_.back();
        break;
      case ScriptCommand::Kind::Type: {
        report("input type " + c.path);
        std::string err = actions_.type ? actions_.type(c.path, c.text) : "no input";
        if (!err.empty()) report("error " + where + err);
        break;
      }
      case ScriptCommand::Kind::Toggle: {
        report("input toggle " + c.path + (c.on ? " on" : " off"));
        std::string err = actions_.toggle ? actions_.toggle(c.path, c.on) : "no input";
        if (!err.empty()) report("error " + where + err);
        break;
      }
      case ScriptCommand::Kind::Joystick:
        report("input joystick");
        if (actions_.joystick) actions_.joystick(c.x, c.y, c.seconds);
        break;
      case ScriptCommand::Kind::Hold: {
        report("input hold " + c.path);
        std::string err = actions_.hold ? actions_.hold(c.path, c.seconds) : "no input";
        if (!err.empty()) report("error " + where + err);
        break;
      }
      case ScriptCommand::Kind::Quit:
        report("input quit");
        quit_ = true;
        break;
      default:
        break;
    }
    // One pressing command a frame, so each sees the result of the one before.
    return !quit_;
  }
  return !quit_;
}

}  // namespace qv::app
