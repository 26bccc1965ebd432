#pragma once
// What automatic play reads of the combat buttons ("Canvas_InGame/ActionBtn") and the potion slot
// ("Canvas_InGame/MainMenu/Potion"): the in-game screen above this folder, which fills the hooks from its
// registration. While a hook is empty a slot counts as cooling down, shows no skill and nothing is reserved.
// Reset() empties them.
#include <functional>

struct ActionPanelHooks {
  std::function<bool(int btnNo)> isSkillCooldown;  // a missing or locked button counts as cooling down
  std::function<int(int btnNo)> slotSkill;         // the skill slot button 1..3 shows
  std::function<int()> reservedSkill;              // 0: none
  std::function<int()> reservedSlot;               // 0: the special skill
  std::function<void()> initReservedSkill;
  std::function<int()> potionId;  // the item in the potion slot "MainMenu/Potion"; 0: none

  static ActionPanelHooks& Get();
  static void Reset();
};
