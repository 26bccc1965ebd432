#include "standin/event_answers.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/event_book.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kBookMember = "events";

struct Player {
  std::string account;
  int index = 0;
};

struct Out {
  std::string type;
  Json data;
};

Json Progress(const EventBook& book, const std::string& type) {
  Json push = Json::object();
  push["type"] = type;
  const auto it = book.counters.find(type);
  push["achievement"] = CounterJson(it == book.counters.end() ? EventBook::Counter{} : it->second);
  return push;
}

}  // namespace

struct EventWorld {
  explicit EventWorld(World& w);

  World& world;
  const DemoTables* tables;
  std::map<int, Player> bySession;
  EventItemGiver give;

  const EventTables& Tables() const {
    static const EventTables none;
    return tables ? tables->events : none;
  }

  EventBook BookOf(const Player& p) const {
    return BookFrom(world.demo.CharacterState(p.account, p.index, kBookMember));
  }
  void Keep(const Player& p, const EventBook& book) {
    world.demo.SetCharacterState(p.account, p.index, kBookMember, BookJson(book));
  }

  Json OnEnter(Session& s, const std::string& account, int index, const Json& record) {
    const Player p{account, index};
    EventBook book = BookOf(p);
    const qv::DateTime now = qv::WallClock::NowLocal();
    Roll(book, now);
    SetCount(book, "Level", qv::GetInt(record, "level").value_or(1), now);
    Keep(p, book);
    bySession[s.id()] = p;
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
    const auto it = bySession.find(session);
    if (it == bySession.end()) {
      qv::Log::Warning(std::string("standin: ") + what +
                       " from a link without a character in a zone; ignored");
      return false;
    }
    EventBook book = BookOf(it->second);
    change(book);
    Keep(it->second, book);
    return true;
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
    if (kept) world.net.Push("achievementprogress", push, session);
  }
};

EventWorld::EventWorld(World& w) : world(w), tables(&w.tables) {
  using Answer = void (EventWorld::*)(Session&, const Json&);
  const std::pair<const char*, Answer> answers[] = {
      {"attend", &EventWorld::OnAttend},
      {"achievementreward", &EventWorld::OnReward},
  };
  for (const auto& [key, answer] : answers)
    world.demo.Add(key,
                   [this, answer](DemoWorld&, Session& s, const Json& data) { (this->*answer)(s, data); });
}

Part<EventWorld> MakeEventAnswers(World& world) {
  return MakePart<EventWorld>(world);
}

Json EventsAtEntry(EventWorld& events, Session& session, const std::string& account, int index,
                   const Json& record) {
  return events.OnEnter(session, account, index, record);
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
