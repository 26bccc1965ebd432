// One zone frame at full load: Zone_Dawnmere with its walkable area and ground, the local
// character, 200 other players (Character_Object, Character_Network, capsule), 500 monsters ("NPC"
// with capsules, moved by a bench mover) and 33 pushes a frame through the receive queue ("action"
// for players, "actioncontrol" for monsters). Reports the median, min and max of World::Step over
// 3,000 frames and the resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/resets.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/packet_action.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kPlayers = 200;
constexpr int kMonsters = 500;
constexpr int kPushes = 33;
constexpr int kMonsterPushes = 3;
constexpr int kFrames = 3000;

// Walks a monster round a circle of its own until the monster issue moves them.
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

void BM_ZoneFrame(benchmark::State& state) {
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  qv::Resets::RunAll();
  qv::app::RegisterEverything();
  qv::ComponentRegistry::Register<BenchMover>();
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
  auto world = std::make_unique<qv::World>();
  world->LoadScene("Zone_Dawnmere");
  world->Step(1.0f / 60);
  // The zone without its bootstrap: no link, no screen; the groups the characters live in.
  qv::Object::Destroy(qv::Object::Find("GameSystem"));
  qv::Object* group = qv::Object::Create("ObjectGroup");
  qv::Object::Create("PetGroup");
  qv::Object::Create("CharacterManager")->AddComponent<Character_Manager>();
  ClientSocket* socket = ClientSocket::GetInstance();

  qv::Object* me = Body("MainCharacter", {0, 0, 0}, group);
  qv::Object::Create("T_Camera", me)->SetLocalPosition({0, 1.5f, 0});
  me->AddComponent<Character_Object>()->m_KeyID = PlayerInfo::keyId;
  me->AddComponent<Character_Network>()->m_KeyID = PlayerInfo::keyId;
  Global::MainCharObject = me;
  for (int i = 0; i < kPlayers; ++i) {
    qv::Object* o = Body("OtherCharacter", Spot(i, 50), group);
    const std::string key = "p" + std::to_string(i);
    o->AddComponent<Character_Object>()->m_KeyID = key;
    o->AddComponent<Character_Network>()->m_KeyID = key;
  }
  for (int i = 0; i < kMonsters; ++i) {
    qv::Object* o = Body("NPC", Spot(i + 1000, 55), group);
    o->AddComponent<BenchMover>()->centre = o->position();
  }
  world->StepFrames(3);

  std::vector<double> ms;
  ms.reserve(kFrames);
  int n = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      for (int p = 0; p < kPushes; ++p, ++n) {
        Json m = Json::object();
        Json d = Json::object();
        if (p < kPushes - kMonsterPushes) {
          const int who = n % kPlayers;
          const qv::Vec3 at = Spot(who, 50);
          m["type"] = "action";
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
        } else {
          m["type"] = "actioncontrol";
          d["keyId"] = "n" + std::to_string(n % kMonsters);
          d["targetPos"] = "1,0,1";
          d["speed"] = 3;
          d["state"] = "Move";
        }
        m["data"] = std::move(d);
        socket->QueueReceived(std::move(m));
      }
      const auto t0 = std::chrono::steady_clock::now();
      world->Step(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  state.counters["rss_MiB"] = static_cast<double>(ResidentKiB()) / 1024.0;
  world.reset();
}
BENCHMARK(BM_ZoneFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
