#include "standin/battle_answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/json/json_access.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kMember = "battle";

struct Fighter {
  const char* name;
  int cls;
  int level;
  int sex;
  std::int64_t skin;
  std::int64_t hair;
};
constexpr std::array<Fighter, 5> kFighters{{
    {"Rowan", 1, 12, 1, 0xA6B1F0, 0x3E55C8},
    {"Isolde", 3, 9, 2, 0x9AB6E8, 0x1E2A8C},
    {"Brannoc", 2, 7, 1, 0x7F96C8, 0x202020},
    {"Maelis", 1, 5, 2, 0xB0C0F4, 0x30A0E0},
    {"Tavish", 3, 3, 1, 0x8CA4D6, 0x5A3A2A},
}};

// The snapshot's positions and the item table's equipPos of each.
constexpr std::pair<const char*, int> kPositions[] = {{"chest", 1},    {"pants", 4},  {"legs", 3},
                                                      {"shoulder", 5}, {"weapon", 6}, {"ring", 7},
                                                      {"necklace", 8}, {"earring", 9}};

const char* kWeeklyKeys[] = {"point",      "clear",      "dualCount", "dualWin",    "dualScore",
                             "dualStreak", "meleeCount", "meleeWin",  "meleeScore", "meleeStreak"};

Json NewWeekly() {
  Json w = Json::object();
  for (const char* k : kWeeklyKeys) w[k] = 0;
  w["dualReward"] = false;
  w["meleeReward"] = false;
  return w;
}

struct Player {
  std::string account;
  int index = 0;
};

}  // namespace

int DemoFighterCount() {
  return static_cast<int>(kFighters.size());
}

Json DemoFighter(const DemoTables& tables, int n, const std::string& key) {
  const Fighter& f = kFighters[static_cast<std::size_t>(n) % kFighters.size()];
  Json c = Json::object();
  c["userid"] = std::string("demo-") + f.name;
  c["keyid"] = key;
  c["name"] = f.name;
  c["level"] = f.level;
  c["class"] = f.cls;
  c["sex"] = f.sex;
  c["face"] = 1;
  c["hair"] = 1;
  c["skinColor"] = f.skin;
  c["hairColor"] = f.hair;
  Json equipment = Json::object();
  int itemKey = 1;
  for (const auto& [name, pos] : kPositions) {
    const ItemRow* pick = nullptr;
    for (const auto& [id, row] : tables.items)
      if (row.equipPos == pos && (row.cls == 0 || row.cls == f.cls) && row.itemType != "Costume") {
        pick = &row;
        break;
      }
    if (!pick) {
      equipment[name] = nullptr;
      continue;
    }
    Json item = Json::object();
    item["keyId"] = key + "-i" + std::to_string(itemKey++);
    item["id"] = pick->id;
    item["grade"] = std::max(1, pick->grade);
    item["point"] = pick->point;
    item["level"] = f.level;
    item["exp"] = 0;
    item["count"] = 1;
    item["options"] = Json::array();
    equipment[name] = std::move(item);
  }
  c["equipment"] = std::move(equipment);
  Json stats = Json::object();
  stats["strength"] = f.level * 2;
  stats["intelligence"] = f.level * 2;
  stats["constitution"] = f.level * 3;
  stats["dexterity"] = f.level;
  c["stats"] = std::move(stats);
  Json skills = Json::array();
  for (const auto& [id, row] : tables.skills) {
    if (row.cls != f.cls || row.level > f.level) continue;
    Json s = Json::object();
    s["id"] = id;
    s["level"] = 1;
    s["point"] = Json::array({0, 0, 0, 0});
    skills.push_back(std::move(s));
  }
  c["skills"] = std::move(skills);
  Json slot = Json::object();
  const auto basic = tables.basicAttack.find(f.cls);
  slot["basic"] = basic == tables.basicAttack.end() ? 0 : basic->second;
  slot["special"] = 0;
  for (const char* k : {"slot1", "slot2", "slot3"}) slot[k] = Json::array({0, 0, 0, 0});
  c["skillSlot"] = std::move(slot);
  Json passives = Json::array();
  for (int i = 0; i < 30; ++i) passives.push_back(0);
  c["passiveSkills"] = std::move(passives);
  c["alliance"] = 0;
  return c;
}

struct BattleWorld {
  Server* server = nullptr;
  std::shared_ptr<const DemoTables> tables;
  std::mutex mutex;
  std::map<int, Player> bySession;
  int nextFighter = 0;
  int nextKey = 1;

  const DemoTables& Tables() const {
    static const DemoTables none;
    return tables ? *tables : none;
  }

  Json OnEnter(DemoWorld& world, Session& s, const std::string& account, int index) {
    Json kept = world.CharacterState(account, index, kMember);
    {
      std::lock_guard lock(mutex);
      bySession[s.id()] = Player{account, index};
    }
    Json character = Json::object();
    const Json* weekly = qv::GetObject(kept, "weeklyRecord");
    Json w = NewWeekly();
    if (weekly)
      for (const auto& [k, v] : weekly->items())
        if (w.contains(k)) w[k] = v;
    character["weeklyRecord"] = std::move(w);
    const Json* conquests = qv::GetArray(kept, "conquests");
    character["conquests"] = conquests ? *conquests : Json::array();
    character["battlepointstack"] = std::max(0, qv::GetInt(kept, "battlepointstack").value_or(0));
    Json out = Json::object();
    out["character"] = std::move(character);
    return out;
  }

  void OnBattleInfo(DemoWorld&, Session& s, const Json& data) {
    const int count = std::clamp(qv::GetInt(data, "count").value_or(0), 0, kMaxBattleInfoCount);
    std::vector<Json> replies;
    {
      std::lock_guard lock(mutex);
      for (int i = 0; i < count; ++i) {
        Json reply = Json::object();
        reply["character"] = DemoFighter(Tables(), nextFighter++, "battle-" + std::to_string(nextKey++));
        replies.push_back(std::move(reply));
      }
    }
    for (const Json& r : replies) s.Send("battleinfo", r);
  }
};

std::shared_ptr<BattleWorld> InstallBattleAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                                                  std::shared_ptr<const DemoTables> tables) {
  auto battle = std::make_shared<BattleWorld>();
  battle->server = &server;
  battle->tables = std::move(tables);
  std::weak_ptr<BattleWorld> weak = battle;
  DemoWorld* world = &server.demo();
  AddEntrySource(*zone, [weak, world](Session& s, const std::string& account, int index, const Json&) {
    auto b = weak.lock();
    return b ? b->OnEnter(*world, s, account, index) : Json::object();
  });
  using Answer = void (BattleWorld::*)(DemoWorld&, Session&, const Json&);
  const std::pair<const char*, Answer> answers[] = {
      {"battleinfo", &BattleWorld::OnBattleInfo},
  };
  for (const auto& [key, answer] : answers) {
    server.demo().Add(key, [weak, answer](DemoWorld& w, Session& s, const Json& data) {
      if (auto b = weak.lock()) (b.get()->*answer)(w, s, data);
    });
  }
  return battle;
}

}  // namespace standin
