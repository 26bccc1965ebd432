/*
 * Answers the quest messages by running a change over the quest log stored with the sender's
 * character. Change turns the stored JSON into a log, lets a function of quest_log alter it and
 * writes it back only if that function's caller reports success. Messages are gathered during a
 * step and sent after the change is finished. Item rewards and reward listeners are plugged in
 * from outside through SetQuestItemGiver and OnQuestRewarded.
 */
#include "standin/quest_answers.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/character_state.h"
#include "standin/demo_world.h"
#include "standin/quest_log.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kLogMember = "quests";

}  // namespace

struct QuestWorld {
  QuestWorld(World& w, ZoneState& z, const std::string& dataDir);

  World& world;
  ZoneState& zone;
  // Read once by the constructor. If the table could not be read it is empty, and every progress
  // message or kill then changes nothing.
  QuestRows rows;
  // Empty until SetQuestItemGiver is called; Pay tests it before each call.
  QuestItemGiver give;
  std::vector<QuestRewardListener> rewarded;

  // What a link sends after a step, in order.
  struct Out {
    std::string type;
    Json data;
  };

  // Runs `change` on the log of the link's character (a new character's when none is kept) and
  // keeps it when `change` returns true; false without a character.
  template <class F>
  bool Change(int session, const char* what, F&& change) {
    // The change works on a decoded copy, so returning false leaves the stored JSON as it was,
    // even if the log was already altered.
    return ChangeCharacterState(zone, session, kLogMember, what, [&](const PlayedCharacter&, Json& kept) {
      QuestLog log = kept.is_null() ? NewQuestLog() : QuestLogFrom(kept);
      if (!change(log)) return false;
      kept = QuestLogJson(log);
      return true;
    });
  }

  // The log the zone entry lists, kept from then on.
  Json OnEnter(Session& s) {
    Json listed = Json::array();
    // Returns true even though nothing is altered, so that a new character's starting log is
    // stored at its first entry. The list stays empty if the session has no character.
    Change(s.id(), nullptr, [&](QuestLog& log) {
      listed = QuestLogJson(log);
      return true;
    });
    return listed;
  }

  // The rewards of a step, as pushes after its answer.
  void Pay(int session, const QuestStep& step, std::vector<Out>& outs) {
    // "expinfo" is sent even when the step pays neither experience nor gold.
    outs.push_back({"expinfo", Earn(zone, session, step.exp, step.gold)});
    for (const auto& [id, count] : step.items) {
      if (!give) continue;
      // An item that could not be given is skipped, and the rest are still tried.
      if (auto add = give(session, id, count)) outs.push_back({"itemadd", std::move(*add)});
    }
  }

  void OnProgress(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    const auto state = qv::GetInt(data, "state");
    const auto count = qv::GetInt(data, "count");
    // All three numbers are required; a missing one is not read as 0, since 0 is a valid state and
    // count.
    if (!id || !state || !count) {
      qv::Log::Warning("standin: questprogress without the numbers id, state and count; not taken");
      return;
    }
    std::optional<QuestStep> step;
    Change(s.id(), "questprogress", [&](QuestLog& log) {
      step = TakeProgress(rows, log, *id, *state, *count);
      return step.has_value();
    });
    // A refused step gets no answer; TakeProgress has already logged the reason.
    if (!step) return;
    std::vector<Out> outs;
    std::vector<QuestRewardListener> listeners;
    int done = 0;
    Json answer = Json::object();
    answer["changed"] = QuestEntryJson(step->changed);
    if (step->offered) answer["new"] = QuestEntryJson(*step->offered);
    outs.push_back({"questprogress", std::move(answer)});
    if (step->rewarded) {
      Pay(s.id(), *step, outs);
      // A copy, so a listener that registers another one does not disturb the loop below.
      listeners = rewarded;
      done = step->changed.id;
    }
    for (const Out& o : outs) s.Send(o.type, o.data);
    // Runs after the sends, so whatever a listener sends follows the answer and the rewards. For a
    // quest going from state 2 to 3 the order is "questprogress", "expinfo", "itemadd" for the
    // items given, then the listeners.
    for (const QuestRewardListener& listener : listeners) listener(s, done);
  }

  void OnRelease(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    if (!id) {
      qv::Log::Warning("standin: questrelease without a quest id; nothing removed");
      return;
    }
    const bool deleted = qv::GetBool(data, "delete").value_or(false);
    std::vector<Out> outs;
    Change(s.id(), nullptr, [&](QuestLog& log) {
      Json answer = Json::object();
      answer["removed"] = Json::array();
      // A quest not in the log is still answered, with an empty "removed" list.
      if (ReleaseQuest(log, *id, deleted)) {
        answer["removed"].push_back(*id);
        outs.push_back({"questrelease", std::move(answer)});
        if (!deleted) {
          Json again = Json::object();
          // Matches the entry ReleaseQuest has just put back: state 0, count 0.
          again["new"] = QuestEntryJson({*id, 0, 0});
          outs.push_back({"questprogress", std::move(again)});
        }
      } else {
        outs.push_back({"questrelease", std::move(answer)});
      }
      return true;
    });
    for (const Out& o : outs) s.Send(o.type, o.data);
  }

  void OnKill(int session, int npcId) {
    std::vector<QuestEntry> counted;
    Change(session, nullptr, [&](QuestLog& log) {
      counted = CountKill(rows, log, npcId);
      // With no quest counted the log is not written back and nothing is pushed.
      return !counted.empty();
    });
    for (const QuestEntry& e : counted) {
      Json answer = Json::object();
      answer["changed"] = QuestEntryJson(e);
      // Pushed by session number, as a kill arrives without a Session object. Each counted quest
      // gets its own message.
      world.net.Push("questprogress", answer, session);
    }
  }
};

QuestWorld::QuestWorld(World& w, ZoneState& z, const std::string& dataDir)
    : world(w), zone(z), rows(LoadQuestRows(dataDir)) {
  world.demo.Add("questprogress", [this](DemoWorld&, Session& s, const Json& data) { OnProgress(s, data); });
  world.demo.Add("questrelease", [this](DemoWorld&, Session& s, const Json& data) { OnRelease(s, data); });
  world.demo.Add("mails", [](DemoWorld&, Session& s, const Json&) {
    Json reply = Json::object();
    reply["result"] = true;
    reply["mails"] = Json::array();
    s.Send("mails", reply);
  });
}

Part<QuestWorld> MakeQuestAnswers(World& world, ZoneState& zone, const std::string& dataDir) {
  return MakePart<QuestWorld>(world, zone, dataDir);
}

Json QuestsAtEntry(QuestWorld& quests, Session& session, const PlayedCharacter&) {
  return quests.OnEnter(session);
}

void SetQuestItemGiver(QuestWorld& quests, QuestItemGiver giver) {
  quests.give = std::move(giver);
}

void OnQuestRewarded(QuestWorld& quests, QuestRewardListener listener) {
  // Listeners are added and not removed, and run in the order they were added. Whatever they
  // capture has to live as long as the quest part.
  quests.rewarded.push_back(std::move(listener));
}

void CountQuestKill(QuestWorld& quests, int session, int npcId) {
  quests.OnKill(session, npcId);
}

}  // namespace standin
