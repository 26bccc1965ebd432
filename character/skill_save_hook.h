#pragma once
// What the "saveskillstat" and "saveskill" answers tell the windows that sent the save: the reply's
// "result" (false also for a reply without one). Filled by the growth windows' registration; an
// empty hook is skipped.
#include <functional>

struct SkillSaveHooks {
  std::function<void(bool result)> skillStatAnswered;   // "saveskillstat"
  std::function<void(bool result)> skillSlotsAnswered;  // "saveskill"
  static SkillSaveHooks& Get();
};
