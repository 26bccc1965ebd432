#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

using namespace qv::app;

TEST(Options, GoodFlags) {
  auto r = ParseOptions({"--server", "127.0.0.1:15002", "--content", "http://127.0.0.1:8080", "--home",
                         "/tmp/h", "--frames", "10", "--fps", "30", "--transcript", "-", "--seconds", "2.5"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.serverHost, "127.0.0.1");
  EXPECT_EQ(r.options.serverPort, 15002);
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
}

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
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c);
    EXPECT_FALSE(r.error.empty()) << c[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Script, ParsesEveryCommandAndSkipsComments) {
  auto p = ParseScript(
      "# comment\n\nwait 1.5\ntap Canvas_Login/Intro_SelectID/Btn Guest\nback\n"
      "type Canvas/Input 홍길동 the first\ntoggle Canvas/Tg on\njoystick 0.5 -1 2\nuntil Canvas/Wnd "
      "3\nhold Canvas/Btn 1.5\nquit\n");
  ASSERT_TRUE(p.error.empty()) << p.error;
  ASSERT_EQ(p.commands.size(), 9u);
  EXPECT_EQ(p.commands[1].path, "Canvas_Login/Intro_SelectID/Btn Guest");  // names may hold blanks
  EXPECT_EQ(p.commands[3].text, "홍길동 the first");
  EXPECT_TRUE(p.commands[4].on);
  EXPECT_FLOAT_EQ(p.commands[5].y, -1);
  EXPECT_EQ(p.commands[6].kind, ScriptCommand::Kind::Until);
  EXPECT_EQ(p.commands[7].kind, ScriptCommand::Kind::Hold);
  EXPECT_EQ(p.commands[7].path, "Canvas/Btn");
  EXPECT_DOUBLE_EQ(p.commands[7].seconds, 1.5);
}

TEST(Script, BadLinesNameTheLine) {
  for (const char* text : {"wait\n", "wait -1\n", "tap\n", "toggle A maybe\n", "joystick 2 0 1\n",
                           "until A\n", "hold A\n", "hold A -1\n", "touch\n", "dance\n"}) {
    auto p = ParseScript(std::string("# first\n") + text);
    EXPECT_EQ(p.error.rfind("line 2: ", 0), 0u) << text << " -> " << p.error;
    EXPECT_TRUE(p.commands.empty());
  }
}

TEST(Script, RunnerWaitsTapsAndReportsUntilTimeouts) {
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
  for (int frame = 0; frame < 200 && r.Tick(t); ++frame) t += 1.0 / 60;
  EXPECT_TRUE(r.quitRequested());
  EXPECT_EQ(taps, (std::vector<std::string>{"A/B", "C"}));
  EXPECT_GE(t, 1.5);
  EXPECT_LT(t, 1.6);
  bool sawUntil = false, sawTapError = false;
  for (auto& l : report) {
    sawUntil = sawUntil || l == "error line 3: nothing active at Missing";
    sawTapError = sawTapError || l == "error line 5: nothing pressable";
  }
  EXPECT_TRUE(sawUntil);
  EXPECT_TRUE(sawTapError);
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
  EXPECT_NE(std::find(report.begin(), report.end(), "error line 2: nothing at Gone"), report.end());
}
