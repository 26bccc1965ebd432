// One zone frame at full load: Zone_Dawnmere with its walkable area and ground, the local
// character, 200 other players, 500 monsters ("NPC" with capsules, moved by a bench mover) and
// pushes through the receive queue. BM_ZoneFrame: the players made by hand (Character_Object,
// Character_Network, capsule) and 33 pushes a frame ("action" for players, "actioncontrol" for
// monsters). BM_ZoneFrameAppeared: the players built by "appear" from the shipped bundles (dressed,
// with Character_UI and Character_DecalEft, the name plates on the screen's "NpcPanel") and 34
// pushes a frame, about 2,000 a second, through the real handlers: 20 "action", 7 "status", 7
// "skill" with damage numbers. Each reports the median, min and max of World::Step over 3,000
// frames and the resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_registry.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/resets.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/packet_action.h"
#include "screen/window_kit.h"
#include "standin/appear_record.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kPlayers = 200;
constexpr int kMonsters = 500;
constexpr int kPushes = 33;
constexpr int kMonsterPushes = 3;
constexpr int kFrames = 3000;
constexpr int kActions = 20;
constexpr int kStatuses = 7;
constexpr int kPushesAppeared = 34;  // 20 "action", 7 "status", 7 "skill"

// Walks a monster round a circle of its own, a mover lighter than the NPC object.
class BenchMover : public qv::Component {
  QV_COMPONENT(BenchMover)
 public:
  qv::Vec3 centre;
  float phase = 0;
  void Update() override {
    phase += qv::Time::deltaTime() * 0.5f;
    object()->SetPosition(centre + qv::Vec3{std::cos(phase) * 3, 0, std::sin(phase) * 3});
  }
};

qv::Object* Body(const std::string& name, qv::Vec3 at, qv::Object* parent) {
  qv::Object* o = qv::Object::Create(name, parent);
  o->SetTag("Object");
  o->SetPosition(at);
  auto* capsule = o->AddComponent<qv::CapsuleCollider>();
  capsule->SetTrigger(true);
  auto* body = o->AddComponent<qv::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  return o;
}

qv::Vec3 Spot(int i, float spread) {
  return {std::fmod(i * 7.31f, spread * 2) - spread, 0, std::fmod(i * 3.17f, spread * 2) - spread};
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

Json ActionPush(int who) {
  const qv::Vec3 at = Spot(who, 50);
  Json d = Json::object();
  d["keyId"] = "p" + std::to_string(who);
  d["charState"] = "Move";
  d["actionName"] = "";
  d["isLoop"] = false;
  d["curPos"] = qv::net::VectorText(at);
  d["targetPos"] = qv::net::VectorText(at + qv::Vec3{1.5f, 0, 0});
  d["charDirection"] = 90;
  d["topObjForword"] = "0,0,0";
  d["speed"] = 5;
  d["skillID"] = "0";
  d["skillProcess"] = "0";
  d["skillTarget"] = "0,0,0";
  return d;
}

void Queue(const char* type, Json data) {
  Json m = Json::object();
  m["type"] = type;
  m["data"] = std::move(data);
  ClientSocket::GetInstance()->QueueReceived(std::move(m));
}

// The zone without its bootstrap: no link; the groups the characters live in, the local character
// and the monsters. The object group is returned.
qv::Object* MakeZone(qv::World& world) {
  world.LoadScene("Zone_Dawnmere");
  world.Step(1.0f / 60);
  qv::Object::Destroy(qv::Object::Find("GameSystem"));
  qv::Object* group = qv::Object::Create("ObjectGroup");
  qv::Object::Create("PetGroup");
  qv::Object::Create("CharacterManager")->AddComponent<Character_Manager>();
  ClientSocket::GetInstance();
  qv::Object* me = Body("MainCharacter", {0, 0, 0}, group);
  qv::Object::Create("T_Camera", me)->SetLocalPosition({0, 1.5f, 0});
  me->AddComponent<Character_Object>()->m_KeyID = PlayerInfo::keyId;
  me->AddComponent<Character_Network>()->m_KeyID = PlayerInfo::keyId;
  Global::MainCharObject = me;
  for (int i = 0; i < kMonsters; ++i) {
    qv::Object* o = Body("NPC", Spot(i + 1000, 55), group);
    o->AddComponent<BenchMover>()->centre = o->position();
  }
  return group;
}

void Start() {
  qv::Resets::RunAll();
  qv::app::RegisterEverything();
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  qv::ComponentRegistry::Register<BenchMover>();
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  qv::InstallAssetResolvers();
  qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
}

// Steps kFrames frames, each after queueing its pushes; the frame times and memory as counters.
template <class Pushes>
void Measure(benchmark::State& state, qv::World& world, Pushes pushes) {
  std::vector<double> ms;
  ms.reserve(kFrames);
  int n = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      pushes(n);
      const auto t0 = std::chrono::steady_clock::now();
      world.Step(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  state.counters["rss_MiB"] = static_cast<double>(ResidentKiB()) / 1024.0;
}

void BM_ZoneFrame(benchmark::State& state) {
  Start();
  auto world = std::make_unique<qv::World>();
  qv::Object* group = MakeZone(*world);
  for (int i = 0; i < kPlayers; ++i) {
    qv::Object* o = Body("OtherCharacter", Spot(i, 50), group);
    const std::string key = "p" + std::to_string(i);
    o->AddComponent<Character_Object>()->m_KeyID = key;
    o->AddComponent<Character_Network>()->m_KeyID = key;
  }
  world->StepFrames(3);
  Measure(state, *world, [](int& n) {
    for (int p = 0; p < kPushes; ++p, ++n) {
      if (p < kPushes - kMonsterPushes) {
        Queue("action", ActionPush(n % kPlayers));
      } else {
        Json d = Json::object();
        d["keyId"] = "n" + std::to_string(n % kMonsters);
        d["targetPos"] = "1,0,1";
        d["speed"] = 3;
        d["state"] = "Move";
        Queue("actioncontrol", std::move(d));
      }
    }
  });
  world.reset();
}
BENCHMARK(BM_ZoneFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// An "appear" of player `i` where the hand-made players of BM_ZoneFrame stand, dressed.
Json AppearPush(int i) {
  const qv::Vec3 at = Spot(i, 50);
  standin::AppearLook look;
  look.name = "Player " + std::to_string(i);
  look.cls = 1 + i % 3;
  look.position = {at.x, at.y, at.z};
  look.level = 10;
  look.hp = 800;
  return standin::AppearPayload("p" + std::to_string(i), "user-" + std::to_string(i),
                                standin::AppearCharacter(look));
}

void BM_ZoneFrameAppeared(benchmark::State& state) {
  Start();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv_bench_zone_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* bundle : {"ui", "character", "items"}) {
    const std::string out = (dir / bundle).string();
    if (!qv::PackBundle(qv::build_paths::DataDir() + "/bundles/" + bundle, bundle, out) ||
        !Global::RegisterAssetBundle(bundle, out)) {
      state.SkipWithError("a bundle did not pack");
      fs::remove_all(dir);
      return;
    }
  }
  auto world = std::make_unique<qv::World>();
  PlayerInfo::keyId = "me";
  MakeZone(*world);
  Global::mapInfo = *TableInfo::Map()->Item(101000, 1);
  PlayerInfo::MapID = 101000;
  qv::Object* canvas = qv::Object::Create("Canvas_InGame");
  canvas->SetTag("Canvas");
  canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
  for (const char* g : {"NpcPanel", "UI_Camera"})
    qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + g, ""}, canvas, g, qv::screen::Policy::New,
                           qv::screen::Place::Own);
  qv::Object* me = Global::MainCharObject.get();
  auto* ui = me->AddComponent<Character_UI>();
  ui->m_KeyID = PlayerInfo::keyId;
  ui->m_CurHP = ui->m_MaxHP = 1000;
  me->AddComponent<Character_DecalEft>();
  world->StepFrames(2);
  for (int i = 0; i < kPlayers; ++i) Queue("appear", AppearPush(i));
  auto* manager = qv::Object::Find("CharacterManager")->GetComponent<Character_Manager>();
  int built = 0;
  for (int f = 0; f < 20 * kPlayers && built < kPlayers; ++f) {
    world->Step(1.0f / 60);
    built = 0;
    for (int i = 0; i < kPlayers; ++i)
      built += !manager->IsReserved("p" + std::to_string(i)) &&
               Character_Manager::FindCharacter("p" + std::to_string(i));
  }
  if (built < kPlayers) {
    state.SkipWithError("the players were not all built");
    world.reset();
    fs::remove_all(dir);
    return;
  }
  Measure(state, *world, [](int& n) {
    for (int p = 0; p < kPushesAppeared; ++p, ++n) {
      const int who = n % kPlayers;
      const std::string key = "p" + std::to_string(who);
      if (p < kActions) {
        Queue("action", ActionPush(who));
      } else if (p < kActions + kStatuses) {
        // Up and down, so every other one shows a heal number.
        Queue("status", Json{{"keyId", key},
                             {"hp", 600 + (n / kPlayers % 2) * 200},
                             {"maxhp", 1000},
                             {"buff", Json::array()}});
      } else {
        Json hit = Json::object();
        hit["type"] = "charattack";
        hit["attacker"] = "p" + std::to_string((who + 1) % kPlayers);
        hit["target"] = key;
        hit["skillid"] = 1;
        hit["damage"] = 40 + n % 60;
        hit["critical"] = n % 5 == 0;
        hit["targethp"] = 700;
        hit["targetmaxhp"] = 1000;
        Queue("skill", std::move(hit));
      }
    }
  });
  world.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_ZoneFrameAppeared)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
