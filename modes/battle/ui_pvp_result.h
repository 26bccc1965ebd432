#pragma once
// The brawl's result ("UI_PVPResult"): every fighter stopped, the brawl screen's list ranked in five
// rows with kills and brawl scores (3 a kill, 3 for taking part, 3, 2 and 1 more for the first three
// places), the player's place reported in one "battleresult", the weekly brawl score the server
// answers with its gain, the rematch with four new battle characters and the exit. Again and Exit,
// by button or back key, act once. The kit plays "Appear" as it wakes.
#include "engine/sequence.h"
#include "screen/window_kit.h"

class UI_PVP_Result : public qv::screen::Window {
  QV_COMPONENT(UI_PVP_Result)
 public:
  static void Methods(qv::MethodTable<UI_PVP_Result>& m);
  static constexpr const char* kName = "UI_PVPResult";
  static constexpr int kRows = 5;

  // The brawl score of list position i (from 0) with that many kills.
  static int BrawlScore(int position, int kills);

  void AZ_VSResultInfo(int WeeklyScore);
  // By name: {"weeklyScore"}.
  void AZ_SetScores(int weeklyScore);
  void AZ_OnClick_Again();
  void AZ_OnClick_Exit();
  qv::Sequence<> AZ_ExitZone();

 protected:
  bool ReportsOnStart() const override { return false; }
};
