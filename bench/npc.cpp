// Non-player characters at full load, in Zone_Dawnmere with its walkable area and ground:
// - BM_NpcFrame: one frame of 500 placed NPCs (100 wolves that lean on slopes, 400 walkers that do
//   not) walking paths back and forth, their name plates and HP bars placed under
//   "Canvas_InGame/NpcPanel", and the "actioncontrol" pushes that start the next legs (about four a
//   frame) through the receive queue. Median, min and max of World::Step over 2,000 frames.
// - BM_NpcAppearBatch: 200 "npcappear" in one frame through the receive queue: the dispatch frame's
//   time (median, min, max over 20 batches) and the most models placed in one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_registry.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/resets.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "world/npc/npc_manager.h"
#include "world/npc/npc_object.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kNpcs = 500;
constexpr int kLeaning = 100;  // wolves: `incline`
constexpr int kWolf = 200001;
constexpr int kWalker = 100005;  // the explorer: walks, no `incline`
constexpr int kLegFrames = 120;  // each NPC is sent on its next leg this often
constexpr int kFrames = 2000;
constexpr int kBatch = 200;
constexpr int kBatches = 20;

// The zone without its bootstrap or link: the groups, the NPC panel and cameras, the two bundles the
// NPCs need, packed into a scratch folder.
class NpcZone {
 public:
  NpcZone() {
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    qv::Resets::RunAll();
    qv::app::RegisterEverything();
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    qv::InstallAssetResolvers();  // controllers and clips of the bundles
    dir_ = std::filesystem::temp_directory_path() / ("qv_bench_npc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    for (const char* bundle : {"npc", "ui"}) {
      const std::string file = (dir_ / bundle).string();
      if (qv::PackBundle(qv::build_paths::DataDir() + "/bundles/" + bundle, bundle, file))
        Global::RegisterAssetBundle(bundle, file);
    }
    world_ = std::make_unique<qv::World>();
    world_->LoadScene("Zone_Dawnmere");
    world_->Step(1.0f / 60);
    qv::Object::Destroy(qv::Object::Find("GameSystem"));
    qv::Object::Create("ObjectGroup");
    qv::Object* canvas = qv::Object::Create("Canvas_InGame");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    qv::Object::Create("NpcPanel", canvas)->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    qv::Object::Create("UI_Camera", canvas);
    if (qv::Object* cam = qv::Object::Find("Main Camera")) {
      cam->SetPosition({0, 40, -70});
      cam->LookAt({0, 0, 0});
    }
    manager_ = qv::Object::Create("NPCManager")->AddComponent<NPC_Manager>();
    qv::Object* me = qv::Object::Create("MainCharacter", qv::Object::Find("ObjectGroup"));
    me->SetTag("Object");
    PlayerInfo::keyId = "c1";
    Global::MainCharObject = me;
  }
  ~NpcZone() {
    world_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static Json Appear(const std::string& key, int id, qv::Vec3 at) {
    return Json{{"keyId", key},
                {"id", id},
                {"type", "Monster"},
                {"alliance", 0},
                {"curHP", 200},
                {"regen", false},
                {"position", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
                {"rotation", 0},
                {"functions", Json::array()}};
  }
  static void Push(const char* type, Json data) {
    ClientSocket::GetInstance()->QueueReceived(Json{{"type", type}, {"data", std::move(data)}});
  }
  int Placed() const {
    int n = 0;
    for (const auto& e : manager_->registry()) n += e.npc ? 1 : 0;
    return n;
  }
  qv::World& world() { return *world_; }
  NPC_Manager& manager() { return *manager_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<qv::World> world_;
  NPC_Manager* manager_ = nullptr;
};

// Where NPC i walks: a leg of 6 along x on a grid covering the village's square.
qv::Vec3 Home(int i) {
  return {static_cast<float>(i % 25) * 4.5f - 54, 0, static_cast<float>(i / 25) * 5.0f - 48};
}

void BM_NpcFrame(benchmark::State& state) {
  NpcZone zone;
  for (int i = 0; i < kNpcs; ++i)
    NpcZone::Push("npcappear",
                  NpcZone::Appear("n" + std::to_string(i), i < kLeaning ? kWolf : kWalker, Home(i)));
  for (int f = 0; f < 4 * kNpcs && zone.Placed() < kNpcs; ++f) zone.world().Step(1.0f / 60);
  zone.world().StepFrames(10);
  state.counters["placed"] = zone.Placed();

  std::vector<double> ms;
  ms.reserve(kFrames);
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      // Each frame sends the NPCs whose turn it is on their next leg, there or back.
      for (int i = f % kLegFrames; i < kNpcs; i += kLegFrames) {
        const bool back = (f / kLegFrames) % 2 == 1;
        const qv::Vec3 to = Home(i) + qv::Vec3{back ? 0.0f : 6.0f, 0, 0};
        NpcZone::Push("actioncontrol", Json{{"keyId", "n" + std::to_string(i)},
                                            {"isUser", false},
                                            {"curPos", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                            {"targetPos", {{"x", to.x}, {"y", to.y}, {"z", to.z}}},
                                            {"speed", 3},
                                            {"state", "Move"},
                                            {"skill", 0},
                                            {"targetKeyId", ""}});
      }
      const auto t0 = std::chrono::steady_clock::now();
      zone.world().Step(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  int widgets = 0;
  if (qv::Object* panel = qv::Object::Find("Canvas_InGame/NpcPanel"))
    for (const qv::Object* c : panel->children()) widgets += c->activeSelf() ? 1 : 0;
  state.counters["widgets_shown"] = widgets;
}
BENCHMARK(BM_NpcFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NpcAppearBatch(benchmark::State& state) {
  NpcZone zone;
  std::vector<double> ms;
  int mostStarts = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBatches; ++b) {
      for (int i = 0; i < kBatch; ++i)
        NpcZone::Push("npcappear", NpcZone::Appear("b" + std::to_string(i), kWolf, Home(i)));
      const auto t0 = std::chrono::steady_clock::now();
      zone.world().Step(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      // The loads that follow: placements a frame, as each started load completes.
      int placed = zone.Placed();
      for (int f = 0; f < 4 * kBatch && placed < kBatch; ++f) {
        zone.world().Step(1.0f / 60);
        const int now = zone.Placed();
        mostStarts = std::max(mostStarts, now - placed);
        placed = now;
      }
      zone.manager().AZ_RemoveAll();
      zone.world().StepFrames(2);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["dispatch_median_ms"] = ms[ms.size() / 2];
  state.counters["dispatch_min_ms"] = ms.front();
  state.counters["dispatch_max_ms"] = ms.back();
  state.counters["most_placed_a_frame"] = mostStarts;
}
BENCHMARK(BM_NpcAppearBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
