/*
 * Answers the demo world's fight requests from two sources: a fixed roster of demo fighters and
 * the "battle" member kept for each character. The BattleWorld constructor ties each message name
 * to its handler. Handlers that alter a character's record do so in a lambda given to
 * ChangeCharacterState, carry results out through captured locals and send them afterwards.
 * OnBattleResult also credits the shop purse through ChangeItems. The roster position and key
 * counter belong to the BattleWorld, so all sessions draw from the same run.
 */
#include "standin/battle_answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/text/format.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/item_push.h"
#include "standin/item_store.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

// The key under which fights are kept; the zone entry, rankings, rewards and results must all use
// the same one.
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

// The numeric fields of the weekly record. A field missing here is dropped by OnEnter, which
// copies only the keys NewWeekly creates.
const char* kWeeklyKeys[] = {"point",      "clear",      "dualCount", "dualWin",    "dualScore",
                             "dualStreak", "meleeCount", "meleeWin",  "meleeScore", "meleeStreak"};

// Serves both as a character's first record and as the list of keys a zone entry may carry.
Json NewWeekly() {
  Json w = Json::object();
  for (const char* k : kWeeklyKeys) w[k] = 0;
  w["dualReward"] = false;
  w["meleeReward"] = false;
  return w;
}

// The ranking entry's look of a character of that stored record.
Json LookOf(const Json& record) {
  // Fields the record lacks are left out, and the equipment is an empty object, so the asker's
  // ranking entry shows no items.
  Json look = Json::object();
  for (const char* k : {"name", "level", "class", "sex", "face", "hair", "skinColor", "hairColor"})
    if (const Json* v = qv::FindMember(record, k)) look[k] = *v;
  look["equipment"] = Json::object();
  return look;
}

// The fighters' weekly scores by mode: the ranking the players climb.
constexpr std::array<int, 5> kDuelScores{1480, 1210, 960, 720, 400};
// Entry i of both score arrays belongs to kFighters[i]; a fighter added to the roster needs a
// score in each, since OnRanks indexes them together.
constexpr std::array<int, 5> kBrawlScores{2300, 1850, 1400, 900, 520};

// The week a day belongs to, by its Monday.
std::string WeekOf(const qv::DateTime& d) {
  // With Sunday as 0, the expression gives the days since Monday: Monday 1 gives 0, Wednesday 3
  // gives 2 and Sunday 0 gives 6, so Sunday closes the week. The text is only compared for
  // equality, so month and day need no padding.
  const qv::DateTime monday = d.Date().AddDays(-((d.DayOfWeek() + 6) % 7));
  return std::to_string(monday.year) + "-" + std::to_string(monday.month) + "-" + std::to_string(monday.day);
}

// Ties together what differs between the two modes: the message name, the score's key, the type a
// reward request names and the fighters' scores.
struct Mode {
  const char* key;    // "dualranks" / "meleeranks"
  const char* score;  // the weekly record's score
  const char* reward;
  const std::array<int, 5>* scores;
};
// OnDualRanks and OnMeleeRanks pick their mode by index, so the order matters.
constexpr Mode kModes[] = {{"dualranks", "dualScore", "dual", &kDuelScores},
                           {"meleeranks", "meleeScore", "melee", &kBrawlScores}};

}  // namespace

int DemoFighterCount() {
  return static_cast<int>(kFighters.size());
}

Json DemoFighter(const DemoTables& tables, int n, const std::string& key) {
  // The roster wraps round: n = 7 gives 7 % 5 = 2, Brannoc.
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
    // The first row in table order that fits the position is worn. Class 0 in a row fits every
    // fighter, and costumes are passed over. With no match the position is written as null.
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
    // The number advances only for filled positions, so the items of "battle-1" run "battle-1-i1",
    // "battle-1-i2" without gaps, whichever positions stay empty.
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
  // Stats follow from the level alone: Rowan at 12 gets strength 24, intelligence 24, constitution
  // 36 and dexterity 12.
  stats["strength"] = f.level * 2;
  stats["intelligence"] = f.level * 2;
  stats["constitution"] = f.level * 3;
  stats["dexterity"] = f.level;
  c["stats"] = std::move(stats);
  Json skills = Json::array();
  for (const auto& [id, row] : tables.skills) {
    // A fighter knows the skills of its class up to its own level, each at skill level 1.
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
  // A class without a basic attack in the tables gets 0.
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

// Holds references and pointers to the world, zone and items without owning them, so those must
// outlive it.
struct BattleWorld {
  BattleWorld(World& w, ZoneState& z, ItemWorld& i);

  World& world;
  ZoneState& zone;
  ItemWorld* items;
  const DemoTables* tables;
  // nextFighter walks the roster and nextKey numbers the snapshots; neither is reset between
  // requests, which keeps the "battle-" keys distinct.
  int nextFighter = 0;
  int nextKey = 1;

  // Falls back to empty tables, so DemoFighter can take a reference in any case; its fighters then
  // have no items or skills.
  const DemoTables& Tables() const {
    static const DemoTables none;
    return tables ? *tables : none;
  }

  Json OnEnter(const PlayedCharacter& played) {
    const Json kept = world.demo.CharacterState(played.account, played.index, kMember);
    Json character = Json::object();
    const Json* weekly = qv::GetObject(kept, "weeklyRecord");
    // Stored values are laid over a fresh record: keys missing from the store stay at their
    // starting values, and stored keys the fresh record lacks are dropped. Nothing is written
    // back.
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

  // A missing, unreadable or negative score comes out as 0, which OnRanks and OnRankReward treat
  // as not having fought.
  static int ScoreOf(const Json& kept, const char* score) {
    const Json* weekly = qv::GetObject(kept, "weeklyRecord");
    return weekly ? std::max(0, qv::GetInt(*weekly, score).value_or(0)) : 0;
  }

  // {prevscore, rank, count, list}: the fighters and the asker by score, the page from..to.
  void OnRanks(Session& s, const Json& data, const Mode& mode) {
    const int from = std::max(0, qv::GetInt(data, "from").value_or(0));
    // Both ends are included, so from 0 to 50 is cut to 0..19, twenty entries. Without "to" the
    // page is the single entry at "from", and a "to" below "from" gives an empty list.
    const int to = std::min(qv::GetInt(data, "to").value_or(from), from + 19);
    const PlayedCharacter* player = CharacterOf(zone, s.id());
    const int own =
        player ? ScoreOf(world.demo.CharacterState(player->account, player->index, kMember), mode.score) : 0;
    const Json look = player ? LookOf(player->record) : Json();
    std::vector<std::pair<int, Json>> ranked;
    for (std::size_t i = 0; i < kFighters.size(); ++i) {
      // Keys here come from the roster index and not from nextKey, so a fighter keeps the same key
      // in every ranking.
      Json entry = DemoFighter(Tables(), static_cast<int>(i), "rank-" + std::to_string(i));
      // DemoFighter leaves "intension" out, so it is added to each worn item; empty positions are
      // null and are skipped.
      for (auto& [pos, item] : entry["equipment"].items())
        if (item.is_object()) item["intension"] = 0;
      ranked.emplace_back((*mode.scores)[i], std::move(entry));
    }
    // Only a positive score enters the asker into the list; otherwise rank stays at its starting
    // value, the list's size.
    if (player && own > 0) ranked.emplace_back(own, look);
    // Stable, so on a tie the fighter stays ahead of the asker, who was added last. With 720 in
    // the duel ranking the asker comes after Maelis, at rank 4 counting from 0.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    int rank = static_cast<int>(ranked.size());  // not ranked this week: after the last
    Json list = Json::array();
    for (int i = 0; i < static_cast<int>(ranked.size()); ++i) {
      auto& [score, entry] = ranked[static_cast<std::size_t>(i)];
      // Done before the page check, so the asker's rank is found even when it lies outside the
      // page. It must also precede the line that adds "score" to the entry, because look has no
      // such key and the two would no longer be equal.
      if (player && own > 0 && score == own && entry == look) rank = i;
      if (i < from || i > to) continue;
      entry["score"] = score;
      list.push_back(entry);
    }
    Json answer = Json::object();
    answer["prevscore"] = own;
    answer["rank"] = rank;
    answer["count"] = ranked.size();
    answer["list"] = std::move(list);
    s.Send(mode.key, answer);
  }
  void OnDualRanks(Session& s, const Json& data) { OnRanks(s, data, kModes[0]); }
  void OnMeleeRanks(Session& s, const Json& data) { OnRanks(s, data, kModes[1]); }

  // True once a week per mode, for a character with a score in it.
  void OnRankReward(Session& s, const Json& data) {
    const std::string type = qv::GetString(data, "type").value_or("");
    bool result = false;
    ChangeCharacterState(zone, s.id(), kMember, nullptr, [&](const PlayedCharacter&, Json& kept) {
      if (!kept.is_object()) kept = Json::object();
      for (const Mode& mode : kModes) {
        // An unknown type matches neither mode and a score of 0 earns nothing; both leave result
        // false.
        if (type != mode.reward || ScoreOf(kept, mode.score) <= 0) continue;
        const std::string week = WeekOf(qv::WallClock::NowLocal());
        Json& claimed = kept["rewardWeek"];
        if (!claimed.is_object()) claimed = Json::object();
        // The claim is stored as the week it was made in, so it lapses by itself when WeekOf gives
        // another text, with no reset step.
        if (qv::GetString(claimed, type).value_or("") == week) break;
        claimed[type] = week;
        result = true;
      }
      return result;
    });
    Json answer = Json::object();
    answer["result"] = result;
    s.Send("rankreward", answer);
  }

  // The fight added to the week and the day: dual +30 a win, +10 a loss; a brawl by its place
  // (1st 50 ... 5th 10) and 5 a kill. The answer carries the mode's four values; the day's entries
  // and the battle points follow as pushes.
  void OnBattleResult(Session& s, const Json& data) {
    const std::string type = qv::GetString(data, "type").value_or("");
    const bool dual = type == "dual";
    // Without a character, or with a type other than "dual" or "melee", the answer holds only the
    // type and nothing is recorded.
    if (!CharacterOf(zone, s.id()) || (!dual && type != "melee")) {
      Json refused = Json::object();
      refused["type"] = type;
      s.Send("battleresult", refused);
      return;
    }
    const bool win = qv::GetBool(data, "win").value_or(false);
    const int kills = std::clamp(qv::GetInt(data, "killCount").value_or(0), 0, 1000);
    // A missing rank counts as 5th, the lowest place.
    const int rank = std::clamp(qv::GetInt(data, "rank").value_or(5), 1, 5);
    // Second place in a brawl with 3 kills gives (6 - 2) * 10 + 3 * 5 = 55. The clamps above limit
    // a brawl to 50 + 5000 points.
    const int gained = dual ? (win ? 30 : 10) : (6 - rank) * 10 + kills * 5;
    // What counts as a win: the "win" field in a duel, first place in a brawl, where "win" is not
    // looked at.
    const bool first = dual ? win : rank == 1;
    const char* prefix = dual ? "dual" : "melee";
    const std::string conquest = dual ? "C0001" : "C0002";
    Json answer = Json::object();
    Json entry = Json::object();
    int stack = 0;
    ChangeCharacterState(zone, s.id(), kMember, nullptr, [&](const PlayedCharacter&, Json& kept) {
      if (!kept.is_object()) kept = Json::object();
      // The ordered JSON object keeps its members in a vector, so adding a key to kept can move
      // the others and leave references dangling. For that reason weekly is finished with before
      // "conquests" is looked up, and entry is copied before "battlepointstack" is written. Keep
      // that order when adding fields.
      Json& weekly = kept["weeklyRecord"];
      if (!weekly.is_object()) weekly = NewWeekly();
      const auto add = [&](const std::string& key, int by) {
        weekly[key] = qv::GetInt(weekly, key).value_or(0) + by;
      };
      const std::string p(prefix);
      add(p + "Count", 1);
      add(p + "Win", first ? 1 : 0);
      add(p + "Score", gained);
      // A win lengthens the streak by one, from 3 to 4 for example; any other result sets it back
      // to 0.
      weekly[p + "Streak"] = first ? qv::GetInt(weekly, p + "Streak").value_or(0) + 1 : 0;
      answer["type"] = type;
      for (const char* k : {"Streak", "Score", "Count", "Win"}) answer[p + k] = weekly[p + k];
      // The day's entries of the mode, started again on a new day.
      const qv::DateTime now = qv::WallClock::NowLocal();
      const std::string today = qv::Format("{0:0000}-{1:00}-{2:00} 00:00:00", now.year, now.month, now.day);
      Json& conquests = kept["conquests"];
      if (!conquests.is_array()) conquests = Json::array();
      Json* found = nullptr;
      for (Json& c : conquests)
        if (qv::GetString(c, "id").value_or("") == conquest) found = &c;
      // push_back may reallocate the array, so the pointer is taken from back() after the
      // insertion.
      if (!found) {
        conquests.push_back(Json{{"id", conquest}, {"time", today}, {"count", 0}});
        found = &conquests.back();
      }
      // An entry from another day is replaced with count 0, and the increment below makes this
      // fight its first. The other mode's entry is left until that mode is fought.
      if (qv::GetString(*found, "time").value_or("") != today)
        *found = Json{{"id", conquest}, {"time", today}, {"count", 0}};
      (*found)["count"] = qv::GetInt(*found, "count").value_or(0) + 1;
      entry = *found;
      stack = std::max(0, qv::GetInt(kept, "battlepointstack").value_or(0)) + gained;
      kept["battlepointstack"] = stack;
      return true;
    });
    s.Send("battleresult", answer);
    s.Send("conquestinfo", entry);
    // Stays 0 in the push if the item change does not run. The purse and the stack grow by the
    // same amount but are kept apart, so spending from one does not lower the other.
    int spendable = 0;
    if (items)
      ChangeItems(*items, s.id(), "battleresult", [&](int, ItemStore& store, std::vector<ItemPushOut>&) {
        store.shop.battlePoint += gained;
        spendable = store.shop.battlePoint;
        return true;
      });
    Json points = Json::object();
    points["battlepoint"] = spendable;
    points["battlepointstack"] = stack;
    s.Send("battlepoint", points);
  }

  void OnBattleInfo(Session& s, const Json& data) {
    // A missing or negative count sends no reply at all, and a large one is cut to
    // kMaxBattleInfoCount.
    const int count = std::clamp(qv::GetInt(data, "count").value_or(0), 0, kMaxBattleInfoCount);
    std::vector<Json> replies;
    for (int i = 0; i < count; ++i) {
      Json reply = Json::object();
      // The first request with count 2 brings Rowan as "battle-1" and Isolde as "battle-2"; the
      // next request, from whichever session, goes on with Brannoc as "battle-3".
      reply["character"] = DemoFighter(Tables(), nextFighter++, "battle-" + std::to_string(nextKey++));
      replies.push_back(std::move(reply));
    }
    for (const Json& r : replies) s.Send("battleinfo", r);
  }
};

BattleWorld::BattleWorld(World& w, ZoneState& z, ItemWorld& i)
    : world(w), zone(z), items(&i), tables(&w.tables) {
  // A new request needs its message name and handler listed here to be answered.
  world.demo.Add(*this, {{"battleinfo", &BattleWorld::OnBattleInfo},
                         {"dualranks", &BattleWorld::OnDualRanks},
                         {"meleeranks", &BattleWorld::OnMeleeRanks},
                         {"rankreward", &BattleWorld::OnRankReward},
                         {"battleresult", &BattleWorld::OnBattleResult}});
}

Part<BattleWorld> MakeBattleAnswers(World& world, ZoneState& zone, ItemWorld& items) {
  return MakePart<BattleWorld>(world, zone, items);
}

// The session is not needed, since the kept record is found by the character's account and index.
Json BattleAtEntry(BattleWorld& battle, Session&, const PlayedCharacter& character) {
  return battle.OnEnter(character);
}

}  // namespace standin
