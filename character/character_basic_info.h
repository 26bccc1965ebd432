#pragma once
// A character that is not the live player: its look, equipment, base stats, skills, option totals
// and passive levels. Other players, battle characters, preview models, the inspection window and
// the battle ranking are built from one; ArmorEquip dresses models from it. A plain value, owned by
// whoever made it (share it through a shared_ptr where several dressers read one record).
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/battle_stats.h"
#include "core/color32.h"
#include "core/player_records.h"
#include "net/payload.h"

struct CharacterBasicInfo {
  // Defaults of both constructors.
  static constexpr Color32 kDefaultSkinColor{240, 177, 166, 255};
  static constexpr Color32 kDefaultHairColor{200, 85, 62, 255};
  // Equipment names of the JSON form, by Global::EquipPos position 0..11.
  static constexpr int kJsonEquipCount = 12;
  static constexpr const char* kJsonEquipNames[kJsonEquipCount] = {
      "belt",   "chest", "gloves",   "legs",    "pants",  "shoulder",
      "weapon", "ring",  "necklace", "earring", "potion", "vehicle"};

  std::string UserID;  // account id of the owner; empty: none
  std::string KeyID;   // key of the character object built from the record; empty: none
  int Level = 0;
  float MaxHP = 0;  // set by the battle-snapshot builder
  float CurHP = 0;
  int Tribe = 1;  // 1 human, 2 the second tribe
  int Class = 1;  // 1 Warrior, 2 Ghost, 3 Esper
  int Sex = 1;    // 1 male, any other value female
  int FaceNo = 1;
  int HairNo = 1;
  Color32 SkinColor = kDefaultSkinColor;
  Color32 HairColor = kDefaultHairColor;
  int Alliance = 0;
  std::string CharName;
  EquipmentSlots Equipments{};  // by Global::EquipPos; an empty position is null
  int Strength = 0;
  int Intelligence = 0;
  int Constitution = 0;
  int Dexterity = 0;
  std::vector<MySkillInfo> SkillList;
  MySkillSlot SkillSlot;
  OptionTotals options{};         // by option id; no builder fills them, so they stay 0
  PassiveLevels passiveSkills{};  // passive-skill level by option id

  CharacterBasicInfo() = default;

  // The "character" object of the other-player information reply or one entry of a battle-ranking
  // list: "name", "level", "class", "sex", "face", "hair", "skinColor", "hairColor" (wire colours)
  // and "equipment" {belt ... vehicle: item object or null}. Positions 12..17 hold empty items
  // (id 0); a missing or null equipment entry leaves its position null. Nothing else is read:
  // Tribe stays 1, the stats, skills and alliance keep their defaults.
  //
  // Read through the handler's payload reader: a missing or mistyped member keeps its default (the
  // reader's one warning), an entry that is no object leaves its position null, and options past
  // the item's three slots are dropped.
  explicit CharacterBasicInfo(qv::net::Payload character);
  // The same for an object outside a message; `key` names it in the warning.
  explicit CharacterBasicInfo(const nlohmann::ordered_json& character, std::string_view key = "character");

  // One item record {keyId, id, level, grade, exp, point, count, intension, lock (optional),
  // options (at most three)} through the handler's reader. Without `enhanced` (a battle snapshot)
  // "intension" and "lock" are not read: Intension stays 0, Locked false.
  static MyItemInfoPtr ReadItem(qv::net::Payload item, bool enhanced = true);

  // The 12 battle stats of the record by the live player's formula (PlayerInfo::GetPlayerStats
  // gives the same numbers for the same inputs). Pure. All zeros, with a warning, for a level the
  // level table lacks or a class outside 1..3.
  BattleStats GetBattleStats() const;
};
