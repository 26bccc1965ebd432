#pragma once
// The player's own state on the zone's screen: the frame "PlayerInfo" (name, level, class and
// alliance emblems, battle power, HP bar, the low-HP effect "FX_Screen_Effect"), the experience bar
// "ExpInfo" and the level-up banner "LevelUp". The handlers that change the player call them; a
// level-up goes through the frame's sequence, which waits for a quiet moment, plays the level-up
// action, sets the level and shows the banner. Level-up sequences run one at a time, in the order
// they arrived, so the last level given is the one that stays. The frame and the bar draw themselves
// from the player's state whenever they are shown, so a change made while the HUD was hidden shows.
#include <cstdint>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_PlayerInfo : public hud_util::ShownAgain {
  QV_COMPONENT(UI_PlayerInfo)
 public:
  static void Methods(qv::MethodTable<UI_PlayerInfo>& m);
  static constexpr int kLevelUpSkill = 1000000;

  static UI_PlayerInfo* Find();

  void AZ_SetPlayerInfo();
  void AZ_ShowHP();
  qv::Sequence<> AZ_RevNet_PlayerInfo(int Level, int Exp, std::int64_t Gold, bool isLevelup);
  // Starts the sequence on the zone's screen, so that hiding the frame with the HUD does not end it.
  // By name "AZ_RevNet_PlayerInfo": {"Level", "Exp", "Gold", "isLevelup"}.
  void BeginLevelUp(int Level, int Exp, std::int64_t Gold, bool isLevelup);
  void AZ_ShowLevel();
  void AZ_ShowExp() {}

  void Redraw() override { AZ_SetPlayerInfo(); }

 private:
  void WriteLine();
  qv::screen::WindowLine line_;
  int nextTicket_ = 0;
  int serving_ = 0;
};

class UI_ExpInfo : public hud_util::ShownAgain {
  QV_COMPONENT(UI_ExpInfo)
 public:
  static void Methods(qv::MethodTable<UI_ExpInfo>& m);
  static UI_ExpInfo* Find();
  void AZ_ShowExp();
  void Redraw() override { AZ_ShowExp(); }

 private:
  qv::screen::WindowLine line_;
};

class UI_LevelUp : public qv::Component {
  QV_COMPONENT(UI_LevelUp)
 public:
  static void Methods(qv::MethodTable<UI_LevelUp>& m);
  void AZ_NetRev_LevelUp(int Level);
  qv::Sequence<> AZ_ShowLevelUpInfo();
  void OnEnable() override;

 private:
  qv::screen::WindowLine line_;
};
