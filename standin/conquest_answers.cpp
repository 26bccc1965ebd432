/*
 * Counts each character's dungeon entries per day, prices them, populates the dungeon maps and
 * rewards a clear. The constructor joins two tables into rowByMap, which later steps consult to
 * tell a dungeon map from other maps. A visit then runs through ChargeEntry (pays by the entries
 * already made), ConquestAtEntry (loads the kept counts), ConquestEntered (adds one and stores the
 * day's list) and DungeonKill (pushes the result when no monster is left). ConquestAtEntry has to
 * come before ConquestEntered for a character, because any earlier touch of its counts makes the
 * load skip the kept ones.
 */
#include "standin/conquest_answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/assets/build_paths.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"
#include "standin/character_state.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json> ReadTable(const std::string& dataDir, const std::string& name) {
  const std::string path =
      (dataDir.empty() ? qv::build_paths::DataDir() : dataDir) + "/Resources/Tables/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // A failed open leaves the stream false, so it skips the parse and ends like damaged JSON: one
  // warning and nullopt. Callers then go on without rows.
  auto doc = in ? qv::ParseJson(ss.str(), qv::kMaxContentDepth) : std::nullopt;
  if (!doc) qv::Log::Warning("standin: table " + path + " is missing or damaged; no dungeon entries counted");
  return doc;
}

}  // namespace

struct ConquestWorld {
  struct Row {
    std::string key;   // the count key
    std::string type;  // "Bossfight", "GoldDungeon", "PartyDungeon", ...
    std::int64_t exp = 0, gold = 0;
    int timeLimit = 0;
    std::vector<std::pair<int, int>> items;  // the fixed rewards: id, count
  };
  // The number holds for its own day only, so read it through CountOf or compare the day first.
  struct Count {
    qv::DateTime day;
    int count = 0;
  };
  using Character = std::pair<std::string, int>;  // (account, slot)

  ConquestWorld(World& w, ZoneState& z, NpcWorld& n, const std::string& dataDir);

  World& world;
  ZoneState& zone;
  NpcWorld& npcs;
  std::map<int, Row> rowByMap;  // a dungeon map -> its base row
  // The mere presence of a character here, even with an empty inner map, tells LoadCounts that its
  // kept counts were already taken over.
  std::map<Character, std::map<std::string, Count>> counts;
  // Overwritten at each zone entry, dungeon or not, so a clear is timed from the latest entry.
  std::map<int, double> enteredAt;  // by session, the server clock's time of its zone entry
  std::vector<ClearListener> onClear;

  // The day's entries of the character for the key (a new day: 0).
  Count& CountOf(const Character& who, const std::string& key) {
    const qv::DateTime today = qv::WallClock::NowLocal().Date();
    Count& c = counts[who][key];
    // The reset happens in place on the first look of a new day. The returned reference points
    // into the map, so ConquestEntered can raise the count through it.
    if (c.day != today) c = {today, 0};
    return c;
  }
};

namespace {

// The day's counts kept with each character (its state member), so that a new run counts on:
// [{"id", "time" (the day, "yyyy-MM-dd 00:00:00"), "count"}], the form "initchar" "conquests" has.
constexpr const char* kCountsMember = "dungeonEntries";

std::string DayStamp(const qv::DateTime& day) {
  return qv::Format("{0:0000}-{1:00}-{2:00} 00:00:00", day.year, day.month, day.day);
}

// Today's counts of the character as "conquests" entries.
Json TodaysCounts(ConquestWorld& w, const ConquestWorld::Character& who) {
  const qv::DateTime today = qv::WallClock::NowLocal().Date();
  Json list = Json::array();
  // Counts of earlier days stay in memory but are left out here, so they also drop out of what
  // ConquestEntered stores. Indexing the map creates an empty entry for a character it has not
  // seen.
  for (const auto& [key, c] : w.counts[who])
    if (c.day == today && c.count > 0)
      list.push_back(Json{{"id", key}, {"time", DayStamp(c.day)}, {"count", c.count}});
  return list;
}

// The character's kept counts, once per run: the run's own count on from them.
void LoadCounts(ConquestWorld& w, const ConquestWorld::Character& who, const Json& kept) {
  // Once the character has an entry, the counts in memory are at least as new as the kept ones,
  // and loading again could undo entries made since.
  if (w.counts.count(who) || !kept.is_array()) return;
  auto& mine = w.counts[who];
  for (const Json& entry : kept) {
    const std::string key = qv::GetString(entry, "id").value_or("");
    const auto day = qv::ParseDateTime(qv::GetString(entry, "time").value_or(""), qv::Culture::EnUs());
    const int count = qv::GetInt(entry, "count").value_or(0);
    // An entry with no key, an unreadable day or a count below 1 is skipped and the rest still
    // load. Cutting the time off the day matters, since CountOf and TodaysCounts compare it with
    // today's bare date. A past day may load: both treat it as no entries.
    if (!key.empty() && day && count > 0) mine[key] = {day->Date(), count};
  }
}

// Who stands where in each dungeon map. The Queen's Nest is cleared in a few blows: one weak queen
// a few steps from the entry point (0, 0, -20).
struct Placed {
  int map;
  std::vector<NpcPlacement> npcs;
};

// Built on the first call and shared afterwards; the constructor registers each element once.
const std::vector<Placed>& Placements() {
  static const std::vector<Placed> kAll = [] {
    std::vector<Placed> all = {
        {301010, {{"m-queen", 200101, 0, 0, -14}}},
        {301110, {{"m-golem-1", 200003, -4, 0, -8}, {"m-golem-2", 200003, 4, 0, -8}}},
        {301210,
         {{"m-goblin-1", 200002, -5, 0, -10},
          {"m-goblin-2", 200002, 0, 0, -6},
          {"m-goblin-3", 200002, 5, 0, -10}}},
        {510010, {{"m-goblin-1", 200002, -3, 0, -10}, {"m-goblin-2", 200002, 3, 0, -10}}},
        {510020, {{"m-golem-1", 200003, 0, 0, -8}}},
        {510030, {{"m-golem-1", 200003, -3, 0, -8}, {"m-golem-2", 200003, 3, 0, -8}}},
        {kCatacombMap,
         {{"m-goblin-1", 200002, -4, 0, 6},
          {"m-goblin-2", 200002, 0, 0, 8},
          {"m-goblin-3", 200002, 4, 0, 6}}},
    };
    // Each of these maps gets the same six crates: x runs -10, -6, -2, 2, 6, 10 while z alternates
    // between -10 and -4. They are the only placements given a return time.
    for (int map : {401030, 401031, 401032}) {
      Placed vault{map, {}};
      for (int i = 0; i < 6; ++i)
        vault.npcs.push_back({"o-crate-" + std::to_string(i + 1), 200007, -10.0 + 4 * i, 0,
                              i % 2 == 0 ? -10.0 : -4.0, kCrateReturnSeconds});
      all.push_back(std::move(vault));
    }
    return all;
  }();
  return kAll;
}

}  // namespace

std::string RankOf(double seconds, int timeLimit) {
  const double limit = timeLimit > 0 ? timeLimit : 600;
  struct Step {
    double part;
    const char* rank;
  };
  // The steps must stay in ascending order, since the first one that fits wins, and each bound is
  // inclusive. With a limit of 300, a clear after 45 seconds misses the 30 of "SSS" but fits the
  // 60 of "SS"; after 226 seconds it passes the 225 of "B" and falls to "C".
  for (const Step& s :
       {Step{0.1, "SSS"}, Step{0.2, "SS"}, Step{1.0 / 3, "S"}, Step{0.5, "A"}, Step{0.75, "B"}})
    if (seconds <= limit * s.part) return s.rank;
  return "C";
}

void OnDungeonCleared(ConquestWorld& world, ClearListener listener) {
  world.onClear.push_back(std::move(listener));
}

namespace {

// Reads the dungeon rows by id first, then gives each map that names one its own copy. Maps naming
// the same row therefore share its count key, and so its daily count.
void ReadRows(ConquestWorld& world, const std::string& dataDir) {
  std::map<int, ConquestWorld::Row> byRow;
  if (auto dungeons = ReadTable(dataDir, "InstantDungeon.json"))
    if (const Json* rows = qv::GetArray(*dungeons, "InstantDungeons"))
      for (const Json& r : *rows) {
        const auto id = qv::GetInt(r, "id");
        if (!id) continue;
        ConquestWorld::Row row;
        row.key = qv::GetString(r, "conquestid").value_or("");
        row.type = qv::GetString(r, "type").value_or("");
        // A negative reward in the table becomes 0, so a clear cannot take exp or gold away.
        row.exp = std::max<std::int64_t>(0, qv::GetInt64(r, "rewardexp").value_or(0));
        row.gold = std::max<std::int64_t>(0, qv::GetInt64(r, "rewardgold").value_or(0));
        row.timeLimit = qv::GetInt(r, "timelimit").value_or(0);
        const Json* items = qv::GetArray(r, "rewarditem");
        const Json* counts = qv::GetArray(r, "rewarditemcount");
        // Items and counts pair up by position, at most four, and a pair is kept only when both
        // are positive integers. Items 5, 0, 7 with counts 2, 1 give just (5, 2): the second item
        // is 0 and the third has no count.
        for (std::size_t k = 0; items && k < items->size() && k < 4; ++k) {
          const int item = (*items)[k].is_number_integer() ? (*items)[k].get<int>() : 0;
          const int count =
              counts && k < counts->size() && (*counts)[k].is_number_integer() ? (*counts)[k].get<int>() : 0;
          if (item > 0 && count > 0) row.items.emplace_back(item, count);
        }
        byRow[*id] = std::move(row);
      }
  if (auto maps = ReadTable(dataDir, "Map.json"))
    if (const Json* rows = qv::GetArray(*maps, "MapInfos"))
      for (const Json& r : *rows) {
        const auto id = qv::GetInt(r, "id");
        const auto it = byRow.find(qv::GetInt(r, "instantdungeonid").value_or(0));
        // A row without a count key could not be counted, so its maps are left out and are neither
        // charged nor counted.
        if (id && it != byRow.end() && !it->second.key.empty()) world.rowByMap[*id] = it->second;
      }
}

std::string Stamp(const qv::DateTime& t) {
  return qv::Format("{0:0000}-{1:00}-{2:00} {3:00}:{4:00}:{5:00}", t.year, t.month, t.day, t.hour, t.minute,
                    t.second);
}

// "save" into a dungeon's map: the day's count decides the price.
std::optional<std::string> Charge(ConquestWorld& w, Session& s, int nextZone) {
  // Nullopt lets the move go ahead, whether it was paid, free or not into a dungeon. The count is
  // of entries already made: 0 is free, 1 to 3 cost 100, 200 and 300 gems, and 4 gives
  // "CountFull".
  int price = 0;
  const auto row = w.rowByMap.find(nextZone);
  const PlayedCharacter* who = CharacterOf(w.zone, s.id());
  if (row == w.rowByMap.end() || !who) return std::nullopt;
  const int count = w.CountOf({who->account, who->index}, row->second.key).count;
  // This comes before the type is looked at, so the day's first entry is free for a party dungeon
  // too.
  if (count < 1) return std::nullopt;
  // Tested before the limit, so a party dungeon keeps one flat price and never answers
  // "CountFull".
  if (row->second.type == "PartyDungeon") {
    price = kEntryGems;
  } else if (count > kMaxPaidEntries) {
    return "CountFull";
  } else {
    price = count * kEntryGems;
  }
  if (!Pay(w.zone, s.id(), 0, price, 0)) return "NotEnoughGem";
  return std::nullopt;
}

// A kill in a dungeon map: the last one clears it.
void Killed(ConquestWorld& w, int session) {
  const auto me = PlayerOf(w.zone, session);
  if (!me || LiveMonsters(w.npcs, session) > 0) return;
  Json push = Json::object();
  std::vector<ClearListener> listeners;
  std::int64_t exp = 0, gold = 0;
  const auto row = w.rowByMap.find(me->map);
  // The catacomb may go on without a row; its push then starts with an empty rank and no rewards
  // for the listeners to fill in.
  if (row == w.rowByMap.end() && me->map != kCatacombMap) return;
  if (row != w.rowByMap.end() && row->second.type == "GoldDungeon") return;  // it ends on its clock
  const auto at = w.enteredAt.find(session);
  const double seconds = at == w.enteredAt.end() ? 0 : w.world.net.Now() - at->second;
  push["rank"] = "";
  if (row != w.rowByMap.end()) {
    push["rank"] = RankOf(seconds, row->second.timeLimit);
    exp = row->second.exp;
    gold = row->second.gold;
  }
  push["exp"] = exp;
  push["gold"] = gold;
  Json items = Json::array();
  if (row != w.rowByMap.end())
    for (const auto& [id, count] : row->second.items) items.push_back(Json{{"id", id}, {"count", count}});
  push["items"] = std::move(items);
  // Iterating over a copy keeps the loop valid if a listener registers another one while it runs.
  listeners = w.onClear;
  for (const ClearListener& l : listeners) l(session, me->map, push);
  // The credit uses the row's own exp and gold, not the push, so amounts a listener writes into
  // the push are shown but not credited here.
  if (exp > 0 || gold > 0) w.world.net.Push("expinfo", Earn(w.zone, session, exp, gold), session);
  w.world.net.Push("conquest", push, session);
}

}  // namespace

ConquestWorld::ConquestWorld(World& w, ZoneState& z, NpcWorld& n, const std::string& dataDir)
    : world(w), zone(z), npcs(n) {
  // The rows have to be read first, because the loop below checks rowByMap to decide which maps
  // get a population.
  ReadRows(*this, dataDir);
  for (const Placed& p : Placements()) {
    if (p.map != kCatacombMap && rowByMap.count(p.map) == 0) {
      qv::Log::Warning("standin: map " + std::to_string(p.map) +
                       " names no dungeon row; no population there");
      continue;
    }
    AddPopulation(npcs, p.map, p.npcs);
  }
}

Part<ConquestWorld> MakeConquestAnswers(World& world, ZoneState& zone, NpcWorld& npcs,
                                        const std::string& dataDir) {
  return MakePart<ConquestWorld>(world, zone, npcs, dataDir);
}

Json ConquestAtEntry(ConquestWorld& w, Session&, const PlayedCharacter& character) {
  const ConquestWorld::Character who{character.account, character.index};
  // Loading must precede TodaysCounts, which creates the character's entry and would turn a later
  // load into a no-op.
  LoadCounts(w, who, w.world.demo.CharacterState(character.account, character.index, kCountsMember));
  Json out = Json::object();
  out["character"]["conquests"] = TodaysCounts(w, who);
  return out;
}

void ConquestEntered(ConquestWorld& w, Session& s, const ZonePlayer& player) {
  Json push = Json::object();
  // Noted before the early return, so maps without a row get an entry time as well.
  w.enteredAt[s.id()] = w.world.net.Now();
  const auto row = w.rowByMap.find(player.map);
  const PlayedCharacter* who = CharacterOf(w.zone, s.id());
  if (row == w.rowByMap.end() || !who) return;
  const ConquestWorld::Character character{who->account, who->index};
  ConquestWorld::Count& c = w.CountOf(character, row->second.key);
  ++c.count;
  push["id"] = row->second.key;
  push["time"] = Stamp(qv::WallClock::NowLocal());
  push["count"] = c.count;
  // Runs after the increment so that the list includes this entry. It hands over all of today's
  // keys, not just this one.
  w.world.demo.SetCharacterState(character.first, character.second, kCountsMember,
                                 TodaysCounts(w, character));
  s.Send("conquestinfo", push);
}

// Only takes the price; the count rises later, in ConquestEntered, once the character is in the
// map.
std::optional<std::string> ChargeEntry(ConquestWorld& w, Session& s, int nextZone) {
  return Charge(w, s, nextZone);
}

// Call it after the dead monster has stopped counting as live, or the last kill would not be seen
// as a clear.
void DungeonKill(ConquestWorld& w, int session) {
  Killed(w, session);
}

}  // namespace standin
