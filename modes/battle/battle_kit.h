#pragma once
// What the duel and brawl screens share: the opponent's record, class emblems, battle levels, the
// fighters tagged "Object", stopping and starting the fight, the regeneration at a map's start, and
// the moves in and out of the battle maps through the one zone-move fade.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

struct CharacterBasicInfo;
class UI_PVP_TimeAttack;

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
// True once Global::BattleCharCount + 1 fighters are there; false when `limit` seconds passed first.
qv::Sequence<bool> AwaitFighters(float limit);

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

// The countdown "VS_CountDown" on top, in place of one left over ("hud VS_CountDown shown"), and
// taken down again ("hud VS_CountDown hidden").
void ShowCountDown();
void HideCountDown();
// A new match clock "UI_PVP_TimeAttack" of `seconds`, in place of one left over; nullptr without
// its template. StartClock shows it and starts it now.
UI_PVP_TimeAttack* OpenClock(float seconds);
void StartClock(float seconds);

// The result screens' leave: "Result_Disappear", half a second, then the exit to the last zone;
// the screen goes once the move is under way.
qv::Sequence<> LeaveResult(qv::Object* screen);

// The results' rematch button "Btn_Group/Btn_Again": text 80490 and the entries left of 10 by the
// day's count of that conquest key; not pressable from the tenth on.
void ShowEntriesLeft(qv::Object* screen, const std::string& conquest);
// The weekly score's gain over Global::PrevBattleScore at `path` ("(" and N0), its up arrow
// `path`/Arrow/Arrow_Up shown only for a gain above 0.
void ShowGain(qv::Object* screen, const std::string& path, int weeklyScore);
// A rematch in the arena: the battle characters and the clock gone, a new snapshot loader,
// the camera's effects reset, the previous score the mode's weekly score now, the pad back.
void Rematch(int weeklyScore);

// Current over maximum HP; 0 for a maximum of 0 or less.
double HpRatio(double cur, double max);
// The duel's result "VS_Result" with the outcome (the scores follow from the server); nothing while
// one is open.
void OpenDuelResult(bool won);
// The brawl's result "UI_PVPResult"; nothing while one is open.
void OpenBrawlResult();

}  // namespace battle_kit
