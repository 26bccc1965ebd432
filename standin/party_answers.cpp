/*
 * Keeps parties and dungeon matchings in two tables keyed by party id. A handler finds the
 * sender's account through its session, changes the tables and gathers the resulting messages in a
 * vector, which Send pushes at the end. Accounts are turned back into sessions through
 * PlayerOfUser, so a member who is in no map stays in the party but receives nothing. The bot's
 * consent and the filling of a matching run on timers, which look everything up again when they
 * fire because the tables may have changed meanwhile.
 */
#include "standin/party_answers.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "standin/demo_world.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// A kept party has at least two members: Answer creates it with two, and Leave ends it below that.
// When the leader leaves, the next in the list moves to the front and leads.
struct Party {
  std::string id;
  std::vector<std::string> members;  // account ids, the leader first
};

// A party dungeon's matching: who waits, for how many places.
struct Match {
  std::string partyId;
  int dungeonId = 0;
  int maxCount = kMaxPartyMembers;
  std::vector<std::string> members;
  int serial = 0;  // a cancelled or restarted matching's steps find another serial
};

// A message waiting to be pushed; session 0 is the bot and is dropped by Send.
struct Out {
  int session = 0;
  std::string type;
  Json data;
};

}  // namespace

struct PartyWorld {
  PartyWorld(World& w, OtherPlayers& o);

  World& world;
  OtherPlayers& others;
  std::map<std::string, Party> parties;  // by party id
  std::map<std::string, Match> matches;  // by party id
  // Shared by party ids and matching serials, so party numbers have gaps: a first matching by a
  // lone player uses up "party-1" and serial 2.
  int nextId = 1;
  int nextBot = 1;

  void Later(std::chrono::milliseconds after, std::function<void()> step) {
    // The timer counts in seconds, so 2000 ms is passed on as 2.0.
    world.net.After(std::chrono::duration<double>(after).count(), std::move(step));
  }

  void Send(std::vector<Out>& outs) {
    for (Out& o : outs)
      if (o.session > 0) world.net.Push(o.type, o.data, o.session);
    outs.clear();
  }

  // An account is in one party at most, because Answer only adds an invitee who has none, so the
  // first hit is the answer. The pointer holds until that party is erased; adding other parties to
  // the map does not move it.
  Party* PartyOf(const std::string& userId) {
    for (auto& [id, p] : parties)
      if (std::find(p.members.begin(), p.members.end(), userId) != p.members.end()) return &p;
    return nullptr;
  }

  std::string NewId() { return "party-" + std::to_string(nextId++); }

  // "updateparty" for every member of the party, and an empty list for each of `left`.
  void Update(const Party* party, const std::vector<std::string>& left, std::vector<Out>& outs) {
    Json members = Json::array();
    std::vector<int> to;
    if (party) {
      for (std::size_t i = 0; i < party->members.size(); ++i) {
        const auto card = PlayerOfUser(others, party->members[i]);
        // A member in no map is left out of the list and gets no push, but keeps its place in the
        // party.
        if (!card) continue;
        Json m = Json::object();
        m["userId"] = card->userId;
        m["name"] = card->name;
        m["level"] = card->level;
        m["hp"] = card->hp;
        m["maxhp"] = card->maxhp;
        m["class"] = card->cls;
        m["zone"] = card->map;
        // Uses the position in the party, not in the list being built. If the leader is in no map,
        // nobody is flagged, rather than the next member by mistake.
        m["leader"] = i == 0;
        members.push_back(std::move(m));
        to.push_back(card->session);
      }
    }
    // A second pass, since each member must receive the finished list.
    for (int session : to) outs.push_back({session, "updateparty", Json{{"members", members}}});
    for (const std::string& id : left)
      if (const auto card = PlayerOfUser(others, id))
        outs.push_back({card->session, "updateparty", Json{{"members", Json::array()}}});
  }

  // Takes `userId` out of its party; a party left with one member ends.
  void Leave(const std::string& userId, std::vector<Out>& outs) {
    Party* party = PartyOf(userId);
    if (!party) return;
    std::vector<std::string> left{userId};
    std::erase(party->members, userId);
    // With members [a, b], b leaving makes the list [a]: both end up in `left` and get an empty
    // list, and a matching of that party ends too.
    if (party->members.size() < 2) {
      left.insert(left.end(), party->members.begin(), party->members.end());
      matches.erase(party->id);
      parties.erase(party->id);
      // The party is gone from the map, so Update must not read it.
      party = nullptr;
    }
    Update(party, left, outs);
  }

  // The invitee's answer to the inviter's invitation.
  void Answer(const std::string& inviter, const std::string& invitee, bool accept, std::vector<Out>& outs) {
    // Builds one reply for both sides. "result" tells whether the answer counted, not whether
    // someone joined: a valid refusal gives result true, accept false and an empty partyId.
    const auto from = PlayerOfUser(others, inviter);
    const auto to = PlayerOfUser(others, invitee);
    Json reply = Json::object();
    reply["result"] = false;
    reply["accept"] = accept;
    reply["partyId"] = "";
    Party* party = from ? PartyOf(inviter) : nullptr;
    // An invitee who already has a party cannot join another; this holds for the bot as well.
    const bool free = to && PartyOf(invitee) == nullptr;
    if (from && free && (!party || party->members.size() < kMaxPartyMembers)) {
      reply["result"] = true;
      if (accept) {
        // The party is only created once someone accepts, so refused invitations leave nothing
        // behind.
        if (!party) {
          const std::string id = NewId();
          party = &parties[id];
          party->id = id;
          party->members.push_back(inviter);
        }
        party->members.push_back(invitee);
        reply["partyId"] = party->id;
      }
    }
    if (to) outs.push_back({to->session, "respjoinparty", reply});
    if (from) outs.push_back({from->session, "respjoinparty", reply});
    if (reply["result"].get<bool>() && accept) Update(party, {}, outs);
  }

  void State(const Match& m, const std::vector<std::string>& to, const Json& members,
             std::vector<Out>& outs) {
    Json state = Json::object();
    state["members"] = members;
    state["maxCount"] = m.maxCount;
    state["dungeonId"] = m.dungeonId;
    state["partyId"] = m.partyId;
    for (const std::string& id : to)
      if (const auto card = PlayerOfUser(others, id))
        outs.push_back({card->session, "partydungeonstate", state});
  }

  // The matching's state to its players; a full one ends it, else a stand-in joins later.
  void Progress(const std::string& key, std::vector<Out>& outs) {
    // Sends one state, then ends the matching or books the next step, which calls this again. A
    // lone player asking for 4 gets states with 1, 2, 3 and 4 members at about 0, 2, 4 and 6
    // seconds.
    auto it = matches.find(key);
    if (it == matches.end()) return;
    Match& m = it->second;
    State(m, m.members, Json(m.members), outs);
    // Tested after the state is sent, so the players still see the full list before the matching
    // is erased.
    if (static_cast<int>(m.members.size()) >= m.maxCount) {
      matches.erase(it);
      return;
    }
    const int serial = m.serial;
    // Captures the key and serial rather than `m`, which may be erased or replaced before the
    // timer fires.
    Later(kMatchStep, [this, key, serial] {
      auto at = matches.find(key);
      // Without the serial test, a matching restarted under the same party id would also be filled
      // by the old one's timer.
      if (at == matches.end() || at->second.serial != serial) return;
      at->second.members.push_back("standin-" + std::to_string(nextBot++));
      std::vector<Out> later;
      Progress(key, later);
      Send(later);
    });
  }
};

namespace {

// Gives an empty string for a session in no map; the handlers take that as having no player to act
// for.
std::string UserOf(PartyWorld& w, Session& s) {
  const auto me = PlayerOfSession(w.others, s.id());
  return me ? me->userId : std::string();
}

void OnReqJoinParty(PartyWorld& w, Session& s, const Json& data) {
  const std::string target = qv::GetString(data, "userId").value_or("");
  const auto me = PlayerOfSession(w.others, s.id());
  const auto invitee = target.empty() ? std::nullopt : PlayerOfUser(w.others, target);
  if (!me || !invitee || invitee->userId == me->userId) {
    s.Send("reqjoinparty", Json{{"result", false}});
    return;
  }
  // Session 0 is the bot, which has no client to relay to. Answer checks the party again after the
  // delay, so an inviter who has left the map or filled the party by then is refused.
  if (invitee->session == 0) {  // the bot thinks it over
    const std::string inviter = me->userId;
    w.Later(kBotAcceptDelay, [&w, inviter] {
      std::vector<Out> outs;
      w.Answer(inviter, kBotUserId, true, outs);
      w.Send(outs);
    });
    return;
  }
  // Only relays the question; the parties change when the invitee's "respjoinparty" arrives.
  w.world.net.Push("reqjoinparty", Json{{"result", true}, {"from", me->userId}, {"name", me->name}},
                   invitee->session);
}

void OnRespJoinParty(PartyWorld& w, Session& s, const Json& data) {
  // In this message "userId" names the inviter, while the sender is the invitee.
  const std::string inviter = qv::GetString(data, "userId").value_or("");
  const bool accept = qv::GetBool(data, "accept").value_or(false);
  const std::string me = UserOf(w, s);
  std::vector<Out> outs;
  if (!me.empty() && inviter != me) w.Answer(inviter, me, accept, outs);
  if (me.empty() || inviter == me)
    s.Send("respjoinparty", Json{{"result", false}, {"accept", accept}, {"partyId", ""}});
  w.Send(outs);
}

void OnExitParty(PartyWorld& w, Session& s, const Json&) {
  const std::string me = UserOf(w, s);
  std::vector<Out> outs;
  if (!me.empty()) w.Leave(me, outs);
  // Answered even when the sender had no party, and before the "updateparty" pushes.
  s.Send("exitparty", nullptr);
  w.Send(outs);
}

void OnRemovePartyMember(PartyWorld& w, Session& s, const Json& data) {
  const std::string member = qv::GetString(data, "memberId").value_or("");
  const std::string me = UserOf(w, s);
  std::vector<Out> outs;
  Party* party = me.empty() ? nullptr : w.PartyOf(me);
  const bool leads = party && party->members.front() == me;
  // Acts only for the leader, on another member of the same party; any other request gets no
  // reply. The removed player learns of it through the empty list from Leave.
  if (leads && member != me && w.PartyOf(member) == party) w.Leave(member, outs);
  w.Send(outs);
}

void OnJoinPartyDungeon(PartyWorld& w, Session& s, const Json& data) {
  const std::string me = UserOf(w, s);
  const int dungeonId = qv::GetInt(data, "dungeonId").value_or(0);
  // Kept between 1 and 4: a request for 9 becomes 4, and 0 becomes 1.
  const int maxCount =
      std::clamp(qv::GetInt(data, "maxCount").value_or(kMaxPartyMembers), 1, kMaxPartyMembers);
  s.Send("joinPartyDungeon", Json{{"result", !me.empty()}});
  if (me.empty()) return;
  std::vector<Out> outs;
  Match m;
  m.dungeonId = dungeonId;
  m.maxCount = maxCount;
  if (const Party* party = w.PartyOf(me)) {
    m.partyId = party->id;
    m.members = party->members;
  } else {
    // A lone player gets a fresh id that no party has; it only serves as the key of this matching.
    m.partyId = w.NewId();
    m.members = {me};
  }
  // A party of four asking for 2 places keeps its first two members, beginning with the leader.
  if (static_cast<int>(m.members.size()) > maxCount) m.members.resize(static_cast<std::size_t>(maxCount));
  m.serial = w.nextId++;
  // Copied before `m` is moved into the table, since its partyId is no longer usable afterwards.
  const std::string key = m.partyId;
  // Replaces a matching already running for this party; the new serial makes the old timer step do
  // nothing.
  w.matches[key] = std::move(m);
  w.Progress(key, outs);
  w.Send(outs);
}

void OnCancelPartyDungeon(PartyWorld& w, Session& s, const Json&) {
  const std::string me = UserOf(w, s);
  std::vector<Out> outs;
  for (auto it = w.matches.begin(); it != w.matches.end(); ++it) {
    const std::vector<std::string>& members = it->second.members;
    if (std::find(members.begin(), members.end(), me) == members.end()) continue;
    // Must come before the erase, because `members` refers into the matching. The loop then stops,
    // as `it` is no longer valid.
    w.State(it->second, members, Json::array(), outs);
    w.matches.erase(it);
    break;
  }
  w.Send(outs);
}

}  // namespace

PartyWorld::PartyWorld(World& w, OtherPlayers& o) : world(w), others(o) {
  using Reply = void (*)(PartyWorld&, Session&, const Json&);
  const std::pair<const char*, Reply> answers[] = {
      {"reqjoinparty", &OnReqJoinParty},
      {"respjoinparty", &OnRespJoinParty},
      {"exitparty", &OnExitParty},
      {"removepartymember", &OnRemovePartyMember},
      {"joinPartyDungeon", &OnJoinPartyDungeon},
      {"cancelpartydungeon", &OnCancelPartyDungeon},
  };
  // `answer` is captured by value because the table of handlers is local to this constructor.
  for (const auto& [key, answer] : answers)
    world.demo.Add(key, [this, answer](DemoWorld&, Session& s, const Json& data) { answer(*this, s, data); });
}

Part<PartyWorld> MakePartyAnswers(World& world, OtherPlayers& others) {
  return MakePart<PartyWorld>(world, others);
}

}  // namespace standin
