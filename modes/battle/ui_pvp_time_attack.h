#pragma once
// The match clock of the duels and the brawl: once started it counts m_CombatTime down and, at 0,
// stops the fight and ends the match by the map's rule (500200: the better HP share wins, a tie the
// player's; 500300: the brawl result; 500100: nothing more, the server's verdict follows).
// "hud UI_PVP_TimeAttack: mm:ss" at set-up, at the start, at each whole minute and at 00:00.
#include "engine/object.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_PVP_TimeAttack : public qv::Component {
  QV_COMPONENT(UI_PVP_TimeAttack)
 public:
  static void Methods(qv::MethodTable<UI_PVP_TimeAttack>& m);
  static constexpr const char* kName = "UI_PVP_TimeAttack";

  bool m_IsTimeAttack = false;
  float m_CombatTime = 600;
  float m_StartCombatTime = 0;

  // Starts the clock now.
  void Begin();
  // "mm:ss" of a remaining time, seconds cut (179.4 s is 02:59; anything above −1 is 00:00).
  static std::string Clock(float remaining);

  void Start() override;
  void Update() override;

 private:
  void Show(float remaining, bool report);
  void TimeOut();
  qv::screen::WindowLine line_;
};
