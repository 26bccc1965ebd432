#pragma once
// A small combat scene: skill and NPC tables written from the shipped rows with the fields a test
// changes, characters and NPCs as tagged objects, and the NPC look-ups the characters make.
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/object.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/temp_dir.h"

namespace skill_test {

using Json = nlohmann::ordered_json;

inline Json ShippedRow(const std::string& table, const std::string& list) {
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/" + table + ".json");
  return Json::parse(in).at(list).at(0);
}

class CombatScene {
 public:
  CombatScene() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("qv_skill_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Tables");
    savedRoots_ = qv::Resources::roots();
    std::vector<std::string> roots = {root_.string(), qv::build_paths::DataDir() + "/Resources"};
    qv::Resources::SetRoots(roots);
    skillRow_ = ShippedRow("Skill", "Skills");
    npcRow_ = ShippedRow("NPC", "NPCs");
    AddNpcRow(1, "Monster", "General");
    ZoneHooks& hooks = ZoneHooks::Get();
    ZoneHooks::SetNpcFacts([this](qv::Object* o) -> const NpcCombatFacts* {
      auto it = npcs_.find(o);
      return it == npcs_.end() ? nullptr : &it->second;
    });
    hooks.findNpcByKey = [this](const std::string& key) -> qv::Object* {
      for (auto& [o, f] : npcs_)
        if (f.m_KeyID == key && f.m_Live) return o;
      return nullptr;
    };
    hooks.findNpcById = [this](int id) -> qv::Object* {  // the nearest live one to the origin
      qv::Object* best = nullptr;
      for (auto& [o, f] : npcs_) {
        if (!f.m_Live || (id != 0 && f.m_Id != id)) continue;
        if (!best || o->position().SqrLength() < best->position().SqrLength()) best = o;
      }
      return best;
    };
    PlayerInfo::keyId = "me";
    SetMap(102000, "PVE");
  }
  ~CombatScene() {
    Global::CloseAssetBundles();
    TableInfo::Reset();
    qv::Resources::SetRoots(savedRoots_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  CombatScene(const CombatScene&) = delete;
  CombatScene& operator=(const CombatScene&) = delete;

  static void SetMap(int id, const std::string& type) {
    MapInfo map;
    map.id = id;
    map.type = type;
    Global::mapInfo = map;
  }

  // A skill row: the shipped first row with these fields over it.
  SkillInfo& AddSkill(const Json& fields) {
    Json row = skillRow_;
    for (const auto& [k, v] : fields.items()) row[k] = v;
    skills_.push_back(row);
    Write("Skill", "Skills", skills_);
    const SkillInfo* info = TableInfo::Skill()->Item(row.at("id").get<int>());
    rows_.push_back(*info);
    return rows_.back();
  }

  // A shipped skill row by id, with these fields over it.
  SkillInfo& AddShippedSkill(int id, const Json& fields = Json::object()) {
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Skill.json");
    const Json all = Json::parse(in).at("Skills");
    for (const Json& shipped : all) {
      if (shipped.at("id") != id) continue;
      Json row = shipped;
      for (const auto& [k, v] : fields.items()) row[k] = v;
      return AddSkill(row);
    }
    ADD_FAILURE() << "no shipped skill " << id;
    return AddSkill({{"id", id}});
  }

  void AddNpcRow(int id, const std::string& type, const std::string& function, float radius = 1,
                 bool objstatic = false) {
    Json row = npcRow_;
    row["id"] = id;
    row["type"] = type;
    row["function"] = function;
    row["radius"] = radius;
    row["objstatic"] = objstatic;
    npcRowsJson_.push_back(row);
    Write("NPC", "NPCs", npcRowsJson_);
  }

  qv::Object* Npc(const std::string& key, int id, qv::Vec3 pos) {
    qv::Object* o = qv::Object::Create("NPC");
    o->SetTag("Object");
    o->SetPosition(pos);
    qv::Object::Create("Target", o);
    NpcCombatFacts& f = npcs_[o];
    f.m_KeyID = key;
    f.m_Id = id;
    return o;
  }
  // An NPC's facts, which its component would keep.
  NpcCombatFacts& Facts(qv::Object* npc) { return npcs_[npc]; }
  void Kill(qv::Object* npc) { npcs_[npc].m_Live = false; }

  // A template of the "character" bundle; Pack() makes the bundle of every one written so far.
  void Template(const std::string& path, const std::string& text) {
    testsupport::WriteFile(root_ / ("src/character/" + path + ".prefab.json"), text);
  }
  // With `shipped`, the shipped "character" sources lie under the templates written so far.
  bool Pack(bool shipped = false) {
    if (shipped) {
      std::error_code ec;
      std::filesystem::create_directories(root_ / "src/character", ec);
      std::filesystem::copy(
          qv::build_paths::DataDir() + "/bundles/character", root_ / "src/character",
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
      if (ec) return false;
    }
    const std::string out = (root_ / "out/character").string();
    return qv::PackBundle((root_ / "src/character").string(), "character", out) &&
           Global::RegisterAssetBundle("character", out);
  }

  // A player character; the caster faces +z (its front is -forward).
  Character_Object* Player(const std::string& name, const std::string& key, qv::Vec3 pos, int alliance = 1,
                           const std::string& userId = {}) {
    qv::Object* o = qv::Object::Create(name);
    o->SetTag("Object");
    o->SetPosition(pos);
    o->SetRotation(qv::Quat::AngleAxis(180, qv::Vec3::Up()));
    qv::Object::Create("Target", o);
    auto* c = o->AddComponent<Character_Object>();
    c->m_KeyID = key;
    c->m_UserID = userId.empty() ? key : userId;
    c->m_Alliance = alliance;
    c->m_CurHP = c->m_MaxHP = 1000;  // alive through the character's own frame
    return c;
  }

 private:
  void Write(const std::string& table, const std::string& list, const Json& rows) {
    std::ofstream out(root_ / "Tables" / (table + ".json"), std::ios::binary | std::ios::trunc);
    out << Json{{list, rows}}.dump(1);
    out.close();
    qv::Resources::Refresh();
    TableInfo::Reset();
  }

  std::filesystem::path root_;
  std::vector<std::string> savedRoots_;
  Json skillRow_;
  Json npcRow_;
  Json skills_ = Json::array();
  Json npcRowsJson_ = Json::array();
  std::deque<SkillInfo> rows_;
  std::map<qv::Object*, NpcCombatFacts> npcs_;
};

// A combat scene in its own world, the requests the client writes, the camera's shake and the NPC
// manager's knock-backs.
struct Arena {
  qv::World world;
  CombatScene scene;
  testsupport::MessageHarness net{world};
  testsupport::CallProbe* camera = nullptr;
  testsupport::CallProbe* npcManager = nullptr;

  Arena() {
    ClientSocket::GetInstance();
    camera = testsupport::CallProbe::On(qv::Object::Create("Main Camera"), {"AZ_CamJitter"});
    npcManager = testsupport::CallProbe::On(qv::Object::Create("NPCManager"), {"AZ_OnNPCknuckback"});
  }
  testsupport::CallProbe* Monster(const std::string& key, qv::Vec3 pos, int row = 1) {
    return testsupport::CallProbe::On(scene.Npc(key, row, pos), {"AZ_OnHit", "AZ_OnHitEffect"});
  }
  std::vector<Json> Skills() const { return net.Sent("skill"); }
};

}  // namespace skill_test
