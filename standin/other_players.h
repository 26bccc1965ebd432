#pragma once
// The demo world's other players: every client that has entered a map and channel is shown to the
// others there ("appear") and leaves them again ("disappear") when it saves or its link closes;
// "otherchar" is answered with that key's "appear", "transform" and "ride" go to every client of the
// map. The bot "Rowan" (key "bot-1") stands in map 101000 on every channel and walks a square round
// the start point, one "action" a second.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "standin/part.h"

namespace standin {

class World;
struct OtherPlayers;

using Json = nlohmann::ordered_json;

inline constexpr const char* kBotKey = "bot-1";
inline constexpr const char* kBotUserId = "bot-rowan";
inline constexpr const char* kBotName = "Rowan";
inline constexpr int kBotMap = 101000;

// Adds "otherchar", "transform" and "ride" to the demo world's answers and starts the bot.
Part<OtherPlayers> MakeOtherPlayers(World& world);

// A client entered `map` on `channel` as `keyId`; `character` is the record its "initchar" reply
// carried (what "appear" shows of it).
void EnteredZone(OtherPlayers& others, int session, const std::string& keyId, const std::string& userId,
                 int map, int channel, const Json& character);
// The client left its map ("save" or the link closed).
void LeftZone(OtherPlayers& others, int session);
// Where the client's character now stands (its last "action").
void MovedTo(OtherPlayers& others, int session, double x, double y, double z);
// The character that key shows ("appear"'s "character"): a client's in a map, or the bot's; nullopt
// for a key of neither.
std::optional<Json> CharacterOfKey(OtherPlayers& others, const std::string& keyId);

// A player as the party answers know it: a client in a map (its link) or the bot (link 0).
struct PlayerCard {
  int session = 0;
  std::string userId;
  std::string name;
  int level = 1;
  int cls = 0;
  int map = 0;
  int hp = 0;
  int maxhp = 0;
};
// By account id, or by link; nullopt for one in no map.
std::optional<PlayerCard> PlayerOfUser(OtherPlayers& others, const std::string& userId);
std::optional<PlayerCard> PlayerOfSession(OtherPlayers& others, int session);

}  // namespace standin
