/*
 * Keeps one war per world, run by a timer that wakes itself again for the next trinium charge or
 * the raid's end. Due moves the state forward and returns the pushes, which Wake then sends. Hits,
 * kills and entries reach it through the free functions at the end and update a tally per link,
 * while keeper damage is summed per alliance. WarAtEntry has to run for a link before its hits,
 * since it sets the alliance they count for.
 */
#include "standin/war_answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "standin/character_state.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

// Stops at the largest value instead of overflowing: the maximum less 3, plus 10, gives the
// maximum. Only the upper end is guarded, and the callers add amounts of 0 or more.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  return a + b;
}

}  // namespace

struct WarWorld {
  WarWorld(World& w, ZoneState& z);

  World& world;
  ZoneState& zone;

  double started = 0;  // the server clock's time of the war's start (the world's)
  double elapsed = 0;  // seconds since, as the last step saw them
  // Measured in seconds since the start, like elapsed, not as a clock time.
  double nextCharge = kChargeSeconds;
  // Wall clock milliseconds for the times told to clients; the war's own timing uses started and
  // the server clock.
  std::int64_t startMillis = 0;
  bool raid = true;
  int guard = 0;
  // Entry 0 stays 0, because only alliances 1 to 3 are added.
  std::array<std::int64_t, 4> damage{};  // entry k: alliance k

  struct Fighter {
    int alliance = 0;
    int kill = 0;
    int death = 0;
    std::int64_t point = 0;
    std::int64_t trinium = 0;
  };
  std::map<int, Fighter> fighters;  // by link
  // Being listed here is not enough to be sent anything: Present also asks the zone whether the
  // link's player is still on the map.
  std::set<int> onMap;              // the links whose character is on the war map

  Json RaidState() const {
    Json s = Json::object();
    s["state"] = raid;
    s["alliance"] = raid ? 0 : guard;
    s["startTime"] = startMillis;
    s["endTime"] = startMillis + static_cast<std::int64_t>(kRaidSeconds * 1000);
    return s;
  }

  // The links still on the war map.
  std::vector<int> Present() {
    std::vector<int> out;
    for (int session : onMap) {
      const auto p = PlayerOf(zone, session);
      if (p && p->map == kWarMap) out.push_back(session);
    }
    return out;
  }

  struct Push {
    int session;
    const char* type;
    Json data;
  };

  // What became due by `elapsed`.
  std::vector<Push> Due() {
    std::vector<Push> out;
    const std::vector<int> present = Present();
    // A late wake catches up on each missed charge. At 35 seconds with the next charge due at 10,
    // it runs for 10, 20 and 30 and leaves 40. The amount pushed is the link's running total, so
    // these say 10, 20 and 30 for a fresh fighter.
    while (elapsed >= nextCharge) {
      nextCharge += kChargeSeconds;
      for (int session : present) {
        Fighter& f = fighters[session];
        f.trinium = SaturatingAdd(f.trinium, kChargeAmount);
        out.push_back({session, "triniumcharge",
                       Json{{"amount", static_cast<int>(std::min<std::int64_t>(f.trinium, 0x7fffffff))}}});
      }
    }
    if (raid && elapsed >= kRaidSeconds) {
      // Cleared before RaidState is built, which reports alliance 0 for as long as the raid runs.
      raid = false;
      guard = 0;
      std::int64_t top = 0;
      // Only a strictly higher sum takes the lead, so a tie goes to the lower number: 500, 500 and
      // 300 give alliance 1. With no damage at all guard stays 0.
      for (int k = 1; k <= 3; ++k)
        if (damage[static_cast<std::size_t>(k)] > top) {
          top = damage[static_cast<std::size_t>(k)];
          guard = k;
        }
      const Json state = RaidState();
      for (int session : present) out.push_back({session, "triniumraidstate", state});
    }
    return out;
  }

  void Send(std::vector<Push>& pushes) {
    for (Push& p : pushes) world.net.Push(p.type, p.data, p.session);
    pushes.clear();
  }

  // Runs what became due, then waits for the next charge or the raid's end.
  void Wake() {
    // Taken from the clock each time rather than added up, so late timers do not make the war
    // drift.
    elapsed = world.net.Now() - started;
    std::vector<Push> pushes = Due();
    Send(pushes);
    // Due has just handled whatever was due, so the next event lies ahead and the delay is
    // positive: waking at 10.2 waits 9.8 for the charge at 20.
    const double next = raid ? std::min(nextCharge, kRaidSeconds) : nextCharge;
    world.net.After(next - elapsed, [this] { Wake(); });
  }

  void OnEntered(Session& s, const ZonePlayer& me) {
    Json state;
    if (me.map != kWarMap) {
      onMap.erase(s.id());
      return;
    }
    onMap.insert(s.id());
    state = RaidState();
    s.Send("triniumraidstate", state);
  }

  void OnKeeperHit(const NpcHit& hit) {
    if (hit.npcId != kKeeperId) return;
    const auto me = PlayerOf(zone, hit.session);
    if (!me || me->map != kWarMap) return;
    Json push = Json::object();
    Fighter& f = fighters[hit.session];
    // A fighter of no alliance from 1 to 3 adds to no sum but still earns battle points below.
    // Hits after the raid still raise the sums "twstate" reports, while the guard is already
    // settled.
    if (f.alliance >= 1 && f.alliance <= 3) {
      auto& sum = damage[static_cast<std::size_t>(f.alliance)];
      sum = SaturatingAdd(sum, std::max(hit.damage, 0));
    }
    f.point = SaturatingAdd(f.point, std::max(hit.damage, 0));
    push["type"] = "broadcast";
    push["keyId"] = hit.keyId;
    push["id"] = hit.npcId;
    push["maxhp"] = hit.maxhp;
    push["curhp"] = hit.hp;
    push["alliance"] = raid ? 0 : guard;
    push["state"] = "";
    // Goes to the attacker's channel of the map only.
    for (const ZonePlayer& p : PlayersIn(zone, me->map, me->channel))
      world.net.Push("npcstate", push, p.session);
  }

  void OnKill(int session) {
    const auto me = PlayerOf(zone, session);
    if (!me || me->map != kWarMap) return;
    Json push;
    Fighter& f = fighters[session];
    ++f.kill;
    push = Json{{"kill", f.kill}, {"death", f.death}};
    world.net.Push("twuserstate", push, session);
  }

  void OnState(Session& s) {
    Json answer = Json::object();
    // The lookup creates an empty tally for an unknown link. The reference stays valid while the
    // loop below may insert others, because a std::map does not move its elements.
    const Fighter& f = fighters[s.id()];
    std::array<int, 4> count{};
    for (int session : Present()) {
      const int a = fighters[session].alliance;
      if (a >= 1 && a <= 3) ++count[static_cast<std::size_t>(a)];
    }
    answer["kill"] = f.kill;
    answer["death"] = f.death;
    answer["battlepoint"] = f.point;
    answer["allianceCount"] = count;
    answer["damageSum"] = damage;
    s.Send("twstate", answer);
  }
};

WarWorld::WarWorld(World& w, ZoneState& z)
    : world(w), zone(z), started(w.net.Now()), startMillis(qv::WallClock::UnixMillis()) {
  world.demo.Add("twstate", [this](DemoWorld&, Session& s, const Json&) { OnState(s); });
  // The first wake matches the initial nextCharge; after that Wake sets its own timer.
  world.net.After(kChargeSeconds, [this] { Wake(); });
}

Part<WarWorld> MakeWarAnswers(World& world, ZoneState& zone) {
  return MakePart<WarWorld>(world, zone);
}

Json WarAtEntry(WarWorld& war, Session& s, const PlayedCharacter& character) {
  // A new character on this link starts its war counts afresh.
  WarWorld::Fighter& f = war.fighters[s.id()];
  // Wipes kills, points and trinium before the alliance is set, as the reset would clear that too.
  // The alliance damage sums are kept.
  f = {};
  f.alliance = static_cast<int>(qv::GetInt64(character.record, "alliance").value_or(0));
  return Json::object();
}

void WarEntered(WarWorld& war, Session& session, const ZonePlayer& me) {
  war.OnEntered(session, me);
}

void WarHit(WarWorld& war, const NpcHit& hit) {
  war.OnKeeperHit(hit);
}

void WarKill(WarWorld& war, int session) {
  war.OnKill(session);
}

}  // namespace standin
