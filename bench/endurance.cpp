// Memory over long play, in the village as the player meets it: the client set up as the executable
// does, against the in-process stand-in server and content folder, a stored guest signed in and its
// character started into the village; the benchmarks then push through the receive queue.
// Each runs in a village of its own; the chat flood comes first, while the process is fresh.
// - BM_NpcChurn: four rounds of 10,000 monsters appearing (new keys, new keys, the first round's
//   keys again, new keys) and all disappearing 600 frames later, when about 600 stand placed and
//   the rest are still loading (one model load starts a frame); the resident memory after each
//   round as counters. Aim: after the fourth within 5 MB of after the first. Memory figures need no
//   repetitions: each benchmark runs once.
// - BM_ChatFlood: 400 chat lines of 1 MB each over the four player chat types; the resident memory
//   before and after. Aim: less than 20 MB growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/game_registry.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "resident.h"
#include "standin/content_folder.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"
#include "world/npc/npc_manager.h"

namespace {

using bench_memory::ResidentMiB;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int kWolf = 200001;
constexpr int kChurn = 10000;
// Frames each round steps between the appearances and the departures: at one model load a frame,
// this many are placed and the rest depart while still loading.
constexpr int kPlaceFrames = 600;
constexpr int kChats = 400;
constexpr std::size_t kChatBytes = 1000000;

void Push(const char* type, Json data) {
  ClientSocket::GetInstance()->QueueReceived(Json{{"type", type}, {"data", std::move(data)}});
}

// The client in the village with its character, as a returning player finds it.
class Village {
 public:
  Village() {
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    home_ = fs::temp_directory_path() / ("qv_bench_endurance_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    world_ = std::make_unique<qv::World>();
    qv::Input::Install(*world_);
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    qv::app::RegisterEverything();
    qv::platform::BuildSettings::Load(qv::build_paths::DataDir());
    if (!content_.Start({qv::build_paths::BundlesDir(), qv::platform::BuildSettings::Get().version})) return;
    qv::platform::BuildSettings::Mutable().contentBaseUrl = content_.baseUrl();
    server_ = standin::Server::Start({});
    if (!server_) return;
    ClientSocket::SetMainServer("127.0.0.1", server_->mainPort());
    ClientSocket::SetHeartbeatInterval(3600);
    qv::platform::Platform::Configure({}, home_.string());
    Global::Reset();
    qv::Resources::SetRoots(qv::build_paths::ResourceRoots());
    qv::InstallAssetResolvers();
    qv::Preferences::Open((home_ / "prefs.sqlite").string());
    // A guest who played before: the account on the server, the terms accepted.
    PlayerInfo::UserID = "guest-bench";
    PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Guest;
    PlayerInfo::StoreSettingsRecord();
    PlayerInfo::Reset();
    qv::Preferences::SetInt("TOC_Agree", 1);
    qv::Preferences::Save();
    server_->Inspect([](standin::World& w) {
      w.demo.AddCharacter("guest-bench", standin::DemoWorld::NewCharacter("Kai", 1, 1, 1, 1, 0, 0));
    });
    world_->LoadScene("Scene_Login");
    if (!StepUntil([] { return Tap("Canvas_Login/Wnd_Popup_Download/Btn_Ok"); }, 30)) return;
    if (!StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }, 60)) return;
    Settle(0.3);
    if (!StepUntil([] { return Tap("Canvas_Login/Intro_SelectCharacter/Btn_StartGame"); }, 10)) return;
    if (!StepUntil([] { return Active("Canvas_InGame/Joypad"); }, 60)) return;
    Settle(2);
    ready_ = NPC_Manager::Instance() != nullptr;
  }
  ~Village() {
    world_.reset();
    server_.reset();
    content_.Stop();
    qv::Http::Shutdown();
    qv::Preferences::Close();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  bool ready() const { return ready_; }

  // Steps frames of 1/60 s until pred holds or `seconds` of real time passed; sleeps a little
  // between frames only while the stand-in has to answer.
  bool StepUntil(const std::function<bool()>& pred, double seconds, bool sleep = true) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
      world_->Step(1.0f / 60.0f);
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Settle(double seconds) {
    StepUntil([] { return false; }, seconds);
  }
  void Step() { world_->Step(1.0f / 60.0f); }

 private:
  static bool Active(const std::string& path) {
    qv::Object* o = qv::Object::Find(path);
    return o && o->activeInHierarchy();
  }
  static bool Tap(const std::string& path) { return Active(path) && qv::Input::TapNow(path).ok; }

  fs::path home_;
  std::unique_ptr<qv::World> world_;
  standin::ContentFolder content_;
  std::unique_ptr<standin::Server> server_;
  bool ready_ = false;
};

Json Appear(const std::string& key, int i) {
  // A grid over the fields outside the village, where the wolves live, in rows along x in arrival
  // order (the trigger sweep then finds its colliders nearly sorted).
  const float x = static_cast<float>(i / 100) * 3.0f - 150;
  const float z = static_cast<float>(i % 100) * 3.0f + 20;
  return Json{{"keyId", key},
              {"id", kWolf},
              {"type", "Monster"},
              {"alliance", 0},
              {"curHP", 300},
              {"regen", true},
              {"position", {{"x", x}, {"y", 0}, {"z", z}}},
              {"rotation", 0},
              {"functions", Json::array()}};
}

// Counts the placed NPCs whose key starts with the prefix.
int PlacedWith(const std::string& prefix) {
  NPC_Manager* npcs = NPC_Manager::Instance();
  if (!npcs) return 0;
  int n = 0;
  for (const auto& e : npcs->registry()) n += e.npc && e.key.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

void BM_ChatFlood(benchmark::State& state) {
  Village village;
  if (!village.ready()) {
    state.SkipWithError("the village did not load");
    return;
  }
  const double before = ResidentMiB();
  state.counters["rss_before_MiB"] = before;
  // Area, World, Guild, Party; a long line of one letter with a Korean syllable now and then.
  std::string text;
  text.reserve(kChatBytes);
  while (text.size() + 3 <= kChatBytes) text += text.size() % 64 == 0 ? "\xEA\xB0\x80" : "a";
  for (auto _ : state) {
    // One a frame, as a stream of such lines arrives (the receive path holds a line of at most 1 MiB).
    for (int i = 0; i < kChats; ++i) {
      Push("chat", Json{{"sender", "Rowan"}, {"type", i % 4}, {"alliance", 0}, {"message", text}});
      village.Step();
    }
    village.Settle(2);
  }
  const double after = ResidentMiB();
  state.counters["rss_after_MiB"] = after;
  state.counters["growth_MiB"] = after - before;
}
BENCHMARK(BM_ChatFlood)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

void BM_NpcChurn(benchmark::State& state) {
  Village village;
  if (!village.ready()) {
    state.SkipWithError("the village did not load");
    return;
  }
  state.counters["rss_village_MiB"] = ResidentMiB();
  // New keys, new keys, the first round's again, new keys.
  const char* prefixes[] = {"churn-a-", "churn-b-", "churn-a-", "churn-c-"};
  for (auto _ : state) {
    for (int round = 0; round < 4; ++round) {
      const std::string prefix = prefixes[round];
      for (int i = 0; i < kChurn; ++i) Push("npcappear", Appear(prefix + std::to_string(i), i));
      for (int f = 0; f < kPlaceFrames; ++f) village.Step();
      state.counters["placed_" + std::to_string(round + 1)] = PlacedWith(prefix);
      for (int i = 0; i < kChurn; ++i) Push("npcdisappear", Json{{"keyId", prefix + std::to_string(i)}});
      // The removals, and the frames that let destroyed objects and finished steps go.
      village.StepUntil([&] { return PlacedWith(prefix) == 0; }, 60, false);
      village.Settle(2);
      state.counters["rss_round" + std::to_string(round + 1) + "_MiB"] = ResidentMiB();
    }
  }
  state.counters["growth_after_first_MiB"] =
      state.counters["rss_round4_MiB"].value - state.counters["rss_round1_MiB"].value;
}
BENCHMARK(BM_NpcChurn)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
