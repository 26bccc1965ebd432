/*
 * Parses the input script and plays it against the client. ParseScript gives either all commands
 * or an error with none. ScriptRunner then works through them from Tick, reaching the client only
 * through ScriptActions. next_ is the step to do, waiting_ and waitUntil_ carry a step that spans
 * frames, and lastPress_ lets a refusal that arrives later through InputFailed be charged to the
 * step that pressed. Failures pass through Fail, which reports them and, in a strict run, records
 * the first so that Tick returns false.
 */
#include "app/script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qv::app {
namespace {

// Carriage returns count as blanks, because getline cuts only at the newline. A line of blanks
// gives an empty string.
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole word must be a finite number: "5s", "inf" and an empty word fail.
bool Number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// "PATH WORD": the path before the last blank (it may hold blanks itself) and the word after it.
bool PathThenWord(const std::string& rest, std::string& path, std::string& word) {
  // Trimmed first, so a trailing blank cannot pass for the separator. "A/Big Box 5" gives path
  // "A/Big Box" and word "5"; a single word has no path and fails.
  const std::string all = Trim(rest);
  const std::size_t blank = all.find_last_of(" \t");
  if (blank == std::string::npos) return false;
  path = Trim(all.substr(0, blank));
  word = all.substr(blank + 1);
  return !path.empty();
}

// snprintf cuts a very long value to the buffer instead of running past it.
std::string Fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

ScriptParse ParseScript(const std::string& text) {
  using Kind = ScriptCommand::Kind;
  ScriptParse r;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number matches the line in the file.
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    ScriptCommand c;
    c.line = lineNo;
    c.source = line;
    // Drops the commands read so far, so a caller never gets half a script.
    auto bad = [&](const std::string& why) {
      r.error = "line " + std::to_string(lineNo) + ": " + why;
      r.commands.clear();
      return r;
    };
    std::string a, b, d, rest;
    std::getline(words, rest);
    std::istringstream args(rest);
    if (verb == "wait") {
      c.kind = Kind::Wait;
      if (!(args >> a) || !Number(a, c.seconds) || c.seconds < 0) return bad("wait wants seconds");
    } else if (verb == "tap" || verb == "touch" || verb == "paths") {
      c.kind = verb == "tap" ? Kind::Tap : verb == "touch" ? Kind::Touch : Kind::Paths;
      c.path = Trim(rest);
      if (c.path.empty()) return bad(verb + " wants an object path");
    } else if (verb == "back") {
      c.kind = Kind::Back;
    } else if (verb == "where") {
      c.kind = Kind::Where;
    } else if (verb == "type") {
      // The first word is the path unless a longer run of words names an object (see the runner).
      c.kind = Kind::Type;
      // "type A/Field two words" gives path "A/Field" and text "two words". Only one separating
      // blank is removed, so further ones belong to the text; no text at all is allowed.
      if (!(args >> c.path)) return bad("type wants an object path and a text");
      std::getline(args, c.text);
      if (!c.text.empty() && c.text[0] == ' ') c.text.erase(0, 1);
      // Trailing carriage returns come from files written on other systems.
      while (!c.text.empty() && c.text.back() == '\r') c.text.pop_back();
    } else if (verb == "toggle") {
      c.kind = Kind::Toggle;
      if (!PathThenWord(rest, c.path, a) || (a != "on" && a != "off"))
        return bad("toggle wants an object path and on|off");
      c.on = a == "on";
    } else if (verb == "joystick") {
      c.kind = Kind::Joystick;
      double x = 0, y = 0;
      if (!(args >> a >> b >> d) || !Number(a, x) || !Number(b, y) || !Number(d, c.seconds) ||
          c.seconds < 0 || std::fabs(x) > 1 || std::fabs(y) > 1) {
        return bad("joystick wants X Y (from -1 to 1) and seconds");
      }
      c.x = static_cast<float>(x);
      c.y = static_cast<float>(y);
    } else if (verb == "hold" || verb == "until" || verb == "gone") {
      c.kind = verb == "hold" ? Kind::Hold : verb == "until" ? Kind::Until : Kind::Gone;
      // Zero seconds is allowed and means a single look for until and gone.
      if (!PathThenWord(rest, c.path, a) || !Number(a, c.seconds) || c.seconds < 0)
        return bad(verb + " wants an object path and seconds");
    } else if (verb == "walkto") {
      c.kind = Kind::WalkTo;
      double x = 0, z = 0;
      // The limit used when no third number is given; the parse below overwrites it otherwise.
      c.seconds = kWalkSeconds;
      std::string extra;
      // A missing third word is fine, a third that is no number is not, and reading extra refuses
      // a fourth: "walkto 3 4" tries for 20 seconds, "walkto 3 4 5 6" is an error.
      if (!(args >> a >> b) || !Number(a, x) || !Number(b, z) || (args >> d && !Number(d, c.seconds)) ||
          c.seconds <= 0 || args >> extra || std::fabs(x) > 1e6 || std::fabs(z) > 1e6) {
        return bad("walkto wants X Z and, if given, seconds above 0");
      }
      c.x = static_cast<float>(x);
      // The command has no z field, so y carries Z here, and Walk reads it back that way.
      c.y = static_cast<float>(z);
    } else if (verb == "quit") {
      c.kind = Kind::Quit;
    } else {
      return bad("unknown command '" + verb + "'");
    }
    r.commands.push_back(std::move(c));
  }
  return r;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptActions actions, bool strict)
    : commands_(std::move(commands)), actions_(std::move(actions)), strict_(strict) {}

void ScriptRunner::Report(const std::string& line) const {
  if (actions_.report) actions_.report(line);
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& why, const std::string& path) {
  // Callers pass a path only where nothing may be active at it; the hint from near is added unless
  // exists finds something there after all.
  std::string line = "line " + std::to_string(c.line) + ": " + c.source + ": " + why;
  // A path that leads nowhere: what is there instead.
  if (!path.empty() && actions_.near && !(actions_.exists && actions_.exists(path))) {
    const std::string near = actions_.near(path);
    if (!near.empty()) line += "; " + near;
  }
  Report("error " + line);
  // Keeps the first failure only; later ones are still reported.
  if (strict_ && failure_.empty()) failure_ = line;
}

void ScriptRunner::InputFailed(const std::string& why) {
  // A refusal with no press on record is reported but does not end a strict run, as it belongs to
  // no step.
  if (!lastPress_ || *lastPress_ >= commands_.size()) {
    Report("error " + why);
    return;
  }
  const ScriptCommand& c = commands_[*lastPress_];
  // Cleared so that a second refusal is not charged to the same step.
  lastPress_.reset();
  Fail(c, why, c.path);
}

// Returns true when the step is over, by arrival or time-out, and false to be called again next
// frame. The first call sets the deadline and writes the input line.
bool ScriptRunner::Walk(const ScriptCommand& c, double now) {
  if (!waiting_) {
    waiting_ = true;
    waitUntil_ = now + c.seconds;
    Report("input " + c.source);
  }
  const WalkState at = actions_.walk ? actions_.walk(c.x, c.y) : WalkState{};
  // For the target 3 4, standing at 3 3.2 is 0.8 away and counts as arrived; standing at 0 0 is 5
  // away and does not.
  const double away = at.found ? std::hypot(at.x - c.x, at.z - c.y) : 0;
  const bool arrived = at.found && away <= kWalkReach;
  // A missing character does not fail at once: it may still turn up before the deadline.
  if (!arrived && now + 1e-9 < waitUntil_) return false;
  waiting_ = false;
  // The stick is let go on both outcomes, before a failure is reported.
  if (actions_.stopWalk) actions_.stopWalk();
  if (!arrived) {
    Fail(c, !at.found ? "there is no character to walk"
                      : "stands at " + Fixed(at.x, 2) + " " + Fixed(at.z, 2) + ", " + Fixed(away, 2) +
                            " away, after " + Fixed(c.seconds, 1) + " s");
  }
  return true;
}

bool ScriptRunner::Tick(double now) {
  using Kind = ScriptCommand::Kind;
  // Done ahead of the loop, so the finger lifts on the next Tick even when the following step is a
  // wait.
  if (touched_) {
    touched_ = false;
    if (actions_.lift) actions_.lift();
  }
  while (!quit_ && failure_.empty() && next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    if (c.kind == Kind::Wait || c.kind == Kind::Until || c.kind == Kind::Gone) {
      // The time counts from the Tick that reaches the step: "wait 0.5" reached at 2.0 holds until
      // 2.5. The 1e-9 below absorbs rounding.
      if (!waiting_) {
        waiting_ = true;
        waitUntil_ = now + c.seconds;
      }
      const bool there = c.kind != Kind::Wait && actions_.exists && actions_.exists(c.path);
      // A condition already met costs no frame, since the loop goes straight on to the next step.
      if ((c.kind == Kind::Until && there) || (c.kind == Kind::Gone && !there)) {
        waiting_ = false;
        ++next_;
        continue;
      }
      if (now + 1e-9 < waitUntil_) return true;
      waiting_ = false;
      // c stays valid after this, because commands_ does not change while the runner plays it.
      ++next_;
      if (c.kind == Kind::Until)
        Fail(c, "nothing active at " + c.path + " after " + Fixed(c.seconds, 1) + " s", c.path);
      // No path is passed, unlike for Until: something is active there, so a hint would have no
      // use.
      if (c.kind == Kind::Gone) Fail(c, "still active at " + c.path + " after " + Fixed(c.seconds, 1) + " s");
      continue;
    }
    if (c.kind == Kind::WalkTo) {
      if (!Walk(c, now)) return true;
      ++next_;
      continue;
    }
    ++next_;
    // From here on a late refusal can no longer be charged to an earlier step.
    lastPress_.reset();
    // A step that presses: its input line, then what the press answered at once.
    auto press = [&](const char* verb, const std::string& path, const std::string& shown, const auto& act) {
      Report("input " + std::string(verb) + " " + path + shown);
      // Set before act runs, so a refusal arriving during it finds its step. An error returned
      // directly clears it again, which keeps one press from failing twice.
      lastPress_ = next_ - 1;
      const std::string err = act();
      if (!err.empty()) {
        lastPress_.reset();
        Fail(c, err, path);
      }
      return err.empty();
    };
    // A pressing step whose action is not bound fails with this; back and joystick are just
    // skipped.
    const std::string noInput = "no input";
    switch (c.kind) {
      case Kind::Tap:
        press("tap", c.path, "", [&] { return actions_.tap ? actions_.tap(c.path) : noInput; });
        break;
      case Kind::Touch:
        // Only a finger that was placed needs lifting on the next Tick.
        touched_ =
            press("touch", c.path, "", [&] { return actions_.touch ? actions_.touch(c.path) : noInput; });
        break;
      case Kind::Back:
        Report("input back");
        if (actions_.back) actions_.back();
        break;
      case Kind::Type: {
        // A path with blanks: the longest run of the line's first words that names an active object.
        std::string path = c.path, text = c.text;
        const std::string all = c.text.empty() ? c.path : c.path + " " + c.text;
        // For "type A/Big Box hi" it tries "A/Big Box hi", then "A/Big Box"; if that exists, the
        // text is "hi". It stops at the first word, and when nothing matches the parsed split
        // stands.
        for (std::size_t end = all.size(); actions_.exists && end != std::string::npos && end > c.path.size();
             end = all.rfind(' ', end - 1)) {
          if (!actions_.exists(all.substr(0, end))) continue;
          path = all.substr(0, end);
          text = end < all.size() ? all.substr(end + 1) : std::string();
          break;
        }
        press("type", path, "", [&] { return actions_.type ? actions_.type(path, text) : noInput; });
        break;
      }
      case Kind::Toggle:
        press("toggle", c.path, c.on ? " on" : " off",
              [&] { return actions_.toggle ? actions_.toggle(c.path, c.on) : noInput; });
        break;
      case Kind::Joystick:
        Report("input joystick");
        if (actions_.joystick) actions_.joystick(c.x, c.y, c.seconds);
        break;
      case Kind::Hold:
        press("hold", c.path, "", [&] { return actions_.hold ? actions_.hold(c.path, c.seconds) : noInput; });
        break;
      case Kind::Where:
        Report("where " + (actions_.where ? actions_.where() : std::string("unknown")));
        break;
      case Kind::Paths: {
        const auto lines = actions_.paths ? actions_.paths(c.path) : std::nullopt;
        // nullopt is a failure, while an empty list writes no lines and passes.
        if (!lines) {
          Fail(c, "nothing active at " + c.path, c.path);
          break;
        }
        for (const std::string& l : *lines) Report("path " + l);
        break;
      }
      case Kind::Quit:
        Report("input quit");
        quit_ = true;
        break;
      default:
        break;
    }
    // One pressing command a frame, so each sees the result of the one before.
    return !quit_ && failure_.empty();
  }
  // Reached when the commands run out, or when a failed wait or walk stops a strict run. An ended
  // script still gives true, so the client runs on until something else stops it.
  return !quit_ && failure_.empty();
}

}  // namespace qv::app
