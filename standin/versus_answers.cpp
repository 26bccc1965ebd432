/*
 * Turns a challenge between two accounts into a duel and carries it to one verdict. A challenge
 * waits in one map until it is answered or lapses; accepting it creates an instance in a second
 * map, whose id both fighters then bring along as the phase of their zone entry. Entering and
 * "versusready" fill the two sides until AnswerReady starts the fight, and a death, a leaving
 * fighter or one of two timers ends it through Decide. Steps that change an instance collect their
 * messages first and send them last. Prune is what finally removes a decided instance.
 */
#include "standin/versus_answers.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// A message held back until the instance is fully updated. It owns a copy of its data, so it can
// still be sent after Prune has erased the instance it came from.
struct Out {
  int session = 0;
  std::string type;
  Json data;
};

// A challenge waiting for the challenged player's answer.
struct Challenge {
  std::string from;  // the challenger's account
  // Server clock seconds as Now() gives them, compared with kVersusAskSeconds.
  double at = 0;
};

// One fighter of an instance: its account, and once it entered the map its link and character.
struct Side {
  std::string account;
  // Stays true after the fighter leaves, while session falls back to 0. The pair tells a fighter
  // who never came from one who came and left, which Prune depends on.
  bool arrived = false;
  int session = 0;  // 0 before it arrived and once it left
  // The character key that skills name as attacker and target. It is empty until the side arrives,
  // so a verdict against someone who never came carries an empty id and name.
  std::string keyId;
  std::string name;
  int level = 1;
  int cls = 0;
  bool ready = false;     // it sent "versusready"
  bool answered = false;  // it was told the other's data
};

struct Versus {
  std::string id;
  std::array<Side, 2> sides;  // 0 the challenger, 1 the challenged player
  double acceptedAt = 0;
  bool fighting = false;  // both were answered
  double startedAt = 0;
  bool over = false;
  Json verdict;  // the "versusresult" once over

  bool Present(int i) const { return sides[static_cast<std::size_t>(i)].session != 0; }
  // Gives 0 or 1, or -1 for a link outside this instance. An absent side holds session 0, so
  // asking for 0 would match the empty side; pass a real link's id.
  int SideOf(int session) const {
    for (int i = 0; i < 2; ++i)
      if (sides[static_cast<std::size_t>(i)].session == session) return i;
    return -1;
  }
};

}  // namespace

struct VersusWorld {
  VersusWorld(World& w, ZoneState& z, OtherPlayers& o);

  World& world;
  ZoneState& zone;
  OtherPlayers& others;
  const DemoTables* tables;
  // One entry per challenged account. OnReqVersus checks Engaged for both players before writing,
  // so an open challenge is not overwritten.
  std::map<std::string, Challenge> challenges;  // by the challenged account
  std::map<std::string, Versus> instances;      // by versusId
  // Only counts up, so an id is not reused and a timer that outlives its duel cannot act on a
  // newer one.
  int nextId = 1;

  double Now() const { return world.net.Now(); }

  void Send(const std::vector<Out>& outs) {
    for (const Out& o : outs) world.net.Push(o.type, o.data, o.session);
  }

  // Whether the account has a challenge open or a duel under way.
  bool Engaged(const std::string& account, double now) {
    for (auto it = challenges.begin(); it != challenges.end();) {
      // Lapsed challenges have no timer; they are dropped here as the scan passes them. At exactly
      // 60 seconds a challenge is still open, the same limit OnRespVersus applies.
      if (now - it->second.at > kVersusAskSeconds) {
        it = challenges.erase(it);
        continue;
      }
      if (it->first == account || it->second.from == account) return true;
      ++it;
    }
    // A decided duel still counts until Prune erases it, so a fighter who stays on the map after
    // the verdict cannot be challenged yet.
    for (const auto& [id, v] : instances)
      for (const Side& side : v.sides)
        if (side.account == account) return true;
    return false;
  }

  // Ends the duel for `winner` (0 or 1) and tells whoever is there.
  void Decide(Versus& v, int winner, std::vector<Out>& outs) {
    // The first verdict stands. A fighter who leaves after a death, for instance, comes through
    // here again and changes nothing.
    if (v.over) return;
    v.over = true;
    // TimeUp tests this flag, so the time limit's timer does nothing for a duel that ended early.
    v.fighting = false;
    const Side& w = v.sides[static_cast<std::size_t>(winner)];
    const Side& l = v.sides[static_cast<std::size_t>(1 - winner)];
    v.verdict = Json::object();
    v.verdict["winnerId"] = w.keyId;
    v.verdict["winnerName"] = w.name;
    v.verdict["loserId"] = l.keyId;
    v.verdict["loserName"] = l.name;
    for (const Side& side : v.sides)
      if (side.session != 0) outs.push_back({side.session, "versusresult", v.verdict});
  }

  // A ready fighter learns the other's data once both are in the map.
  void AnswerReady(Versus& v, std::vector<Out>& outs) {
    // Called from both OnEntered and OnVersusReady, because either can be the last condition met.
    // If the challenger is ready first, nothing goes out until the other enters; then the
    // challenger is answered, and the fight starts once the second one is ready too.
    if (v.over || !v.sides[0].arrived || !v.sides[1].arrived || !v.Present(0) || !v.Present(1)) return;
    for (int i = 0; i < 2; ++i) {
      Side& me = v.sides[static_cast<std::size_t>(i)];
      if (!me.ready || me.answered) continue;
      const Side& other = v.sides[static_cast<std::size_t>(1 - i)];
      Json answer = Json::object();
      answer["enemyname"] = other.name;
      answer["enemylevel"] = other.level;
      // A change of 0 reads the current HP without altering it.
      answer["enemycurhp"] = ChangeHp(zone, other.session, 0, 0, kDemoHp);
      answer["enemymaxhp"] = kDemoMaxHp;
      answer["enemyclass"] = other.cls;
      outs.push_back({me.session, "versusready", std::move(answer)});
      me.answered = true;
    }
    if (v.sides[0].answered && v.sides[1].answered && !v.fighting) {
      v.fighting = true;
      v.startedAt = Now();
      // The timer keeps the id, not a reference, since the instance may be erased before it fires.
      // With a start at 100, hits count from 103.5 and the limit falls at 283.5, which leaves 180
      // seconds of fighting.
      world.net.After(kVersusSeconds, [this, id = v.id] { TimeUp(id); });
    }
  }

  // An instance nobody will come back to goes.
  void Prune(double now) {
    for (auto it = instances.begin(); it != instances.end();) {
      const Versus& v = it->second;
      const bool waited = now - v.acceptedAt >= kVersusArrivalSeconds;
      const bool allCame = v.sides[0].arrived && v.sides[1].arrived;
      // If one fighter comes and leaves before the other arrives, the duel is decided but kept
      // until the arrival time has passed, so the late one still finds it and can hear the
      // verdict. Once both have come, it can go as soon as both have left.
      if (v.over && !v.Present(0) && !v.Present(1) && (allCame || waited)) {
        it = instances.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ---- Answers (network thread) ----

  void OnReqVersus(Session& s, const Json& data) {
    const std::string target = qv::GetString(data, "userId").value_or("");
    const auto me = PlayerOfSession(others, s.id());
    const auto challenged = target.empty() ? std::nullopt : PlayerOfUser(others, target);
    bool relayed = false;
    if (me && challenged && challenged->session != 0 && challenged->userId != me->userId) {
      const double now = Now();
      // Both players are checked, as asker and as target, so an account is in at most one open
      // challenge or instance.
      if (!Engaged(me->userId, now) && !Engaged(challenged->userId, now)) {
        challenges[challenged->userId] = Challenge{me->userId, now};
        relayed = true;
      }
    }
    if (!relayed) {
      qv::Log::Warning(
          "standin: \"reqversus\" for \"" + target +
          "\": no such player in a map, the bot, the asker itself, or one side is busy; refused");
      s.Send("reqversus", Json{{"result", false}});
      return;
    }
    world.net.Push("reqversus", Json{{"result", true}, {"from", me->userId}, {"name", me->name}},
                   challenged->session);
  }

  void OnRespVersus(Session& s, const Json& data) {
    const std::string from = qv::GetString(data, "userId").value_or("");
    const bool accept = qv::GetBool(data, "accept").value_or(false);
    const auto me = PlayerOfSession(others, s.id());
    const auto challenger = from.empty() ? std::nullopt : PlayerOfUser(others, from);
    std::vector<Out> outs;
    bool answered = false;
    if (me) {
      auto it = challenges.find(me->userId);
      // The answer must name the account that really asked; a wrong name leaves the challenge
      // open. A lapsed one is refused here and left for Engaged to drop.
      const bool open =
          it != challenges.end() && it->second.from == from && Now() - it->second.at <= kVersusAskSeconds;
      // The challenge is used up whether accepted or declined, and also when the challenger has
      // gone, in which case the sender gets the refusal below.
      if (open) challenges.erase(it);
      if (open && challenger && challenger->session != 0) {
        Json answer = Json::object();
        answer["result"] = true;
        answer["accept"] = accept;
        answer["reqUser"] = from;
        answer["versusId"] = "";
        if (accept) {
          Versus v;
          v.id = "versus-" + std::to_string(nextId++);
          v.sides[0].account = from;
          v.sides[1].account = me->userId;
          v.acceptedAt = Now();
          answer["versusId"] = v.id;
          // Set at the accept, so a duel that nobody enters is still decided and pruned.
          world.net.After(kVersusArrivalSeconds, [this, id = v.id] { ArrivalDue(id); });
          // The key is copied from v.id before the assignment moves v's contents away.
          instances[v.id] = std::move(v);
        }
        outs.push_back({challenger->session, "respversus", answer});
        outs.push_back({s.id(), "respversus", answer});
        answered = true;
      }
    }
    if (!answered) {
      qv::Log::Warning("standin: \"respversus\" to \"" + from + "\" answers no open challenge; refused");
      s.Send("respversus", Json{{"result", false}, {"accept", accept}, {"reqUser", from}, {"versusId", ""}});
      return;
    }
    Send(outs);
  }

  // A fighter entered the versus map with its instance's id.
  void OnEntered(Session& s, const ZonePlayer& p) {
    if (p.map != kVersusMap) return;
    const std::string account = s.account();
    Json record;
    const std::vector<Json> characters = world.demo.Characters(account);
    // The vector's index operator does not check its range, so the index is tested first.
    if (p.index >= 0 && p.index < static_cast<int>(characters.size()))
      record = characters[static_cast<std::size_t>(p.index)];
    std::vector<Out> outs;
    auto it = instances.find(p.phase);
    int i = -1;
    // Only a side that has not arrived yet can be taken. A fighter who left cannot come back into
    // the same duel, because arrived stays set.
    if (it != instances.end())
      for (int k = 0; k < 2; ++k)
        if (it->second.sides[static_cast<std::size_t>(k)].account == account &&
            !it->second.sides[static_cast<std::size_t>(k)].arrived)
          i = k;
    if (i < 0) {
      qv::Log::Warning("standin: " + account + " entered the versus map outside a duel of its own (\"" +
                       p.phase + "\"); no opponent");
      return;
    }
    Side& side = it->second.sides[static_cast<std::size_t>(i)];
    side.arrived = true;
    side.session = s.id();
    side.keyId = p.keyId;
    side.name = qv::GetString(record, "name").value_or("");
    side.level = p.level;
    side.cls = qv::GetInt(record, "class").value_or(0);
    // The opponent may have sent "versusready" before this entry and still be waiting for its
    // answer.
    AnswerReady(it->second, outs);
    Send(outs);
  }

  void OnLeft(int session) {
    std::vector<Out> outs;
    for (auto& [id, v] : instances) {
      const int i = v.SideOf(session);
      if (i < 0) continue;
      // Cleared before Decide, so the verdict goes only to the fighter still there and Prune sees
      // this side as absent.
      v.sides[static_cast<std::size_t>(i)].session = 0;
      Decide(v, 1 - i, outs);  // a fighter leaving gives the duel up
    }
    // Runs after the loop, because erasing an instance inside it would invalidate the iteration.
    Prune(Now());
    Send(outs);
  }

  void OnVersusReady(Session& s, const Json&) {
    std::vector<Out> outs;
    bool known = false;
    for (auto& [id, v] : instances) {
      const int i = v.SideOf(s.id());
      if (i < 0) continue;
      known = true;
      v.sides[static_cast<std::size_t>(i)].ready = true;
      // Covers a fighter who arrives after the duel was decided, such as when the opponent came
      // and left first: its ready message gets the stored verdict.
      if (v.over) {
        outs.push_back({s.id(), "versusresult", v.verdict});
      } else {
        AnswerReady(v, outs);
      }
    }
    // The duel against a battle character sends it too; only a versus instance answers.
    if (!known) {
      const auto me = PlayerOf(zone, s.id());
      if (me && me->map == kVersusMap)
        qv::Log::Warning("standin: \"versusready\" outside a versus instance; not answered");
      return;
    }
    Send(outs);
  }

  // The link decides which side attacks, and both keys must match the instance's sides, so a skill
  // at a bystander or from another character's key changes nothing.
  void OnSkill(Session& s, const std::string& attackerKey, const std::string& targetKey, int skillId) {
    std::vector<Out> outs;
    for (auto& [id, v] : instances) {
      const int i = v.SideOf(s.id());
      if (i < 0) continue;
      const Side& me = v.sides[static_cast<std::size_t>(i)];
      const Side& other = v.sides[static_cast<std::size_t>(1 - i)];
      // Before the countdown has run and after the verdict no hit counts.
      if (!v.fighting || Now() - v.startedAt < kVersusCountdown || other.session == 0 ||
          other.keyId != targetKey || me.keyId != attackerKey)
        return;
      const int damage = tables ? SkillDamage(*tables, skillId) : kBaseDamage;
      const int hp = ChangeHp(zone, other.session, -damage, 0, kDemoHp);
      Json push = Json::object();
      push["type"] = "charattack";
      push["attacker"] = attackerKey;
      push["target"] = targetKey;
      push["skillid"] = skillId;
      push["damage"] = damage;
      push["critical"] = false;
      push["targethp"] = hp;
      push["targetmaxhp"] = kDemoMaxHp;
      // The "skill" push shows the number; the status only carries the HP.
      Json status = StatusPush(targetKey, hp, damage);
      status.erase("damage");
      for (const Side& side : v.sides) {
        outs.push_back({side.session, "skill", push});
        outs.push_back({side.session, "status", status});
      }
      // Comes after the hit's pushes are queued, so both clients get the final blow and the HP
      // before the "versusresult".
      if (hp <= 0) Decide(v, i, outs);
      break;
    }
    Send(outs);
  }

  // The time limit: the higher share of its HP wins, equal shares the challenged player; every
  // fighter's maximum is kDemoMaxHp, so the shares compare as the HP do.
  void TimeUp(const std::string& id) {
    auto it = instances.find(id);
    // Still fighting means that neither side has left, since leaving decides the duel; both
    // sessions read below are therefore real links.
    if (it == instances.end() || !it->second.fighting) return;
    Versus& v = it->second;
    const int hp0 = ChangeHp(zone, v.sides[0].session, 0, 0, kDemoHp);
    const int hp1 = ChangeHp(zone, v.sides[1].session, 0, 0, kDemoHp);
    std::vector<Out> outs;
    Decide(v, hp0 > hp1 ? 0 : 1, outs);
    Prune(Now());
    Send(outs);
  }

  // The fighters' time to come is over: one that did not come leaves the duel to the one there.
  void ArrivalDue(const std::string& id) {
    std::vector<Out> outs;
    if (auto it = instances.find(id); it != instances.end()) {
      Versus& v = it->second;
      // A fight under way or a full pair is left alone. If nobody came, the challenged side wins
      // by default, no one is told, and the Prune below can remove the instance.
      if (!v.over && !v.fighting && !(v.sides[0].arrived && v.sides[1].arrived))
        Decide(v, v.Present(0) ? 0 : 1, outs);
    }
    Prune(Now());
    Send(outs);
  }
};

VersusWorld::VersusWorld(World& w, ZoneState& z, OtherPlayers& o)
    : world(w), zone(z), others(o), tables(&w.tables) {
  world.demo.Add(*this, {{"reqversus", &VersusWorld::OnReqVersus},
                         {"respversus", &VersusWorld::OnRespVersus},
                         {"versusready", &VersusWorld::OnVersusReady}});
}

Part<VersusWorld> MakeVersusAnswers(World& world, ZoneState& zone, OtherPlayers& others) {
  return MakePart<VersusWorld>(world, zone, others);
}

void VersusEntered(VersusWorld& versus, Session& session, const ZonePlayer& player) {
  versus.OnEntered(session, player);
}

void VersusLeft(VersusWorld& versus, int session) {
  versus.OnLeft(session);
}

void VersusSkill(VersusWorld& versus, Session& session, const std::string& attackerKey,
                 const std::string& targetKey, int skillId) {
  versus.OnSkill(session, attackerKey, targetKey, skillId);
}

}  // namespace standin
