#pragma once
// The demo world's progress answers, kept with each character: its catacomb floor (the floors
// cleared; the catacomb plays the next one), its progress flag (pushed as "openflag" when quest 1001
// or 1005 is rewarded), its exploration points ("exploreresult" {point} adds them, to the week's
// record of the dungeon it stands in as well), its support points ("supportcharge" {index}: offer
// index + 1 times 10 points for as many times 10,000 gold) and the level-up boxes it claimed
// ("levelupbox" {level}, refused as "LevelNotEnough", "AlreadyReceived", "InvalidLevel" or
// "NotEnoughInventory"). All go into "initchar" at zone entry.
#include <nlohmann/json_fwd.hpp>

#include <optional>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ItemWorld;
struct EventWorld;
struct CatacombWorld;
struct PlayedCharacter;

inline constexpr int kCatacombFloors = 100;
inline constexpr int kCatacombMap = 403010;
// The progress flags and the quests whose reward raises them.
inline constexpr int kFlagQuestA = 1001;
inline constexpr int kFlagA = 101000;
inline constexpr int kFlagQuestB = 1005;
inline constexpr int kFlagB = 300100;
inline constexpr int kSupportPointsPerOffer = 10;
inline constexpr int kSupportGoldPerOffer = 10000;
inline constexpr int kSupportOffers = 3;
inline constexpr int kMaxExplorePoint = 100000;  // the most one result may add

Part<CatacombWorld> MakeCatacombAnswers(World& world, ZoneState& zone, ItemWorld& items, EventWorld& events);

// What the character a link plays carries of its progress into its zone entry (a zone entry
// source).
nlohmann::ordered_json CatacombAtEntry(CatacombWorld& world, Session& session,
                                       const PlayedCharacter& character);
// A quest's reward went to the link: quests kFlagQuestA and kFlagQuestB raise its progress flag
// ("openflag").
void CatacombQuestRewarded(CatacombWorld& world, Session& session, int questId);

// The floor the link's character plays in the catacomb: its cleared floors + 1; nullopt when it
// has no character in a zone or has cleared every floor.
std::optional<int> CatacombFloorPlayed(CatacombWorld& world, int session);
// A clear of the floor it plays: one more floor cleared (at most every floor). Returns the floor
// cleared; nullopt (nothing changed) as CatacombFloorPlayed.
std::optional<int> ClearCatacombFloor(CatacombWorld& world, int session);

}  // namespace standin
