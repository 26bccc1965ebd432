#pragma once
// The demo world's item answers: each character's items (standin/item_store.h), kept with the
// character in the demo world, a new character's kit made at its first zone entry and carried by
// "initchar" and "initinventory"; "itemmove" answered by the store's rules with the words sent;
// "itemuse" lowering the stack ({result, id, list null}, then "itemupdate" or "itemremove", and for a
// potion a "status" push that raises the HP) or, for the worn vehicle, a "ride" push to the map;
// "itemlock" answered with "itemupdate"; "energypack" echoed; "othercharinfo" with the profile of a
// character of the map or the bot. A character's first wolf kill gains its class's grade-4 weapon
// ("itemadd").
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct OtherPlayers;
struct DemoTables;
struct ItemWorld;
struct ItemStore;
struct PlayedCharacter;
using Json = nlohmann::ordered_json;

// The wolf whose first kill pays a weapon.
inline constexpr int kWolfNpc = 200001;
inline constexpr int kWolfWeaponGrade = 4;

Part<ItemWorld> MakeItemAnswers(World& world, ZoneState& zone, OtherPlayers& others);

// What the character a link plays carries into its zone entry (the zone's inventory source); a new
// character's kit is kept from then on.
Json ItemsAtEntry(ItemWorld& items, Session& session, const PlayedCharacter& character);

// A gain for the character of that link: the item is added to its inventory; returns the "itemadd"
// push that tells it, nullopt (nothing added) when the link has no character in a zone.
std::optional<Json> GiveItem(ItemWorld& items, int session, int id, int count);

// A kill by the character of that link: its first wolf pushes "itemadd" of its class's weapon.
void CountItemKill(ItemWorld& items, int session, int npcId);

// A message for the asking link (standin/item_push.h), sent in order once the store is kept.
struct ItemPushOut;
// Runs `change` with the class and store of the link's character, keeps the store when it returns
// true, then sends `out` to that link. False (nothing run) when the link has no character in a zone.
using StoreChange = std::function<bool(int cls, ItemStore& store, std::vector<ItemPushOut>& out)>;
bool ChangeItems(ItemWorld& items, int session, const char* key, const StoreChange& change);

}  // namespace standin
