#pragma once
// The demo world's trinium war on map 200100. A raid on the keeper (NPC 2020240, "n-keeper") runs
// for the first 600 s from the start; then the keeper guards the alliance that dealt it the most
// damage (none when no one hit it). "triniumraidstate" {state, alliance, startTime, endTime} goes to
// a player entering the map and to every player there when the raid ends; each hit on the keeper is
// pushed to the map as "npcstate" of type "broadcast" and counts for the attacker's alliance and
// battle points; every 10 s a player on the map accrues trinium, told by "triniumcharge"; a kill
// there adds to the player's count, told by "twuserstate" {kill, death}; "twstate" answers the
// standing {kill, death, battlepoint, allianceCount, damageSum}, entry k of both arrays for alliance k.
#include <nlohmann/json_fwd.hpp>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ZonePlayer;
struct NpcHit;
struct WarWorld;
struct PlayedCharacter;

inline constexpr int kWarMap = 200100;
inline constexpr int kKeeperId = 2020240;
inline constexpr double kRaidSeconds = 600;
inline constexpr double kChargeSeconds = 10;
inline constexpr int kChargeAmount = 10;

Part<WarWorld> MakeWarAnswers(World& world, ZoneState& zone);

// The zone entry of a character on that link (a zone entry source, adding nothing): its war counts
// start afresh, for its record's alliance.
nlohmann::ordered_json WarAtEntry(WarWorld& war, Session& session, const PlayedCharacter& character);
// A player entered its zone: on the war map it hears the raid state.
void WarEntered(WarWorld& war, Session& session, const ZonePlayer& me);
// A hit of a player's skill on a monster: one on the keeper counts for the war.
void WarHit(WarWorld& war, const NpcHit& hit);
// A kill by the character of that link: on the war map it adds to its count.
void WarKill(WarWorld& war, int session);

}  // namespace standin
