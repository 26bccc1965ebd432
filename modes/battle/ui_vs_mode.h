#pragma once
// The versus HUD of the one-to-one modes ("VS_Mode"): the intro that turns the two fighters toward
// each other, both panels, the 3.5 s countdown ending with "immortal" false, the 180 s clock, the
// fight switched on, the AI duel's hits (computed here, ignored once the result is open), the
// result on a death, and the exit to the last zone.
//
// The starts wait at most 10 s for the fighters, then leave as the exit does (one warning). A hit on
// a key that is neither the player's nor the opponent's, or with no opponent, is ignored. A maximum
// of 0 or less fills the bar to 0; HP below 0 is shown as it is.
#include <string>

#include "engine/sequence.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_VSMode : public qv::Component {
  QV_COMPONENT(UI_VSMode)
 public:
  static void Methods(qv::MethodTable<UI_VSMode>& m);
  static constexpr const char* kName = "VS_Mode";
  static constexpr float kFighterWait = 10;

  qv::Sequence<> AZ_ClientStart();
  qv::Sequence<> AZ_SetCameraView();
  // By name: {"OtherName", "OtherLevel", "OtherHP", "OtherMaxHP", "OtherClass"}.
  void AZ_SetVSInfo(const std::string& OtherName, int OtherLevel, int OtherHP, int OtherMaxHP,
                    int OtherClass);
  // By name: {"CurHP", "MaxHP"}.
  void AZ_SetMyHP(int CurHP, int MaxHP);
  void AZ_SetOtherHP(int CurHP, int MaxHP);
  // By name: {"AttackerKeyID", "TargetKeyID", "Damage", "isCritical"}.
  void AZ_ClientHPInfo(const std::string& AttackerKeyID, const std::string& TargetKeyID, int Damage,
                       bool isCritical);
  qv::Sequence<> AZ_StartCountDown();
  void AZ_OnClick_ExitZone();
  qv::Sequence<> AZ_ExitZone();

 private:
  void Panel(const char* player, int cur, int max);
  bool exiting_ = false;
  qv::screen::WindowLine line_;
};
