#pragma once
// The duel loading screen: the player and the opponent (entry 0 of the battle list) side by side,
// each with a dressed model, both weapons drawn at 3 and 3.5 s; at 5 s either the rematch restarts
// in the duel map or the fade and, a second later, the move to portal 5002010.
#include "engine/ref.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class UI_DualUserInfo : public qv::screen::Window {
  QV_COMPONENT(UI_DualUserInfo)
 public:
  static void Methods(qv::MethodTable<UI_DualUserInfo>& m);

  static constexpr int kDuelMap = 500200;
  static constexpr int kDuelPortal = 5002010;

  qv::Ref<qv::Object> m_MyCharObj;
  qv::Ref<qv::Object> m_MyCharCamera;
  qv::Ref<qv::Object> m_BattleCharObj;
  qv::Ref<qv::Object> m_BattleCharCamera;

  void AZ_SetDualPlayerInfo();
  qv::Sequence<> AZ_CreateMyCharModel();
  qv::Sequence<> AZ_CreateBattleCharModel();
  qv::Sequence<> AZ_EnterDualMap();

 protected:
  void Started() override;
  void Destroyed() override;
};
