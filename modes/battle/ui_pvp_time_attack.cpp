/*
 * Counts a match down from a time stamp and ends it once at 0. Begin takes the stamp, Update
 * derives the remaining time from it and hands it to Show, and TimeOut picks the ending by map.
 * m_CombatTime must hold the match length before Begin, which shows it at once.
 */
#include "modes/battle/ui_pvp_time_attack.h"

#include <cmath>
#include <string>

#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "modes/battle/battle_kit.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {
constexpr int kDuelMap = 500200;
constexpr int kBrawlMap = 500300;
}  // namespace

void UI_PVP_TimeAttack::Methods(qv::MethodTable<UI_PVP_TimeAttack>&) {}

std::string UI_PVP_TimeAttack::Clock(float remaining) {
  // A non-finite time counts as 0, since casting it to int would be undefined.
  const int total = static_cast<int>(std::trunc(std::isfinite(remaining) ? remaining : 0.0f));
  const int shown = total < 0 ? 0 : total;
  return qv::Format("{0:00}:{1:00}", shown / 60, shown % 60);
}

void UI_PVP_TimeAttack::Start() {
  // This clears the running flag, so Begin has to come after Start.
  m_IsTimeAttack = false;
  Show(m_CombatTime, true);
}

void UI_PVP_TimeAttack::Begin() {
  m_StartCombatTime = static_cast<float>(qv::Time::time());
  m_IsTimeAttack = true;
  line_.Forget();
  Show(m_CombatTime, true);
}

void UI_PVP_TimeAttack::Show(float remaining, bool report) {
  const std::string text = Clock(remaining);
  notice_util::SetText(object(), "Time_Limit", text);
  if (report || text.ends_with(":00")) line_.Drawn(kName, text);
}

void UI_PVP_TimeAttack::Update() {
  if (!m_IsTimeAttack) return;
  // Taken from the stamp, not summed per frame, so frame rate adds no drift: 180 s begun at 50
  // leaves 149.5 at 80.5, shown as 02:29.
  const float remaining = m_CombatTime - (static_cast<float>(qv::Time::time()) - m_StartCombatTime);
  Show(remaining, false);
  if (remaining <= 0) TimeOut();
}

void UI_PVP_TimeAttack::TimeOut() {
  // Cleared first, so later frames return early in Update and the match ends once.
  m_IsTimeAttack = false;
  battle_kit::SetFighting(false);
  qv::SendAt("Main Camera", "AZ_SetMissionClearEffect");
  const int map = PlayerInfo::MapID;
  if (map == kDuelMap) {
    const CharacterBasicInfo* other = battle_kit::Opponent();
    const double mine =
        PlayerInfo::MaxHP > 0 ? static_cast<double>(PlayerInfo::CurHP) / PlayerInfo::MaxHP : 0.0;
    const double theirs = other ? battle_kit::HpRatio(other->CurHP, other->MaxHP) : 0.0;
    // Shares are compared, not points: 300 of 1000 loses to 200 of 500. A missing opponent counts
    // as 0, so the player wins.
    battle_kit::OpenDuelResult(theirs <= mine);
  } else if (map == kBrawlMap) {
    if (qv::Object* revival = qv::screen::InGame("Wnd_Popup_Regen_N")) qv::Object::Destroy(revival);
    battle_kit::OpenBrawlResult();
  }
}
