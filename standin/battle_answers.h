#pragma once
// The demo world's battle answers over what each character keeps of its fights (member "battle" of
// its demo-world state): the weekly record, the day's entries per mode ("conquests") and the battle
// point stack, carried into "initchar" at zone entry. "battleinfo" {count} is answered with count
// replies of one "character" snapshot each, drawn in turn from the demo fighters (Rowan and four
// others, every class, levels 3 to 12, dressed from the item table), each with a fresh key.
// "dualranks" and "meleeranks" {from, to} page the week's ranking of the fighters and the asker (at
// most 20 a page, with "prevscore", the asker's "rank" from 0, after the last when unranked, and
// "count"); "rankreward" {type} is true once a week per mode for a character with a score in it.
// "battleresult" {type, win, killCount, rank} adds the fight (dual +30 a win, +10 a loss; a brawl
// 10 to 50 by place and 5 a kill, also the points earned), answers the mode's four values, then
// pushes the day's "conquestinfo" and "battlepoint".
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct DemoTables;
struct BattleWorld;
struct PlayedCharacter;
struct ZoneState;
struct ItemWorld;
using Json = nlohmann::ordered_json;

inline constexpr int kMaxBattleInfoCount = 8;

// The battle points a fight earns go to the shop purse the character spends them from.
Part<BattleWorld> MakeBattleAnswers(World& world, ZoneState& zone, ItemWorld& items);

// What the character a link plays carries of its fights into its zone entry (a zone entry source).
Json BattleAtEntry(BattleWorld& battle, Session& session, const PlayedCharacter& character);

// The snapshot of demo fighter `n` (taken modulo the roster) with key `key`.
Json DemoFighter(const DemoTables& tables, int n, const std::string& key);
int DemoFighterCount();

}  // namespace standin
