#pragma once
// The demo world's monsters and villagers. Each map and channel has its own population (101000's
// village, 102000's field), kept as records with hit points and shown to a client with "npcappear"
// after its "initchar" reply and init pushes and again after "enterphase"; the dead are not shown.
// Combat acts on the records: a "skill" of the client's own character is answered with the "skill"
// push to the map; a kill with "npcstate" "Die", "expinfo" to the killer, "npcdisappear" and, after
// the row's `regentime`, a new "npcappear" with `regen` true. An attacked monster answers with
// "actioncontrol" "Attack" every `attackdelay[0]` ms while its attacker stays within
// `trackingrange` of the monster's place; "npchit" lowers that character's HP by the attack's
// `attackpower` (a "status" push to the map); at 0 the character dies ("characterdie" {keyId, name,
// attacker, attackerName} to the map), its monsters leave it, and no hit lands until its "regen".
// An "actioncontrol" of a monster is answered with its push to the map, "findnpc" with the nearest
// live record of its `id` (0: the nearest monster that fights back, as "FindNPC" asks), and
// "controlnpc" is taken (the server's record of received lines keeps it). The timed answers are
// steps on the server's clock (Network::After).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ZonePlayer;
struct DemoTables;
struct NpcWorld;

using Json = nlohmann::ordered_json;

// A dead monster's removal follows its death after this long (the client's dissolve has played).
inline constexpr double kNpcDisappearSeconds = 3.0;
// A skill's damage: this times the skill's attack coefficient.
inline constexpr int kBaseDamage = 100;

Part<NpcWorld> MakeNpcAnswers(World& world, ZoneState& zone);

// A player entered its zone: a dungeon map it has to itself starts anew, and it is shown the live
// records there.
void NpcsEntered(NpcWorld& npcs, const ZonePlayer& me);

// Called on the network thread for every kill, after its pushes: the killer's link and character
// key and the monster's table id (what a "Hunt" quest counts).
using KillListener = std::function<void(int session, const std::string& characterKey, int npcId)>;
void OnKill(NpcWorld& npcs, KillListener listener);

// The damage a skill of that table id deals (kBaseDamage times its attack coefficient, 1 for a
// skill the table lacks, never below 0).
int SkillDamage(const DemoTables& tables, int skillId);

// Called on the network thread for a "skill" of the sender's own character whose target is no NPC
// of its map (another player, whom the versus answers may let it hit).
using SkillAtPlayerListener = std::function<void(Session& session, const std::string& attackerKey,
                                                 const std::string& targetKey, int skillId)>;
void OnSkillAtPlayer(NpcWorld& npcs, SkillAtPlayerListener listener);
// Called on the network thread for every hit of a player's skill on a monster, after its pushes: the
// attacker's link, the monster's key and table id, the damage, and its hit points after the hit.
struct NpcHit {
  int session = 0;
  std::string keyId;
  int npcId = 0;
  int damage = 0;
  std::int64_t hp = 0;
  std::int64_t maxhp = 0;
};
using HitListener = std::function<void(const NpcHit& hit)>;
void OnHit(NpcWorld& npcs, HitListener listener);

// Pushes the live records of the session's map and channel to it with "npcappear", as zone entry
// and the "enterphase" answer do (for a phase answer of another part of the world).
void ShowNpcs(NpcWorld& npcs, int session);

// The nearest live record to the session's character in its map and channel: of table id `npcId`,
// or for 0 any monster that fights back. {"keyId", "id", "position" {"x", "y", "z"}}; nullopt when none.
std::optional<Json> NearestNpc(NpcWorld& npcs, int session, int npcId);

// A map's population beyond the world's own, as a dungeon has it: made afresh whenever a character
// enters the map with no one else there. A record comes back `returnSeconds` after its death (at
// the earliest once it is removed); below 0 it does not come back.
struct NpcPlacement {
  std::string key;
  int id = 0;
  double x = 0, y = 0, z = 0;
  double returnSeconds = -1;
};
void AddPopulation(NpcWorld& npcs, int map, std::vector<NpcPlacement> placements);
// The live monsters of the session's map and channel; 0 before its zone entry.
int LiveMonsters(NpcWorld& npcs, int session);

// A record of the session's map and channel as the world holds it: {"keyId", "id", "hp", "live",
// "position"}; nullopt when there is none of that key.
std::optional<Json> NpcRecord(NpcWorld& npcs, int session, const std::string& keyId);

}  // namespace standin
