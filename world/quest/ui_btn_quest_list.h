#pragma once
// A row of the journal's Main tab: a chapter row ("Prefab/Btn/Quest_Entry", `m_BtnType` "Entry")
// opens its quests below it; a quest row ("Prefab/Btn/Quest_Sub_Entry", "Subentry") shows its quest
// in the detail. Each row has the two state groups "Progress" and "Completion" (one shown), each
// with "Quest", "SelectSkin", "Plus", "Minus", "Icon_Link_And" and "Icon_Link_End".
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

class UI_BtnQuestList : public qv::Component {
  QV_COMPONENT(UI_BtnQuestList)
 public:
  static void Methods(qv::MethodTable<UI_BtnQuestList>& m);

  std::string m_BtnType;
  int m_QuestID = 0;
  qv::Ref<qv::Object> m_PrevTransform;
  std::vector<qv::Ref<qv::Object>> m_SubQuestList;
  qv::Ref<qv::Object> m_QuestGroupBtn;
  int m_ListSequneceNo = 0;

  void AZ_SetQuestInfo(int QuestID, qv::Object* QuestGroupBtn, int SequenceNo);
  void AZ_OnClick_QuestList();
  void AZ_ShowQuestGroup();
  void AZ_DestroySubList();
  void AZ_HideSelectSkin();

  // "Progress" when it is shown, else "Completion".
  qv::Object* StateGroup() const;
  // Shows one state group with the text in its "Quest".
  void ShowState(bool complete, const std::string& text);

  void LoadFields(const qv::Json& fields) override;
};
