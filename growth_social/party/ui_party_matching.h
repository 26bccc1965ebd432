#pragma once
// The party dungeon's waiting panel "UI_PartyMatching" under "Canvas_InGame": the whole seconds
// waited since it was made, the places of the party and those taken. Its cancel button asks to stop
// the matching; the panel stays until a state without the player closes it.
#include "engine/object.h"

class UI_PartyMatching : public qv::Component {
  QV_COMPONENT(UI_PartyMatching)
 public:
  static void Methods(qv::MethodTable<UI_PartyMatching>& m);

  float m_startTime = 0;

  void AZ_OnSetMemberCount(int curCount, int maxCount);
  void AZ_OnClickCancel();

  void Start() override;
  void Update() override;
};
