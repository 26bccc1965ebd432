#pragma once
// The demo world's zone answers: the zone move ("save": every channel server of the next map with
// its player count), the character's state on zone entry ("initchar" and the four init pushes),
// "action" relayed to the other players of the same map, and "immortal", "regen", "portal", and the
// alliance chosen once ("alliance", kept in the character's record). State is kept per account and
// character slot. Entering, leaving and moving are told to the other players
// (standin/other_players.h); the other parts of the world read the players through the queries below.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct OtherPlayers;
struct PlayedCharacter;
struct ZoneState;
struct DemoTables;
using Json = nlohmann::ordered_json;

// The HP every demo character has at zone entry (the "initchar" reply's): less than full HP (it has
// been in a fight); and a new character's purse: gold, gems (enough for a skill point and a few
// potions on the demo road) and trinium. The purse is kept with the character (its state "purse")
// at every change, so it outlasts zone entries, links and runs; the "initchar" reply carries it.
inline constexpr int kDemoMaxHp = 1000;
inline constexpr int kDemoHp = 600;
inline constexpr int kDemoStartGold = 50000;
inline constexpr int kDemoGems = 200;
inline constexpr int kDemoTrinium = 250;

// A player in a zone as the zone answers know it: its key, slot, map, channel, level and last position.
struct ZonePlayer {
  int session = 0;
  std::string keyId;
  int index = -1;  // the character's slot in its account
  int map = 0;
  int channel = 1;
  int level = 1;
  double x = 0, y = 0, z = 0;
  std::string phase;  // the instance joined: "phaseUniqueId" of an "initchar" with "phaseIndex" 1
};

// Adds the answers to the demo world's; a character enters with its class's basic attack (from the
// world's tables) in its skill slot.
Part<ZoneState> MakeZoneAnswers(World& world, OtherPlayers& others);
// The connection closed: its player leaves the zone.
void SessionClosed(ZoneState& zone, int session);
// A player count "save" reports for a channel (1..) of every map; negative: the players there.
void SetZoneUserCount(ZoneState& zone, int channel, int count);
// What the zone entry of the character a link plays (standin/character_state.h) carries, asked
// before the reply goes out: the sources below.
using EntrySource = std::function<Json(Session& session, const PlayedCharacter& character)>;
// What "initquest" lists; an empty list without a source.
void SetQuestListSource(ZoneState& zone, EntrySource source);
// What the character carries: {"equipment" (items by wire slot name), "pets", "maxinventory",
// "inventory", "costumeInven", "triniumInven"}. Without a source nothing is worn or carried.
void SetInventorySource(ZoneState& zone, EntrySource source);
// What the character keeps beyond its record: "character", members of the "initchar" character that
// take the place of the zone's own ("attend", "bindgold", ...), and "achievements", the
// "initachievement" counters by type. Without a source nothing was ever claimed or counted.
void SetEventSource(ZoneState& zone, EntrySource source);
// One more source of the same form, asked after the event source; its "character" members take the
// place of the earlier ones (the "conquests" lists, the day's entries of each part's modes, join)
// and its "skills", when it has them, are the "initskills" list.
void AddEntrySource(ZoneState& zone, EntrySource source);

// Asked before a zone move ("save" "MoveZone") of the session's character to `nextZone`: a refusal
// word ("NotEnoughGem", "CountFull") refuses the move with it; nullopt lets it go. Without a gate
// every move goes.
using MoveGate = std::function<std::optional<std::string>(Session& session, int nextZone)>;
void SetMoveGate(ZoneState& zone, MoveGate gate);

std::optional<ZonePlayer> PlayerOf(ZoneState& zone, int session);
std::optional<ZonePlayer> PlayerOfKey(ZoneState& zone, std::string_view keyId);
// The players in that map and channel; map 0: every player in a zone.
std::vector<ZonePlayer> PlayersIn(ZoneState& zone, int map, int channel);
// Called on the network thread after a client's "initchar" reply and its four init pushes.
void OnZoneEntered(ZoneState& zone, std::function<void(Session&, const ZonePlayer&)> listener);
// Called on the network thread when a link leaves its zone: its "save" was answered or it closed.
void OnZoneLeft(ZoneState& zone, std::function<void(int session)> listener);
// Changes the HP the world keeps of the session's character by `delta`, held to floor..kDemoMaxHp; a
// link whose character has not entered a zone starts from `start`. Returns the new HP.
int ChangeHp(ZoneState& zone, int session, int delta, int floor, int start);
// The "status" push of a character's HP (no barrier, no buffs).
Json StatusPush(const std::string& keyId, int hp, int damage);
// What the session's character holds (free amounts; nothing is bound in the demo world). A link
// whose character has not entered a zone holds a new character's purse.
struct Wallet {
  std::int64_t gold = kDemoStartGold;
  int gem = kDemoGems;
  int trinium = kDemoTrinium;
};
Wallet WalletOf(ZoneState& zone, int session);
// Takes the amounts when the character holds every one of them and returns what is left; nullopt,
// taking nothing, when one is short or negative.
std::optional<Wallet> Pay(ZoneState& zone, int session, std::int64_t gold, int gem, int trinium);

// Adds the amounts (negative ones count as 0) to what the session's character holds and returns
// what it holds then.
Wallet Credit(ZoneState& zone, int session, std::int64_t gold, int gem, int trinium);

// Adds to the experience the session's character has gained since its zone entry (the "initchar"
// reply's 0) and to its gold, and returns the "expinfo" push that reports the totals.
Json Earn(ZoneState& zone, int session, std::int64_t exp, std::int64_t gold);

}  // namespace standin
