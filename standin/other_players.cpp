/*
 * Keeps one entry for each session that has entered a map and pushes JSON messages to the sessions
 * that share its map. EnteredZone and LeftZone replace or drop an entry and collect the resulting
 * messages in vectors, which are pushed once the table is up to date. MovedTo and OnTransform only
 * work on an existing entry, so EnteredZone has to come first. The bot has no entry: its place is
 * worked out from one corner index that a repeating timer advances, which is why lookups test for
 * the bot apart from the table.
 */
#include "standin/other_players.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "standin/appear_record.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"

namespace standin {
namespace {

// The character is the entry's own copy. MovedTo and OnTransform write into it, so a client that
// arrives later is shown the latest position and transform.
struct Entry {
  std::string keyId;
  std::string userId;
  int map = 0;
  int channel = 1;
  Json character;  // as "appear" shows it
};

// The bot's square round the start point of its map, one side a second.
constexpr std::array<std::array<double, 3>, 4> kCorners{{{2, 0, 2}, {2, 0, -2}, {-2, 0, -2}, {-2, 0, 2}}};
// A side is 4 long, for example from z 2 to z -2, so at this speed it takes the one second between
// two runs of Walk. Corners, speed and timer have to change together.
constexpr double kBotSpeed = 4;
// Indexed by the corner the bot leaves: entry 0 belongs to the side from (2,0,2) to (2,0,-2), so
// 180 faces -z, 270 -x, 0 +z and 90 +x.
constexpr double kFacing[4] = {180, 270, 0, 90};

// Writes "x,y,z" with no needless decimals: std::to_string turns 2 into "2.000000", the zeros go,
// then the point. Stripping zeros stops at the point, so 10 stays "10".
std::string VectorText(const std::array<double, 3>& p) {
  auto num = [](double v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative number or -0.0 is cut down to "-0", which is sent as plain "0".
    return s == "-0" || s.empty() ? std::string("0") : s;
  };
  return num(p[0]) + "," + num(p[1]) + "," + num(p[2]);
}

Json BotCharacter(const std::array<double, 3>& at) {
  AppearLook look;
  look.name = kBotName;
  look.skinColor = 0xA6B1F0;
  look.hairColor = 0x3E55C8;
  look.zone = kBotMap;
  look.position = at;
  look.level = 10;
  return AppearCharacter(look);
}

}  // namespace

// The callbacks registered by the constructor and by Walk hold `this`, so the object must stay at
// one address; MakePart creates it on the heap.
struct OtherPlayers {
  explicit OtherPlayers(World& w);

  World& world;
  std::map<int, Entry> bySession;
  // Index into kCorners, 0 to 3. Walk advances it before pushing, so during a side it names the
  // corner the bot is heading for, and an "appear" sent then shows that corner.
  int botCorner = 0;

  // Sessions that see what happens in (map, channel); channel 0: every channel of the map.
  std::vector<int> Watchers(int map, int channel, int except) const {
    // Callers pass 0 as `except` to leave nobody out.
    std::vector<int> out;
    for (const auto& [id, e] : bySession) {
      if (id != except && e.map == map && (channel == 0 || e.channel == channel)) out.push_back(id);
    }
    return out;
  }

  Json BotAppear() const { return AppearPayload(kBotKey, kBotUserId, BotCharacter(kCorners[botCorner])); }

  // One side of the bot's square, then the next a second later.
  void Walk() {
    const int from = botCorner;
    // Wraps from 3 to 0. On the first run `from` is 0 and this becomes 1, so the push goes from
    // "2,0,2" to "2,0,-2" facing 180.
    botCorner = (botCorner + 1) % 4;
    Json act = Json::object();
    act["keyId"] = kBotKey;
    act["charState"] = "Idle";
    act["actionName"] = "Run";
    act["isLoop"] = true;
    act["curPos"] = VectorText(kCorners[from]);
    act["targetPos"] = VectorText(kCorners[botCorner]);
    act["charDirection"] = kFacing[from];
    act["topObjForword"] = "0,0,0";
    act["speed"] = kBotSpeed;
    act["skillID"] = "0";
    act["skillProcess"] = "0";
    act["skillTarget"] = "0,0,0";
    for (int id : Watchers(kBotMap, 0, 0)) world.net.Push("action", act, id);
    // Each run books the next one; without this line the bot would stop after one side.
    world.net.After(1, [this] { Walk(); });
  }
};

namespace {

// Collects the "disappear" messages instead of pushing them, so the caller decides when they go
// out. A session without an entry adds nothing.
void Leave(OtherPlayers& o, int session, std::vector<std::pair<int, Json>>& out) {
  auto it = o.bySession.find(session);
  if (it == o.bySession.end()) return;
  // Copied because erasing the entry invalidates `it`, while the old map, channel and key are
  // still needed to find and tell the watchers.
  const Entry gone = it->second;
  o.bySession.erase(it);
  for (int id : o.Watchers(gone.map, gone.channel, session)) out.push_back({id, Json{{"keyId", gone.keyId}}});
}

}  // namespace

std::optional<Json> CharacterOfKey(OtherPlayers& o, const std::string& keyId) {
  if (keyId == kBotKey) return BotCharacter(kCorners[o.botCorner]);
  for (const auto& [id, e] : o.bySession) {
    if (e.keyId == keyId) return e.character;
  }
  return std::nullopt;
}

namespace {

void OnOtherChar(OtherPlayers& o, Session& s, const Json& data) {
  const std::string key = qv::GetString(data, "keyId").value_or("");
  Json appear;
  if (key == kBotKey) {
    appear = o.BotAppear();
  } else {
    for (const auto& [id, e] : o.bySession) {
      if (e.keyId == key) appear = AppearPayload(e.keyId, e.userId, e.character);
    }
  }
  // A key that belongs to neither the bot nor an entry leaves `appear` null, and the request gets
  // no answer.
  if (!appear.is_null()) s.Send("appear", appear);
}

// "transform" and "ride" go to every client of the sender's map.
void OnTransform(OtherPlayers& o, Session& s, const Json& data, bool ride) {
  const int transformId = qv::GetInt(data, "transformId").value_or(0);
  Json push;
  std::vector<int> to;
  auto it = o.bySession.find(s.id());
  if (it == o.bySession.end()) return;
  Entry& me = it->second;
  // Stored before anything is pushed, so the new form is also in the "appear" that later arrivals
  // receive.
  me.character["transformId"] = transformId;
  if (ride) {
    push = Json{{"result", true}, {"keyId", me.keyId}, {"transformId", transformId}, {"instant", false}};
  } else {
    // Works on a copy: the empty skill list added for this message must not end up in the stored
    // character.
    Json character = me.character;
    if (!character.contains("skills")) character["skills"] = Json::array();
    push = Json::object();
    push["keyId"] = me.keyId;
    push["id"] = me.userId;
    push["transformId"] = transformId;
    // Has to be read before the next line moves `character` away.
    push["skillSlot"] = character.contains("skillSlot") ? character["skillSlot"] : Json::object();
    push["character"] = std::move(character);
  }
  // Channel 0 takes in every channel, and excluding 0 keeps the sender on the list, so it receives
  // its own push.
  to = o.Watchers(me.map, 0, 0);
  for (int id : to) o.world.net.Push(ride ? "ride" : "transform", push, id);
}

}  // namespace

OtherPlayers::OtherPlayers(World& w) : world(w) {
  world.demo.Add("otherchar",
                 [this](DemoWorld&, Session& s, const Json& data) { OnOtherChar(*this, s, data); });
  world.demo.Add("transform",
                 [this](DemoWorld&, Session& s, const Json& data) { OnTransform(*this, s, data, false); });
  world.demo.Add("ride",
                 [this](DemoWorld&, Session& s, const Json& data) { OnTransform(*this, s, data, true); });
  world.net.After(1, [this] { Walk(); });
}

Part<OtherPlayers> MakeOtherPlayers(World& world) {
  return MakePart<OtherPlayers>(world);
}

void EnteredZone(OtherPlayers& o, int session, const std::string& keyId, const std::string& userId, int map,
                 int channel, const Json& character) {
  std::vector<std::pair<int, Json>> disappear;
  std::vector<std::pair<int, Json>> appear;
  // Runs while the old entry is still in place, so players at the previous map and channel are
  // told, even when the session enters the same place again.
  Leave(o, session, disappear);
  Entry e;
  e.keyId = keyId;
  e.userId = userId;
  e.map = map;
  e.channel = channel;
  e.character = character;
  if (!e.character.contains("rotation")) e.character["rotation"] = 0;
  const Json mine = AppearPayload(e.keyId, e.userId, e.character);
  // Each pair already there is introduced both ways: the newcomer gets the other's character and
  // the other gets the newcomer's.
  for (int id : o.Watchers(map, channel, session)) {
    const Entry& other = o.bySession[id];
    appear.push_back({session, AppearPayload(other.keyId, other.userId, other.character)});
    appear.push_back({id, mine});
  }
  // The channel is not tested, as the bot is seen on all of them.
  if (map == kBotMap) appear.push_back({session, o.BotAppear()});
  o.bySession[session] = std::move(e);
  // "disappear" must go before "appear". If session 5 re-enters the place where session 7 stands,
  // 7 is in both lists, and the reverse order would leave 7 without the character.
  for (auto& [id, p] : disappear) o.world.net.Push("disappear", p, id);
  for (auto& [id, p] : appear) o.world.net.Push("appear", p, id);
}

void LeftZone(OtherPlayers& o, int session) {
  std::vector<std::pair<int, Json>> disappear;
  Leave(o, session, disappear);
  for (auto& [id, p] : disappear) o.world.net.Push("disappear", p, id);
}

void MovedTo(OtherPlayers& o, int session, double x, double y, double z) {
  // Nothing is pushed here; the position is kept for the next "appear". A session without an entry
  // is ignored.
  auto it = o.bySession.find(session);
  if (it != o.bySession.end()) it->second.character["position"] = Json{{"x", x}, {"y", y}, {"z", z}};
}

namespace {

// Fields absent from the character fall back to an empty name, level 1 and 0 for the rest.
PlayerCard CardOf(int session, const std::string& userId, const Json& character, int map) {
  PlayerCard c;
  c.session = session;
  c.userId = userId;
  c.name = qv::GetString(character, "name").value_or("");
  c.level = qv::GetInt(character, "level").value_or(1);
  c.cls = qv::GetInt(character, "class").value_or(0);
  c.map = map;
  c.hp = qv::GetInt(character, "hp").value_or(0);
  c.maxhp = qv::GetInt(character, "maxhp").value_or(0);
  return c;
}

}  // namespace

std::optional<PlayerCard> PlayerOfUser(OtherPlayers& o, const std::string& userId) {
  // Session 0 marks the bot's card; the party code relies on it to tell the bot from a client.
  if (userId == kBotUserId) return CardOf(0, kBotUserId, BotCharacter(kCorners[o.botCorner]), kBotMap);
  for (const auto& [id, e] : o.bySession)
    if (e.userId == userId) return CardOf(id, e.userId, e.character, e.map);
  return std::nullopt;
}

std::optional<PlayerCard> PlayerOfSession(OtherPlayers& o, int session) {
  const auto it = o.bySession.find(session);
  if (it == o.bySession.end()) return std::nullopt;
  return CardOf(session, it->second.userId, it->second.character, it->second.map);
}

}  // namespace standin
