#pragma once
// Option totals and the 12-entry battle stat array. One formula serves the live player
// (PlayerInfo::GetPlayerStats) and every other character (its snapshot's own fields): both fill a
// BattleStatInput and call ComputeBattleStats. All arithmetic is single-precision, in a fixed order,
// and each stat is rounded down at the end, so the numbers match the server's and other clients'.
#include <array>

#include "core/player_records.h"

struct ItemInfo;
struct LevelCoeff;
struct Table_Coefficient;
struct Table_Item;
struct Table_ItemOption;
struct Table_SetItem;

// Index of the stat array.
enum class BattleStat {
  PhysicalAttack = 0,
  PhysicalDefence = 1,
  EsperAttack = 2,
  EsperDefence = 3,
  MaxHP = 4,
  Accuracy = 5,
  Avoidance = 6,
  CriticalChance = 8,  // percent
  CriticalDamage = 9,
};

using BattleStats = std::array<int, 12>;     // entries 7, 10 and 11 are always 0
using OptionTotals = std::array<float, 30>;  // by option id (Global::ItemOptions)
using PassiveLevels = std::array<int, 30>;   // passive skill level by option id

// Everything the formula reads of one character.
struct BattleStatInput {
  int level = 1;
  int cls = 1;  // 1..3
  int strength = 0;
  int intelligence = 0;
  int constitution = 0;
  int dexterity = 0;
  const EquipmentSlots& equipments;
  const OptionTotals& options;
  const PassiveLevels& passiveSkills;
};

// On the shipped tables: the Level record of `in.level`, the Coefficient table and the passive value
// of ItemOption record 5 (0 when that record is missing). All zeros, with a warning, when the level
// record or the coefficient table is missing or the class is outside 1..3.
BattleStats ComputeBattleStats(const BattleStatInput& in);

// The formula on explicit table values. `attackPassive` is the passive value of option 5.
BattleStats BattleStatFormula(const BattleStatInput& in, const LevelCoeff& base, const Table_Coefficient& k,
                              float attackPassive);

// Power of a weapon or armour piece `plusLevel` upgrade levels ahead, by the coefficient table.
float WeaponPower(const MyItemInfo& item, const Table_Coefficient& k, int plusLevel = 0);
float ArmorPower(const MyItemInfo& item, const Table_Coefficient& k, int plusLevel = 0);
// MyItemInfo::GetPoint on explicit table data: weapon or armour power by the record's itemType, else
// the item's Point (also when the record or the coefficient table is missing).
float ItemPower(const MyItemInfo& item, const ItemInfo* info, const Table_Coefficient* k, int plusLevel = 0);

// The tables the option totals read; a missing one contributes nothing.
struct OptionTables {
  const Table_ItemOption* itemOptions = nullptr;
  const Table_Item* items = nullptr;
  const Table_SetItem* sets = nullptr;
};

// Option totals from scratch: passive levels x their table value, then every worn item's rolled and
// innate options, the set bonuses, and the earring and necklace powers. Option ids outside 0..29
// are skipped.
OptionTotals ComputeOptionTotals(const EquipmentSlots& equipments, const PassiveLevels& passiveSkills,
                                 const OptionTables& tables);
// The same on the shipped tables.
OptionTotals ComputeOptionTotals(const EquipmentSlots& equipments, const PassiveLevels& passiveSkills);

// Implemented by the character component that keeps the local character's base movement speed
// (the character subsystem's); PlayerInfo::CalcOptions finds it on Global::MainCharObject.
class BaseMoveSpeedHolder {
 public:
  virtual int BaseSpeedClass() const = 0;        // 1..3
  virtual int BaseSpeedTransformId() const = 0;  // 0 when not transformed
  virtual void SetBaseMoveSpeed(float speed) = 0;

 protected:
  ~BaseMoveSpeedHolder() = default;
};
