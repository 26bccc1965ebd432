/*
 * Turns the command line into one client session and returns its exit code. Run checks the flags,
 * folders and input script first, and a problem found there ends it with 2 before the world
 * exists. It then connects the world, the input, the content and main servers and the transcript
 * through observers and settings. From there the frame loop drives everything: the input pump
 * ticks the ScriptRunner ahead of Input::Pump, and the runner's verdict reaches the loop through
 * scriptQuit. The platform's quit request, the end of the script and the frame and time limits are
 * looked at after each step.
 */
#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/game_registry.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_actions.h"
#include "app/transcript_output.h"
#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/background.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "standin/content_folder.h"
#include "standin/server.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;

// An unset or empty HOME gives the relative ".quoravel", which lands in the working directory;
// HOME=/home/u gives /home/u/.quoravel.
std::string DefaultHome() {
  const char* home = std::getenv("HOME");
  return (home && *home) ? std::string(home) + "/.quoravel" : std::string(".quoravel");
}

// ok tells whether the file could be opened, so an empty file is a success with an empty string.
// Binary mode leaves carriage returns in the text, which the script parser trims.
std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream ss;
  if (ok) ss << in.rdbuf();
  return ss.str();
}

}  // namespace

const char* FirstSceneName() {
  return "Scene_First";
}

std::string DemoScriptPath(const std::string& dataDir) {
  return dataDir + "/demo/first_launch.txt";
}

int Run(const std::vector<std::string>& args) {
  ParseResult parsed = ParseOptions(args);
  if (parsed.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quoravel: %s\n", parsed.error.c_str());
    return 2;
  }
  Options opt = parsed.options;
  Log::SetStderrLevel(opt.logLevel);
  // ParseOptions refuses an empty --home or --data, so an empty string here means the flag was not
  // given.
  if (opt.homeDir.empty()) opt.homeDir = DefaultHome();
  if (opt.dataDir.empty()) opt.dataDir = build_paths::DataDir();

  std::error_code ec;
  // This overload reports through ec instead of throwing. The is_directory test below decides, so
  // a folder that already exists passes and a plain file of that name does not.
  fs::create_directories(opt.homeDir, ec);
  if (!fs::is_directory(opt.homeDir)) {
    std::fprintf(stderr, "quoravel: cannot use '%s' as the home folder\n", opt.homeDir.c_str());
    return 2;
  }
  if (!fs::is_directory(opt.dataDir)) {
    std::fprintf(stderr, "quoravel: no data folder at '%s'\n", opt.dataDir.c_str());
    return 2;
  }

  // With --server and no --input the text stays empty, which parses to no commands; the runner
  // then never ends the run by itself.
  std::string scriptText;
  if (!opt.inputFile.empty()) {
    bool ok = false;
    scriptText = ReadFile(opt.inputFile, ok);
    if (!ok) {
      std::fprintf(stderr, "quoravel: cannot read the input script '%s'\n", opt.inputFile.c_str());
      return 2;
    }
  } else if (opt.serverHost.empty()) {
    bool ok = false;
    scriptText = ReadFile(DemoScriptPath(opt.dataDir), ok);
    if (!ok) {
      std::fprintf(stderr, "quoravel: cannot read the demo input '%s'\n",
                   DemoScriptPath(opt.dataDir).c_str());
      return 2;
    }
  }
  // Parsed before the content folder and the server start, so a bad line returns with nothing to
  // shut down.
  ScriptParse script = ParseScript(scriptText);
  if (!script.error.empty()) {
    std::fprintf(stderr, "quoravel: input script: %s\n", script.error.c_str());
    return 2;
  }

  TranscriptOutput transcript;
  std::string err;
  if (!transcript.Open(opt.transcript, opt.transcriptKinds, err)) {
    std::fprintf(stderr, "quoravel: %s\n", err.c_str());
    return 2;
  }

  World world;
  Input::Install(world);
  RegisterEverything();
  platform::BuildSettings::Load(opt.dataDir);
  // The content folder: the one given, else a stand-in serving this build's packed bundles, the files
  // under <home>/content and, with the demo world, its notice pictures.
  ::standin::ContentFolder contentFolder;
  // ParseOptions has already ended this URL with a slash. On this branch contentFolder is never
  // started.
  if (!opt.contentUrl.empty()) {
    platform::BuildSettings::Mutable().contentBaseUrl = opt.contentUrl;
  } else {
    ::standin::ContentFolder::Options co{build_paths::BundlesDir(), platform::BuildSettings::Get().version};
    co.fileFolders.push_back(opt.homeDir + "/content");
    if (opt.serverHost.empty()) co.fileFolders.push_back(opt.dataDir + "/demo/content");
    // If the start fails, the base URL stays as BuildSettings::Load left it.
    if (contentFolder.Start(co)) platform::BuildSettings::Mutable().contentBaseUrl = contentFolder.baseUrl();
  }
  Transcript::Emit("content", platform::BuildSettings::Get().contentBaseUrl);
  // The main server: the one given, else the stand-in game server in this process.
  std::unique_ptr<::standin::Server> standinServer;
  if (!opt.serverHost.empty()) {
    ClientSocket::SetMainServer(opt.serverHost, opt.serverPort);
  } else {
    ::standin::Options so;
    so.accountsFile = opt.homeDir + "/standin_accounts.json";
    so.dataDir = opt.dataDir;
    // Held by a local of Run, so the server lives through the whole loop and goes away on return.
    standinServer = ::standin::Server::Start(so);
    if (standinServer) {
      ClientSocket::SetMainServer("127.0.0.1", standinServer->mainPort());
      Transcript::Emit("server", "stand-in on 127.0.0.1:" + std::to_string(standinServer->mainPort()));
    }
  }
  platform::Platform::Load(opt.homeDir);
  {
    // Built-in resources: the shipped data first, then what the build packed (the bundle list).
    Resources::SetRoots({opt.dataDir + "/Resources", build_paths::BuiltResourcesDir()});
  }
  Scenes::InstallDataFallback(opt.dataDir);
  Global::Reset();  // the language of a first launch follows the device
  InstallAssetResolvers();
  Preferences::Open(opt.homeDir + "/prefs.sqlite");
  // Query calls are left out; other kinds of platform call each become a transcript line.
  platform::CallRecord::SetObserver([](const platform::CallEntry& e) {
    if (e.kind != platform::CallKind::Query) Transcript::Emit("platform", e.Text());
  });
  world.SetSceneObserver([](std::string_view name) { Transcript::Emit("scene", std::string(name)); });
#ifndef NDEBUG
  // A debug build writes each call by name that reached no one, so a road can be held to the
  // expected ones.
  DroppedCalls::SetObserver([](const DroppedCall& d) { Transcript::Emit("drop", d.Text()); });
#endif

  ScriptActions actions = GameScriptActions();
  // Splits a runner line at its first blank: "input tap A/B" becomes kind "input" with text "tap
  // A/B". A line without a blank is all kind, with empty text.
  actions.report = [](const std::string& line) {
    auto space = line.find(' ');
    Transcript::Emit(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  };
  ScriptRunner runner(script.commands, std::move(actions), opt.strict);
  // A press the input refuses is the failure of the step that made it.
  Input::SetResultObserver([&runner](const InputResult& r) {
    // In a strict run this fills failure(), so the next Tick returns false and the loop ends.
    if (!r.ok) runner.InputFailed(r.message);
  });
  bool scriptQuit = false;
  // The script goes first, so what a step queues is there for the Pump of the same frame.
  // scriptQuit is only ever set, never cleared, and the loop reads it after the step.
  world.SetInputPump([&] {
    if (!runner.Tick(World::Current()->clock().realtime)) scriptQuit = true;
    Input::Pump();
  });

  world.LoadScene(FirstSceneName());

  // ParseOptions keeps fps at 1 or more, so the division is sound; 50 fps gives 20 ms a frame.
  const auto frameTime = std::chrono::duration<double>(1.0 / opt.fps);
  auto last = std::chrono::steady_clock::now();
  auto next = last;
  long long frames = 0;
  int exitCode = 0;
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    // The first frame runs with a step of zero; later ones use the measured time since the frame
    // before.
    world.Step(frames == 0 ? 0.0f : dt);
    platform::Platform::Tick(world.clock().deltaTime);
    ++frames;
    // Looked at before the script and the limits, so the game's own exit code wins when several
    // ends fall in one frame.
    if (platform::Platform::Device().IsQuitRequested()) {
      exitCode = platform::Platform::Device().ExitCode();
      Transcript::Emit("quit", "code " + std::to_string(exitCode));
      break;
    }
    if (scriptQuit) {
      // Only a strict runner fills failure(); a plain quit command leaves the code at 0.
      if (!runner.failure().empty()) exitCode = kStrictFailureExit;
      break;
    }
    // An unset limit never ends the run. The test comes after the step, so --frames 0 still plays
    // one frame.
    if (opt.frames && frames >= *opt.frames) break;
    if (opt.seconds && world.clock().realtime >= *opt.seconds) break;
    // Deadlines advance from the last deadline, not from the wake-up time, so small oversleeps do
    // not add up: at 50 fps, waking at 21 ms still aims for 40 ms.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
    auto after = std::chrono::steady_clock::now();
    if (next > after) {
      std::this_thread::sleep_until(next);
    } else {
      next = after;  // running late: never try to catch up with a burst of frames
    }
  }

  // With the transcript on standard output the runner's error line is already there, so it is not
  // repeated.
  if (!runner.failure().empty() && !transcript.toStandardOutput())
    std::fprintf(stderr, "quoravel: %s\n", runner.failure().c_str());
  transcript.WriteSummary(frames, world.clock().realtime);
  // The pump and the result observer hold references to runner and scriptQuit, so they are taken
  // out before those locals are destroyed.
  world.SetInputPump(nullptr);
  platform::CallRecord::SetObserver(nullptr);
  Input::SetResultObserver(nullptr);
  DroppedCalls::SetObserver(nullptr);
  Preferences::Close();
  Http::Shutdown();
  Background::Shutdown();
  return exitCode;
}

}  // namespace qv::app
