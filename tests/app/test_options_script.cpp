/*
 * Checks how command-line flags and the lines of an input script are read, and how a ScriptRunner
 * plays the parsed commands. The flag tests give word lists to ParseOptions; the script tests give
 * text to ParseScript and mostly hand its commands to a runner. The runner reaches the client
 * through the callbacks of ScriptActions, filled here by lambdas or by FakeClient. A tap, type,
 * toggle or touch answers with an empty string on success and with the reason on failure. Time is
 * a number passed to Tick, so nothing sleeps, and Tick returns false once the script has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

using namespace qv::app;

TEST(Options, GoodFlags) {
  auto r = ParseOptions({"--server", "127.0.0.1:15002", "--content", "http://127.0.0.1:8080", "--home",
                         "/tmp/h", "--frames", "10", "--fps", "30", "--transcript", "-", "--seconds", "2.5"});
  // ASSERT rather than EXPECT: after a parse error the optionals read below could be empty, and
  // dereferencing them would be undefined.
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.serverHost, "127.0.0.1");
  EXPECT_EQ(r.options.serverPort, 15002);
  // The flag was given without a closing slash; the parser adds one, so the stored address ends in
  // "/".
  EXPECT_EQ(r.options.contentUrl, "http://127.0.0.1:8080/");
  EXPECT_EQ(*r.options.frames, 10);
  EXPECT_EQ(r.options.fps, 30);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(r.options.logLevel, qv::LogLevel::Warning);  // the default

  const std::pair<const char*, qv::LogLevel> levels[] = {{"error", qv::LogLevel::Error},
                                                         {"warning", qv::LogLevel::Warning},
                                                         {"info", qv::LogLevel::Info},
                                                         {"debug", qv::LogLevel::Debug}};
  for (const auto& [name, level] : levels) {
    SCOPED_TRACE(name);
    auto l = ParseOptions({"--log", name});
    ASSERT_TRUE(l.error.empty()) << l.error;
    EXPECT_EQ(l.options.logLevel, level);
  }
  EXPECT_FALSE(r.options.strict);
  EXPECT_TRUE(r.options.transcriptKinds.empty());  // every kind
  // --strict takes no value: the flag after it is read as a flag.
  auto strict = ParseOptions({"--strict", "--transcript-kinds", "window,box,send", "--fps", "30"});
  ASSERT_TRUE(strict.error.empty()) << strict.error;
  EXPECT_TRUE(strict.options.strict);
  // The list is split at its commas and keeps the order in which the kinds were written.
  EXPECT_EQ(strict.options.transcriptKinds, (std::vector<std::string>{"window", "box", "send"}));
  EXPECT_EQ(strict.options.fps, 30);
  // Every kind the usage names is one it takes.
  for (const std::string& kind : TranscriptKinds()) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(ParseOptions({"--transcript-kinds", kind}).error.empty());
    EXPECT_NE(UsageText().find(kind), std::string::npos);
  }
}

// Covers the ways a flag can fail: unknown, without its value, out of range, or not of its form.
// Ports 0 and 70000 fall outside the valid range, ":15002" has no host, level names are matched by
// case, and an empty item in the kinds list is refused even at its end, as in "window,". The word
// after --strict is not taken as its value, so "yes" stands alone and is refused.
TEST(Options, BadFlagsGiveOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--server"},
      {"--server", "nohost"},
      {"--server", "h:0"},
      {"--server", "h:x"},
      {"--server", ":15002"},
      {"--fps", "0"},
      {"--fps", "abc"},
      {"--frames", "-1"},
      {"--seconds", "soon"},
      {"--content", "not a url"},
      {"--server", "h:70000"},
      {"--log", "verbose"},
      {"--log", "INFO"},
      {"--log"},
      {"--transcript-kinds"},
      {"--transcript-kinds", ""},
      {"--transcript-kinds", "windows"},
      {"--transcript-kinds", "window,,box"},
      {"--transcript-kinds", "window,"},
      {"--strict", "yes"},
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c);
    EXPECT_FALSE(r.error.empty()) << c[0];
    // The message must fit on one line, so not even a closing newline is allowed in it.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Script, ParsesEveryCommandAndSkipsComments) {
  auto p = ParseScript(
      "# comment\n\nwait 1.5\ntap Canvas_Login/Intro_SelectID/Btn Guest\nback\n"
      "type Canvas/Input 홍길동 the first\ntoggle Canvas/Tg on\njoystick 0.5 -1 2\nuntil Canvas/Wnd "
      "3\nhold Canvas/Btn 1.5\nquit\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  // Eleven lines go in and nine commands come out: the comment and the empty line add none, so the
  // indexes below count commands, not lines.
  ASSERT_EQ(p.commands.size(), 9u);
  EXPECT_EQ(p.commands[1].path, "Canvas_Login/Intro_SelectID/Btn Guest");  // names may hold blanks
  // The path ends at the first blank here, and everything after it is text, blanks and non-ASCII
  // letters included.
  EXPECT_EQ(p.commands[3].text, "홍길동 the first");
  EXPECT_TRUE(p.commands[4].on);
  EXPECT_FLOAT_EQ(p.commands[5].y, -1);
  EXPECT_EQ(p.commands[6].kind, ScriptCommand::Kind::Until);
  EXPECT_EQ(p.commands[7].kind, ScriptCommand::Kind::Hold);
  EXPECT_EQ(p.commands[7].path, "Canvas/Btn");
  EXPECT_DOUBLE_EQ(p.commands[7].seconds, 1.5);
}

// A path with blanks is found by taking the other arguments off the end of the line. In "until
// Canvas/Scroll View/Row 2.5" the last word is the time and all before it is the path; for toggle
// the last word is the state. Commands such as paths and touch have no further argument, so the
// whole rest of the line is the path.
TEST(Script, PathsMayHoldBlanksWhereverAPathIsTaken) {
  auto p = ParseScript(
      "toggle Canvas/Scroll View/Tab One on\nuntil Canvas/Scroll View/Row 2.5\nhold Canvas/Big Button 1\n"
      "paths Canvas/Scroll View\ntouch World/Other Character\nwalkto -3.5 12\nwalkto 4 5 7.5\nwhere\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  ASSERT_EQ(p.commands.size(), 8u);
  EXPECT_EQ(p.commands[0].path, "Canvas/Scroll View/Tab One");
  EXPECT_TRUE(p.commands[0].on);
  EXPECT_EQ(p.commands[1].path, "Canvas/Scroll View/Row");
  EXPECT_DOUBLE_EQ(p.commands[1].seconds, 2.5);
  EXPECT_EQ(p.commands[2].path, "Canvas/Big Button");
  EXPECT_EQ(p.commands[3].kind, ScriptCommand::Kind::Paths);
  EXPECT_EQ(p.commands[3].path, "Canvas/Scroll View");
  EXPECT_EQ(p.commands[4].path, "World/Other Character");
  EXPECT_EQ(p.commands[5].kind, ScriptCommand::Kind::WalkTo);
  EXPECT_FLOAT_EQ(p.commands[5].x, -3.5f);
  EXPECT_FLOAT_EQ(p.commands[5].y, 12);
  // The time of walkto may be left out, and kWalkSeconds then stands in; the next command gives
  // its own 7.5.
  EXPECT_DOUBLE_EQ(p.commands[5].seconds, kWalkSeconds);
  EXPECT_DOUBLE_EQ(p.commands[6].seconds, 7.5);
  EXPECT_EQ(p.commands[7].kind, ScriptCommand::Kind::Where);
}

TEST(Script, BadLinesNameTheLine) {
  // Taking the last word as time or state explains "toggle on" and "until 5": that word is used up
  // and no path remains. A stick axis of 2 is out of range, a walk time must be above zero, and a
  // fourth number after walkto is refused rather than ignored.
  for (const char* text : {"wait\n",          "wait -1\n",        "tap\n",          "toggle A maybe\n",
                           "toggle on\n",     "joystick 2 0 1\n", "until A\n",      "until 5\n",
                           "hold A\n",        "hold A -1\n",      "touch\n",        "dance\n",
                           "walkto\n",        "walkto 1\n",       "walkto a 2\n",   "walkto 1 2 0\n",
                           "walkto 1 2 -3\n", "walkto 1 2 3 4\n", "walkto 1 2 x\n", "paths\n",
                           "gone A\n"}) {
    auto p = ParseScript(std::string("# first\n") + text);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The comment put in front makes the bad line the second, which shows that skipped lines still
    // count in the numbering.
    EXPECT_EQ(p.error.rfind("line 2: ", 0), 0u) << text << " -> " << p.error;
    // One bad line yields no commands at all, so a script never runs halfway up to its mistake.
    EXPECT_TRUE(p.commands.empty());
  }
}

TEST(Script, RunnerWaitsTapsAndReportsUntilTimeouts) {
  // On the clock: the wait ends at 1 s, the missing path uses its 0.5 s up to about 1.5 s, and the
  // present one passes without using its 5 s. The tap after quit must not run.
  auto p = ParseScript("wait 1\ntap A/B\nuntil Missing 0.5\nuntil Present 5\ntap C\nquit\ntap Never\n");
  ASSERT_TRUE(p.error.empty());
  std::vector<std::string> taps, report;
  ScriptActions a;
  a.tap = [&](const std::string& path) {
    taps.push_back(path);
    return path == "C" ? std::string("nothing pressable") : std::string();
  };
  a.exists = [](const std::string& path) { return path == "Present"; };
  a.report = [&](const std::string& line) { report.push_back(line); };
  ScriptRunner r(p.commands, a);
  double t = 0;
  // The limit of 200 frames, about 3.3 s, ends the test even if the script never quits. Since t
  // grows only after a Tick that returned true, it ends as the time of the quit.
  for (int frame = 0; frame < 200 && r.Tick(t); ++frame) t += 1.0 / 60;
  EXPECT_TRUE(r.quitRequested());
  EXPECT_EQ(taps, (std::vector<std::string>{"A/B", "C"}));
  EXPECT_GE(t, 1.5);
  // The 0.1 s of slack is six frames, room for steps that take a frame each.
  EXPECT_LT(t, 1.6);
  // Not strict: each failed step writes its line and the script goes on.
  EXPECT_TRUE(r.failure().empty());
  const auto has = [&](const std::string& line) {
    return std::find(report.begin(), report.end(), line) != report.end();
  };
  // No near callback is set in this test, so the line ends at the reason, with no list of
  // neighbours.
  EXPECT_TRUE(has("error line 3: until Missing 0.5: nothing active at Missing after 0.5 s")) << report.size();
  EXPECT_TRUE(has("error line 5: tap C: nothing pressable"));
}

// Fakes of the client for the runner: a set of active paths and what each press answers.
struct FakeClient {
  // Active compares whole paths, so each parent has to be listed as well as its child.
  std::vector<std::string> active{"Canvas", "Canvas/Scroll View", "Canvas/Scroll View/Input Field"};
  std::vector<std::string> calls, report;
  int walkFrames = 0;
  float walkStep = 0;  // how far the character gets each frame toward the point
  float at[2] = {0, 0};

  bool Active(const std::string& path) const {
    return std::find(active.begin(), active.end(), path) != active.end();
  }
  // The callbacks hold this pointer, so the client must stay in place and outlive every runner
  // that uses them. Actions for back, joystick and lift are left unset.
  ScriptActions Actions() {
    ScriptActions a;
    a.exists = [this](const std::string& path) { return Active(path); };
    a.tap = [this](const std::string& path) {
      // The call is recorded before the path is checked, so calls also shows the presses that were
      // refused.
      calls.push_back("tap " + path);
      return Active(path) ? std::string() : std::string("no active object at this path");
    };
    a.type = [this](const std::string& path, const std::string& text) {
      calls.push_back("type " + path + "=" + text);
      return Active(path) ? std::string() : std::string("no active object at this path");
    };
    a.toggle = [this](const std::string& path, bool on) {
      calls.push_back("toggle " + path + (on ? " on" : " off"));
      return Active(path) ? std::string() : std::string("no toggle at " + path);
    };
    a.hold = [this](const std::string& path, double) {
      calls.push_back("hold " + path);
      return std::string();  // its answer comes from the input, a frame later
    };
    a.touch = [this](const std::string& path) {
      calls.push_back("touch " + path);
      return Active(path) ? std::string() : std::string("no active object at this path");
    };
    a.walk = [this](float x, float z) {
      ++walkFrames;
      const float dx = x - at[0], dz = z - at[1], d = std::hypot(dx, dz);
      // The answer is the position before this frame's step, so the runner learns of a step one
      // frame later. The leading true says there is a character.
      const WalkState was{true, at[0], at[1]};
      // Standing on the point makes d zero, and dividing by it would turn the position into NaN.
      if (d > 0) {
        // The step is cut to the distance left, so the character never overshoots the point.
        const float step = std::min(walkStep, d);
        at[0] += dx / d * step;
        at[1] += dz / d * step;
      }
      return was;
    };
    a.stopWalk = [this] { calls.push_back("stop"); };
    a.where = [this] { return "Luna at " + std::to_string(int(at[0])) + " 0 " + std::to_string(int(at[1])); };
    a.paths = [this](const std::string& path) -> std::optional<std::vector<std::string>> {
      // No value means the path itself is not active, which the runner treats as a failed step; a
      // list is a success.
      if (!Active(path)) return std::nullopt;
      std::vector<std::string> out;
      for (const std::string& p : active)
        if (p.rfind(path, 0) == 0) out.push_back(p);
      return out;
    };
    a.near = [](const std::string& path) { return "under Canvas: near " + path; };
    a.report = [this](const std::string& line) { report.push_back(line); };
    return a;
  }
  // Plays the script at 60 frames a second for at most `seconds`; the runner's last answer.
  bool Play(ScriptRunner& r, double seconds, double* stoppedAt = nullptr) {
    bool going = true;
    double t = 0;
    for (int frame = 0; going && t < seconds; ++frame) {
      going = r.Tick(t);
      // The clock stands still after the last Tick, so stoppedAt is the moment the script ended,
      // not a frame later.
      if (going) t += 1.0 / 60;
    }
    if (stoppedAt) *stoppedAt = t;
    return going;
  }
  bool Reported(const std::string& line) const {
    return std::find(report.begin(), report.end(), line) != report.end();
  }
};

TEST(Script, AStrictRunnerEndsAtTheFirstFailedStepAndNamesIt) {
  struct Case {
    const char* step;
    const char* failure;  // the failure line; "" when the step passes
  };
  // A failure line is built from the line number, the step as written, the reason and, where the
  // path is not active, the answer of near. The walkto case gets no such tail: walkStep is 0, so
  // the character stays at the origin, 100 away, until the 0.5 s are up.
  const Case cases[] = {
      {"until Canvas/Wnd_Shop_N 0.5",
       "line 2: until Canvas/Wnd_Shop_N 0.5: nothing active at Canvas/Wnd_Shop_N after 0.5 s; under Canvas: "
       "near "
       "Canvas/Wnd_Shop_N"},
      {"until Canvas/Scroll View 0.5", ""},
      {"tap Canvas/Btn",
       "line 2: tap Canvas/Btn: no active object at this path; under Canvas: near Canvas/Btn"},
      {"tap Canvas/Scroll View", ""},
      {"toggle Canvas/Tab off",
       "line 2: toggle Canvas/Tab off: no toggle at Canvas/Tab; under Canvas: near Canvas/Tab"},
      {"type Canvas/Nowhere hello",
       "line 2: type Canvas/Nowhere hello: no active object at this path; under "
       "Canvas: near Canvas/Nowhere"},
      {"touch Canvas/Gone",
       "line 2: touch Canvas/Gone: no active object at this path; under Canvas: near Canvas/Gone"},
      {"paths Canvas/Gone",
       "line 2: paths Canvas/Gone: nothing active at Canvas/Gone; under Canvas: near Canvas/Gone"},
      {"paths Canvas", ""},
      {"walkto 100 0 0.5", "line 2: walkto 100 0 0.5: stands at 0.00 0.00, 100.00 away, after 0.5 s"},
      {"where", ""},
      {"back", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto p = ParseScript(std::string("wait 0.1\n") + c.step + "\ntap Canvas\nquit\n");
    ASSERT_TRUE(p.error.empty()) << p.error;
    FakeClient client;
    ScriptRunner strict(p.commands, client.Actions(), true);
    const bool going = client.Play(strict, 5);
    EXPECT_FALSE(going);  // a failure or the quit ends it
    EXPECT_EQ(strict.failure(), c.failure);
    const bool failed = *c.failure != 0;
    // The steps after a failure never run; without one, the script runs to its quit.
    EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "tap Canvas"), failed ? 0 : 1);
    EXPECT_EQ(strict.quitRequested(), !failed);
    // For a step that passes, the line looked for is the bare "error ", which must not be there
    // either.
    EXPECT_EQ(client.Reported(std::string("error ") + c.failure), failed);

    // Not strict, the same step writes its error line and the script goes on to its end.
    FakeClient lax;
    ScriptRunner loose(p.commands, lax.Actions());
    lax.Play(loose, 5);
    EXPECT_TRUE(loose.failure().empty());
    EXPECT_TRUE(loose.quitRequested());
    EXPECT_EQ(std::count(lax.calls.begin(), lax.calls.end(), "tap Canvas"), 1);
    EXPECT_EQ(lax.Reported(std::string("error ") + c.failure), failed);
  }
}

// Some presses are refused only when the input handles them, after their action has already
// answered with success. InputFailed carries that late refusal back, and the runner charges it to
// the step that made the press, so it must be called before the next Tick moves on.
TEST(Script, APressTheInputRefusesLaterFailsTheStepThatMadeIt) {
  auto p = ParseScript("tap Canvas\nhold Canvas/Gone 1\nwait 0.1\ntap Canvas\nquit\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  FakeClient client;
  ScriptRunner r(p.commands, client.Actions(), true);
  double t = 0;
  EXPECT_TRUE(r.Tick(t));              // tap Canvas
  EXPECT_TRUE(r.Tick(t += 1.0 / 60));  // hold: queued, answered in the same frame's input phase
  r.InputFailed("no active object at this path");
  // The strict runner stops here, so neither the wait nor the second tap is reached.
  EXPECT_FALSE(r.Tick(t += 1.0 / 60));
  EXPECT_EQ(r.failure(),
            "line 2: hold Canvas/Gone 1: no active object at this path; under Canvas: near Canvas/Gone");
  EXPECT_EQ(client.calls, (std::vector<std::string>{"tap Canvas", "hold Canvas/Gone"}));
  // A refusal of a press on a path that is there names no neighbours.
  FakeClient other;
  ScriptRunner loose(ParseScript("tap Canvas\nquit\n").commands, other.Actions());
  loose.Tick(0);
  // A runner that is not strict writes the error line at once, without another Tick.
  loose.InputFailed("Canvas is not interactable");
  EXPECT_TRUE(other.Reported("error line 1: tap Canvas: Canvas is not interactable"));
}

// Parsing can't tell where a path with blanks ends and the text begins, so the runner settles it
// by asking exists. In the first case neither "Canvas/Scroll" nor "Canvas/Scroll View/Input" is
// active, yet the longer run with "Field" is, so a miss must not end the search. If no run is
// active, the first word is the path. The text keeps its blanks as written, doubled ones too.
TEST(Script, TypeTakesTheLongestRunOfWordsThatNamesAnActiveObjectAsItsPath) {
  struct Case {
    const char* line;
    const char* call;
  };
  for (const Case& c : {
           Case{"type Canvas/Scroll View/Input Field Hello, Dawnmere!",
                "type Canvas/Scroll View/Input Field=Hello, Dawnmere!"},
           Case{"type Canvas/Scroll View/Input Field", "type Canvas/Scroll View/Input Field="},
           Case{"type Canvas hello  there", "type Canvas=hello  there"},
           Case{"type Canvas/Missing Field x", "type Canvas/Missing=Field x"},
       }) {
    SCOPED_TRACE(c.line);
    FakeClient client;
    ScriptRunner r(ParseScript(c.line).commands, client.Actions());
    r.Tick(0);
    EXPECT_EQ(client.calls, std::vector<std::string>{c.call});
  }
}

TEST(Script, WalktoSteersEachFrameUntilWithinReachThenLetsGo) {
  auto p = ParseScript("walkto 3 4 10\nwhere\nquit\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  FakeClient client;
  client.walkStep = 0.1f;  // 6 a second
  ScriptRunner r(p.commands, client.Actions(), true);
  double stopped = 0;
  client.Play(r, 20, &stopped);
  EXPECT_TRUE(r.failure().empty()) << r.failure();
  EXPECT_TRUE(r.quitRequested());
  // Five away, done within one: about 40 frames of 0.1.
  EXPECT_GE(client.walkFrames, 40);
  // Forty steps of 0.1 bring the distance from 5 down to 1. The runner sees this only on the next
  // call, which has moved the character once more, and rounding may cost a further frame.
  EXPECT_LE(client.walkFrames, 42);
  EXPECT_LE(std::hypot(client.at[0] - 3, client.at[1] - 4), kWalkReach);
  EXPECT_GT(std::hypot(client.at[0] - 3, client.at[1] - 4), kWalkReach - 0.25);
  // The stick is let go exactly once; walk calls are counted in walkFrames and don't appear here.
  EXPECT_EQ(client.calls, std::vector<std::string>{"stop"});
  EXPECT_TRUE(client.Reported("input walkto 3 4 10"));
  // About 4.1 along the line to (3, 4) is roughly (2.46, 3.28), which the fake cuts to whole
  // numbers.
  EXPECT_TRUE(client.Reported("where Luna at 2 0 3"));
  EXPECT_LT(stopped, 1.0);

  // Without a character the step fails once its time is up.
  FakeClient nobody;
  ScriptActions a = nobody.Actions();
  // A default WalkState means there is no character. The runner keeps asking until the time is up,
  // as one might still appear, so the failure comes at 0.5 s and not on the first frame.
  a.walk = [](float, float) { return WalkState{}; };
  ScriptRunner none(ParseScript("walkto 1 1 0.5\nquit\n").commands, a, true);
  nobody.Play(none, 5, &stopped);
  EXPECT_EQ(none.failure(), "line 1: walkto 1 1 0.5: there is no character to walk");
  EXPECT_NEAR(stopped, 0.5, 0.05);
}

TEST(Script, PathsWritesOneLineAPathBelowThePrefix) {
  FakeClient client;
  ScriptRunner r(ParseScript("paths Canvas/Scroll View\n").commands, client.Actions(), true);
  r.Tick(0);
  // The prefix itself is listed first, and its parent Canvas is left out. The whole report is
  // compared, so no other line may be written for this step.
  EXPECT_EQ(client.report,
            (std::vector<std::string>{"path Canvas/Scroll View", "path Canvas/Scroll View/Input Field"}));
}

TEST(Script, ATouchLiftsItsFingerTheNextFrame) {
  auto p = ParseScript("touch World/Other Character\ntouch Gone\nwait 0.05\nquit\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.commands[0].kind, ScriptCommand::Kind::Touch);
  std::vector<std::string> events, report;
  ScriptActions a;
  a.touch = [&](const std::string& path) {
    events.push_back("touch " + path);
    return path == "Gone" ? std::string("nothing at Gone") : std::string();
  };
  a.lift = [&] { events.push_back("lift"); };
  a.report = [&](const std::string& line) { report.push_back(line); };
  ScriptRunner r(p.commands, a);
  double t = 0;
  for (int frame = 0; frame < 60 && r.Tick(t); ++frame) t += 1.0 / 60;
  // A touch that found nothing has no finger to lift.
  EXPECT_EQ(events, (std::vector<std::string>{"touch World/Other Character", "lift", "touch Gone"}));
  EXPECT_NE(std::find(report.begin(), report.end(), "error line 2: touch Gone: nothing at Gone"),
            report.end());
}

// "gone" waits for what covers the next tap to go: it goes on at the frame the path is empty, and
// a path that stays fails the step when the time is up.
TEST(Script, GoneWaitsUntilNothingIsActiveAtThePath) {
  struct Case {
    double closesAt;  // when the window leaves; below 0: never
    const char* seconds;
    bool tapped;
    std::string error;
  };
  for (const Case& k :
       {Case{-1, "0.5", false, "error line 1: gone Menu 0.5: still active at Menu after 0.5 s"},
        Case{0.8, "2", true, ""}, Case{0, "1", true, ""}}) {
    SCOPED_TRACE(k.closesAt);
    auto p = ParseScript(std::string("gone Menu ") + k.seconds + "\ntap Row\nquit\n");
    ASSERT_TRUE(p.error.empty()) << p.error;
    // A negative tappedAt means no tap: a real one can come at time 0, as in the last case.
    double t = 0, tappedAt = -1;
    std::vector<std::string> report;
    ScriptActions a;
    // With closesAt 0 the test t < 0 fails from the first frame, so the wait ends without delay.
    a.exists = [&](const std::string& path) { return path == "Menu" && (k.closesAt < 0 || t < k.closesAt); };
    a.tap = [&](const std::string&) {
      tappedAt = t;
      return std::string();
    };
    a.report = [&](const std::string& line) { report.push_back(line); };
    ScriptRunner r(p.commands, a, true);
    // Three hundred frames are 5 s, more than the longest wait of 2 s.
    for (int frame = 0; frame < 300 && r.Tick(t); ++frame) t += 1.0 / 60;
    EXPECT_EQ(tappedAt >= 0, k.tapped);
    if (k.tapped) {
      EXPECT_GE(tappedAt, k.closesAt);
      // Allows three frames between the window leaving and the tap, since the runner notices only
      // on a Tick.
      EXPECT_LT(tappedAt, k.closesAt + 0.05);
    }
    if (k.error.empty()) {
      EXPECT_TRUE(r.failure().empty()) << r.failure();
    } else {
      EXPECT_NE(std::find(report.begin(), report.end(), k.error), report.end()) << report.size();
    }
  }
}
