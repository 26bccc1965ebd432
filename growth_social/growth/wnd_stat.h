#pragma once
// The stat window "Wnd_Stat" under "Canvas_InGame": pending points on strength, intelligence,
// constitution and dexterity with a preview of the twelve battle stats and their change since the
// window opened; apply writes them into `PlayerInfo` and sends the four values ("setstatus").
#include <string>

#include "core/battle_stats.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_Stat : public qv::screen::Window {
  QV_COMPONENT(Wnd_Stat)
 public:
  static void Methods(qv::MethodTable<Wnd_Stat>& m);

  int m_PlusStr = 0;
  int m_PlusInt = 0;
  int m_PlusCon = 0;
  int m_PlusDex = 0;
  BattleStats m_InitialStats{};

  int Pending() const { return m_PlusStr + m_PlusInt + m_PlusCon + m_PlusDex; }
  int Remaining() const;

  void OnClickPlusBtn(const std::string& btnType);
  void OnStatRestore();
  void OnStatApply();
  void OnStatReset();
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  void SetStatText();
  void SetBUttonsActive(bool isActive);
  void SetSecondStats();
  qv::Sequence<> AZ_FocusForStatBtn();
  void AZ_FocusForSaveStat();

 protected:
  void Started() override;

 private:
  void ShowRemaining();
};
