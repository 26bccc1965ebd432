#pragma once
// The menu on another player's character ("Prefab/User_PopupMenu", one per other character, made
// and shown by its name plate): invite to a party, challenge to a duel, look at the character, trade
// (nothing). It sends nothing once its character is gone or has no account id.
#include "engine/object.h"
#include "engine/ref.h"

class UI_PopupMenu_User : public qv::Component {
  QV_COMPONENT(UI_PopupMenu_User)
 public:
  static constexpr int kFirstPartyQuest = 10020000;
  static void Methods(qv::MethodTable<UI_PopupMenu_User>& m);

  qv::Ref<qv::Object> m_OtherCharacter;

  void AZ_SetOtherCharacter(qv::Ref<qv::Object> character);
  void AZ_OnClick_Party();
  void AZ_OnClick_PVP();
  void AZ_OnClick_State();
  void AZ_OnClick_Trade();

 private:
  void Hide();
};
