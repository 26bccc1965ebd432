#pragma once
// The brawl screen ("UI_PVP_Ranking") of map 500300: the start that waits for the player and the
// four battle characters, counts down and arms the 180 s clock; the fighters' list with the HP this
// screen counts and the kills it credits; the client hits, deaths and kills; the five rows, most
// kills first (a stable sort keeps the earlier order among equals), written as
// "hud UI_PVP_Ranking: <rows>" after each redraw. The brawl result reads the list.
//
// The start waits at most 10 s for the fighters, then leaves as the result's exit does (one
// warning). A hit while the list is empty or once the result is open is ignored.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"

class UI_PVP_Ranking : public qv::Component {
  QV_COMPONENT(UI_PVP_Ranking)
 public:
  static void Methods(qv::MethodTable<UI_PVP_Ranking>& m);
  static constexpr const char* kName = "UI_PVP_Ranking";
  static constexpr int kRows = 5;
  static constexpr float kFighterWait = 10;

  struct PvPMemberInfo {
    std::string KeyID;
    int CurHP = 0;
    int KillCount = 0;
  };

  std::vector<PvPMemberInfo> m_BattleList;

  qv::Sequence<> AZ_ClientStart();
  // By name: {"AttackerKeyID", "TargetKeyID", "Damage", "isCritical"}.
  void AZ_ClientHPInfo(const std::string& AttackerKeyID, const std::string& TargetKeyID, int Damage,
                       bool isCritical);
  // By name: {"KeyID", "CurHP"}.
  void AZ_SetRevival(const std::string& KeyID, int CurHP);
  void AZ_SetBattleListInfo();

 private:
  // The list rebuilt for a fight: the battle characters in snapshot order, then the player.
  void FillList();
  void Kill(qv::Object* target, const std::string& attacker, bool mine);
  bool leaving_ = false;
};
