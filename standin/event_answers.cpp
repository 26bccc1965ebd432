/*
 * Answers the attendance and achievement messages from a book that is read from the character's
 * stored JSON, changed and written back within one call of Change. The constructor registers the
 * two handlers with the demo world, while zone entry, counts and book changes from other parts
 * come in through the free functions at the end. The event book functions decide what is paid or
 * refused; the code here turns their outcome into an answer. Pushes are gathered during the change
 * and sent after that answer.
 */
#include "standin/event_answers.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/event_book.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kBookMember = "events";

struct Out {
  std::string type;
  Json data;
};

// The lookup uses find, so a type the book has not counted yet is pushed as zeros and is not added
// to the book.
Json Progress(const EventBook& book, const std::string& type) {
  Json push = Json::object();
  push["type"] = type;
  const auto it = book.counters.find(type);
  push["achievement"] = CounterJson(it == book.counters.end() ? EventBook::Counter{} : it->second);
  return push;
}

}  // namespace

struct EventWorld {
  EventWorld(World& w, ZoneState& z);

  World& world;
  ZoneState& zone;
  const DemoTables* tables;
  EventItemGiver give;

  const EventTables& Tables() const {
    // Used when `tables` is null: with no rows an achievement id is unknown, and with no dates the
    // weekly board refuses.
    static const EventTables none;
    return tables ? tables->events : none;
  }

  Json OnEnter(Session& s, const PlayedCharacter& played) {
    EventBook book;
    // Roll comes first so that counts of a past day, week or month are cleared before they are
    // sent. Without a character `book` stays a new one and the answer carries its zeros.
    Change(s.id(), nullptr, [&](EventBook& kept) {
      const qv::DateTime now = qv::WallClock::NowLocal();
      Roll(kept, now);
      SetCount(kept, "Level", qv::GetInt(played.record, "level").value_or(1), now);
      book = kept;
    });
    Json character = Json::object();
    character["attend"] = AttendJson(book);
    character["bindgold"] = book.bindgold;
    character["bindgem"] = book.bindgem;
    character["bindtrinium"] = book.bindtrinium;
    character["supportPoint"] = book.supportPoint;
    character["explorepoint"] = book.explorepoint;
    character["explorepointstack"] = book.explorepointstack;
    Json out = Json::object();
    out["character"] = std::move(character);
    out["achievements"] = CountersJson(book);
    return out;
  }

  // Runs `change` on the book of the link's character and keeps it; false without one.
  template <class F>
  bool Change(int session, const char* what, F&& change) {
    return ChangeCharacterState(zone, session, kBookMember, what, [&](const PlayedCharacter&, Json& kept) {
      EventBook book = BookFrom(kept);
      change(book);
      kept = BookJson(book);
      // True even when `change` refused something, so the period restart that a refused claim made
      // in the book is handed back as well.
      return true;
    });
  }

  void OnAttend(Session& s, const Json& data) {
    const std::string type = qv::GetString(data, "type").value_or("");
    std::vector<Out> outs;
    Json answer = Json::object();
    answer["result"] = false;
    answer["type"] = type;
    Change(s.id(), "attend", [&](EventBook& book) {
      const auto rewards = Attend(book, Tables(), type, qv::WallClock::NowLocal());
      if (!rewards) return;
      answer["result"] = true;
      answer["attend"] = AttendJson(book);
      for (const EventReward& r : *rewards)
        if (r.type == "item" && give)
          if (auto add = give(s.id(), r.itemId, r.count)) outs.push_back({"itemadd", std::move(*add)});
    });
    s.Send("attend", answer);
    for (const Out& o : outs) s.Send(o.type, o.data);
  }

  void OnReward(Session& s, const Json& data) {
    const int id = qv::GetInt(data, "id").value_or(0);
    std::vector<Out> outs;
    Json answer = Json::object();
    answer["result"] = false;
    answer["message"] = "AchievementNotFound";
    Change(s.id(), "achievementreward", [&](EventBook& book) {
      const std::string refused = ClaimAchievement(book, Tables(), id, qv::WallClock::NowLocal());
      if (!refused.empty()) {
        answer["message"] = refused;
        return;
      }
      // Not null here: ClaimAchievement has just found the same id in the same tables.
      const AchievementRow* row = FindRow(Tables(), id);
      answer["result"] = true;
      answer["message"] = "";
      answer["id"] = id;
      answer["bindgold"] = book.bindgold;
      answer["bindgem"] = book.bindgem;
      answer["explorepoint"] = book.explorepoint;
      answer["explorepointstack"] = book.explorepointstack;
      if (row->rewardtype == "item" && give)
        if (auto add = give(s.id(), row->rewardvalue, 1)) outs.push_back({"itemadd", std::move(*add)});
      // Built after the claim, so the pushed claim count already includes the row just paid.
      outs.push_back({"achievementprogress", Progress(book, row->type)});
    });
    s.Send("achievementreward", answer);
    for (const Out& o : outs) s.Send(o.type, o.data);
  }

  void Count(int session, const std::string& type, int by) {
    Json push;
    const bool kept = Change(session, "an achievement count", [&](EventBook& book) {
      standin::Count(book, type, by, qv::WallClock::NowLocal());
      push = Progress(book, type);
    });
    // Sent only once the change has gone through; for a link without a character `push` was never
    // filled.
    if (kept) world.net.Push("achievementprogress", push, session);
  }
};

EventWorld::EventWorld(World& w, ZoneState& z) : world(w), zone(z), tables(&w.tables) {
  // The demo world keeps a reference to this object in its handlers, so it must stay at its
  // address for as long as they can be called.
  world.demo.Add(*this, {{"attend", &EventWorld::OnAttend}, {"achievementreward", &EventWorld::OnReward}});
}

Part<EventWorld> MakeEventAnswers(World& world, ZoneState& zone) {
  return MakePart<EventWorld>(world, zone);
}

Json EventsAtEntry(EventWorld& events, Session& session, const PlayedCharacter& character) {
  return events.OnEnter(session, character);
}

void CountAchievement(EventWorld& events, int session, const std::string& type, int by) {
  events.Count(session, type, by);
}

bool ChangeEventBook(EventWorld& events, int session, const std::function<void(EventBook&)>& change) {
  return events.Change(session, "a book change", change);
}

void SetEventItemGiver(EventWorld& events, EventItemGiver giver) {
  events.give = std::move(giver);
}

}  // namespace standin
