#pragma once
// The quest journal "Wnd_Quest" (template "Prefab/Wnd/Wnd_Quest" of the "ui" bundle, under
// "Canvas_InGame"; the menu grid's "Btn_Quest" opens it by template name). The Main tab lists the
// chapters of the main quests, each opening into its quests, with a detail panel for one quest;
// the Sub tab lists the sub quests by start map and can take and give them up. It reads the quest
// table and PlayerInfo::QuestList when a tab or a chapter is drawn and does not follow later changes.
//
// Children: "Quest/Main", "Quest/Sub", "Quest/Left_Toggle/Btn_Tab_Main" and "…/Btn_Tab_Sub",
// "Quest/Btn_Close", "Quest/Btn_Back", the list "Quest/Main/List/ScrollView" (content
// "Viewport/Content"), the detail "Quest/Main/Quest_Detail" with "Blocker" and under "Content":
// "Quest_Title", "Quest_Target", "Quest_FailedCondition", "Reward", "Reward_Goods/Goods_1".."_4",
// "Reward_Item/Icon_Slot_1".."_4" (each "ItemIcon", "Item_Name", "ItemLevel", "EA"), "Btn_Giveup",
// "NPC_Dialog/ScrollView/Viewport/Content/Message"; the Sub tab's list "Quest/Sub/ScrollView".
#include <string>

#include "core/tables/world_tables.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "screen/window_kit.h"

class Wnd_Quest : public qv::screen::Window {
  QV_COMPONENT(Wnd_Quest)
 public:
  static void Methods(qv::MethodTable<Wnd_Quest>& m);

  static constexpr const char* kName = "Wnd_Quest";
  static constexpr float kRowHeight = 100;
  static constexpr const char* kMainList = "Quest/Main/List/ScrollView/Viewport/Content";
  static constexpr const char* kSubList = "Quest/Sub/ScrollView/Viewport/Content";

  // Under "Canvas_InGame" (none: the kit's screen root); nullptr with one warning without the
  // template or a parent.
  static Wnd_Quest* Open(qv::Object* parent = nullptr);
  // The journal a row belongs to.
  static Wnd_Quest* Of(const qv::Object* row);

  int m_SelectQuestID = 0;
  qv::Ref<qv::Object> m_SelectListObj;
  bool m_IsAlreadyOpen = false;

  void AZ_ShowMainQuest();
  void AZ_ShowSubQuest();
  void AZ_OnClick_MainQuest();
  void AZ_OnClick_SubQuest();
  void AZ_ShowQuestDetail(int QuestID);
  void AZ_HideQuestDetail();
  void AZ_OnClick_Giveup();
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  void AZ_FocusForQuestTab(const std::string& TabName);

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  void ShowFailCondition(qv::Object* content, const QuestInfo& q);
  void ShowItems(qv::Object* content, const QuestInfo& q);
  void ShowTalk(qv::Object* content, const QuestInfo& q, int state);

  qv::Ref<qv::Object> main_;
  qv::Ref<qv::Object> sub_;
  qv::Ref<qv::Object> list_;
  qv::Ref<qv::Object> detail_;
};
