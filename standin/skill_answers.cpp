/*
 * Keeps a character's skill points, slots and stats, and answers the requests that change them.
 * Change turns the stored JSON into a Growth, lets a handler's rule alter it, and writes it back
 * when the rule returns true. Point limits are summed from the level table at each save, so the
 * state holds the points placed and not the points left. Rules that cost money call Pay after
 * their other checks and fill in the success answer afterwards. OnEnter reads the same state to
 * build the growth part of a zone entry.
 */
#include "standin/skill_answers.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kMember = "growth";
constexpr int kPassives = 30;
// The ceiling of one value: each of a skill's four attributes and each passive.
constexpr int kMaxPoint = 5;
// Granted on top of the stat points that the level rows give.
constexpr int kFreeStatPoints = 15;

// What a character keeps of its growth.
struct Growth {
  int bought = 0;
  std::array<int, kPassives> passive{};
  std::map<int, std::array<int, 4>> points;  // by skill id
  // A new character's layout: the second and third sets' last slot are bought for gems.
  std::array<std::array<int, 4>, 3> slots{{{0, 0, 0, 0}, {0, 0, 0, -1}, {0, 0, 0, -1}}};
  std::array<int, 4> stats{};  // strength, intelligence, constitution, dexterity
};

constexpr const char* kStatNames[4] = {"strength", "intelligence", "constitution", "dexterity"};

// At most n ints of a stored array; what does not read stays as it is.
template <std::size_t N>
void ReadInts(const Json* from, std::array<int, N>& into) {
  // Extra elements are ignored and a short or missing array leaves the rest of `into` alone. That
  // is how a character with no stored slots keeps its two closed ones.
  if (!from || !from->is_array()) return;
  for (std::size_t i = 0; i < N && i < from->size(); ++i)
    if (auto v = qv::AsInt((*from)[i])) into[i] = *v;
}

// State that is not an object yields a new character's growth, so a first request needs no
// separate setup.
Growth GrowthFrom(const Json& j) {
  Growth g;
  if (!j.is_object()) return g;
  // The clamp keeps the value within 0 to 50, and OnBuySkillPoints relies on that when it
  // subtracts it from the maximum.
  g.bought = std::clamp(qv::GetInt(j, "bought").value_or(0), 0, kMaxBoughtPoints);
  ReadInts(qv::GetArray(j, "passive"), g.passive);
  if (const Json* list = qv::GetArray(j, "points")) {
    for (const Json& e : *list) {
      // Stops at 256 different skills. A repeated id does not add to the size; its later entry
      // replaces the earlier one.
      if (g.points.size() >= 256) break;
      const auto id = qv::GetInt(e, "id");
      if (!id) continue;
      // Starts at zero for each entry, so a short "point" array leaves the remaining attributes at
      // 0.
      std::array<int, 4> p{};
      ReadInts(qv::GetArray(e, "point"), p);
      g.points[*id] = p;
    }
  }
  if (const Json* slots = qv::GetArray(j, "slots"))
    for (std::size_t s = 0; s < g.slots.size() && s < slots->size(); ++s) ReadInts(&(*slots)[s], g.slots[s]);
  ReadInts(qv::GetArray(j, "stats"), g.stats);
  return g;
}

// The member names and shapes must match what GrowthFrom reads, or that part of the growth falls
// back to its default on the next load.
Json GrowthJson(const Growth& g) {
  Json j = Json::object();
  j["bought"] = g.bought;
  j["passive"] = g.passive;
  Json points = Json::array();
  // The nested braces become a JSON object, not an array, because both inner pairs start with a
  // string.
  for (const auto& [id, p] : g.points) points.push_back(Json{{"id", id}, {"point", p}});
  j["points"] = std::move(points);
  j["slots"] = g.slots;
  j["stats"] = g.stats;
  return j;
}

Json StatusJson(const Growth& g) {
  Json s = Json::object();
  for (std::size_t i = 0; i < 4; ++i) s[kStatNames[i]] = g.stats[i];
  return s;
}

int Sum(const std::array<int, 4>& a) {
  int sum = 0;
  for (int v : a) sum += v;
  return sum;
}

// What the rules read of the character a link plays: its class and level at its zone entry.
struct Player {
  int cls = 0;
  int level = 1;
};

// A record without a class counts as class 0, and one without a level as level 1.
Player PlayerFrom(const PlayedCharacter& c) {
  return {qv::GetInt(c.record, "class").value_or(0), qv::GetInt(c.record, "level").value_or(1)};
}

}  // namespace

struct SkillWorld {
  SkillWorld(World& w, ZoneState& z);

  World& world;
  ZoneState& zone;
  const DemoTables* tables;

  int Earned(int level, bool stats) const {
    // Adds the rows from level 1 up to and including `level`. With rows that give 0, 3 and 3
    // points, level 3 has earned 6. `stats` picks the stat column, otherwise the skill column is
    // summed.
    int sum = 0;
    if (!tables) return sum;
    for (const auto& [l, row] : tables->levels)
      if (l >= 1 && l <= level) sum += stats ? row.statPoint : row.skillPoint;
    return sum;
  }
  // A skill the character may spend points on or place in a slot.
  bool OwnSkill(const Player& p, int id, bool slotted) const {
    if (!tables) return false;
    auto it = tables->skills.find(id);
    if (it == tables->skills.end()) return false;
    // A slot is stricter than points: the skill must be of the character's own class and of type
    // "General", whereas points may also go to skills of class 0.
    if (slotted) return it->second.cls == p.cls && it->second.type == "General";
    return it->second.cls == 0 || it->second.cls == p.cls;
  }
  // Active attributes and passives draw on one budget, so both are counted together.
  int Used(const Growth& g) const {
    int used = 0;
    for (const auto& [id, p] : g.points) used += Sum(p);
    for (int v : g.passive) used += v;
    return used;
  }

  Json OnEnter(const PlayedCharacter& played) {
    const Player p = PlayerFrom(played);
    // Reads without writing: a character that has changed nothing yet is shown the defaults, and
    // nothing is stored for it here.
    const Growth g = GrowthFrom(world.demo.CharacterState(played.account, played.index, kMember));
    Json character = Json::object();
    character["buySkillPoint"] = g.bought;
    character["passiveSkills"] = g.passive;
    Json slot = Json::object();
    if (tables)
      if (auto it = tables->basicAttack.find(p.cls); it != tables->basicAttack.end())
        slot["basic"] = it->second;
    // A class without a basic attack in the tables still gets the member, as 0.
    if (!slot.contains("basic")) slot["basic"] = 0;
    slot["special"] = 0;
    // The sets are named "slot1" to "slot3" on the wire but indexed from 0 here; OnSaveSkill uses
    // the same shift.
    for (std::size_t i = 0; i < 3; ++i) slot["slot" + std::to_string(i + 1)] = g.slots[i];
    character["skillSlot"] = std::move(slot);
    character["stats"] = StatusJson(g);
    Json skills = Json::array();
    // Skills appear here once a save has stored points for them, even if those points are zeros.
    // The level sent is fixed at 1.
    for (const auto& [id, points] : g.points)
      skills.push_back(Json{{"id", id}, {"level", 1}, {"point", points}});
    Json out = Json::object();
    out["character"] = std::move(character);
    out["skills"] = std::move(skills);
    return out;
  }

  // Runs `change` on the growth of the link's character, kept when it returns true; false without a
  // character.
  template <class F>
  bool Change(int session, const char* what, F&& change) {
    return ChangeCharacterState(zone, session, kMember, what, [&](const PlayedCharacter& c, Json& kept) {
      // A working copy: what a rule alters before it returns false never reaches `kept`.
      Growth g = GrowthFrom(kept);
      if (!change(PlayerFrom(c), g)) return false;
      kept = GrowthJson(g);
      return true;
    });
  }

  static Json Result(bool result) {
    Json a = Json::object();
    a["result"] = result;
    return a;
  }

  void OnSaveSkillStat(Session& s, const Json& data) {
    bool ok = false;
    Change(s.id(), "saveskillstat", [&](const Player& p, Growth& g) {
      // The request is applied to a copy and assigned in one step at the end, so a bad value
      // halfway through leaves the growth unchanged.
      Growth next = g;
      // "active" may be missing or null, and then the active skills keep their points. The same
      // goes for skills the list does not name.
      if (const Json* active = qv::FindMember(data, "active"); active && !active->is_null()) {
        if (!active->is_array() || active->size() > 256) return false;
        for (const Json& e : *active) {
          const auto id = qv::GetInt(e, "skillId");
          const Json* wire = qv::GetArray(e, "skillpoint");
          // The request's shape is checked strictly: a single bad entry refuses the whole save
          // instead of being skipped.
          if (!id || !wire || wire->size() != 4 || !OwnSkill(p, *id, false)) return false;
          std::array<int, 4> points{};
          for (std::size_t i = 0; i < 4; ++i) {
            const auto v = qv::AsInt((*wire)[i]);
            if (!v || *v < 0 || *v > kMaxPoint) return false;
            points[i] = *v;
          }
          next.points[*id] = points;
        }
      }
      // Unlike "active", the passives are required and must come as the full set of 30.
      const Json* passive = qv::GetArray(data, "passive");
      if (!passive || passive->size() != kPassives) return false;
      for (std::size_t i = 0; i < kPassives; ++i) {
        const auto v = qv::AsInt((*passive)[i]);
        if (!v || *v < 0 || *v > kMaxPoint) return false;
        next.passive[i] = *v;
      }
      // Compares totals, not the difference to the last save, so points may also be moved or
      // lowered. With 20 earned and 2 bought, 22 placed points pass and 23 are refused.
      if (Used(next) > Earned(p.level, false) + next.bought) return false;
      g = std::move(next);
      ok = true;
      return true;
    });
    s.Send("saveskillstat", Result(ok));
  }

  void OnSaveSkill(Session& s, const Json& data) {
    bool ok = false;
    Change(s.id(), "saveskill", [&](const Player& p, Growth& g) {
      std::array<std::array<int, 4>, 3> next{};
      for (std::size_t set = 0; set < 3; ++set) {
        const Json* wire = qv::GetArray(data, "slot" + std::to_string(set + 1));
        if (!wire || wire->size() != 4) return false;
        for (std::size_t i = 0; i < 4; ++i) {
          const auto v = qv::AsInt((*wire)[i]);
          if (!v) return false;
          const bool closed = g.slots[set][i] == -1;
          // Refuses both directions: a closed slot sent as open, and an open slot sent as -1.
          if (closed != (*v == -1)) return false;  // a closed slot stays closed until bought
          if (*v > 0 && !OwnSkill(p, *v, true)) return false;
          next[set][i] = *v;
        }
      }
      g.slots = next;
      ok = true;
      return true;
    });
    s.Send("saveskill", Result(ok));
  }

  void OnOpenSkillSlot(Session& s, const Json& data) {
    // The defaults for missing values, 0 and -1, lie outside the accepted ranges, so an incomplete
    // request is refused below.
    const int slot = qv::GetInt(data, "slot").value_or(0);
    const int index = qv::GetInt(data, "index").value_or(-1);
    Json answer = Result(false);
    Change(s.id(), "openskillslot", [&](const Player&, Growth& g) {
      if (slot < 1 || slot > 3 || index < 0 || index > 3) return false;
      // The set counts from 1 and the position from 0: slot 2 with index 3 is slots[1][3], one of
      // the two closed at the start. This is a reference, so the assignment after payment changes
      // the growth.
      int& value = g.slots[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(index)];
      // Tested before Pay, so asking for a slot that is already open costs no gems.
      if (value != -1) {
        answer["message"] = "AlreadyOpen";
        return false;
      }
      const auto paid = Pay(zone, s.id(), 0, kSlotGems, 0);
      if (!paid) {
        answer["message"] = "NotEnoughGem";
        return false;
      }
      value = 0;
      answer["result"] = true;
      answer["slot"] = slot;
      answer["index"] = index;
      answer["gem"] = paid->gem;
      answer["bindgem"] = 0;
      return true;
    });
    s.Send("openskillslot", answer);
  }

  void OnBuySkillPoints(Session& s, const Json& data) {
    const int count = qv::GetInt(data, "skillpoint").value_or(0);
    Json answer = Result(false);
    Change(s.id(), "buyskillpoints", [&](const Player&, Growth& g) {
      // Comparing with the remainder avoids overflow in bought + count and also bounds the gem
      // product at 50 × 100 = 5,000. With 45 bought, 5 more pass and 6 are refused.
      if (count < 1 || count > kMaxBoughtPoints - g.bought) return false;
      const auto paid = Pay(zone, s.id(), 0, count * kSkillPointGems, 0);
      if (!paid) return false;
      g.bought += count;
      answer["result"] = true;
      // Reports the total bought so far, not the number just added.
      answer["skillpoint"] = g.bought;
      answer["gem"] = paid->gem;
      answer["bindgem"] = 0;
      return true;
    });
    s.Send("buyskillpoint", answer);
  }

  void OnResetSkillStat(Session& s, const Json& data) {
    // A request without the flag resets the active skills.
    const bool active = qv::GetBool(data, "active").value_or(true);
    Json answer = Result(false);
    Change(s.id(), "resetskillstat", [&](const Player&, Growth& g) {
      const auto paid = Pay(zone, s.id(), kSkillResetGold, 0, 0);
      if (!paid) return false;
      // One payment clears one half: the active points or the passives. Bought points stay, so the
      // freed points can be placed again.
      if (active) {
        g.points.clear();
      } else {
        g.passive = {};
      }
      answer["result"] = true;
      answer["active"] = active;
      answer["gold"] = paid->gold;
      answer["bindgold"] = 0;
      return true;
    });
    s.Send("resetskillstat", answer);
  }

  void OnSetStatus(Session& s, const Json& data) {
    Json answer = Result(false);
    const bool known = Change(s.id(), "setstatus", [&](const Player& p, Growth& g) {
      std::array<int, 4> next{};
      bool valid = true;
      for (std::size_t i = 0; i < 4; ++i) {
        const auto v = qv::GetInt(data, kStatNames[i]);
        // `v` is tested before it is dereferenced. The request carries totals and not increments,
        // so a value below the current one is refused.
        valid = valid && v && *v >= g.stats[i];  // points are spent, never taken back here
        next[i] = v.value_or(0);
      }
      // The new total is held against everything earned so far: a level that has earned 30 stat
      // points allows 30 + 15 = 45.
      if (valid && Sum(next) <= Earned(p.level, true) + kFreeStatPoints) {
        g.stats = next;
        answer["result"] = true;
      }
      answer["status"] = StatusJson(g);
      return answer["result"].get<bool>();
    });
    if (!known) answer["status"] = StatusJson(Growth{});
    s.Send("setstatus", answer);
  }

  void OnResetStatus(Session& s, const Json&) {
    Json answer = Result(false);
    Change(s.id(), "resetstatus", [&](const Player&, Growth& g) {
      const auto paid = Pay(zone, s.id(), 0, kStatResetGems, 0);
      if (!paid) return false;
      // Zeroing the stats is enough to give the points back, because OnSetStatus works out the
      // limit afresh.
      g.stats = {};
      answer["result"] = true;
      answer["status"] = StatusJson(g);
      answer["gem"] = paid->gem;
      answer["bindgem"] = 0;
      return true;
    });
    s.Send("resetstatus", answer);
  }
};

// Each request name is bound to its method here; a new request needs a line in this list.
SkillWorld::SkillWorld(World& w, ZoneState& z) : world(w), zone(z), tables(&w.tables) {
  world.demo.Add(*this, {{"saveskillstat", &SkillWorld::OnSaveSkillStat},
                         {"saveskill", &SkillWorld::OnSaveSkill},
                         {"openskillslot", &SkillWorld::OnOpenSkillSlot},
                         {"buyskillpoints", &SkillWorld::OnBuySkillPoints},
                         {"resetskillstat", &SkillWorld::OnResetSkillStat},
                         {"setstatus", &SkillWorld::OnSetStatus},
                         {"resetstatus", &SkillWorld::OnResetStatus}});
}

Part<SkillWorld> MakeSkillAnswers(World& world, ZoneState& zone) {
  return MakePart<SkillWorld>(world, zone);
}

Json SkillsAtEntry(SkillWorld& skills, Session&, const PlayedCharacter& character) {
  return skills.OnEnter(character);
}

}  // namespace standin
