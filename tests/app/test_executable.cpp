#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct RunResult {
  int code = -1;
  std::string out;
};

RunResult RunExe(const std::string& args) {
  RunResult r;
  std::string cmd = std::string(QV_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_app_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(Executable, BadFlagOrValueExitsWithTwoAndOneLine) {
  for (const char* args :
       {"--nope", "--fps 0", "--server localhost", "--frames x", "--input /no/such/file"}) {
    RunResult r = RunExe(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("quoravel: ", 0), 0u) << r.out;
  }
}

TEST(Executable, RunsAnInputScriptAndWritesTheTranscript) {
  std::string dir = TempDir("script");
  std::ofstream(dir + "/in.txt") << "# tiny road\nwait 0.2\ntap Nowhere/Button\nquit\n";
  RunResult r = RunExe("--home " + dir + "/home --input " + dir + "/in.txt --fps 120 --transcript " + dir +
                       "/t.txt --server 127.0.0.1:1 --seconds 20");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream t(dir + "/t.txt");
  std::string text((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("scene Scene_First"), std::string::npos) << text;
  EXPECT_NE(text.find("input tap Nowhere/Button"), std::string::npos) << text;
  EXPECT_NE(text.find("error tap Nowhere/Button"), std::string::npos) << text;
  EXPECT_NE(text.find("input quit"), std::string::npos) << text;
  // Without --content the client serves its own packed bundles on loopback.
  EXPECT_NE(text.find("content http://127.0.0.1:"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST(Executable, StopsAfterTheGivenFrames) {
  std::string dir = TempDir("frames");
  RunResult r = RunExe("--home " + dir + " --frames 5 --fps 1000 --server 127.0.0.1:1");
  EXPECT_EQ(r.code, 0) << r.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
