/*
 * Fills two sets of hooks so that screen code and automatic play can question each other without
 * direct links. Each hook looks its component up when called, so it follows a character or panel
 * that is replaced, and gives a neutral answer when there is none.
 */
#include "hud/combat_links.h"

#include "character/auto/action_panel_hooks.h"
#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "character/skills/character_skill_mgr.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_slots.h"
#include "screen/in_game.h"

namespace {

Character_Object* CharacterOf(qv::Object* o) {
  return o ? o->GetComponent<Character_Object>() : nullptr;
}

Character_AutoCombat* AutoOf(qv::Object* o) {
  return o ? o->GetComponent<Character_AutoCombat>() : nullptr;
}

}  // namespace

// Running it again just assigns the same hooks anew.
void LinkCombatToScreen() {
  LocalCharacter& local = LocalCharacter::Hooks();
  local.canUseSkill = [](qv::Object* o, int skillId) {
    // A main object without a character component answers as one that may cast.
    Character_Object* c = CharacterOf(o);
    return !c || Character_SkillMgr::NowCanYouUseSkill(*c, skillId);
  };
  // The zero vector stands for no automatic-combat component as well as for a target at the
  // origin.
  local.autoMoveTarget = [](qv::Object* o) {
    Character_AutoCombat* a = AutoOf(o);
    return a ? a->m_AutoTargetPos : qv::Vec3::Zero();
  };
  local.autoMoveCheckTime = [](qv::Object* o) {
    Character_AutoCombat* a = AutoOf(o);
    return a ? a->m_AutoMoveCheckTargetTime : 0.0f;
  };
  local.startAutoMove = [](qv::Object* o, qv::Vec3 target, float checkTime) {
    if (Character_AutoCombat* a = AutoOf(o)) {
      a->StartAutoMove(target);
      // Written after StartAutoMove, so the caller's check time is the one that stands when the
      // hook returns.
      a->m_AutoMoveCheckTargetTime = checkTime;
    }
  };
  local.stopAutoMove = [](qv::Object* o) {
    if (Character_AutoCombat* a = AutoOf(o)) a->AZ_StopAutoMove(false);
  };
  local.delayAutoSkill = [](qv::Object* o, float seconds) {
    if (Character_AutoCombat* a = AutoOf(o)) a->AZ_SetDelayAutoSkill(seconds);
  };
  local.setQuestStandStart = [](qv::Object* o, bool on) {
    if (Character_AutoCombat* a = AutoOf(o)) a->AZ_SetQuestStandStart(on);
  };

  ActionPanelHooks& panel = ActionPanelHooks::Get();
  // Without the button panel each slot counts as cooling down, so none looks ready to cast.
  panel.isSkillCooldown = [](int btnNo) {
    UI_ActionBtn* b = UI_ActionBtn::Find();
    return !b || b->AZ_IsSkillCooldown(btnNo);
  };
  // Buttons count from 1 and the array from 0: button 3 reads index 2. Numbers outside 1 to 3 give
  // 0, as a missing panel does.
  panel.slotSkill = [](int btnNo) {
    UI_ActionBtn* b = UI_ActionBtn::Find();
    return (b && btnNo >= 1 && btnNo <= 3) ? b->m_NowGeneralSkillID[btnNo - 1] : 0;
  };
  panel.reservedSkill = [] {
    UI_ActionBtn* b = UI_ActionBtn::Find();
    return b ? b->m_ReservedSkillID : 0;
  };
  panel.reservedSlot = [] {
    UI_ActionBtn* b = UI_ActionBtn::Find();
    return b ? b->m_ReservedSkillSlotNo : 0;
  };
  panel.initReservedSkill = [] {
    if (UI_ActionBtn* b = UI_ActionBtn::Find()) b->AZ_InitReservedSkill();
  };
  // Finds the slot by its path on the in-game canvas; 0 when it is absent.
  panel.potionId = [] {
    UI_HealingPotion* p = qv::screen::InGameComponent<UI_HealingPotion>("MainMenu/Potion");
    return p ? p->m_PotionID : 0;
  };
}
