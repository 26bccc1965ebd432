/*
 * Keeps one set of NPC records per map and channel and runs the demo's combat on them. A client
 * message is matched to its sender's place in the zone, changes a record, and leaves pushes in a
 * list that is sent once the change is done. Attacks, removals and returns are steps booked on the
 * network's clock; they carry the map, the key and a number instead of a pointer, and look the
 * record up again when they run, because a population can be dropped and rebuilt meanwhile.
 * Populations are built at the first lookup, from the fixed table here and from placements added
 * for dungeons.
 */
#include "standin/npc_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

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

struct Vec {
  double x = 0, y = 0, z = 0;
};

// Where the populations stand: keys, table ids, positions and function ids, per map.
struct Placement {
  const char* key;
  int id;
  Vec at;
  std::vector<int> functions;
};
// A map missing from this table still gets a population, which holds just what AddPopulation gave
// it, or nothing.
struct MapPopulation {
  int map;
  Vec start;  // the map's start point, which the villagers face
  std::vector<Placement> npcs;
};

const std::vector<MapPopulation>& Populations() {
  static const std::vector<MapPopulation> kAll = {
      {101000,
       {0, 0, 0},
       {
           {"n-elder", 100001, {-5, 0, 8}, {}},
           {"n-merchant", 100002, {10, 0, 4}, {1}},
           {"n-smith", 100004, {14, 0, -6}, {2}},
           {"n-gate", 100003, {0, 0, 50}, {1002}},
           {"m-wolf-1", 200001, {-14, 0, 20}, {}},
           {"m-wolf-2", 200001, {-18, 0, 16}, {}},
           {"m-wolf-3", 200001, {-10, 0, 24}, {}},
           {"o-crate-1", 200007, {-20, 0, -15}, {}},
       }},
      {102000,
       {12, 0, -40},
       {
           {"n-gate", 100003, {12, 0, -60}, {1001}},
           {"n-explorer", 100005, {40, 0, 20}, {}},
           {"m-wolf-1", 200001, {12, 0, -28}, {}},
           {"m-wolf-2", 200001, {2, 0, -24}, {}},
           {"m-wolf-3", 200001, {22, 0, -24}, {}},
           {"m-goblin-1", 200002, {-10, 0, -10}, {}},
           {"m-goblin-2", 200002, {-16, 0, -4}, {}},
           {"m-goblin-3", 200002, {-4, 0, 2}, {}},
           {"m-golem-1", 200003, {-40, 0, 15}, {}},
       }},
      // The war's keeper in the middle of the map, and wolves of the mine for the war's kills.
      {200100,
       {0, 0, -20},
       {
           {"n-keeper", 2020240, {0, 0, 20}, {}},
           {"m-wolf-1", 200001, {-15, 0, 0}, {}},
           {"m-wolf-2", 200001, {15, 0, 0}, {}},
       }},
  };
  return kAll;
}

// One NPC as the world holds it.
struct Npc {
  std::string keyId;
  int id = 0;
  // Set by Make to a row inside the demo tables, not owned; the tables have to outlive the record.
  const NpcRow* row = nullptr;
  Vec home;
  Vec at;
  double rotation = 0;
  std::vector<int> functions;
  std::optional<double> returnSeconds;  // none: the row's regentime; below 0: never
  // Settled by Kill from the return time and read by Disappear, which books no return when it is
  // false.
  bool returns = true;
  std::int64_t hp = 0;
  bool live = true;
  // The fight: whom it attacks; its timed attacks carry the fight's number.
  int foeSession = 0;
  // Kept beside the session because one link may come to play another character; Attack ends the
  // fight when the two no longer match.
  std::string foeKey;
  std::uint64_t fight = 0;
  // After a death: removal, then the new appearance; the timed steps carry the death's number.
  bool gone = false;
  // Stays set after the return; a late step for that death is then turned away because the record
  // is live again.
  std::uint64_t death = 0;

  bool IsMonster() const { return row && row->type == "Monster"; }
  // A monster that fights back (a crate or a vein does not).
  bool IsFighter() const { return IsMonster() && row->attackpower[0] > 0; }
};

struct Population {
  std::vector<Npc> npcs;
  // The pointer leads into the vector, so it holds only until the population is erased. With two
  // equal keys the first record wins.
  Npc* Find(std::string_view key) {
    for (Npc& n : npcs) {
      if (n.keyId == key) return &n;
    }
    return nullptr;
  }
};

// One push waiting to be sent. `type` is a bare pointer, so it has to outlive the list; the
// callers here pass string literals.
struct Out {
  int session;
  const char* type;
  Json data;
};

Json Point(const Vec& v) {
  Json p = Json::object();
  p["x"] = v.x;
  p["y"] = v.y;
  p["z"] = v.z;
  return p;
}

// Nullopt when the object or a coordinate is missing or not finite. OnActionControl stores the
// result as a monster's position, so a NaN let through here would spoil later distances.
std::optional<Vec> ReadPoint(const Json& data, const char* key) {
  const Json* p = qv::GetObject(data, key);
  if (!p) return std::nullopt;
  const auto x = qv::GetDouble(*p, "x");
  const auto y = qv::GetDouble(*p, "y");
  const auto z = qv::GetDouble(*p, "z");
  if (!x || !y || !z || !std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*z)) return std::nullopt;
  return Vec{*x, *y, *z};
}

// Distance on the ground plane; height is left out, so a foe straight above counts as 0 away.
double FlatDistance(const Vec& a, double x, double z) {
  return std::hypot(a.x - x, a.z - z);
}

// Narrows 64-bit hit points for the messages: 3000000000 becomes 2147483647 and anything negative
// becomes 0.
int Int32(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}

// Uses the current place and hit points, so a wounded or displaced monster is shown as it is to a
// player who enters later.
Json Appear(const Npc& n, bool regen) {
  Json p = Json::object();
  p["keyId"] = n.keyId;
  p["id"] = n.id;
  p["type"] = n.row ? n.row->type : std::string();
  p["alliance"] = 0;
  p["curHP"] = Int32(n.hp);
  p["regen"] = regen;
  p["position"] = Point(n.at);
  p["rotation"] = n.rotation;
  p["functions"] = n.functions;
  return p;
}

}  // namespace

// The state behind the answers. The timed steps capture `this`, so the object has to stay at its
// address and outlive every step still booked on the network.
struct NpcWorld {
  NpcWorld(World& w, ZoneState& z);

  World& world;
  ZoneState& zone;
  const DemoTables* tables;

  std::map<std::pair<int, int>, Population> populations;  // by map and channel, made on first entry
  // Kept apart from the live records so that a dungeon's population can be erased and built again
  // from it.
  std::map<int, std::vector<NpcPlacement>> added;         // the dungeons' populations, by map
  std::vector<KillListener> onKill;
  std::vector<SkillAtPlayerListener> onSkillAtPlayer;
  std::vector<HitListener> onHit;
  // Fights and deaths share this counter, and it is raised before use, so no number repeats and 0
  // is not given out. A rebuilt record starts with 0 in both fields, and steps booked for its
  // predecessor therefore do not match it.
  std::uint64_t serial = 0;  // the last fight or death numbered

  // A new record of the table row `id`; nullopt (one warning) when the table lacks the row.
  std::optional<Npc> Make(const std::string& key, int id, const Vec& at) const {
    const NpcRow* row = tables->Npc(id);
    if (!row) {
      qv::Log::Warning("standin: the NPC table has no row " + std::to_string(id) + "; " + key +
                       " is left out");
      return std::nullopt;
    }
    Npc n;
    n.keyId = key;
    n.id = id;
    n.row = row;
    n.home = n.at = at;
    // At least 1, so a row with no hit points still yields a record that does not start at zero.
    n.hp = std::max<std::int64_t>(row->maxhp, 1);
    return n;
  }

  // Builds the population on the first lookup and returns the same one afterwards. A std::map does
  // not move its entries, so the reference survives the making of other populations, though not
  // the erasing of this one.
  Population& PopulationOf(int map, int channel) {
    auto [it, made] = populations.try_emplace({map, channel});
    if (!made) return it->second;
    for (const MapPopulation& m : Populations()) {
      if (m.map != map) continue;
      for (const Placement& p : m.npcs) {
        std::optional<Npc> n = Make(p.key, p.id, p.at);
        if (!n) continue;
        // Degrees about the vertical axis, with 0 along +z and 90 along +x. The gate at z 50 with
        // the start at the origin gives atan2(0, -50), which is 180.
        n->rotation = std::atan2(m.start.x - p.at.x, m.start.z - p.at.z) * 180.0 / 3.14159265358979323846;
        n->functions = p.functions;
        it->second.npcs.push_back(std::move(*n));
      }
    }
    // Added placements join the fixed ones rather than replace them, so a map may have both.
    if (auto extra = added.find(map); extra != added.end()) {
      for (const NpcPlacement& p : extra->second) {
        std::optional<Npc> n = Make(p.key, p.id, Vec{p.x, p.y, p.z});
        if (!n) continue;
        n->rotation = 180;  // facing the entry
        n->returnSeconds = p.returnSeconds;
        it->second.npcs.push_back(std::move(*n));
      }
    }
    return it->second;
  }

  // A dungeon entered with no one else there starts anew.
  void Renew(const ZonePlayer& me) {
    const std::vector<ZonePlayer> there = PlayersIn(zone, me.map, me.channel);
    const bool alone = std::none_of(there.begin(), there.end(),
                                    [&](const ZonePlayer& p) { return p.session != me.session; });
    if (alone && added.count(me.map) != 0) populations.erase({me.map, me.channel});
  }

  // Empties the list, so the caller can go on using it without sending a push twice.
  void Send(std::vector<Out>& outs) {
    for (Out& o : outs) world.net.Push(o.type, o.data, o.session);
    outs.clear();
  }

  static void ToMap(std::vector<Out>& outs, const std::vector<ZonePlayer>& players, const char* type,
                    const Json& data) {
    for (const ZonePlayer& p : players) outs.push_back(Out{p.session, type, data});
  }

  // The live records of the player's map and channel, each with "npcappear".
  void ShowTo(const ZonePlayer& me) {
    std::vector<Out> outs;
    for (const Npc& n : PopulationOf(me.map, me.channel).npcs) {
      if (n.live) outs.push_back(Out{me.session, "npcappear", Appear(n, false)});
    }
    Send(outs);
  }

  // The death's pushes; the record is removed kNpcDisappearSeconds later and, unless it never
  // returns, comes back after the row's regentime (or its own time), at the earliest then.
  void Kill(Npc& n, const ZonePlayer& killer, int damage, const std::vector<ZonePlayer>& players,
            std::vector<Out>& outs) {
    n.live = false;
    n.hp = 0;
    n.foeSession = 0;
    n.foeKey.clear();
    n.death = ++serial;
    const double back = n.returnSeconds.value_or(static_cast<double>(n.row->regentime));
    n.returns = back >= 0;
    // The wait after removal is what remains of the return time. With 10 seconds, removal comes at
    // 3 and the return 7 later; with 1 second the rest is 0, so it returns right after its
    // removal. A negative time also gives 0, but `returns` then keeps the step from being booked.
    world.net.After(kNpcDisappearSeconds,
                    [this, where = std::pair{killer.map, killer.channel}, key = n.keyId, death = n.death,
                     later = std::max<double>(back, kNpcDisappearSeconds) - kNpcDisappearSeconds] {
                      Disappear(where, key, death, later);
                    });
    Json state = Json::object();
    state["keyId"] = n.keyId;
    state["type"] = "area";
    state["state"] = "Die";
    state["attacker"] = killer.keyId;
    state["alliance"] = 0;
    state["curhp"] = 0;
    state["damage"] = damage;
    state["critical"] = false;
    ToMap(outs, players, "npcstate", state);
    // Goes to the killer alone, while the death is told to the whole map.
    outs.push_back(Out{killer.session, "expinfo", Earn(zone, killer.session, n.row->exp, n.row->gold)});
  }

  // The record of that death, while it is still the population's; nullptr once the population was
  // made afresh.
  Npc* Dead(const std::pair<int, int>& where, const std::string& key, std::uint64_t death) {
    auto it = populations.find(where);
    Npc* n = it == populations.end() ? nullptr : it->second.Find(key);
    return n && !n->live && n->death == death ? n : nullptr;
  }

  void Disappear(const std::pair<int, int>& where, const std::string& key, std::uint64_t death,
                 double later) {
    Npc* n = Dead(where, key, death);
    if (!n || n->gone) return;
    n->gone = true;
    std::vector<Out> outs;
    // The players are looked up again, because some may have come or gone since the death.
    ToMap(outs, PlayersIn(zone, where.first, where.second), "npcdisappear", Json{{"keyId", n->keyId}});
    Send(outs);
    if (n->returns) world.net.After(later, [this, where, key, death] { Return(where, key, death); });
  }

  // Puts the record back at its first place with full hit points, wherever it died. It needs
  // `gone` set, so a return cannot come before the removal.
  void Return(const std::pair<int, int>& where, const std::string& key, std::uint64_t death) {
    Npc* n = Dead(where, key, death);
    if (!n || !n->gone) return;
    n->live = true;
    n->gone = false;
    n->hp = std::max<std::int64_t>(n->row->maxhp, 1);
    n->at = n->home;
    std::vector<Out> outs;
    ToMap(outs, PlayersIn(zone, where.first, where.second), "npcappear", Appear(*n, true));
    Send(outs);
  }

  // The record fights `foe` from now on: it attacks every `attackdelay[0]` ms, the first time at
  // once, while its foe stays within the monster's tracking range of its place. A new foe starts a
  // new fight; the number of this one.
  std::uint64_t Fight(Npc& n, const ZonePlayer& foe) {
    n.foeSession = foe.session;
    n.foeKey = foe.keyId;
    return n.fight = ++serial;
  }

  // One step of a fight: an attack on the foe while it stays in range; else the fight ends.
  void Attack(const std::pair<int, int>& where, const std::string& key, std::uint64_t fight) {
    auto it = populations.find(where);
    Npc* found = it == populations.end() ? nullptr : it->second.Find(key);
    if (!found || !found->live || found->foeSession == 0 || found->fight != fight) return;
    Npc& n = *found;
    const std::vector<ZonePlayer> players = PlayersIn(zone, where.first, where.second);
    const ZonePlayer* foe = nullptr;
    for (const ZonePlayer& p : players) {
      if (p.session == n.foeSession) foe = &p;
    }
    const int delay = n.row->attackdelay[0];
    // Range is measured from the monster's home, not from where it stands, so a chase cannot draw
    // it ever farther. A delay of 0 or less ends the fight, as the step would otherwise book
    // itself again at once.
    if (!foe || foe->keyId != n.foeKey || delay <= 0 ||
        FlatDistance(n.home, foe->x, foe->z) > n.row->trackingrange) {
      n.foeSession = 0;
      n.foeKey.clear();
      return;
    }
    // It runs to its reach of the foe, or strikes from where it stands when already that close.
    Vec target = n.at;
    const double dx = n.at.x - foe->x, dz = n.at.z - foe->z;
    const double length = std::hypot(dx, dz);
    const double reach = std::max(0.0, n.row->attackrange[0]);
    // Stops on the line between the two, `reach` away from the foe. From x 10 towards a foe at x 0
    // with reach 2 it runs to x 2. `length` is above a reach of at least 0 here, so the division
    // is not by zero.
    if (length > reach) target = Vec{foe->x + dx / length * reach, foe->y, foe->z + dz / length * reach};
    Json act = Json::object();
    act["keyId"] = n.keyId;
    act["isUser"] = false;
    act["curPos"] = Point(n.at);
    act["targetPos"] = Point(target);
    act["speed"] = n.row->speedrun;
    act["state"] = "Attack";
    act["skill"] = 0;
    act["targetKeyId"] = foe->keyId;
    std::vector<Out> outs;
    ToMap(outs, players, "actioncontrol", act);
    // Stored after the message was built, so `curPos` there is still the place the run begins.
    n.at = target;
    Send(outs);
    // The delay is in milliseconds and the clock takes seconds: 2000 becomes 2.0.
    world.net.After(delay / 1000.0, [this, where, key, fight] { Attack(where, key, fight); });
  }

  // ---- Answers (network thread) ----

  void OnSkill(Session& s, const Json& data) {
    const auto attacker = qv::GetString(data, "attackerId");
    const auto target = qv::GetString(data, "targetId");
    const int skill = qv::GetInt(data, "skillId").value_or(0);
    const auto me = PlayerOf(zone, s.id());
    if (!me || !attacker || !target) {
      qv::Log::Warning("standin: \"skill\" without attacker or target, or before zone entry; ignored");
      return;
    }
    if (*attacker != me->keyId) {
      qv::Log::Warning("standin: session " + std::to_string(s.id()) + " sent a skill of another attacker (" +
                       *attacker + "); refused");
      return;
    }
    const std::vector<ZonePlayer> players = PlayersIn(zone, me->map, me->channel);
    const std::pair where{me->map, me->channel};
    if (!PopulationOf(me->map, me->channel).Find(*target)) {
      // No NPC of that key: another player, whom the listeners may let it hit.
      const std::vector<SkillAtPlayerListener> atPlayer = onSkillAtPlayer;
      for (const auto& listener : atPlayer) listener(s, me->keyId, *target, skill);
      return;
    }
    std::vector<Out> outs;
    int killed = 0;
    std::uint64_t fight = 0;
    Npc* n = PopulationOf(me->map, me->channel).Find(*target);
    if (!n || !n->live || !n->IsMonster()) return;  // a player, a villager or the dead: nothing to answer
    const int damage = SkillDamage(*tables, skill);
    // Stops at zero: 100 damage on 30 hit points leaves 0, which is what the kill test below looks
    // for.
    n->hp = std::max<std::int64_t>(0, n->hp - damage);
    Json push = Json::object();
    push["type"] = "charattack";
    push["attacker"] = me->keyId;
    push["target"] = n->keyId;
    push["skillid"] = skill;
    push["damage"] = damage;
    push["critical"] = false;
    push["targethp"] = Int32(n->hp);
    push["targetmaxhp"] = Int32(n->row->maxhp);
    ToMap(outs, players, "skill", push);
    // Holds its own copy of the key. A listener may rebuild the population, so `n` is not used
    // once the listeners have run.
    const NpcHit hit{me->session, n->keyId, n->id, damage, n->hp, n->row->maxhp};
    if (n->hp == 0) {
      Kill(*n, *me, damage, players, outs);
      killed = n->id;
    } else if (n->foeSession != me->session && n->row->attackdelay[0] > 0) {
      fight = Fight(*n, *me);
    }
    Send(outs);
    const std::vector<HitListener> hitListeners = onHit;
    const std::vector<KillListener> killListeners = killed != 0 ? onKill : std::vector<KillListener>{};
    for (const auto& listener : hitListeners) listener(hit);
    for (const auto& listener : killListeners) listener(me->session, me->keyId, killed);
    // The first attack goes out after what the hit sent.
    if (fight != 0) world.net.After(0, [this, where, key = hit.keyId, fight] { Attack(where, key, fight); });
  }

  // A client reports that a monster's blow landed. The victim may be another character than the
  // reporter's, but has to be in the same map and channel, since the monster is looked up there.
  void OnNpcHit(Session& s, const Json& data) {
    const auto character = qv::GetString(data, "charKeyId");
    const auto key = qv::GetString(data, "npcKeyId");
    const auto skillNo = qv::GetInt(data, "npcSkillNo");
    const auto reporter = PlayerOf(zone, s.id());
    const auto victim = character ? PlayerOfKey(zone, *character) : std::nullopt;
    if (!reporter || !victim || !key || !skillNo || *skillNo < 0 || *skillNo > 3 ||
        victim->map != reporter->map || victim->channel != reporter->channel) {
      qv::Log::Warning(
          "standin: \"npchit\" without a character of the reporter's map, a monster key or an attack "
          "number 0..3; ignored");
      return;
    }
    Population& there = PopulationOf(reporter->map, reporter->channel);
    const Npc* n = there.Find(*key);
    if (!n || !n->live || !n->IsMonster()) return;  // the dead and the unknown hit no one
    // The attack number was checked to be 0..3 above, before it is used as an index.
    const int power = n->row->attackpower[static_cast<std::size_t>(*skillNo)];
    // A change of 0 serves to read the current hit points; without this test a dead character
    // would be reported dead again with each blow.
    if (power <= 0 || ChangeHp(zone, victim->session, 0, 0, kDemoMaxHp) == 0) return;  // nor the dead
    const int hp = ChangeHp(zone, victim->session, -power, 0, kDemoMaxHp);
    std::vector<Out> outs;
    const std::vector<ZonePlayer> players = PlayersIn(zone, victim->map, victim->channel);
    ToMap(outs, players, "status", StatusPush(victim->keyId, hp, power));
    if (hp == 0) {
      // The monsters that fought the dead turn away; the character stays dead until its "regen".
      for (Npc& other : there.npcs) {
        if (other.foeSession != victim->session) continue;
        // The attack step already booked for such a monster finds no foe and ends there.
        other.foeSession = 0;
        other.foeKey.clear();
      }
      const PlayedCharacter* who = CharacterOf(zone, victim->session);
      Json die = Json::object();
      die["keyId"] = victim->keyId;
      die["name"] = who ? qv::GetString(who->record, "name").value_or("") : std::string();
      die["attacker"] = n->keyId;
      die["attackerName"] = n->row->name;
      ToMap(outs, players, "characterdie", die);
    }
    Send(outs);
  }

  // A push or pull of a monster by a skill: every client of the map moves it.
  void OnActionControl(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto to = ReadPoint(data, "targetPos");
    if (qv::GetBool(data, "isUser").value_or(false)) return;  // the stand-in moves no player
    const auto me = PlayerOf(zone, s.id());
    if (!me || !key || !to) {
      qv::Log::Warning(
          "standin: \"actioncontrol\" without a key or a target point, or before zone entry; ignored");
      return;
    }
    const std::vector<ZonePlayer> players = PlayersIn(zone, me->map, me->channel);
    std::vector<Out> outs;
    Npc* n = PopulationOf(me->map, me->channel).Find(*key);
    if (!n || !n->live) return;
    Json act = Json::object();
    act["keyId"] = n->keyId;
    act["isUser"] = false;
    // The server's own position is sent as the start of the move, not one taken from the client.
    act["curPos"] = Point(n->at);
    act["targetPos"] = Point(*to);
    act["speed"] = qv::GetDouble(data, "speed").value_or(0);
    act["state"] = qv::GetString(data, "state").value_or("");
    act["skill"] = 0;
    act["targetKeyId"] = "";
    ToMap(outs, players, "actioncontrol", act);
    // Later attacks and searches start from here. `home` is left as it was, so the tracking range
    // does not shift with the push.
    n->at = *to;
    Send(outs);
  }

  void OnFindNpc(Session& s, const Json& data) {
    const int id = qv::GetInt(data, "id").value_or(0);
    // A negative id is searched as 0, the nearest monster that fights back. The client gets a
    // reply even when nothing is found: an empty key, its own id and the zero point.
    const std::optional<Json> found = Nearest(s.id(), std::max(0, id));
    Json reply = Json::object();
    reply["keyId"] = found ? (*found)["keyId"] : Json("");
    reply["findType"] = qv::GetString(data, "findType").value_or("");
    reply["id"] = found ? (*found)["id"] : Json(id);
    reply["questid"] = qv::GetInt(data, "questid").value_or(0);
    reply["position"] = found ? (*found)["position"] : Point({});
    s.Send("findnpc", reply);
  }

  // The phase's contents: the client removed every NPC before it asked.
  void OnEnterPhase(Session& s, const Json& data) {
    Json reply = Json::object();
    reply["phaseIndex"] = qv::GetInt(data, "phaseIndex").value_or(0);
    reply["phaseId"] = qv::GetString(data, "uniqueId").value_or("");
    // The reply goes ahead of the "npcappear" pushes that fill the phase.
    s.Send("enterphase", reply);
    ShowNpcs(*this, s.id());
  }

  std::optional<Json> Nearest(int session, int npcId) {
    const auto me = PlayerOf(zone, session);
    if (!me) return std::nullopt;
    const Npc* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Npc& n : PopulationOf(me->map, me->channel).npcs) {
      // An id above 0 matches villagers as well as monsters; otherwise only fighters count, which
      // leaves out crates. The dead are passed over in both cases.
      if (!n.live || (npcId > 0 ? n.id != npcId : !n.IsFighter())) continue;
      const double d = FlatDistance(n.at, me->x, me->z);
      // On equal distances the record placed first is kept.
      if (d < bestDistance) {
        best = &n;
        bestDistance = d;
      }
    }
    if (!best) return std::nullopt;
    Json found = Json::object();
    found["keyId"] = best->keyId;
    found["id"] = best->id;
    found["position"] = Point(best->at);
    return found;
  }
};

NpcWorld::NpcWorld(World& w, ZoneState& z) : world(w), zone(z), tables(&w.tables) {
  world.demo.Add(*this, {{"skill", &NpcWorld::OnSkill},
                         {"npchit", &NpcWorld::OnNpcHit},
                         {"actioncontrol", &NpcWorld::OnActionControl},
                         {"findnpc", &NpcWorld::OnFindNpc},
                         {"enterphase", &NpcWorld::OnEnterPhase}});
  // The quest's commands to NPCs need no answer; the record of received lines keeps them.
  world.demo.Add("controlnpc", [](DemoWorld&, Session&, const Json&) {});
}

Part<NpcWorld> MakeNpcAnswers(World& world, ZoneState& zone) {
  return MakePart<NpcWorld>(world, zone);
}

void NpcsEntered(NpcWorld& npcs, const ZonePlayer& me) {
  // Renewal has to come first; otherwise the player would be shown records that are then dropped.
  npcs.Renew(me);
  npcs.ShowTo(me);
}

void OnKill(NpcWorld& npcs, KillListener listener) {
  npcs.onKill.push_back(std::move(listener));
}

int SkillDamage(const DemoTables& tables, int skillId) {
  const auto coeff = tables.attackCoeff.find(skillId);
  // A coefficient of 1.5 gives 150 damage, a skill without one 100, and a negative one 0. Halves
  // round away from zero: 0.125 gives 12.5 and so 13.
  const double factor = coeff == tables.attackCoeff.end() ? 1.0 : std::max(0.0, coeff->second);
  return static_cast<int>(std::lround(kBaseDamage * factor));
}

void OnSkillAtPlayer(NpcWorld& npcs, SkillAtPlayerListener listener) {
  npcs.onSkillAtPlayer.push_back(std::move(listener));
}

void OnHit(NpcWorld& npcs, HitListener listener) {
  npcs.onHit.push_back(std::move(listener));
}

void ShowNpcs(NpcWorld& npcs, int session) {
  if (const auto me = PlayerOf(npcs.zone, session)) npcs.ShowTo(*me);
}

// Replaces earlier placements for the map and drops its populations in every channel, so that the
// next lookup uses the new ones. Nothing is pushed here; clients already in the map see no change
// from this call.
void AddPopulation(NpcWorld& npcs, int map, std::vector<NpcPlacement> placements) {
  npcs.added[map] = std::move(placements);
  for (auto it = npcs.populations.begin(); it != npcs.populations.end();)
    it = it->first.first == map ? npcs.populations.erase(it) : std::next(it);
}

int LiveMonsters(NpcWorld& npcs, int session) {
  const auto me = PlayerOf(npcs.zone, session);
  if (!me) return 0;
  const Population& population = npcs.PopulationOf(me->map, me->channel);
  // Counts live monsters that do not fight back too, unlike the search for the nearest one with id
  // 0.
  return static_cast<int>(std::count_if(population.npcs.begin(), population.npcs.end(),
                                        [](const Npc& n) { return n.live && n.IsMonster(); }));
}

std::optional<Json> NearestNpc(NpcWorld& npcs, int session, int npcId) {
  return npcs.Nearest(session, npcId);
}

std::optional<Json> NpcRecord(NpcWorld& npcs, int session, const std::string& keyId) {
  const auto me = PlayerOf(npcs.zone, session);
  if (!me) return std::nullopt;
  // Dead records are found as well, with `live` false, also after their removal from the clients'
  // view.
  const Npc* n = npcs.PopulationOf(me->map, me->channel).Find(keyId);
  if (!n) return std::nullopt;
  Json r = Json::object();
  r["keyId"] = n->keyId;
  r["id"] = n->id;
  r["hp"] = n->hp;
  r["live"] = n->live;
  r["position"] = Point(n->at);
  return r;
}

}  // namespace standin
