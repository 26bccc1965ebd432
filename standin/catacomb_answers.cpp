/*
 * Keeps each character's catacomb floor, progress flag, claimed level-up boxes and exploration
 * record, and answers the requests that move them. The record is read and written through
 * CatacombWorld::Change, which turns the stored JSON into a Progress, starts a new week if needed,
 * runs the caller's lambda and stores the result. Gold, items, shop points and event points live
 * in other stores reached through deps. Handlers therefore settle their checks first, then touch
 * those stores, and reply last.
 */
#include "standin/catacomb_answers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/event_answers.h"
#include "standin/event_book.h"
#include "standin/item_answers.h"
#include "standin/item_push.h"
#include "standin/item_store.h"
#include "standin/quest_answers.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMember = "progress";
constexpr int kFirstBoxClaimed = 1;         // a new character's last claimed box, as its zone entry says
constexpr std::size_t kMaxWeeklyKeys = 16;  // as many as the client keeps

// One dungeon type's points and number of results in the current week.
struct Weekly {
  int point = 0;
  int count = 0;
};

// What the answers keep of one character.
struct Progress {
  int floor = 0;  // floors cleared, 0..kCatacombFloors
  int openflag = 0;
  int levelUpBox = kFirstBoxClaimed;
  int exploreStack = 0;
  std::string week;  // the local date of the Monday the weekly record belongs to
  std::map<std::string, Weekly> weekly;
};

// Adds in 64 bits and clamps to 0..INT_MAX, so 2147483600 + 100 stops at 2147483647 instead of
// wrapping negative.
int Add(int a, std::int64_t b) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, 0, std::numeric_limits<int>::max()));
}

std::string MondayOf(const qv::DateTime& now) {
  // The step back to Monday: Saturday, day 6, goes back (6 + 6) % 7 = 5 days.
  const qv::DateTime monday = now.Date().AddDays(-((now.DayOfWeek() + 6) % 7));
  return qv::Format("{0:0000}-{1:00}-{2:00}", monday.year, monday.month, monday.day);
}

Json WeeklyJson(const Progress& p) {
  Json weekly = Json::object();
  for (const auto& [key, w] : p.weekly) weekly[key] = Json{{"point", w.point}, {"count", w.count}};
  return weekly;
}

// ProgressFrom reads these same keys; one renamed on a single side would fall back to its default
// at the next change.
Json ProgressJson(const Progress& p) {
  Json j = Json::object();
  j["floor"] = p.floor;
  j["openflag"] = p.openflag;
  j["levelUpBox"] = p.levelUpBox;
  j["explorepointstack"] = p.exploreStack;
  j["week"] = p.week;
  j["weekly"] = WeeklyJson(p);
  return j;
}

// Brings whatever was stored into range, so the handlers can rely on Progress being valid.
// Anything that is not an object gives a new character's record.
Progress ProgressFrom(const Json& stored) {
  Progress p;
  if (!stored.is_object()) return p;
  p.floor = std::clamp(qv::GetInt(stored, "floor").value_or(0), 0, kCatacombFloors);
  p.openflag = std::max(0, qv::GetInt(stored, "openflag").value_or(0));
  // A missing value means the first box counts as claimed, while a stored 0 is kept as 0.
  p.levelUpBox = std::max(0, qv::GetInt(stored, "levelUpBox").value_or(kFirstBoxClaimed));
  p.exploreStack = std::max(0, qv::GetInt(stored, "explorepointstack").value_or(0));
  p.week = qv::GetString(stored, "week").value_or("");
  if (const Json* weekly = qv::GetObject(stored, "weekly"))
    for (const auto& [key, w] : weekly->items()) {
      // Keys past the limit are not read, and they vanish from the store when Change next writes
      // the record.
      if (p.weekly.size() >= kMaxWeeklyKeys) break;
      p.weekly[key] = {std::max(0, qv::GetInt(w, "point").value_or(0)),
                       std::max(0, qv::GetInt(w, "count").value_or(0))};
    }
  return p;
}

}  // namespace

struct CatacombWorld {
  CatacombWorld(World& w, ZoneState& zone, ItemWorld& items, EventWorld& events);

  World& world;
  // What it uses of the other parts.
  struct {
    ZoneState* zone;
    ItemWorld* items;
    EventWorld* events;
    const DemoTables* tables;
  } deps;

  // Runs `change` on the link's character's record and keeps it; false (one warning) without one.
  template <class F>
  bool Change(int session, const char* what, F&& change) {
    // The inner lambda returns true even if change refused to do anything, so a week that has just
    // turned is stored as well. The week is checked before change runs, which means callers see
    // only the current week's entries.
    return ChangeCharacterState(*deps.zone, session, kMember, what, [&](const PlayedCharacter&, Json& kept) {
      Progress p = ProgressFrom(kept);
      const qv::DateTime now = qv::WallClock::NowLocal();
      // A new week starts every dungeon's weekly record afresh.
      if (const std::string week = MondayOf(now); p.week != week) {
        p.week = week;
        p.weekly.clear();
      }
      change(p);
      kept = ProgressJson(p);
      return true;
    });
  }

  // The exploration points the shops spend; 0 without a character.
  int ExplorePoint(int session, std::int64_t add) {
    // Adding 0 just reads the balance: the lambda then returns false, as nothing changed. The
    // result is the total after the addition.
    int points = 0;
    if (!deps.items) return 0;
    ChangeItems(*deps.items, session, "exploreresult", [&](int, ItemStore& store, std::vector<ItemPushOut>&) {
      store.shop.explorePoint = Add(store.shop.explorePoint, add);
      points = store.shop.explorePoint;
      return add != 0;
    });
    return points;
  }

  Json OnEnter(Session& s) {
    Json character = Json::object();
    Change(s.id(), "a zone entry", [&](Progress& p) {
      character["catacombFloor"] = p.floor;
      character["openflag"] = p.openflag;
      character["levelUpBox"] = p.levelUpBox;
      character["explorepointstack"] = p.exploreStack;
      character["weeklyexplore"] = WeeklyJson(p);
    });
    // The points the shops spend are the ones shown.
    character["explorepoint"] = ExplorePoint(s.id(), 0);
    Json out = Json::object();
    out["character"] = std::move(character);
    return out;
  }

  void OnExploreResult(Session& s, const Json& data) {
    const auto point = qv::GetInt64(data, "point");
    // An invalid point still gets an answer with the current totals; it adds nothing and does not
    // count as a run of the dungeon.
    const bool valid = point && *point >= 0 && *point <= kMaxExplorePoint;
    if (!valid)
      qv::Log::Warning("standin: exploreresult without a point in 0.." + std::to_string(kMaxExplorePoint) +
                       "; nothing added");
    const std::int64_t add = valid ? *point : 0;
    // The week's record of the dungeon the character stands in.
    std::string dungeon;
    // The name stays empty when the player is unknown or the map has no dungeon type. The points
    // then go to the stack and the purse but to no weekly entry.
    if (const auto player = deps.zone ? PlayerOf(*deps.zone, s.id()) : std::nullopt; player && deps.tables)
      if (const auto it = deps.tables->dungeonTypes.find(player->map); it != deps.tables->dungeonTypes.end())
        dungeon = it->second;
    Json answer = Json::object();
    const bool kept = Change(s.id(), "exploreresult", [&](Progress& p) {
      p.exploreStack = Add(p.exploreStack, add);
      if (valid && !dungeon.empty()) {
        Weekly& w = p.weekly[dungeon];
        w.point = Add(w.point, add);
        w.count = Add(w.count, 1);
      }
      answer["explorepointstack"] = p.exploreStack;
      answer["weeklyexplore"] = WeeklyJson(p);
    });
    // Leaving here keeps the shop purse in step: points are credited to it only after the
    // character's own record took them.
    if (!kept) return;
    Json reply = Json::object();
    reply["explorepoint"] = ExplorePoint(s.id(), add);
    reply["explorepointstack"] = answer["explorepointstack"];
    reply["weeklyexplore"] = answer["weeklyexplore"];
    s.Send("exploreresult", reply);
  }

  void OnSupportCharge(Session& s, const Json& data) {
    const auto index = qv::GetInt(data, "index");
    Json reply = Json::object();
    reply["result"] = false;
    if (!index || *index < 0 || *index >= kSupportOffers || !deps.zone || !deps.events) {
      qv::Log::Warning("standin: supportcharge without an offer index 0.." +
                       std::to_string(kSupportOffers - 1) + "; refused");
      s.Send("supportcharge", reply);
      return;
    }
    // The index counts from 0 and stands for a quantity: index 2 buys 3 offers, at three times the
    // gold for three times the points.
    const int offers = *index + 1;
    std::int64_t support = 0, bindgold = 0;
    // This first call only copies the balances; its result shows whether there is a book to credit
    // before any gold is taken.
    const bool known = ChangeEventBook(*deps.events, s.id(), [&](EventBook& book) {
      support = book.supportPoint;
      bindgold = book.bindgold;
    });
    // Paid only by a character whose book can take the points.
    const auto paid =
        known ? Pay(*deps.zone, s.id(), std::int64_t{offers} * kSupportGoldPerOffer, 0, 0) : std::nullopt;
    // When payment fails, the reply carries only the false result.
    if (paid) {
      ChangeEventBook(*deps.events, s.id(), [&](EventBook& book) {
        book.supportPoint += std::int64_t{offers} * kSupportPointsPerOffer;
        support = book.supportPoint;
      });
      reply["result"] = true;
      reply["supportPoint"] = support;
      reply["bindgold"] = bindgold;
      reply["gold"] = paid->gold;
    }
    s.Send("supportcharge", reply);
  }

  void OnLevelUpBox(Session& s, const Json& data) {
    const int level = qv::GetInt(data, "level").value_or(0);
    Json reply = Json::object();
    reply["result"] = false;
    // The default refusal. It covers both a level with no box and a box that is not the next in
    // turn, as both return without changing the message.
    reply["message"] = "InvalidLevel";
    const std::vector<LevelUpBoxRow> none;
    const std::vector<LevelUpBoxRow>& boxes = deps.tables ? deps.tables->levelUpBoxes : none;
    const auto player = deps.zone ? PlayerOf(*deps.zone, s.id()) : std::nullopt;
    const LevelUpBoxRow* box = nullptr;
    // The checks and the claim happen in one change, so a repeated request finds the level already
    // recorded. box is set only once every check has passed, and it decides below whether anything
    // is given.
    Change(s.id(), "levelupbox", [&](Progress& p) {
      const auto row = std::ranges::find_if(boxes, [&](const LevelUpBoxRow& b) { return b.level == level; });
      // The first row above the last claimed level. With boxes at 5, 10 and 15 and 5 claimed, next
      // is 10: asking for 15 gives "InvalidLevel" and asking for 5 gives "AlreadyReceived".
      const auto next =
          std::ranges::find_if(boxes, [&](const LevelUpBoxRow& b) { return b.level > p.levelUpBox; });
      if (row == boxes.end()) return;
      if (level <= p.levelUpBox) {
        reply["message"] = "AlreadyReceived";
        return;
      }
      // Boxes open in table order: only the next one may be claimed.
      if (row != next) return;
      if (!player || player->level < level) {
        reply["message"] = "LevelNotEnough";
        return;
      }
      bool room = false;
      if (deps.items)
        ChangeItems(*deps.items, s.id(), "levelupbox", [&](int, ItemStore& store, std::vector<ItemPushOut>&) {
          const auto slots = static_cast<std::size_t>(std::max(0, store.maxInventory));
          // Every item of the box is counted as needing a slot of its own: with 48 of 50 slots
          // used, a box of 2 fits and a box of 3 is refused. Returning false marks this as a look
          // only.
          room = store.inventory.size() + row->items.size() <= slots;
          return false;
        });
      if (!room) {
        reply["message"] = "NotEnoughInventory";
        return;
      }
      p.levelUpBox = level;
      box = &*row;
    });
    if (!box) {
      s.Send("levelupbox", reply);
      return;
    }
    // The item pushes are held back so that the levelupbox reply goes out before them. An item
    // GiveItem returns nothing for has no push.
    std::vector<Json> added;
    // deps.items is not tested again: without it room stays false, and box would not have been
    // set.
    for (const auto& [id, count] : box->items)
      if (auto push = GiveItem(*deps.items, s.id(), id, count)) added.push_back(std::move(*push));
    std::int64_t bindtrinium = 0;
    if (deps.events)
      ChangeEventBook(*deps.events, s.id(), [&](EventBook& book) { bindtrinium = book.bindtrinium; });
    reply["result"] = true;
    reply["message"] = "";
    reply["bindtrinium"] = bindtrinium;
    reply["level"] = level;
    s.Send("levelupbox", reply);
    for (const Json& push : added) s.Send("itemadd", push);
  }

  void OnQuestRewarded(Session& s, int quest) {
    // Two quests carry a flag; any other leaves 0, and the call ends without a push.
    const int flag = quest == kFlagQuestA ? kFlagA : quest == kFlagQuestB ? kFlagB : 0;
    if (flag == 0) return;
    int now = 0;
    if (!Change(s.id(), "a progress flag",
                [&](Progress& p) { now = p.openflag = std::max(p.openflag, flag); }))
      return;
    Json push = Json::object();
    push["openflag"] = now;
    s.Send("openflag", push);
  }

  // The floor being played is the one after the last cleared: 3 cleared gives 4. The result is
  // empty once all floors are cleared or when there is no character.
  std::optional<int> Played(int session) {
    std::optional<int> floor;
    Change(session, "a catacomb floor", [&](Progress& p) {
      if (p.floor < kCatacombFloors) floor = p.floor + 1;
    });
    return floor;
  }

  std::optional<int> Clear(int session) {
    const auto player = deps.zone ? PlayerOf(*deps.zone, session) : std::nullopt;
    // Checked before the record is touched, so only a character standing on the catacomb map can
    // gain a floor.
    if (!player || player->map != kCatacombMap) {
      qv::Log::Warning("standin: a catacomb clear of a link outside the catacomb; no floor raised");
      return std::nullopt;
    }
    std::optional<int> cleared;
    Change(session, "a catacomb clear", [&](Progress& p) {
      // At the top floor nothing is raised and the result stays empty, which keeps floor within
      // the range ProgressFrom allows.
      if (p.floor >= kCatacombFloors) return;
      cleared = ++p.floor;
    });
    return cleared;
  }
};

CatacombWorld::CatacombWorld(World& w, ZoneState& zone, ItemWorld& items, EventWorld& events)
    : world(w), deps{&zone, &items, &events, &w.tables} {
  world.demo.Add(*this, {{"exploreresult", &CatacombWorld::OnExploreResult},
                         {"supportcharge", &CatacombWorld::OnSupportCharge},
                         {"levelupbox", &CatacombWorld::OnLevelUpBox}});
}

Part<CatacombWorld> MakeCatacombAnswers(World& world, ZoneState& zone, ItemWorld& items, EventWorld& events) {
  return MakePart<CatacombWorld>(world, zone, items, events);
}

// The character argument goes unused because OnEnter finds the record through the session's id.
Json CatacombAtEntry(CatacombWorld& world, Session& session, const PlayedCharacter&) {
  return world.OnEnter(session);
}

void CatacombQuestRewarded(CatacombWorld& world, Session& session, int questId) {
  world.OnQuestRewarded(session, questId);
}

std::optional<int> CatacombFloorPlayed(CatacombWorld& world, int session) {
  return world.Played(session);
}

std::optional<int> ClearCatacombFloor(CatacombWorld& world, int session) {
  return world.Clear(session);
}

}  // namespace standin
