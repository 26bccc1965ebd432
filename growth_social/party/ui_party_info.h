#pragma once
// The party tab "PartyInfo" of the quest and party panel: the other members (bar, class emblem,
// level, name) from `Global.partyMembers`, which it keeps in step with the server's "updateparty";
// the party menu (leave, expel when the player leads), and the invitation box. Each redraw writes
// "hud PartyInfo: " and the shown rows' "<Level> <Name>" (" | " between them, "(none)" without).
#include <string>

#include "engine/object.h"
#include "engine/value.h"

class UI_PartyInfo : public qv::Component {
  QV_COMPONENT(UI_PartyInfo)
 public:
  static constexpr int kRows = 3;
  static void Methods(qv::MethodTable<UI_PartyInfo>& m);
  // The panel of the zone's screen, active or not; nullptr without one.
  static UI_PartyInfo* Find();

  int m_iSelectMenu = -1;

  // The member list of "updateparty": at most four records are read.
  void AZ_OnPartyUpdate(const qv::Json& members);
  void AZ_OnReqJoinParty(const std::string& userId, const std::string& ReqUserName);
  void AZ_SetMemberInfo();
  void AZ_OnClick_PartyMenu();
  void AZ_OnClick_PartyMember(int index);
  void AZ_OnClick_PartyLeave();
  void AZ_OnClick_Another();
  void AZ_OnClick_RemovePartyMember();

  // Every empty party slot gets a record with empty fields.
  static void FillSlots();
  // The bar of a member: HP over MaxHP, 0 without a positive MaxHP, at most 1.
  static float BarFill(int hp, int maxHp);

  void Awake() override;
  void OnEnable() override;

 private:
  std::string line_;
};
