/*
 * Turns the brawl's final ranking into the result window. AZ_VSResultInfo calms the fighters,
 * hides the battle HUD, fills the rows from the list that UI_PVP_Ranking holds and sends the
 * player's place. AZ_SetScores later overwrites the weekly score and adds the gain. Again and Exit
 * both pass through TakePress, so whichever is pressed first shuts out the other.
 */
#include "modes/battle/ui_pvp_result.h"

#include <algorithm>
#include <string>

#include "character/auto/character_ai.h"
#include "character/character_key.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "hud/hud_util.h"
#include "modes/battle/battle_kit.h"
#include "modes/battle/ui_pvp_ranking.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {
constexpr int kTextPoints = 80489;
}  // namespace

void UI_PVP_Result::Methods(qv::MethodTable<UI_PVP_Result>& m) {
  m.Add<&UI_PVP_Result::AZ_VSResultInfo>("AZ_VSResultInfo");
  m.Add<&UI_PVP_Result::AZ_SetScores>("AZ_SetScores", {"weeklyScore"});
  m.Add<&UI_PVP_Result::AZ_OnClick_Again>("AZ_OnClick_Again");
  m.Add<&UI_PVP_Result::AZ_OnClick_Exit>("AZ_OnClick_Exit");
}

int UI_PVP_Result::BrawlScore(int position, int kills) {
  // Positions count from 0, so first place with 4 kills scores 12 + 3 + 3 = 18. From the fourth
  // place on the max floors the place bonus at 0: position 5 without a kill still scores 3.
  return kills * 3 + 3 + std::max(3 - position, 0);
}

void UI_PVP_Result::AZ_VSResultInfo(int WeeklyScore) {
  qv::Object* self = object();
  battle_kit::ForEachFighter([](qv::Object* fighter, bool mine) {
    // The player's own character only loses auto combat; the AI switches below are for the other
    // fighters.
    if (mine) {
      hud_util::CancelAutoCombat();
      return;
    }
    fighter->SendMessage("AZ_AI_ON", false);
    fighter->SendMessage("AZ_AI_Revival", false);
    // Off entirely, so that a dead battle character stays dead.
    if (auto* ai = fighter->GetComponent<Character_AI>()) ai->m_TotalControl = false;
  });
  qv::Object* canvas = qv::screen::InGame();
  notice_util::SetActive(canvas, "UI_PVP_TimeAttack", false);
  qv::Object* rankingObj = qv::screen::InGame(UI_PVP_Ranking::kName);
  // The ranking is hidden, not destroyed, because its m_BattleList is still read below.
  if (rankingObj && rankingObj->activeSelf()) rankingObj->SetActive(false);
  if (canvas) canvas->SendMessage("AZ_HideInGameUI", false);
  qv::SendAt("Main Camera", "AZ_SetMissionClearEffect");

  battle_kit::ShowEntriesLeft(self, Global::ConquestMelee);

  const auto* ranking = rankingObj ? rankingObj->GetComponent<UI_PVP_Ranking>() : nullptr;
  // Without a ranking the count is 0: no row is filled and no place is sent, but the weekly score
  // is still shown.
  const std::size_t count = ranking ? ranking->m_BattleList.size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const UI_PVP_Ranking::PvPMemberInfo& m = ranking->m_BattleList[i];
    const Character_Object* c = CharacterKey::Find<Character_Object>(m.KeyID, "Object");
    // Rows follow the list index, so a fighter whose object is gone leaves its row untouched and
    // nobody moves up.
    if (!c) continue;
    const int position = static_cast<int>(i);
    const bool player = m.KeyID == PlayerInfo::keyId;
    if (position < kRows) {
      const std::string row = "Score/Rank/List" + std::to_string(position + 1);
      notice_util::SetText(self, row + "/Name", c->m_CharName);
      notice_util::SetText(self, row + "/KillCount", std::to_string(m.KillCount));
      notice_util::SetText(self, row + "/Get_Score",
                           std::to_string(BrawlScore(position, m.KillCount)) + " " + Texts::Get(kTextPoints));
      notice_util::SetActive(self, row + "/Mark", player);
    }
    // This stands outside the row limit so that a player ranked below the fifth row is reported
    // too. Index 2 with 4 kills sends false, 4 and place 3.
    if (player)
      if (ClientSocket* socket = ClientSocket::GetInstance())
        socket->ReqBattleResult("melee", position == 0, m.KillCount, position + 1);
  }
  notice_util::SetText(self, "Score/Weekly_BattlePoint/Weekly_Battle_Point", hud_util::N0(WeeklyScore));
  Report();
}

void UI_PVP_Result::AZ_SetScores(int weeklyScore) {
  qv::Object* self = object();
  notice_util::SetText(self, "Score/Weekly_BattlePoint/Weekly_Battle_Point", hud_util::N0(weeklyScore));
  battle_kit::ShowGain(self, "Score/Weekly_BattlePoint/Weekly_Battle_Point/BasicAbility", weeklyScore);
  Redrawn();
}

void UI_PVP_Result::AZ_OnClick_Again() {
  if (!TakePress()) return;
  battle_kit::Rematch(PlayerInfo::weeklyRecord.meleeScore);
  qv::Object::Destroy(object());
}

void UI_PVP_Result::AZ_OnClick_Exit() {
  if (!TakePress()) return;
  StartSequence(AZ_ExitZone(), "AZ_ExitZone");
}

qv::Sequence<> UI_PVP_Result::AZ_ExitZone() {
  return battle_kit::LeaveResult(object());
}
