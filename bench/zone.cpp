// One zone frame at full load: Zone_Dawnmere with its walkable area and ground, the local
// character, 200 other players, 500 monsters ("NPC" with capsules, moved by a bench mover) and
// pushes through the receive queue. BM_ZoneFrame: the players made by hand (Character_Object,
// Character_Network, capsule) and 33 pushes a frame ("action" for players, "actioncontrol" for
// monsters). BM_ZoneFrameAppeared: the players built by "appear" from the shipped bundles (dressed,
// with Character_UI and Character_DecalEft, the name plates on the screen's "NpcPanel") and 34
// pushes a frame, about 2,000 a second, through the real handlers: 20 "action", 7 "status", 7
// "skill" with damage numbers. BM_CrowdedZoneUnderFire: the client signed in over the stand-in
// into the village as an Esper in automatic combat with three area skills, 200 players by "appear",
// 500 monsters by "npcappear" that walk, strike back, die, leave and return through their real
// handlers, 150 shots and 50 damage balls in flight, the HUD, and 34 pushes a frame. Each reports
// the median, 99th percentile, min and max of World::Step over 3,000 frames and the resident
// memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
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
#include "character/skills/deliveries.h"
#include "character/skills/projectiles.h"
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
#include "resident.h"
#include "screen/window_kit.h"
#include "standin/appear_record.h"
#include "standin/demo_world.h"
#include "village.h"
#include "world/npc/npc_manager.h"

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
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["min_ms"] = ms.front();
  state.counters["max_ms"] = ms.back();
  state.counters["rss_MiB"] = bench_memory::ResidentMiB();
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

// An "appear" of player `i` ("p<i>") standing at `at`, dressed.
Json AppearAt(int i, qv::Vec3 at) {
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
  for (int i = 0; i < kPlayers; ++i)
    Queue("appear", AppearAt(i, Spot(i, 50)));  // where BM_ZoneFrame's players stand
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

// ---- The crowded zone under fire ----------------------------------------------------------

// The village of bench/village.h entered as an Esper of level 15; then the crowd comes through the
// receive queue.
class CrowdedVillage {
 public:
  static constexpr int kPlayers = 200;
  static constexpr int kMonsters = 500;
  static constexpr int kProjectiles = 150;
  static constexpr int kDeliveries = 50;
  static constexpr int kRespawnFrames = 60;  // from a death to the removal, and again to the return

  qv::World& world() { return village_.world(); }

  // Signs in, enters the village, fills it and starts the fight; false with the reason.
  bool Enter(std::string& why) {
    Json esper = standin::DemoWorld::NewCharacter("Mira", 3, 2, 1, 1, 0, 0);
    esper["zone"] = 101000;
    esper["level"] = 15;
    if (!village_.Enter(std::move(esper), why)) return false;

    me_ = Global::MainCharObject.get();
    centre_ = me_->position();
    // Three area skills on the buttons, the Esper's own.
    PlayerInfo::SkillSlot.slots[0][0] = 3105;  // ShootFire: a circle, delivered
    PlayerInfo::SkillSlot.slots[1][0] = 3104;  // Pull_Arround: a cylinder, pulling
    PlayerInfo::SkillSlot.slots[2][0] = 3103;  // Chain
    if (qv::Object* buttons = qv::Object::Find("Canvas_InGame/ActionBtn"))
      buttons->SendMessage("AZ_EquipSkillIcon");

    for (int i = 0; i < kPlayers; ++i) Queue("appear", AppearAt(i, Around(i, 25)));
    for (int i = 0; i < kMonsters; ++i) Queue("npcappear", NpcAppear(i));
    if (!village_.StepUntil([&] { return Built() >= kPlayers && Placed() >= kMonsters; }, 120)) {
      why = "the crowd was not built (" + std::to_string(Built()) + " players, " + std::to_string(Placed()) +
            " monsters)";
      return false;
    }
    if (const Table_Skill* skills = TableInfo::Skill())
      if (const SkillInfo* row = skills->Item(3101)) ball_ = *row;  // the Esper's damage ball
    Replenish();
    if (!bench_village::Village::Tap(qv::Object::Find("Canvas_InGame/Chatting/Auto"))) {
      why = "no automatic combat button";
      return false;
    }
    village_.StepFor(1);
    return true;
  }

  // One frame's pushes, about 2,000 a second: the players walk, take damage and strike each
  // other; the monsters walk, strike back at the local character and die, and the dead leave and
  // return.
  void Pushes(int frame) {
    Replenish();
    for (int k = 0; k < 12; ++k) Queue("action", PlayerMove(next_++ % kPlayers));
    for (int k = 0; k < 4; ++k) {
      const int who = next_++ % kPlayers;
      Queue("status", Json{{"keyId", PlayerKey(who)},
                           {"hp", 600 + (who + frame) % 2 * 200},
                           {"maxhp", 1000},
                           {"buff", Json::array()}});
    }
    for (int k = 0; k < 4; ++k) {
      const int who = next_++ % kPlayers;
      Queue("skill",
            Hit("charattack", PlayerKey((who + 1) % kPlayers), PlayerKey(who), 40 + frame % 60, 700));
    }
    for (int k = 0; k < 6; ++k) {
      const int m = nextMonster_++ % kMonsters;
      if (!alive_[static_cast<std::size_t>(m)]) continue;
      Queue("actioncontrol", k % 3 == 0 ? MonsterStrike(m) : MonsterWalk(m, frame));
    }
    for (int k = 0; k < 4; ++k) {
      const int m = nextMonster_++ % kMonsters;
      if (!alive_[static_cast<std::size_t>(m)]) continue;
      Queue("skill", Hit("npcattack", MonsterKey(m), PlayerInfo::keyId, 5 + frame % 7, 900));
    }
    // One death a frame; the dead are removed, and come back, a second later each.
    const int dies = (frame * 7) % kMonsters;
    if (alive_[static_cast<std::size_t>(dies)]) {
      alive_[static_cast<std::size_t>(dies)] = false;
      Queue("npcstate", Json{{"keyId", MonsterKey(dies)},
                             {"type", "area"},
                             {"state", "Die"},
                             {"attacker", PlayerInfo::keyId},
                             {"alliance", 0},
                             {"curhp", 0},
                             {"damage", 120},
                             {"critical", false}});
      dead_.push_back({dies, frame});
    }
    Queue("npcstate", Json{{"keyId", MonsterKey((frame * 11 + 3) % kMonsters)},
                           {"type", "area"},
                           {"state", "Trace"},
                           {"attacker", PlayerInfo::keyId},
                           {"alliance", 0},
                           {"curhp", 150},
                           {"damage", 30},
                           {"critical", frame % 4 == 0}});
    while (!dead_.empty() && frame - dead_.front().frame >= 2 * kRespawnFrames) {
      const int m = dead_.front().monster;
      Queue("npcappear", NpcAppear(m));
      alive_[static_cast<std::size_t>(m)] = true;
      dead_.pop_front();
    }
    for (const Death& d : dead_) {
      if (frame - d.frame == kRespawnFrames) Queue("npcdisappear", Json{{"keyId", MonsterKey(d.monster)}});
    }
  }

 private:
  struct Death {
    int monster;
    int frame;
  };

  static std::string PlayerKey(int i) { return "p" + std::to_string(i); }
  static std::string MonsterKey(int i) { return "mob" + std::to_string(i); }
  // A place around the local character: players within 25 m, monsters within 12 m.
  qv::Vec3 Around(int i, float spread) const {
    return centre_ +
           qv::Vec3{std::fmod(i * 7.31f, spread * 2) - spread, 0, std::fmod(i * 3.17f, spread * 2) - spread};
  }
  Json NpcAppear(int i) const {
    const qv::Vec3 at = Around(i + 1000, 12);
    const int rows[] = {200001, 200002, 200003};
    return Json{{"keyId", MonsterKey(i)},
                {"id", rows[i % 3]},
                {"type", "Monster"},
                {"alliance", 0},
                {"curHP", 300},
                {"regen", false},
                {"position", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
                {"rotation", 0},
                {"functions", Json::array()}};
  }
  Json PlayerMove(int who) const {
    const qv::Vec3 at = Around(who, 25);
    Json d = ActionPush(0);
    d["keyId"] = PlayerKey(who);
    d["curPos"] = qv::net::VectorText(at);
    d["targetPos"] = qv::net::VectorText(at + qv::Vec3{1.5f, 0, 0});
    return d;
  }
  Json MonsterWalk(int m, int frame) const {
    const qv::Vec3 home = Around(m + 1000, 12);
    const qv::Vec3 to = home + qv::Vec3{(frame / 60) % 2 == 0 ? 3.0f : 0.0f, 0, 0};
    return Json{{"keyId", MonsterKey(m)},
                {"isUser", false},
                {"curPos", {{"x", home.x}, {"y", home.y}, {"z", home.z}}},
                {"targetPos", {{"x", to.x}, {"y", to.y}, {"z", to.z}}},
                {"speed", 4},
                {"state", "Move"},
                {"skill", 0},
                {"targetKeyId", ""}};
  }
  // The stand-in's form of a monster's attack: it runs to its reach of the foe and strikes.
  Json MonsterStrike(int m) const {
    const qv::Vec3 home = Around(m + 1000, 12);
    const qv::Vec3 to = me_ ? me_->position() + (home - me_->position()).Normalized() * 1.5f : home;
    return Json{{"keyId", MonsterKey(m)},
                {"isUser", false},
                {"curPos", {{"x", home.x}, {"y", home.y}, {"z", home.z}}},
                {"targetPos", {{"x", to.x}, {"y", to.y}, {"z", to.z}}},
                {"speed", 4},
                {"state", "Attack"},
                {"skill", 0},
                {"targetKeyId", PlayerInfo::keyId}};
  }
  static Json Hit(const char* type, const std::string& attacker, const std::string& target, int damage,
                  int hp) {
    Json hit = Json::object();
    hit["type"] = type;
    hit["attacker"] = attacker;
    hit["target"] = target;
    hit["skillid"] = 1;
    hit["damage"] = damage;
    hit["critical"] = damage % 5 == 0;
    hit["targethp"] = hp;
    hit["targetmaxhp"] = 1000;
    return hit;
  }
  int Built() const {
    auto* manager = qv::Object::Find("CharacterManager")->GetComponent<Character_Manager>();
    int built = 0;
    for (int i = 0; i < kPlayers; ++i)
      built += !manager->IsReserved(PlayerKey(i)) && Character_Manager::FindCharacter(PlayerKey(i));
    return built;
  }
  int Placed() const {
    int placed = 0;
    for (int i = 0; i < kMonsters; ++i)
      placed += NPC_Manager::Instance()->AZ_GetNPCGameObjectFromKeyID(MonsterKey(i)) != nullptr;
    return placed;
  }
  // Shots crawling over the crowd and damage balls flying through the monsters, striking what
  // they pass; whatever has ended is sent again, so that as many stay in flight.
  void Replenish() {
    for (std::size_t i = 0; i < shots_.size(); ++i) {
      if (shots_[i]) continue;
      // Over the heads of the crowd, 3 m apart and all alike, so that they stay in flight until
      // their time is up.
      const int k = static_cast<int>(i);
      qv::Object* o = qv::Object::Create("Shot");
      o->SetPosition(centre_ +
                     qv::Vec3{static_cast<float>(k % 12) * 3 - 18, 6, static_cast<float>(k / 12) * 3 - 18});
      auto* p = o->AddComponent<Projectile>();
      p->speed = 0.5f;
      p->target = o->position() + qv::Vec3(0, 0, 1000);
      shots_[i] = o;
    }
    for (std::size_t i = 0; i < balls_.size(); ++i) {
      if (balls_[i]) continue;
      qv::Object* o = qv::Object::Create("DamageBall");
      o->SetPosition(Around(static_cast<int>(i + ++thrown_) + 4000, 15) + qv::Vec3{0, 1, 0});
      o->SetRotation(qv::Quat::AngleAxis(static_cast<float>(thrown_ % 8) * 45, qv::Vec3::Up()));
      o->AddComponent<SkillMgr_DamageBall>()->Setup(PlayerInfo::keyId, PlayerInfo::Alliance, ball_, {});
      balls_[i] = o;
    }
  }

  bench_village::Village village_;
  qv::Object* me_ = nullptr;
  qv::Vec3 centre_;
  int next_ = 0;
  int nextMonster_ = 0;
  std::vector<bool> alive_ = std::vector<bool>(kMonsters, true);
  std::deque<Death> dead_;
  SkillInfo ball_;
  std::vector<qv::Ref<qv::Object>> shots_ = std::vector<qv::Ref<qv::Object>>(kProjectiles);
  std::vector<qv::Ref<qv::Object>> balls_ = std::vector<qv::Ref<qv::Object>>(kDeliveries);
  int thrown_ = 0;
};

void BM_CrowdedZoneUnderFire(benchmark::State& state) {
  CrowdedVillage village;
  std::string why;
  if (!village.Enter(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  int frame = 0;
  Measure(state, village.world(), [&](int&) { village.Pushes(frame++); });
}
BENCHMARK(BM_CrowdedZoneUnderFire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
