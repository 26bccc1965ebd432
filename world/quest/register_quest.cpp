/*
 * Makes the quest components and handlers known to the engine and fills the zone's hook table,
 * through which other zone code reaches quests and the dialog box. Each hook finds its component
 * when it is called and falls back to a neutral result, so callers need no check of their own.
 */
#include "world/quest/register_quest.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "world/quest/quest_handlers.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_btn_quest_list.h"
#include "world/quest/ui_btn_sub_quest.h"
#include "world/quest/ui_dialog.h"
#include "world/quest/ui_quest_trace.h"
#include "world/quest/wnd_popup_reward_item.h"
#include "world/quest/wnd_quest.h"

void RegisterQuest() {
  using qv::ComponentRegistry;
  ComponentRegistry::Register<Quest_System>();
  ComponentRegistry::Register<UI_QuestTrace>();
  ComponentRegistry::Register<UI_Dialog>();
  ComponentRegistry::Register<UI_DialogContentsList>();
  ComponentRegistry::Register<Wnd_Popup_RewardItem>();
  ComponentRegistry::Register<Wnd_Quest>();
  ComponentRegistry::Register<UI_BtnQuestList>();
  ComponentRegistry::Register<UI_BtnSubQuestMapList>();
  ComponentRegistry::Register<UI_BtnSubQuestList>();
  quest_handlers::Register();

  ZoneHooks& hooks = ZoneHooks::Get();
  // Looked up on each call and not captured, because the component ends with the zone scene and a
  // kept pointer would dangle; without one the answer is 0.
  hooks.AZ_GetIsQuestCondition = [](const std::string& condition, int state) {
    const Quest_System* quests = Quest_System::Find();
    return quests ? quests->AZ_GetIsQuestCondition(condition, state) : 0;
  };
  hooks.AZ_QuestProgressCheck = [](const std::string& condition, int target, int sub, int count) {
    if (Quest_System* quests = Quest_System::Find())
      quests->AZ_QuestProgressCheck(condition, target, sub, count);
  };
  hooks.AZ_QuestProgressCheck_QuestFaild = [](const std::string& condition, int target) {
    Quest_System* quests = Quest_System::Find();
    return quests && quests->AZ_QuestProgressCheck_QuestFaild(condition, target);
  };
  hooks.AZ_IsShowDialobBox = [] {
    const UI_Dialog* box = UI_Dialog::Find();
    return box && box->AZ_IsShowDialobBox();
  };
  hooks.AZ_UsePortal = [](int portalId) {
    // The sequence is started on the dialog box it belongs to; without a box the request is
    // dropped.
    if (UI_Dialog* box = UI_Dialog::Find()) box->StartSequence(box->AZ_UsePortal(portalId), "AZ_UsePortal");
  };
}
