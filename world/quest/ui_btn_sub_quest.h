#pragma once
// The journal's Sub tab rows. A header (`UI_BtnSubQuestMapList`, "Prefab/Btn/SubQuest_Map_Entry",
// named "QuestMapListBtn": "MapName", "Mark_Quest", "QuestCount", "Plus", "Minus", "SelectSkin")
// stands for one start map and opens its sub quests below it, by required level. A quest row
// (`UI_BtnSubQuestList`, "Prefab/Btn/SubQuest_Entry", named "SubQuestListBtn": "Quest",
// "QuestTarget", "Reward_Goods/Goods_1".."_4", "Rewards/Reward_1".."_3" with "Icon" and "Count",
// "Lock/Condition", "Btn_Accept", "Btn_Receive", "Btn_Giveup", "Quest_Progress", "Quest_Complete")
// takes or gives up its quest and lists its follow-up quests below it
// ("Prefab/Btn/SubQuest_Sub_Entry", named "SubLinkedQuestListBtn").
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

class UI_BtnSubQuestMapList : public qv::Component {
  QV_COMPONENT(UI_BtnSubQuestMapList)
 public:
  static void Methods(qv::MethodTable<UI_BtnSubQuestMapList>& m);
  static constexpr float kRowHeight = 80;

  struct TempQuestInfo {
    int QuestID = 0;
    int ReqQuest = 0;
    int ReqLevel = 0;
  };

  int m_QuestID = 0;
  int m_QuestMapID = 0;
  qv::Ref<qv::Object> m_PrevTransform;
  std::vector<qv::Ref<qv::Object>> m_SubQuestList;
  int m_ListSequneceNo = 0;

  void AZ_SetSubQuestMapInfo(int SubQuestID, int QuestCount, int SequenceNo);
  void AZ_OnClick_MapList();
  void AZ_ShowSubQuestList();
  void AZ_DestroySubQuestList();

 private:
  qv::Sequence<> ScrollToHeader();
};

class UI_BtnSubQuestList : public qv::Component {
  QV_COMPONENT(UI_BtnSubQuestList)
 public:
  static void Methods(qv::MethodTable<UI_BtnSubQuestList>& m);

  int m_QuestID = 0;
  std::vector<qv::Ref<qv::Object>> m_LinkQuestList;

  // Draws the row; the last follow-up row, or null when the quest has none. By name: {SubQuestID,
  // ReceiveQuest, IsReqQuestComplete, QuestState, QuestCount}.
  qv::Object* AZ_SetSubQuestInfo(int SubQuestID, bool ReceiveQuest, bool IsReqQuestComplete, int QuestState,
                                 int QuestCount);
  void AZ_DestroySubQuestList();
  void AZ_OnClick_ReceiveQuest();
  void AZ_OnClick_Giveup();
};
