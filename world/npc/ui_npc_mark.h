#pragma once
// UI_NpcMark: the component on an NPC's menu ("Prefab/NPC_PopupMenu" of the "ui" bundle) with its
// three guides, each holding a "Button": "Guide_Talk/Button" (OnClickBtn_Talk),
// "Guide_Shop/Button" (OnClickBtn_Shop), "Guide_Function/Button" (OnClickBtn_Function).
#include <string>

#include "engine/object.h"
#include "engine/ref.h"

class UI_NpcMark : public qv::Component {
  QV_COMPONENT(UI_NpcMark)
 public:
  static void Methods(qv::MethodTable<UI_NpcMark>& m);

  qv::Ref<qv::Object> npc;  // the NPC's model
  int m_OpenNPCMenuQuestID = 0;

  void OnEnable() override;
  void OnClickBtn_Talk();
  void OnClickBtn_Shop();
  void OnClickBtn_Function();
  void AZ_CheckQuestState();
  void OnPointerClick() {}
};
