// quoravel-standin, the stand-in on its own: it listens where its flags say, answers as the demo
// world, and ends cleanly on SIGTERM; a bad flag ends it at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "line_client.h"

// POSIX leaves this declaration to the program; Spawn hands it on so that the child runs with the
// test's own environment.
extern char** environ;

namespace {

using Json = nlohmann::ordered_json;

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;  // its standard output
};

Child Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string exe = QV_STANDIN_EXE;
  argv.push_back(exe.data());
  // argv holds bare pointers into `exe` and `copy`, so both must stay unchanged until posix_spawn
  // returns.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  Child c;
  if (posix_spawn(&c.pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The parent's write end is closed by now; while it was open, a read would not see the end of
  // the output after the child's exit.
  c.out = ::fdopen(fds[0], "r");
  return c;
}

std::string ReadLine(FILE* f) {
  char buf[512];
  return f && std::fgets(buf, sizeof buf, f) ? std::string(buf) : std::string();
}

// The exit code, or -1 for a process ended by a signal, so the 0 expected after SIGTERM means the
// program left by itself.
int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandinCommandLine, ServesTheDemoWorldUntilTerminated) {
  // Port 0 lets the system pick a free port, which is then read from the first printed line.
  Child c = Spawn({"--port", "0", "--channels", "1", "--version", "9.9.9-cli"});
  ASSERT_GT(c.pid, 0);
  std::smatch m;
  const std::string main = ReadLine(c.out);
  ASSERT_TRUE(std::regex_search(main, m, std::regex(R"(^main server 127\.0\.0\.1:(\d+)\n$)"))) << main;
  const int port = std::stoi(m[1]);
  EXPECT_TRUE(std::regex_match(ReadLine(c.out), std::regex(R"(channel server 1 127\.0\.0\.1:\d+\n)")));

  standin_test::LineClient client(port);
  ASSERT_TRUE(client.ok());
  client.Send(R"({"type":"checkversion","data":{"version":"9.9.9-cli"}})"
              "\r\n");
  const auto reply = client.ReadLine();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Json::parse(*reply, nullptr, false),
            Json({{"type", "checkversion"}, {"data", {{"result", true}}}}));

  ASSERT_EQ(::kill(c.pid, SIGTERM), 0);
  EXPECT_EQ(Wait(c.pid), 0);
  EXPECT_TRUE(client.WaitClosed());
  std::fclose(c.out);
}

TEST(StandinCommandLine, ABadFlagEndsWithTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--port", "70000"}, {"--channels"}, {"--nope"}}) {
    SCOPED_TRACE(args[0]);
    Child c = Spawn(args);
    ASSERT_GT(c.pid, 0);
    const std::string first = ReadLine(c.out);
    // rfind from position 0 matches only at the start of the line.
    EXPECT_EQ(first.rfind("quoravel-standin: bad argument \"", 0), 0u) << first;
    EXPECT_EQ(ReadLine(c.out).rfind("usage: quoravel-standin", 0), 0u);
    EXPECT_EQ(Wait(c.pid), 2);
    std::fclose(c.out);
  }
}

}  // namespace
