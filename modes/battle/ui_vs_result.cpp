/*
 * Ends a duel on screen. AZ_VSResultInfo stops the fight, hides the clock and the versus HUD,
 * shows win or loss with the scores it was given and, on the AI duel's map, reports the outcome;
 * AZ_SetScores then replaces those scores with newer ones. The rematch exists on that map alone.
 * Again and Exit share one press through TakePress.
 */
#include "modes/battle/ui_vs_result.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "hud/hud_util.h"
#include "modes/battle/battle_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {
constexpr int kDuelMap = 500200;
}  // namespace

void UI_VSResult::Methods(qv::MethodTable<UI_VSResult>& m) {
  m.Add<&UI_VSResult::AZ_VSResultInfo>(
      "AZ_VSResultInfo", {"IsWin", "SuccessiveVictories", "OrigScore", "GetScore", "WeeklyScore"});
  m.Add<&UI_VSResult::AZ_SetScores>("AZ_SetScores", {"successive", "totalScore", "weeklyScore"});
  m.Add<&UI_VSResult::AZ_OnClick_Again>("AZ_OnClick_Again");
  m.Add<&UI_VSResult::AZ_OnClick_Exit>("AZ_OnClick_Exit");
}

void UI_VSResult::AZ_VSResultInfo(bool IsWin, int SuccessiveVictories, int OrigScore, int GetScore,
                                  int WeeklyScore) {
  qv::Object* self = object();
  battle_kit::SetFighting(false);
  notice_util::SetActive(qv::screen::InGame(), "UI_PVP_TimeAttack", false);
  notice_util::SetActive(qv::screen::InGame(), "VS_Mode", false);
  qv::SendAt(qv::screen::kInGame, "AZ_HideInGameUI", false);
  qv::SendAt("Main Camera", "AZ_SetMissionClearEffect");
  // One test decides the entries left, the Again button and the report; AZ_OnClick_Again tests the
  // same map itself.
  const bool duel = PlayerInfo::MapID == kDuelMap;
  if (duel) {
    battle_kit::ShowEntriesLeft(self, Global::ConquestDual);
  } else {
    notice_util::SetActive(self, "Btn_Group/Btn_Again", false);
  }
  m_IsWin = IsWin;
  notice_util::SetActive(self, "Outcome/Win", IsWin);
  notice_util::SetActive(self, "Outcome/Lose", !IsWin);
  hud_util::Trigger(self, "Result_Appear");
  // The versus duel was judged by the server; a report would count it as a fight of another mode.
  if (duel)
    if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqBattleResult("dual", IsWin, 0, 1);
  notice_util::SetText(self, "Score/SuccessiveVictories/Value", std::to_string(SuccessiveVictories));
  // The sum is spelled out here and added up below: 120 and 15 read "120 + 15", with a total of
  // 135.
  notice_util::SetText(self, "Score/Value_GetScore",
                       std::to_string(OrigScore) + " + " + std::to_string(GetScore));
  notice_util::SetText(self, "Score/Value_TotalScore", std::to_string(GetScore + OrigScore));
  notice_util::SetText(self, "Score/Weekly_Score_Value", std::to_string(WeeklyScore));
  Report();
}

void UI_VSResult::AZ_SetScores(int successive, int totalScore, int weeklyScore) {
  qv::Object* self = object();
  // Wnd_Battle::Started stores the weekly score in PrevBattleScore when its window opens, so a
  // duel opened at 325 that now stands at 340 shows a gain of 15.
  const int gain = weeklyScore - Global::PrevBattleScore;
  notice_util::SetText(self, "Score/SuccessiveVictories/Value", std::to_string(successive));
  notice_util::SetText(self, "Score/Value_GetScore", std::to_string(gain));
  notice_util::SetText(self, "Score/Value_TotalScore", std::to_string(totalScore));
  notice_util::SetText(self, "Score/Weekly_Score_Value", std::to_string(weeklyScore));
  battle_kit::ShowGain(self, "Score/Weekly_Score_Value/BasicAbility", weeklyScore);
  Redrawn();
}

void UI_VSResult::AZ_OnClick_Again() {
  // The map is tested first so that a refused Again does not use up the press, which would leave
  // Exit dead.
  if (PlayerInfo::MapID != kDuelMap || !TakePress()) return;
  battle_kit::Rematch(PlayerInfo::weeklyRecord.dualScore);
  qv::Object::Destroy(object());
}

void UI_VSResult::AZ_OnClick_Exit() {
  if (!TakePress()) return;
  StartSequence(AZ_ExitZone(), "AZ_ExitZone");
}

qv::Sequence<> UI_VSResult::AZ_ExitZone() {
  return battle_kit::LeaveResult(object());
}
