/*
 * Answers the messages about a character's stay in a zone and keeps, by link, what the other parts
 * of the world ask about it: player, HP, purse and played character. "initchar" fills all of these
 * before it asks the entry sources for their share, sends the reply and the init pushes, and then
 * tells the entry listeners. "save" tells the leave listeners but keeps the player listed until
 * its link closes or its character enters on another link. Purse changes go through KeepPurse and
 * ChangeCharacterState into the demo world's character state, so they outlast the link.
 */
#include "standin/zone_answers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/item_store.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"

namespace standin {
namespace {

// A position in a map. A character with no remembered place and no matching portal enters at
// 0,0,0.
struct Place {
  double x = 0, y = 0, z = 0;
};

// One player in a zone: the connection, its key, the map and the last position it reported.
struct Player {
  int session = 0;
  std::string account;
  int index = 0;
  // "c" and the link's id, such as "c7" for link 7, so the same character gets another key when it
  // enters on another link.
  std::string keyId;
  int map = 0;
  int channel = 1;
  int level = 1;
  Place position;
  std::string phase;
};

}  // namespace

// All state of the zone answers. The maps by link id are filled at "initchar"; those by account
// and slot carry over from one link to the next. Code holds references to entries across further
// inserts, which std::map allows; a hash map or vector with the same code could leave them
// dangling.
struct ZoneState {
  ZoneState(World& w, OtherPlayers& o);

  World& world;
  OtherPlayers& others;  // told who enters, leaves and moves
  const DemoTables* tables;
  // The players in a zone, by link id. "save" leaves the entry in place; it goes when the link
  // closes or when the same account and slot enters again.
  std::map<int, Player> bySession;
  // Where each character of an account last stood, by (account, slot) and map.
  std::map<std::pair<std::string, int>, std::map<int, Place>> lastPlace;
  // The map each character is heading for after "save".
  std::map<std::string, int> nextZone;
  // The last general map each character stood in, where the modes send it back.
  std::map<std::pair<std::string, int>, int> lastGeneral;
  // While a channel has an entry here, "save" reports that count instead of counting players. Zero
  // is a real forced count.
  std::map<int, int> forcedCounts;  // channel -> count
  EntrySource questList;
  EntrySource inventory;
  EntrySource events;
  std::vector<EntrySource> more;  // further members of the character, and its skills
  MoveGate moveGate;
  // By link id, and set to kDemoHp at every "initchar", so HP does not carry over from one zone
  // entry to the next.
  std::map<int, int> hpBySession;
  // What a link's character holds. Only gold, gems and trinium are kept with the character; exp
  // begins at 0 again on each entry and level is taken from the record.
  struct Purse {
    int level = 1;
    std::int64_t exp = 0;
    std::int64_t gold = kDemoStartGold;
    int gem = kDemoGems;
    int trinium = kDemoTrinium;
  };
  std::map<int, Purse> purses;  // by session
  // The character each link plays since its last "initchar"; a link keeps it when the character
  // enters again on a newer link.
  std::map<int, PlayedCharacter> played;
  // Called in the order they were added, after the init pushes have been sent.
  std::vector<std::function<void(Session&, const ZonePlayer&)>> entered;
  std::vector<std::function<void(int)>> left;
};

namespace {

// The purse kept with each character (its state member), so that what it earned and spent outlasts
// the zone, the link and the run: gold, gems and trinium.
constexpr const char* kPurseMember = "purse";

// The purse a character enters with: the one kept with it, else a new character's.
ZoneState::Purse PurseOf(const Json& kept, int level) {
  // Sets the level alone; the other members keep their defaults. Those defaults serve as fallbacks
  // below, so a kept {"gold": -5} gives gold 0, 200 gems and 250 trinium.
  ZoneState::Purse purse{level};
  if (!kept.is_object()) return purse;
  purse.gold = std::max<std::int64_t>(0, qv::GetInt64(kept, "gold").value_or(purse.gold));
  purse.gem = std::max(0, qv::GetInt(kept, "gem").value_or(purse.gem));
  purse.trinium = std::max(0, qv::GetInt(kept, "trinium").value_or(purse.trinium));
  return purse;
}

// Keeps the session's purse with the character it plays (nothing for a link that plays none).
void KeepPurse(ZoneState& z, int session) {
  // Looks the purse up instead of using operator[], so that a link without one does not get a new
  // character's purse written out as if it had earned it.
  const auto purse = z.purses.find(session);
  if (purse == z.purses.end()) return;
  // The null `what` keeps this silent for a link that plays no character, which is an ordinary
  // case here: the purse then lives only as long as the zone's own state.
  ChangeCharacterState(z, session, kPurseMember, nullptr, [&](const PlayedCharacter&, Json& kept) {
    kept = Json{{"gold", purse->second.gold}, {"gem", purse->second.gem}, {"trinium", purse->second.trinium}};
    return true;
  });
}

// Reads "x,y,z", so "1.5, 2,-3" gives 1.5, 2 and -3. Text after a field's number and anything past
// a third comma is ignored; a missing field, a field without a leading number or a non-finite
// value gives nullopt.
std::optional<Place> ParsePlace(std::string_view text) {
  double parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',');
    std::string_view field = text.substr(0, comma);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    // from_chars does not skip leading blanks itself, hence the trimming above. It does accept
    // "inf" and "nan", which the finite check on the next line turns away.
    const auto r = std::from_chars(field.data(), field.data() + field.size(), parts[i]);
    if (r.ec != std::errc() || !std::isfinite(parts[i])) return std::nullopt;
    // Must come before the prefix is removed: npos + 1 wraps to 0, so "1,2" would keep its text
    // and read 2 a second time as z.
    if (i < 2 && comma == std::string_view::npos) return std::nullopt;
    if (i < 2) text.remove_prefix(comma + 1);
  }
  return Place{parts[0], parts[1], parts[2]};
}

Json Vec(const Place& p) {
  Json v = Json::object();
  v["x"] = p.x;
  v["y"] = p.y;
  v["z"] = p.z;
  return v;
}

// A counter entry that was never used: count 0 with a fixed early time. The attendance and free
// gacha members start from it.
Json Period() {
  Json p = Json::object();
  p["count"] = 0;
  p["time"] = "2000-01-01 00:00:00";
  return p;
}

// What a demo character of the record's class is given when the record lacks it.
struct ClassKit {
  int basicAttack = 0;
};

// An unknown class, or a record without one, leaves basicAttack at 0.
ClassKit KitOf(const DemoTables* tables, const Json& record) {
  ClassKit kit;
  if (!tables) return kit;
  const int cls = qv::GetInt(record, "class").value_or(0);
  if (auto it = tables->basicAttack.find(cls); it != tables->basicAttack.end()) kit.basicAttack = it->second;
  return kit;
}

// The "character" of the reply, every member the client reads, from the stored record and what the
// character carries.
Json CharacterOf(const Json& record, const Json& carried, int zone, int lastZone, const Place& at,
                 const ClassKit& kit) {
  Json c = Json::object();
  c["id"] = qv::GetString(record, "name").value_or("") + "-id";
  c["name"] = qv::GetString(record, "name").value_or("");
  for (const char* k : {"class", "alliance", "sex", "face", "hair", "skinColor", "hairColor"})
    c[k] = qv::GetInt64(record, k).value_or(0);
  c["zone"] = zone;
  c["position"] = Vec(at);
  c["lastZone"] = lastZone;
  c["lastPosition"] = Vec(at);
  c["loginCount"] = 1;
  c["exp"] = 0;
  c["gold"] = kDemoStartGold;
  c["bindgold"] = 0;
  c["gem"] = kDemoGems;
  c["bindgem"] = 0;
  c["trinium"] = kDemoTrinium;
  c["bindtrinium"] = 0;
  c["level"] = qv::GetInt64(record, "level").value_or(1);
  for (const char* k : {"battlepoint", "battlepointstack", "explorepoint", "explorepointstack"}) c[k] = 0;
  c["weeklyexplore"] = Json::object();
  c["maxhp"] = kDemoMaxHp;
  c["hp"] = kDemoHp;
  c["transformId"] = 0;
  c["maxinventory"] = qv::GetInt(carried, "maxinventory").value_or(60);
  for (const char* k :
       {"openflag", "catacombFloor", "buySkillPoint", "intensionSolution", "supportPoint", "mileage"})
    c[k] = 0;
  Json attend = Json::object();
  attend["daily"] = Period();
  attend["weekly"] = Period();
  attend["monthly"] = Period();
  c["attend"] = std::move(attend);
  c["levelUpBox"] = 1;
  c["passiveSkills"] = Json::array();
  Json equipment = Json::object();
  const Json* worn = qv::GetObject(carried, "equipment");
  // Every slot name appears in the reply, with null for an empty slot, so the member set does not
  // depend on what is worn.
  for (const char* k : kSlotNames) {
    const Json* w = worn ? qv::FindMember(*worn, k) : nullptr;
    equipment[k] = w && w->is_object() ? *w : Json(nullptr);
  }
  c["equipment"] = std::move(equipment);
  c["buff"] = Json::array();
  const Json* pets = qv::GetArray(carried, "pets");
  c["pets"] = pets ? *pets : Json::array();
  if (const Json* craft = qv::GetObject(carried, "combine")) c["combine"] = *craft;
  Json stats = Json::object();
  for (const char* k : {"strength", "intelligence", "constitution", "dexterity"}) stats[k] = 0;
  c["stats"] = std::move(stats);
  Json slot = Json::object();
  slot["basic"] = kit.basicAttack;
  slot["special"] = 0;
  for (const char* k : {"slot1", "slot2", "slot3"}) slot[k] = Json::array({0, 0, 0, 0});
  c["skillSlot"] = std::move(slot);
  c["conquests"] = Json::array();
  Json gacha = Json::object();
  gacha["basic"] = Period();
  gacha["advance"] = Period();
  c["freeGacha"] = std::move(gacha);
  // What the shops keep with the character.
  for (const char* k : {"freeGacha", "mileage", "battlepoint", "explorepoint"})
    if (const Json* kept = qv::FindMember(carried, k)) c[k] = *kept;
  Json weekly = Json::object();
  for (const char* k : {"point", "clear", "dualCount", "dualWin", "dualScore", "dualStreak", "meleeCount",
                        "meleeWin", "meleeScore", "meleeStreak"})
    weekly[k] = 0;
  weekly["dualReward"] = false;
  weekly["meleeReward"] = false;
  c["weeklyRecord"] = std::move(weekly);
  return c;
}

// Copies what other parts may see of a player. The account stays inside, and the copy does not
// follow later moves.
ZonePlayer Public(const Player& p) {
  ZonePlayer out;
  out.session = p.session;
  out.keyId = p.keyId;
  out.index = p.index;
  out.map = p.map;
  out.channel = p.channel;
  out.level = p.level;
  out.x = p.position.x;
  out.y = p.position.y;
  out.z = p.position.z;
  out.phase = p.phase;
  return out;
}

Json WithKey(const std::string& key, const char* member, Json value) {
  Json p = Json::object();
  p["keyId"] = key;
  p[member] = std::move(value);
  return p;
}

// Calls a copy of the list, so a listener may add another one without breaking the loop; the added
// one is first called the next time. A link that saves and then closes is reported twice, so
// listeners must bear a repeat.
void TellLeft(ZoneState& z, int session) {
  const std::vector<std::function<void(int)>> listeners = z.left;
  for (const auto& listener : listeners) listener(session);
}

void OnSave(ZoneState& z, DemoWorld&, Session& s, const Json& data) {
  const std::string type = qv::GetString(data, "type").value_or("");
  // Going back to character selection heads for no map, so its next zone is 0 whatever the message
  // says.
  const int next = type == "SelectCharacter" ? 0 : qv::GetInt(data, "nextzone").value_or(0);
  Json reply = Json::object();
  reply["result"] = true;
  reply["type"] = type;
  reply["nextzone"] = next;
  reply["channelId"] = qv::GetInt(data, "channelId").value_or(0);
  const MoveGate& gate = z.moveGate;
  // The gate is asked before anything changes. A refused move returns without LeftZone or
  // TellLeft, so the player stays where it was for everyone.
  if (type == "MoveZone" && gate) {
    if (const std::optional<std::string> refusal = gate(s, next)) {
      Json refused = Json::object();
      refused["result"] = false;
      refused["type"] = type;
      refused["message"] = *refusal;
      s.Send("save", refused);
      return;
    }
  }
  Json channels = Json::array();
  // From here the move is granted: the others see the player go now, while the leave listeners
  // hear of it only after the reply is sent.
  LeftZone(z.others, s.id());
  if (auto it = z.bySession.find(s.id()); it != z.bySession.end())
    z.nextZone[it->second.account + "#" + std::to_string(it->second.index)] = next;
  const std::vector<int>& ports = z.world.net.channelPorts();
  for (std::size_t i = 0; i < ports.size(); ++i) {
    // Channels count from 1 in the order of the server's ports, so ports[0] is channel 1.
    // Player::channel and the forced counts use the same numbers.
    const int channel = static_cast<int>(i) + 1;
    int count = 0;
    if (auto f = z.forcedCounts.find(channel); f != z.forcedCounts.end()) {
      count = f->second;
    } else {
      for (const auto& [id, p] : z.bySession) {
        // The asking link is still in bySession and must not count itself: with two players in map
        // 5, channel 1, one of them asking for map 5 is told 1.
        if (p.map == next && p.channel == channel && id != s.id()) ++count;
      }
    }
    Json entry = Json::object();
    entry["userCount"] = count;
    entry["channel"] = channel;
    entry["address"] = z.world.net.host();
    entry["port"] = ports[i];
    channels.push_back(std::move(entry));
  }
  reply["channelData"] = std::move(channels);
  s.Send("save", reply);
  // The player's entry still exists at this point, so a listener can look it up with PlayerOf;
  // when a link closes it no longer can.
  TellLeft(z, s.id());
}

// Puts a character into a zone. All of the link's state is stored first, then the sources are
// asked, then the reply and pushes go out, and last come the listeners and the other players. An
// index outside the account's characters is refused before any state changes.
void OnInitChar(ZoneState& z, DemoWorld& world, Session& s, const Json& data) {
  const std::string account = qv::GetString(data, "id").value_or("");
  const int index = qv::GetInt(data, "index").value_or(-1);
  const int zone = qv::GetInt(data, "zoneId").value_or(DemoWorld::kFirstMap);
  const std::vector<Json> characters = world.Characters(account);
  if (index < 0 || index >= static_cast<int>(characters.size())) {
    Json refused = Json::object();
    refused["result"] = false;
    s.Send("initchar", refused);
    return;
  }
  const std::string key = "c" + std::to_string(s.id());
  const Json& record = characters[static_cast<std::size_t>(index)];
  // One character is in the world once: an older connection of the same slot leaves it.
  std::vector<int> replaced;
  // The scan includes the entering link itself, so a character that enters again on the same link
  // also leaves before it comes in.
  for (auto it = z.bySession.begin(); it != z.bySession.end();) {
    if (it->second.account == account && it->second.index == index) {
      replaced.push_back(it->first);
      it = z.bySession.erase(it);
    } else {
      ++it;
    }
  }
  Place at;
  // operator[] makes an empty entry for a character seen for the first time, so the lookup below
  // simply finds no place.
  const auto& places = z.lastPlace[{account, index}];
  if (auto p = places.find(zone); p != places.end()) at = p->second;
  // A portal of this map puts the character at its place (the two ends of a versus duel).
  const int portalId = qv::GetInt(data, "portalId").value_or(0);
  if (z.tables)
    if (auto portal = z.tables->portals.find(portalId);
        portal != z.tables->portals.end() && portal->second.map == zone)
      at = Place{portal->second.x, portal->second.y, portal->second.z};
  bool isGeneral = true;  // without tables every map counts
  if (z.tables) {
    const auto type = z.tables->mapTypes.find(zone);
    isGeneral = type != z.tables->mapTypes.end() && type->second == "General";
  }
  // Held by reference so that the updates below are stored. A first entry into a map that is not
  // general finds 0 here and settles on kFirstMap; later ones leave the last general map as it is.
  int& general = z.lastGeneral[{account, index}];
  if (isGeneral) general = zone;
  if (general == 0) general = DemoWorld::kFirstMap;
  const int lastZone = general;
  Player player;
  player.session = s.id();
  player.account = account;
  player.index = index;
  player.keyId = key;
  player.map = zone;
  // The channel is the listener the link came in on; a listener number of 0 or less counts as
  // channel 1.
  player.channel = s.listener() > 0 ? s.listener() : 1;
  player.level = qv::GetInt(record, "level").value_or(1);
  player.position = at;
  if (qv::GetInt(data, "phaseIndex").value_or(0) == 1)
    player.phase = qv::GetString(data, "phaseUniqueId").value_or("");
  z.bySession[s.id()] = player;
  z.played[s.id()] = PlayedCharacter{account, index, record};
  const PlayedCharacter& played = z.played[s.id()];
  z.hpBySession[s.id()] = kDemoHp;
  // The sources are handed this session and may ask for its player, HP or wallet, so all of that
  // has to be in place before the first one is called.
  z.purses[s.id()] = PurseOf(world.CharacterState(account, index, kPurseMember), player.level);
  // Done before EnteredZone at the end, so the others see the old figure go before the new one
  // appears.
  for (int old : replaced) LeftZone(z.others, old);
  s.SetAccount(account);
  const Json carried = z.inventory ? z.inventory(s, played) : Json::object();
  const Json events = z.events ? z.events(s, played) : Json::object();
  Json reply = Json::object();
  reply["result"] = true;
  reply["keyId"] = key;
  // The character is built in layers, each replacing members of the one before: defaults and
  // record, then the purse, then the event source, then the further sources in the order they were
  // added.
  reply["character"] = CharacterOf(record, carried, zone, lastZone, at, KitOf(z.tables, record));
  // Read after the inventory and event sources have run, so a payment or credit made by one of
  // them shows in the reply.
  const ZoneState::Purse& purse = z.purses[s.id()];
  reply["character"]["gold"] = purse.gold;
  reply["character"]["gem"] = purse.gem;
  reply["character"]["trinium"] = purse.trinium;
  if (const Json* kept = qv::GetObject(events, "character"))
    for (const auto& [member, value] : kept->items()) reply["character"][member] = value;
  Json skills = Json::array();
  // This runs over the list itself, not a copy, so a source must not call AddEntrySource while it
  // is being asked.
  for (const EntrySource& source : z.more) {
    const Json extra = source(s, played);
    if (const Json* kept = qv::GetObject(extra, "character"))
      for (const auto& [member, value] : kept->items()) {
        // Several parts keep the day's entries of their own modes: the lists join.
        Json& into = reply["character"][member];
        // Joining needs a list on both sides: [a] and [b, c] become [a, b, c]. A member that did
        // not exist yet is null here and takes the new value whole.
        if (member == "conquests" && into.is_array() && value.is_array()) {
          into.insert(into.end(), value.begin(), value.end());
        } else {
          into = value;
        }
      }
    // Skill lists do not join: the last source that returns one decides the whole "initskills"
    // list.
    if (const Json* list = qv::GetArray(extra, "skills")) skills = *list;
  }
  // The reply introduces the key that the init pushes below refer to, so it goes out first.
  s.Send("initchar", reply);
  s.Send("initskills", WithKey(key, "skills", std::move(skills)));
  Json inventory = Json::object();
  inventory["keyId"] = key;
  for (const char* list : {"inventory", "triniumInven", "costumeInven"}) {
    const Json* items = qv::GetArray(carried, list);
    inventory[list] = items ? *items : Json::array();
  }
  s.Send("initinventory", inventory);
  s.Send("initquest", WithKey(key, "quests", z.questList ? z.questList(s, played) : Json::array()));
  const Json* counted = qv::GetObject(events, "achievements");
  s.Send("initachievement", WithKey(key, "achievements", counted ? *counted : Json::object()));
  const ZonePlayer entered = Public(player);
  // Copied for the same reason as in TellLeft: a listener may add listeners while it runs.
  const std::vector<std::function<void(Session&, const ZonePlayer&)>> listeners = z.entered;
  for (const auto& listener : listeners) listener(s, entered);
  // The others there see it come in, and it sees them; they know it by its account id.
  EnteredZone(z.others, s.id(), key, account, zone, player.channel, reply["character"]);
}

void OnAction(ZoneState& z, DemoWorld&, Session& s, const Json& data) {
  // Setting a member on a JSON array, string or number throws, so anything but an object is
  // dropped here.
  if (!data.is_object()) return;
  Json relayed = data;
  std::vector<int> others;
  std::optional<Place> moved;
  auto it = z.bySession.find(s.id());
  if (it == z.bySession.end()) return;
  Player& me = it->second;
  if (auto pos = qv::GetString(data, "curPos")) {
    // A position that cannot be read leaves the stored one alone, yet the action is still relayed
    // below.
    if (auto place = ParsePlace(*pos)) {
      me.position = *place;
      // Stored by map as well, so a later "initchar" into this map, on whatever link, puts the
      // character back here.
      z.lastPlace[{me.account, me.index}][me.map] = *place;
      moved = place;
    }
  }
  // The zone's own key replaces whatever the message carried, so the receivers can match the
  // action to the player they know.
  relayed["keyId"] = me.keyId;
  for (const auto& [id, p] : z.bySession) {
    if (id != s.id() && p.map == me.map && p.channel == me.channel) others.push_back(id);
  }
  for (int id : others) z.world.net.Push("action", relayed, id);
  if (moved) MovedTo(z.others, s.id(), moved->x, moved->y, moved->z);
}

void OnImmortal(ZoneState& z, DemoWorld&, Session& s, const Json& data) {
  Json reply = Json::object();
  reply["result"] = true;
  auto it = z.bySession.find(s.id());
  reply["keyId"] = it != z.bySession.end() ? it->second.keyId : std::string();
  reply["immortal"] = qv::GetBool(data, "immortal").value_or(false);
  s.Send("immortal", reply);
}

// Answers a revival with the position asked for; a coordinate that is missing or not a number
// becomes 0. The zone's stored position does not change here.
void OnRegen(ZoneState& z, DemoWorld&, Session& s, const Json& data) {
  Json reply = Json::object();
  reply["result"] = true;
  reply["characterGem"] = WalletOf(z, s.id()).gem;
  reply["characterBindGem"] = 0;
  Json position = Json::object();
  for (const char* k : {"x", "y", "z"}) {
    const Json* v = qv::FindMember(data, k);
    position[k] = v && v->is_number() ? *v : Json(0);
  }
  reply["position"] = std::move(position);
  // A revival, and a return to a start point alike, comes back with full HP.
  reply["hp"] = ChangeHp(z, s.id(), kDemoMaxHp, 0, kDemoMaxHp);
  s.Send("regen", reply);
}

// The portal's fare comes out of the purse the character entered with.
void OnPortal(ZoneState& z, DemoWorld&, Session& s, const Json& data) {
  // A missing or negative fare counts as 0. A fare equal to the gold held is accepted and leaves
  // 0.
  const std::int64_t cost = std::max<std::int64_t>(0, qv::GetInt64(data, "gold").value_or(0));
  Json reply = Json::object();
  ZoneState::Purse& purse = z.purses[s.id()];
  if (cost > purse.gold) {
    reply["result"] = false;
    reply["message"] = "NotEnoughGold";
  } else {
    purse.gold -= cost;
    reply["result"] = true;
    reply["gold"] = purse.gold;
    reply["bindgold"] = 0;
    reply["portalId"] = qv::GetInt(data, "portalId").value_or(0);
    KeepPurse(z, s.id());
  }
  s.Send("portal", reply);
}

// The alliance choice of the character the link plays: 1 Fight, 2 Honor, 3 Freedom, chosen once;
// a later choice is answered with the one kept.
void OnAlliance(ZoneState& z, DemoWorld& world, Session& s, const Json& data) {
  const auto it = z.played.find(s.id());
  const int chosen = qv::GetInt(data, "alliance").value_or(0);
  if (it == z.played.end() || chosen < 1 || chosen > 3) {
    qv::Log::Warning("standin: \"alliance\" without an alliance 1..3 or before zone entry; nothing chosen");
    return;
  }
  // A reference into the link's own copy of the record. Both it and the demo world's field are set
  // below: the copy makes a second choice on this link find the first, and the field keeps it with
  // the character.
  Json& record = it->second.record;
  int alliance = qv::GetInt(record, "alliance").value_or(0);
  if (alliance < 1 || alliance > 3) {
    alliance = chosen;
    record["alliance"] = alliance;
    world.SetCharacterField(it->second.account, it->second.index, "alliance", alliance);
  }
  Json reply = Json::object();
  reply["result"] = true;
  reply["alliance"] = alliance;
  s.Send("alliance", reply);
}

}  // namespace

// Each registered answer holds this object's address, so the object must stay where it is for as
// long as the demo world can call the answers. A new message needs its function and a row in the
// table below.
ZoneState::ZoneState(World& w, OtherPlayers& o) : world(w), others(o), tables(&w.tables) {
  using Answer = void (*)(ZoneState&, DemoWorld&, Session&, const Json&);
  const std::pair<const char*, Answer> answers[] = {
      {"save", &OnSave},   {"initchar", &OnInitChar}, {"action", &OnAction},     {"immortal", &OnImmortal},
      {"regen", &OnRegen}, {"portal", &OnPortal},     {"alliance", &OnAlliance},
  };
  for (const auto& [key, answer] : answers) {
    world.demo.Add(
        key, [this, answer](DemoWorld& demo, Session& s, const Json& data) { answer(*this, demo, s, data); });
  }
}

Part<ZoneState> MakeZoneAnswers(World& world, OtherPlayers& others) {
  return MakePart<ZoneState>(world, others);
}

void SetQuestListSource(ZoneState& zone, EntrySource source) {
  zone.questList = std::move(source);
}

void SetMoveGate(ZoneState& zone, MoveGate gate) {
  zone.moveGate = std::move(gate);
}

void SetInventorySource(ZoneState& zone, EntrySource source) {
  zone.inventory = std::move(source);
}

std::optional<ZonePlayer> PlayerOf(ZoneState& zone, int session) {
  auto it = zone.bySession.find(session);
  if (it == zone.bySession.end()) return std::nullopt;
  return Public(it->second);
}

// A linear search over the players. The key of a link whose player was replaced or has closed
// finds nothing.
std::optional<ZonePlayer> PlayerOfKey(ZoneState& zone, std::string_view keyId) {
  for (const auto& [id, p] : zone.bySession) {
    if (p.keyId == keyId) return Public(p);
  }
  return std::nullopt;
}

std::vector<ZonePlayer> PlayersIn(ZoneState& zone, int map, int channel) {
  std::vector<ZonePlayer> out;
  for (const auto& [id, p] : zone.bySession) {
    if (map == 0 || (p.map == map && p.channel == channel)) out.push_back(Public(p));
  }
  return out;
}

void AddEntrySource(ZoneState& zone, EntrySource source) {
  zone.more.push_back(std::move(source));
}

void SetEventSource(ZoneState& zone, EntrySource source) {
  zone.events = std::move(source);
}

void OnZoneEntered(ZoneState& zone, std::function<void(Session&, const ZonePlayer&)> listener) {
  zone.entered.push_back(std::move(listener));
}

// `start` counts only when the link has no HP yet. With 600 HP, a delta of -700 and floor 1 the
// sum is -100 and the result 1; a regen's +1000 gives 1600, held to 1000.
int ChangeHp(ZoneState& zone, int session, int delta, int floor, int start) {
  int& hp = zone.hpBySession.try_emplace(session, start).first->second;
  // Added in a wider type, so a very large delta cannot overflow int before the clamp.
  const long long next = static_cast<long long>(hp) + delta;
  // std::clamp requires its lower bound not to exceed the upper one, so a floor above kDemoMaxHp
  // is lowered to it first.
  hp = static_cast<int>(std::clamp<long long>(next, std::min(floor, kDemoMaxHp), kDemoMaxHp));
  return hp;
}

Json StatusPush(const std::string& keyId, int hp, int damage) {
  Json status = Json::object();
  status["keyId"] = keyId;
  status["hp"] = hp;
  status["maxhp"] = kDemoMaxHp;
  status["barrier"] = false;
  status["damage"] = damage;
  status["buff"] = Json::array();
  return status;
}

// Only reads: a link without a purse gets the default wallet, and no purse is made for it.
Wallet WalletOf(ZoneState& zone, int session) {
  auto it = zone.purses.find(session);
  if (it == zone.purses.end()) return {};
  return {it->second.gold, it->second.gem, it->second.trinium};
}

std::optional<Wallet> Pay(ZoneState& zone, int session, std::int64_t gold, int gem, int trinium) {
  ZoneState::Purse& purse = zone.purses[session];
  // All amounts are checked before the first is taken, so a refusal never leaves a part payment.
  // Paying exactly what is held passes and leaves 0.
  if (gold < 0 || gem < 0 || trinium < 0 || purse.gold < gold || purse.gem < gem || purse.trinium < trinium)
    return std::nullopt;
  purse.gold -= gold;
  purse.gem -= gem;
  purse.trinium -= trinium;
  KeepPurse(zone, session);
  return Wallet{purse.gold, purse.gem, purse.trinium};
}

Wallet Credit(ZoneState& zone, int session, std::int64_t gold, int gem, int trinium) {
  ZoneState::Purse& purse = zone.purses[session];
  purse.gold += std::max<std::int64_t>(gold, 0);
  purse.gem += std::max(gem, 0);
  purse.trinium += std::max(trinium, 0);
  KeepPurse(zone, session);
  return Wallet{purse.gold, purse.gem, purse.trinium};
}

// Adds to the running totals and reports them, not the gain: after 30 and then 20 exp the second
// push says 50. The level stays that of the zone entry, and no level-up is ever reported.
Json Earn(ZoneState& zone, int session, std::int64_t exp, std::int64_t gold) {
  Json push = Json::object();
  ZoneState::Purse& purse = zone.purses[session];
  purse.exp += exp;
  purse.gold += gold;
  push["level"] = purse.level;
  push["exp"] = purse.exp;
  push["gold"] = purse.gold;
  push["bindgold"] = 0;
  push["trinium"] = purse.trinium;
  push["bindtrinium"] = 0;
  push["gem"] = purse.gem;
  push["bindgem"] = 0;
  push["supportPoint"] = 0;
  push["levelup"] = false;
  // Exp is not part of the kept purse, so a gain of exp alone has nothing to write.
  if (gold != 0) KeepPurse(zone, session);
  return push;
}

void OnZoneLeft(ZoneState& zone, std::function<void(int session)> listener) {
  zone.left.push_back(std::move(listener));
}

const PlayedCharacter* CharacterOf(ZoneState& zone, int session) {
  const auto it = zone.played.find(session);
  return it == zone.played.end() ? nullptr : &it->second;
}

// Reads one state member of the link's character, lets `change` edit a copy, and writes it back
// only when `change` returns true. The result says whether the link plays a character, not whether
// anything was written. A null `what` leaves out the warning.
bool ChangeCharacterState(ZoneState& zone, int session, std::string_view member, const char* what,
                          const StateChange& change) {
  const PlayedCharacter* character = CharacterOf(zone, session);
  if (!character) {
    if (what)
      qv::Log::Warning(std::string("standin: ") + what +
                       " from a link without a character in a zone; ignored");
    return false;
  }
  DemoWorld& demo = zone.world.demo;
  Json kept = demo.CharacterState(character->account, character->index, member);
  if (change(*character, kept))
    demo.SetCharacterState(character->account, character->index, member, std::move(kept));
  return true;
}

// The player and its character are removed before the listeners run, so PlayerOf and CharacterOf
// find nothing for this link by then. A listener that needs either must have kept its own copy.
void SessionClosed(ZoneState& zone, int session) {
  zone.bySession.erase(session);
  zone.played.erase(session);
  LeftZone(zone.others, session);
  TellLeft(zone, session);
}

void SetZoneUserCount(ZoneState& zone, int channel, int count) {
  if (count < 0) {
    zone.forcedCounts.erase(channel);
  } else {
    zone.forcedCounts[channel] = count;
  }
}

}  // namespace standin
