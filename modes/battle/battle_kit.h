#pragma once
// What the duel and brawl screens share: the opponent's record, class emblems, battle levels, the
// fighters tagged "Object", stopping and starting the fight, the regeneration at a map's start, and
// the moves in and out of the battle maps through the one zone-move fade.
#include <functional>
#include <string_view>

#include "engine/object.h"

struct CharacterBasicInfo;

namespace battle_kit {

inline constexpr int kHomeMap = 101000;

// Entry 0 of the battle list, or nullptr.
CharacterBasicInfo* Opponent();
// The emblem of class 1..3 on the image at path; another class leaves it.
void SetEmblem(qv::Object* root, std::string_view path, int cls);
// Attack, defence, esper attack and esper defence summed: the measure of the player's battle level.
double BattleLevel(const CharacterBasicInfo& info);

// The characters tagged "Object", the player's ("MainCharacter") told apart.
void ForEachFighter(const std::function<void(qv::Object* fighter, bool mine)>& each);
// Automatic combat off for the player, the battle characters' AI off; `on` the other way round.
void SetFighting(bool on);
// Every fighter but the player's destroyed (the battle characters, the preview models).
void DestroyOthers();
// "regen" at the start of the map's record, gem false.
void Regenerate(int map);

// The fade and, a second later, the move to the portal's map; false (one warning, nothing moves)
// for a portal the table lacks.
bool EnterByPortal(int portal);
// The fade and, a second later, the move back to PlayerInfo::LastZoneId, or to 101000 (one warning)
// when the map table lacks it.
bool ExitToLastZone();

// A screen of the canvas opened from its template, named, drawn last; nullptr with one warning.
qv::Object* OpenOnTop(std::string_view templ, std::string_view name);

// Current over maximum HP; 0 for a maximum of 0 or less.
double HpRatio(double cur, double max);
// The duel's result "VS_Result" with the outcome (the scores follow from the server); nothing while
// one is open.
void OpenDuelResult(bool won);
// The brawl's result "UI_PVPResult"; nothing while one is open.
void OpenBrawlResult();

}  // namespace battle_kit
