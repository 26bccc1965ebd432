#pragma once
// A small zone for the NPC tests: a flat walkable square (−60..60) with a ramp east of x = 60, the
// main camera, "Canvas_InGame" with "NpcPanel" and "UI_Camera", "ObjectGroup", "NPCManager", the
// shipped "npc" bundle, and the shipped tables plus NPC rows of the tests' own (below). Soul balls
// and the dissolve answer by name through call probes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/component_registry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/rect_transform.h"
#include "support/call_probe.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"
#include "world/npc/npc_manager.h"
#include "world/npc/npc_object.h"

namespace npc_test {

using qv::Json;
using qv::Object;
using qv::Vec3;

// NPC rows of the tests, copied from shipped rows and changed.
constexpr int kWolf = 200001;       // Monster, level 2, incline, attack 0 "Melee" hitrange 1.5
constexpr int kElder = 100001;      // NPC, General, talks
constexpr int kMerchant = 100002;   // NPC, Shop 1
constexpr int kGate = 100003;       // NPC, Portal 1001
constexpr int kGolem = 200003;      // Monster, root (built turned)
constexpr int kQueen = 200004;      // BossMob
constexpr int kWarden = 200005;     // DungeonBoss
constexpr int kCrystal = 200006;    // Trinium
constexpr int kCrate = 200007;      // QuestObject
constexpr int kRock = 900001;       // Monster, Obstacle
constexpr int kArcher = 900002;     // Monster, attack 0 "missile", attack 1 hitrange 3
constexpr int kBarrel = 900003;     // Monster, Object: no reward, no dissolve
constexpr int kTotem = 900004;      // Monster, Defence
constexpr int kPiggy = 900005;      // Monster, exp 0, gold 100
constexpr int kHover = 900006;      // Monster, height 1.5, no incline
constexpr int kLostModel = 900007;  // a prefab the bundle lacks
constexpr int kPlain = 215031100;   // NPC, General: no plate, no bar
constexpr int kWell = 900008;       // NPC, ProgressBar

inline Json Row(const Json& shipped, int from, int id, const Json& changes) {
  for (const Json& r : shipped)
    if (r["id"] == from) {
      Json row = r;
      row["id"] = id;
      for (auto it = changes.begin(); it != changes.end(); ++it) row[it.key()] = it.value();
      return row;
    }
  return {};
}

class NpcScene : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;  // English names
    WriteTables();
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    ASSERT_TRUE(Global::RegisterAssetBundle("npc", PackedNpc()));
    qv::ComponentRegistry::Register(
        "CharBurnOut", [](Object* o) -> qv::Component* { return o->AddComponent<testsupport::CallProbe>(); });
    Object* ground = Object::Create("Ground");
    ground->AddComponent<qv::WalkableArea>()->SetPolygons(
        {{{{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}}, 0},
         {{{60, 0, -60}, {100, 20, -60}, {100, 20, 60}, {60, 0, 60}}, 0}});
    Object* cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<qv::Camera>();
    cam->SetPosition({0, 40, -60});
    cam->LookAt({0, 0, 0});
    Object::Create("NpcPanel", canvas_)->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    Object::Create("UI_Camera", canvas_);
    Object::Create("ObjectGroup");
    manager = Object::Create("NPCManager")->AddComponent<NPC_Manager>();
  }

  static const std::string& PackedNpc() {
    static testsupport::TempDir dir;
    static const std::string out = [] {
      const std::string file = (dir / "npc").string();
      return qv::PackBundle(qv::build_paths::DataDir() + "/bundles/npc", "npc", file) ? file : std::string();
    }();
    return out;
  }

  // Rows a fixture adds: copied from a shipped row, with its id and changes.
  struct ExtraRow {
    int from;
    int id;
    Json changes;
  };
  virtual std::vector<ExtraRow> MoreRows() const { return {}; }

  void WriteTables() {
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/NPC.json");
    Json table = Json::parse(in);
    Json& rows = table["NPCs"];
    const Json shipped = rows;
    rows.push_back(Row(shipped, kWolf, kRock, {{"function", "Obstacle"}}));
    rows.push_back(Row(shipped, kWolf, kArcher,
                       {{"attacktype", {"missile", "Area", "", ""}}, {"hitrange", {1.5, 3.0, 0.0, 0.0}}}));
    rows.push_back(Row(shipped, kWolf, kBarrel, {{"function", "Object"}}));
    rows.push_back(Row(shipped, kWolf, kTotem, {{"function", "Defence"}}));
    rows.push_back(Row(shipped, kWolf, kPiggy, {{"exp", 0}, {"gold", 100}}));
    rows.push_back(Row(shipped, kWolf, kHover, {{"height", 1.5}, {"incline", false}}));
    rows.push_back(Row(shipped, kWolf, kLostModel, {{"prefab", "Mob_NotShipped"}}));
    rows.push_back(Row(shipped, kElder, kPlain, {}));
    rows.push_back(Row(shipped, kElder, kWell, {{"function", "ProgressBar"}}));
    for (const auto& [from, id, changes] : MoreRows()) rows.push_back(Row(shipped, from, id, changes));
    std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
    testsupport::WriteFile(tables_ / "Tables/NPC.json", table.dump());
    testsupport::WriteFile(tables_ / "Effect/SoulBall_Exp.prefab.json",
                           R"({"name": "SoulBall_Exp", "components": [{"type": "CallProbe",
                               "answers": ["SetExp", "SetTarget"]}]})");
    testsupport::WriteFile(tables_ / "Effect/SoulBall_Gold.prefab.json",
                           R"({"name": "SoulBall_Gold", "components": [{"type": "CallProbe",
                               "answers": ["SetGold", "SetTarget"]}]})");
  }

  // "npcappear" of the key, stepped until the model is placed (or a second of frames passed).
  NPC_Object* Appear(const std::string& key, int id, Vec3 at = {}, Json extra = Json::object()) {
    Json p = {{"id", id},      {"position", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
              {"keyId", key},  {"functions", Json::array()},
              {"rotation", 0}, {"type", "npc"},
              {"alliance", 0}, {"curHP", 100},
              {"regen", false}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    manager->AZ_OnAppearNPC(qv::ShareJson(p));
    for (int i = 0; i < 60 && !Npc(key); ++i) Step();
    return Npc(key);
  }
  NPC_Object* Npc(const std::string& key) const {
    for (const auto& e : manager->registry())
      if (e.key == key && e.npc) return e.npc->GetComponent<NPC_Object>();
    return nullptr;
  }
  void Send(void (NPC_Manager::*handler)(const qv::JsonPtr&), const Json& payload) {
    (manager->*handler)(qv::ShareJson(payload));
  }
  static Json Action(const std::string& key, const std::string& state, Vec3 target, float speed = 4,
                     int skill = 0, const std::string& targetKey = {}) {
    return {{"keyId", key},
            {"isUser", false},
            {"curPos", {{"x", 0}, {"y", 0}, {"z", 0}}},
            {"targetPos", {{"x", target.x}, {"y", target.y}, {"z", target.z}}},
            {"speed", speed},
            {"state", state},
            {"skill", skill},
            {"targetKeyId", targetKey}};
  }
  static PACKET_NPCACTION Packet(const std::string& state, Vec3 target, float speed = 4, int skill = 0,
                                 const std::string& targetKey = {}) {
    PACKET_NPCACTION a;
    a.state = state;
    a.targetPos = target;
    a.speed = speed;
    a.skillNo = skill;
    a.targetKeyId = targetKey;
    return a;
  }

  // The local player "MainCharacter" with key "c1".
  Object* Player(Vec3 at = {}) {
    Object* p = Object::Create("MainCharacter", Object::Find("ObjectGroup"));
    p->SetTag("Object");
    p->SetPosition(at);
    p->AddComponent<Character_Object>()->m_KeyID = "c1";
    Object::Create("Rhand", p);
    Object::Create("Target", p)->SetLocalPosition({0, 1, 0});
    PlayerInfo::keyId = "c1";
    Global::MainCharObject = p;
    return p;
  }

  std::vector<std::string> NpcLines() const { return testsupport::Lines("npc"); }

  testsupport::TempDir tables_;
  NPC_Manager* manager = nullptr;
};

}  // namespace npc_test
