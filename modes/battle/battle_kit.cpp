/*
 * Holds the steps that fights share: finding and switching fighters, the clock and countdown, the
 * result screens, and the moves in and out. The functions keep no state of their own. Fighters are
 * found by the tag "Object", the player's being the one named "MainCharacter", and HUD pieces by
 * name under the in-game canvas; scores and fighter counts come from Global. Names therefore tie
 * the functions together: one opens a piece and another finds it later by the same name.
 */
#include "modes/battle/battle_kit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/class_emblems.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "core/tables/world_tables.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle/ui_pvp_time_attack.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "screen/zone_move_fade.h"

namespace battle_kit {

// The pointer stays owned by BattleCharList, so it must not be deleted or kept once the list
// changes. Null while the list is empty.
CharacterBasicInfo* Opponent() {
  return Global::BattleCharList.empty() ? nullptr : Global::BattleCharList[0].get();
}

void SetEmblem(qv::Object* root, std::string_view path, int cls) {
  if (const char* picture = class_emblems::Picture(cls)) notice_util::SetPicture(root, path, picture);
}

// The first cast makes the whole sum run in double.
double BattleLevel(const CharacterBasicInfo& info) {
  const auto s = info.GetBattleStats();
  return static_cast<double>(s[0]) + s[1] + s[2] + s[3];
}

void ForEachFighter(const std::function<void(qv::Object*, bool)>& each) {
  for (qv::Object* o : qv::Object::FindAllWithTag("Object"))
    if (o) each(o, o->name() == "MainCharacter");
}

qv::Sequence<bool> AwaitFighters(float limit) {
  // The opponents and the player's own character: a count of 3 waits for 4 objects. A negative
  // count is taken as 0, as the cast would turn it into a huge number.
  const std::size_t wanted = static_cast<std::size_t>(std::max(0, Global::BattleCharCount)) + 1;
  const double until = qv::Time::time() + limit;
  // The number is checked before the time, so fighters that are complete just as the limit passes
  // still give true.
  while (qv::Object::FindAllWithTag("Object").size() < wanted) {
    if (qv::Time::time() >= until) co_return false;
    co_await qv::EndOfFrame{};
  }
  co_return true;
}

// Opponents are switched directly, but the player's automatic combat belongs to the "Chatting"
// object; without that object only the opponents change.
void SetFighting(bool on) {
  ForEachFighter([on](qv::Object* fighter, bool mine) {
    if (!mine) {
      fighter->SendMessage("AZ_AI_ON", on);
    } else if (qv::Object* chat = qv::screen::InGame("Chatting")) {
      chat->SendMessage(on ? "AZ_OnAutoCombat" : "AZ_CancelAutoCombat");
    }
  });
}

void DestroyOthers() {
  ForEachFighter([](qv::Object* fighter, bool mine) {
    if (!mine) qv::Object::Destroy(fighter);
  });
}

void Regenerate(int map) {
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* info = maps ? maps->Item(map, 1) : nullptr;
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqRegen(info ? qv::Vec3{info->startx, info->starty, info->startz} : qv::Vec3{}, false);
}

// The table is checked before the fade starts, so an unknown portal gives a warning and false with
// the screen unchanged.
bool EnterByPortal(int portal) {
  const Table_Portal* portals = TableInfo::Portal();
  if (!portals || !portals->Item(portal)) {
    qv::Log::Warning("battle: portal " + std::to_string(portal) + " is not in the portal table; no move");
    return false;
  }
  return qv::screen::StartZoneMoveFade({.kind = qv::screen::ZoneMove::Kind::Entry, .portal = portal});
}

bool ExitToLastZone() {
  const Table_Map* maps = TableInfo::Map();
  if (!maps || !maps->Item(PlayerInfo::LastZoneId, 1)) {
    qv::Log::Warning("battle: the last zone " + std::to_string(PlayerInfo::LastZoneId) +
                     " is not in the map table; back to " + std::to_string(kHomeMap));
    // The exit below names no target, so the fallback is written to PlayerInfo and stays there
    // after the move.
    PlayerInfo::LastZoneId = kHomeMap;
  }
  return qv::screen::StartZoneMoveFade({.kind = qv::screen::ZoneMove::Kind::Exit});
}

// Opens a new object each time, so callers for which a second one would be wrong remove or look
// for the old one first.
qv::Object* OpenOnTop(std::string_view templ, std::string_view name) {
  qv::Object* canvas = qv::screen::InGame();
  qv::Object* o = qv::screen::OpenObject({"ui", std::string(templ), ""}, canvas, name,
                                         qv::screen::Policy::New, qv::screen::Place::Own);
  if (o) o->SetAsLastSibling();
  return o;
}

void ShowCountDown() {
  if (qv::Object* old = qv::screen::InGame("VS_CountDown")) qv::Object::Destroy(old);
  if (OpenOnTop("Prefab/VS_CountDown", "VS_CountDown")) qv::Transcript::Emit("hud", "VS_CountDown shown");
}

void HideCountDown() {
  if (qv::Object* count = qv::screen::InGame("VS_CountDown")) {
    qv::Object::Destroy(count);
    qv::Transcript::Emit("hud", "VS_CountDown hidden");
  }
}

UI_PVP_TimeAttack* OpenClock(float seconds) {
  if (qv::Object* old = qv::screen::InGame(UI_PVP_TimeAttack::kName)) qv::Object::Destroy(old);
  qv::Object* o = OpenOnTop("Prefab/UI_PVP_TimeAttack", UI_PVP_TimeAttack::kName);
  auto* clock = o ? o->GetComponent<UI_PVP_TimeAttack>() : nullptr;
  if (clock) clock->m_CombatTime = seconds;  // before its first frame, which shows it
  return clock;
}

// Works only on a clock that OpenClock has made and does nothing without one. The time is set
// before Begin, so the run starts from the full value.
void StartClock(float seconds) {
  qv::Object* o = qv::screen::InGame(UI_PVP_TimeAttack::kName);
  if (auto* clock = o ? o->GetComponent<UI_PVP_TimeAttack>() : nullptr) {
    o->SetActive(true);
    clock->m_CombatTime = seconds;
    clock->Begin();
  }
}

qv::Sequence<> LeaveResult(qv::Object* screen) {
  hud_util::Trigger(screen, "Result_Disappear");
  co_await qv::Seconds(0.5f);
  // If the move does not start, the screen is not destroyed. Otherwise it is kept through the wait
  // and removed only after it.
  if (!ExitToLastZone()) co_return;
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  qv::Object::Destroy(screen);
}

void ShowEntriesLeft(qv::Object* screen, const std::string& conquest) {
  constexpr int kDaily = 10;
  const auto entry = PlayerInfo::conquestInfo.find(conquest);
  // No record means no entry used yet. 3 used shows "7 / 10" with the button on; 10 used shows "0
  // / 10" with it off.
  const int used = entry == PlayerInfo::conquestInfo.end() ? 0 : entry->second.count;
  notice_util::SetText(screen, "Btn_Group/Btn_Again/Text",
                       qv::Format("{0} {1} / 10", Texts::Get(80490), kDaily - used));
  if (qv::Object* again = screen ? screen->FindChild("Btn_Group/Btn_Again") : nullptr)
    if (auto* button = again->GetComponent<qv::Button>()) button->SetInteractable(used <= 9);
}

void ShowGain(qv::Object* screen, const std::string& path, int weeklyScore) {
  // From 1200 before to 1250 now the gain is 50 and the arrow shows; a gain of 0 or a loss hides
  // it. Call this before Rematch, which overwrites PrevBattleScore.
  const int gain = weeklyScore - Global::PrevBattleScore;
  notice_util::SetText(screen, path, "(" + hud_util::N0(gain));
  notice_util::SetActive(screen, path + "/Arrow/Arrow_Up", gain > 0);
}

void Rematch(int weeklyScore) {
  qv::Object* canvas = qv::screen::InGame();
  if (qv::Object* effect = qv::screen::InGame("FX_Screen_Effect"); effect && effect->activeSelf())
    hud_util::ShowHide(effect, false);
  // Has to come before Create, or the new opponents would be removed along with the old.
  DestroyOthers();
  if (qv::Object* clock = qv::screen::InGame(UI_PVP_TimeAttack::kName)) qv::Object::Destroy(clock);
  NetObj_BattleCharInfo::Create(Global::BattleCharCount);
  qv::SendAt("Main Camera", "AZ_InitEffectCamera");
  // The base from which ShowGain measures the next fight.
  Global::PrevBattleScore = weeklyScore;
  notice_util::SetActive(canvas, "Joypad", true);
  notice_util::SetActive(canvas, "ActionBtn", true);
}

// A maximum of 0 or less gives 0 instead of a division by zero. The result is not limited to 1.
double HpRatio(double cur, double max) {
  return max > 0 ? cur / max : 0.0;
}

void OpenDuelResult(bool won) {
  // One result screen at a time: a second call while it exists changes nothing, even if the
  // outcome differs.
  if (!qv::screen::InGame() || qv::screen::InGame("VS_Result")) return;
  qv::Object* screen = OpenOnTop("Prefab/VS_Result", "VS_Result");
  if (!screen) return;
  nlohmann::ordered_json info = nlohmann::ordered_json::object();
  info["IsWin"] = won;
  // The screen gets every score key, all as 0; only IsWin carries a result here.
  for (const char* k : {"SuccessiveVictories", "OrigScore", "GetScore", "WeeklyScore"}) info[k] = 0;
  screen->SendMessage("AZ_VSResultInfo", qv::ShareJson(std::move(info)));
}

void OpenBrawlResult() {
  // Looks for the object's name "UI_PVPResult", which differs from the template's "UI_PVP_Result";
  // with the template's name the check would not find the open screen.
  if (!qv::screen::InGame() || qv::screen::InGame("UI_PVPResult")) return;
  if (qv::Object* screen = OpenOnTop("Prefab/UI_PVP_Result", "UI_PVPResult"))
    screen->SendMessage("AZ_VSResultInfo", 0);
}

}  // namespace battle_kit
