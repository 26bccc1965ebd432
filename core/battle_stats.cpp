/*
 * Turns a character's attributes, worn items and passive levels into option totals and the battle
 * stat array. The totals have to be computed first, because the stat formula takes them as input:
 * as percentages for attack and defence, as plain points for critical chance. The entry points
 * that read the shipped tables hand over to versions working on explicit table values. Weapon and
 * armour power feed attack and defence inside the formula, while earring and necklace power goes
 * into the option totals.
 */
#include "core/battle_stats.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/log.h"

// Every product and sum below is written in the order of the game's formula and kept in float:
// reordering or widening changes the last bit, and the stats are compared with the server's.

namespace {

constexpr float kPercent = 0.01f;
constexpr int kWeapon = Global::Index(Global::EquipPos::Weapon);
constexpr int kNecklace = Global::Index(Global::EquipPos::Necklace);
constexpr int kEarring = Global::Index(Global::EquipPos::Earring);
constexpr int kAttackIncrease = Global::Index(Global::ItemOptions::AttackIncrease);
constexpr int kDefenceIncrease = Global::Index(Global::ItemOptions::DefenceIncrease);
constexpr int kCriticalRatio = Global::Index(Global::ItemOptions::CriticalRatio);
constexpr int kAttackFaster = Global::Index(Global::ItemOptions::AttackFaster);
constexpr int kRecovery = Global::Index(Global::ItemOptions::Recovery);
// The armour loop runs over slots 0 to 5, so these six have to stay the first equipment positions.
constexpr int kArmourSlots = 6;  // Belt, Chest, Gloves, Legs, Pants, Shoulders
// Set bonuses are listed for item grades 3 up to this one.
constexpr int kLastSetGrade =
    3 + static_cast<int>(std::tuple_size_v<decltype(SetItemInfo::Option::value)>) - 1;

// steps x percentPerStep x 0.01 + 1
float Growth(std::int64_t steps, float percentPerStep) {
  // 10 steps at 2 percent give 10 x 2 x 0.01 + 1 = 1.2. The growth is linear, not compounded.
  return static_cast<float>(steps) * percentPerStep * kPercent + 1.0f;
}

// A level 1 item with plusLevel 0 has zero level steps and so a level factor of 1. Level and
// intension growth multiply each other: factors 1.2 and 1.1 on 100 points give about 132.
float Power(const MyItemInfo& item, int plusLevel, float levelPercent, float intensionPercent) {
  // Widened to 64 bits before adding, so large levels cannot overflow int.
  const std::int64_t levels = static_cast<std::int64_t>(plusLevel) + item.Level - 1;
  return item.Point * Growth(levels, levelPercent) * Growth(item.Intension, intensionPercent);
}

// Point x ((Level - 1) x 0.01 + 1): what a worn earring or necklace adds to its option.
float AccessoryPower(const MyItemInfo& item) {
  // 10 points at level 6 give 10 x (5 x 0.01 + 1) = 10.5.
  return item.Point * (static_cast<float>(static_cast<std::int64_t>(item.Level) - 1) * kPercent + 1.0f);
}

// Converting a float outside the int range is undefined, so such values are clamped first.
// Rounding is towards minus infinity: -0.5 becomes -1, not 0.
int FloorToInt(float v) {
  const float down = std::floor(v);
  // Written as a negated comparison because every comparison with NaN is false, which sends NaN
  // into this branch.
  if (!(down > -2147483648.0f)) return std::numeric_limits<int>::min();  // NaN too
  if (down >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int>(down);
}

// `source` and `sourceId` name the item or set in the warning.
bool AddOption(OptionTotals& totals, int id, float value, const char* source, int sourceId) {
  // The id comes from item and set data and becomes an array index, so the range has to be checked
  // before the addition.
  if (id < 0 || id >= Global::kOptionCount) {
    qv::Log::Warning(std::string("option totals: ") + source + " " + std::to_string(sourceId) +
                     " names option id " + std::to_string(id) + ", outside 0..29; skipped");
    return false;
  }
  totals[static_cast<std::size_t>(id)] += value;
  return true;
}

// A warning once per distinct cause, so a window polling the stats does not flood the log.
void WarnOnce(const std::string& text) {
  // The text is its own key: another class or level makes another text and gets its own warning.
  qv::Log::WarnOnce(text, text);
}

}  // namespace

float WeaponPower(const MyItemInfo& item, const Table_Coefficient& k, int plusLevel) {
  return Power(item, plusLevel, k.ItemLevelDamageIncrease, k.ItemIntensionDamageIncrease);
}

float ArmorPower(const MyItemInfo& item, const Table_Coefficient& k, int plusLevel) {
  return Power(item, plusLevel, k.ItemLevelDefenceIncrease, k.ItemIntensionDefenceIncrease);
}

// Any itemType other than these two falls back to the bare Point, without level or intension
// growth.
float ItemPower(const MyItemInfo& item, const ItemInfo* info, const Table_Coefficient* k, int plusLevel) {
  if (!info || !k) return item.Point;
  if (info->itemType == "Weapon") return WeaponPower(item, *k, plusLevel);
  if (info->itemType == "Armor") return ArmorPower(item, *k, plusLevel);
  return item.Point;
}

BattleStats BattleStatFormula(const BattleStatInput& in, const LevelCoeff& base, const Table_Coefficient& k,
                              float attackPassive) {
  const float S = static_cast<float>(in.strength);
  const float I = static_cast<float>(in.intelligence);
  const float C = static_cast<float>(in.constitution);
  const float D = static_cast<float>(in.dexterity);
  const int cls = in.cls;

  float W = 0;
  if (const auto& weapon = in.equipments[kWeapon]) W = WeaponPower(*weapon, k);

  // (p x L + 1) x 0.01, as the game has it (not 1 + p x L x 0.01).
  const float P = (attackPassive * static_cast<float>(in.passiveSkills[kAttackIncrease]) + 1.0f) * kPercent;

  const float phyAttack =
      P * static_cast<float>(base.attack) + S * k.PhyAttack + W * static_cast<float>(3 - cls) * 0.5f;
  const float espAttack =
      P * static_cast<float>(base.espattack) + I * k.EspAttack + W * static_cast<float>(cls - 1) * 0.5f;
  float phyDefence = static_cast<float>(base.defence) + C * k.PhyDefence1 + S * k.PhyDefence2;
  float espDefence = static_cast<float>(base.espdefence) + C * k.EspDefence1 + I * k.EspDefence2;

  for (int slot = 0; slot < kArmourSlots; ++slot) {
    const auto& piece = in.equipments[static_cast<std::size_t>(slot)];
    if (!piece) continue;
    const float A = ArmorPower(*piece, k);
    phyDefence += A;
    // A piece counts fully for physical defence in each class. For esper defence class 1 keeps 0.6
    // of it and class 3 gets 1.4: 100 armour power adds 60 or 140. The correction is a separate
    // addition, which keeps the float rounding order.
    espDefence += A;
    if (cls == 1) {
      espDefence += A * -0.4f;
    } else if (cls == 3) {
      espDefence += A * 0.4f;
    }
  }

  const auto& o = in.options;
  // Zero-initialised, which is what keeps the unassigned entries 7, 10 and 11 at 0.
  BattleStats out{};
  // The option raises the finished sum, weapon included: 200 with an option total of 15 becomes
  // about 230 before rounding down.
  out[0] = FloorToInt(phyAttack * (1.0f + o[kAttackIncrease] * kPercent));
  out[1] = FloorToInt(phyDefence * (1.0f + o[kDefenceIncrease] * kPercent));
  out[2] = FloorToInt(espAttack * (1.0f + o[kAttackIncrease] * kPercent));
  out[3] = FloorToInt(espDefence * (1.0f + o[kDefenceIncrease] * kPercent));
  out[4] = FloorToInt(static_cast<float>(base.health) + C * k.Constitution);
  out[5] = FloorToInt(static_cast<float>(base.accuracy) + D * k.HitRate);
  out[6] = FloorToInt(static_cast<float>(base.avoidance) + D * k.AvoidRate);
  // The critical option is added as points after the product and does not scale it, unlike the
  // attack and defence options.
  out[8] = FloorToInt(D * k.Critical * k.CriticalRatio + o[kCriticalRatio]);
  out[9] = FloorToInt((D * k.Critical + S + I) * k.CriticalDamage);
  return out;
}

BattleStats ComputeBattleStats(const BattleStatInput& in) {
  const Table_Coefficient* k = TableInfo::Coefficient();
  if (!k) {
    WarnOnce("battle stats: no Coefficient table; stats are 0");
    return {};
  }
  // Has to come before the level record is used, since cls - 1 indexes its per-class array below.
  if (in.cls < 1 || in.cls > 3) {
    WarnOnce("battle stats: class " + std::to_string(in.cls) + " is outside 1..3; stats are 0");
    return {};
  }
  const Table_Level* levels = TableInfo::Level();
  const LevelInfo* level = levels ? levels->Item(in.level) : nullptr;
  if (!level) {
    WarnOnce("battle stats: no Level record for level " + std::to_string(in.level) + "; stats are 0");
    return {};
  }
  // Stays 0 without the option table or its record; the attack term of the formula then no longer
  // depends on the passive level.
  float attackPassive = 0;
  if (const Table_ItemOption* opts = TableInfo::ItemOption()) {
    if (const Table_ItemOptionInfo* r = opts->Item(kAttackIncrease)) attackPassive = r->passive;
  }
  return BattleStatFormula(in, level->levelInfo[static_cast<std::size_t>(in.cls - 1)], *k, attackPassive);
}

// Float addition depends on its order, so the sequence is part of the result: passives, then items
// in slot order, then sets in the order first met, then earring and necklace.
OptionTotals ComputeOptionTotals(const EquipmentSlots& equipments, const PassiveLevels& passiveSkills,
                                 const OptionTables& tables) {
  OptionTotals totals{};
  for (int i = 0; i < Global::kOptionCount; ++i) {
    const Table_ItemOptionInfo* r = tables.itemOptions ? tables.itemOptions->Item(i) : nullptr;
    const auto idx = static_cast<std::size_t>(i);
    totals[idx] = r ? static_cast<float>(passiveSkills[idx]) * r->passive : 0.0f;
  }

  // Set pieces counted per {set, grade}, in the order first met so the float sums are reproducible.
  struct SetCount {
    int setId;
    int grade;
    int count;
  };
  // Each worn item adds at most one new {set, grade} pair, so one entry per equipment position
  // cannot overflow.
  std::array<SetCount, Global::kEquipPosCount> sets{};
  std::size_t setKinds = 0;

  for (const auto& item : equipments) {
    if (!item) continue;
    // Rolled options need no table and count even if the item's record is missing; innate options
    // and set membership are lost without it.
    for (const auto& opt : item->Options) {
      if (opt) AddOption(totals, opt->ID, opt->Value, "item", item->ID);
    }
    const ItemInfo* info = tables.items ? tables.items->Item(item->ID) : nullptr;
    if (!info) continue;
    for (std::size_t j = 0; j < info->optionId.size(); ++j) {
      // Id 0 marks an unused innate entry here, whereas a rolled option with id 0 is added like
      // any other.
      if (info->optionId[j] != 0)
        AddOption(totals, info->optionId[j], info->optionValue[j], "item", item->ID);
    }
    if (item->Grade >= 3 && info->setId != 0) {
      std::size_t s = 0;
      while (s < setKinds && !(sets[s].setId == info->setId && sets[s].grade == item->Grade)) ++s;
      if (s == setKinds) sets[setKinds++] = {info->setId, item->Grade, 0};
      ++sets[s].count;
    }
  }

  for (std::size_t s = 0; s < setKinds; ++s) {
    if (sets[s].count < 2) continue;
    const SetItemInfo* set = tables.sets ? tables.sets->Item(sets[s].setId) : nullptr;
    if (!set) continue;
    // Checked before ValueForGrade, because the per-grade values end at this grade.
    if (sets[s].grade > kLastSetGrade) {
      qv::Log::Warning("option totals: set " + std::to_string(set->id) + " has no bonus for grade " +
                       std::to_string(sets[s].grade) + " (grades 3 to " + std::to_string(kLastSetGrade) +
                       "); it adds nothing");
      continue;
    }
    for (const auto& opt : set->options)
      AddOption(totals, opt.optionId, opt.ValueForGrade(sets[s].grade), "set", set->id);
  }

  // The power is added on top of the options these items have already contributed in the loop
  // above.
  if (const auto& earring = equipments[kEarring]) totals[kRecovery] += AccessoryPower(*earring);
  if (const auto& necklace = equipments[kNecklace]) totals[kAttackFaster] += AccessoryPower(*necklace);
  return totals;
}

OptionTotals ComputeOptionTotals(const EquipmentSlots& equipments, const PassiveLevels& passiveSkills) {
  return ComputeOptionTotals(equipments, passiveSkills,
                             OptionTables{TableInfo::ItemOption(), TableInfo::Item(), TableInfo::SetItem()});
}
