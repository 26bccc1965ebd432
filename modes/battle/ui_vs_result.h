#pragma once
// The duel's result ("VS_Result"): the fight stopped, win or loss, the report to the server (none
// in the versus duel, whose verdict the server gave), the server's streak and scores with the gain
// against the score the duel opened with, the rematch (AI duel only) and the exit. Again and Exit,
// by button or back key, act once.
#include "engine/sequence.h"
#include "screen/window_kit.h"

class UI_VSResult : public qv::screen::Window {
  QV_COMPONENT(UI_VSResult)
 public:
  static void Methods(qv::MethodTable<UI_VSResult>& m);

  bool m_IsWin = false;

  // By name: {"IsWin", "SuccessiveVictories", "OrigScore", "GetScore", "WeeklyScore"}.
  void AZ_VSResultInfo(bool IsWin, int SuccessiveVictories, int OrigScore, int GetScore, int WeeklyScore);
  // By name: {"successive", "totalScore", "weeklyScore"}.
  void AZ_SetScores(int successive, int totalScore, int weeklyScore);
  void AZ_OnClick_Again();
  void AZ_OnClick_Exit();
  qv::Sequence<> AZ_ExitZone();

 protected:
  bool ReportsOnStart() const override { return false; }
};
