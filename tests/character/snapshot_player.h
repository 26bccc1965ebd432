#pragma once
// The live player given a snapshot record's stat inputs, so the two stat formulas can be compared.
// Header-only so the benchmarks can use it too.
#include "character/character_basic_info.h"
#include "core/player_info.h"

namespace snapshot_test {

inline void GivePlayerTheInputsOf(const CharacterBasicInfo& r) {
  PlayerInfo::Level = r.Level;
  PlayerInfo::Class = r.Class;
  PlayerInfo::Strength = r.Strength;
  PlayerInfo::Intelligence = r.Intelligence;
  PlayerInfo::Constitution = r.Constitution;
  PlayerInfo::Dexterity = r.Dexterity;
  PlayerInfo::Equipments = r.Equipments;
  PlayerInfo::passiveSkills = r.passiveSkills;
  PlayerInfo::options = r.options;
}

}  // namespace snapshot_test
