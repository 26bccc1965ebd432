#pragma once
// The sent skill saves waiting for their answers: what each one replaced in `PlayerInfo`, so a
// refusal puts it back (in the record and in an open window). One save of a kind is outstanding at a
// time; its answer or a closed link ends it.
#include <array>
#include <utility>
#include <vector>

#include "core/battle_stats.h"
#include "core/player_records.h"

namespace skill_save {

// A "saveskillstat" sent: the replaced points of each changed skill by id, and the passive levels.
struct StatSave {
  std::vector<std::pair<int, std::array<int, 4>>> active;
  PassiveLevels passive{};
};
// A "saveskill" sent: the replaced slot layout.
struct SlotSave {
  MySkillSlot slots;
};

// True while a save of that kind waits for its answer on the link it went out on.
bool StatPending();
bool SlotPending();
void BeginStat(StatSave replaced);
void BeginSlots(SlotSave replaced);

// Fills the character folder's answer hooks and the reset of this store.
void Register();

}  // namespace skill_save
