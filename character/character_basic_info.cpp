/*
 * Builds a character record from message JSON and derives battle stats from it. The constructor
 * reads the plain values, then passes each named equipment entry to ReadItem, which allocates a
 * new item for the slot. GetBattleStats packs the current fields for the shared formula, so its
 * result follows later changes to them.
 */
#include "character/character_basic_info.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>

MyItemInfoPtr CharacterBasicInfo::ReadItem(qv::net::Payload p, bool enhanced) {
  auto item = std::make_shared<MyItemInfo>();
  item->keyId = p.String("keyId");
  item->ID = p.Int("id");
  item->Level = p.Int("level");
  item->Grade = p.Int("grade");
  item->Exp = p.Int("exp");
  item->Point = p.Float("point");
  item->Count = p.Int("count");
  if (enhanced) {
    item->Intension = p.Int("intension");
    item->Locked = p.OptBool("lock");
  }
  std::size_t slot = 0;
  // The size of Options caps the array, which keeps slot++ inside the storage.
  for (qv::net::Payload option : p.Array("options", item->Options.size()))
    item->Options[slot++] = MyItemOption{option.Int("id"), option.Float("value")};
  return item;
}

CharacterBasicInfo::CharacterBasicInfo(const nlohmann::ordered_json& character, std::string_view key)
    : CharacterBasicInfo(qv::net::Payload(key, character)) {}

CharacterBasicInfo::CharacterBasicInfo(qv::net::Payload p) {
  // Fill every position first, because the equipment loop replaces only 0 to 11.
  for (auto& slot : Equipments) slot = std::make_shared<MyItemInfo>();
  CharName = p.String("name");
  Level = p.Int("level", Level);
  Class = p.Int("class", Class);
  Sex = p.Int("sex", Sex);
  FaceNo = p.Int("face", FaceNo);
  HairNo = p.Int("hair", HairNo);
  // The default goes through ToWire so that fallback and received value are decoded alike.
  SkinColor = Color32::FromWire(p.Int64("skinColor", SkinColor.ToWire()));
  HairColor = Color32::FromWire(p.Int64("hairColor", HairColor.ToWire()));
  qv::net::Payload equipment = p.Object("equipment");
  for (int pos = 0; pos < kJsonEquipCount; ++pos) {
    std::optional<qv::net::Payload> entry = equipment.OptObject(kJsonEquipNames[pos]);
    Equipments[static_cast<std::size_t>(pos)] = entry ? ReadItem(*entry) : nullptr;
  }
}

BattleStats CharacterBasicInfo::GetBattleStats() const {
  const BattleStatInput in{
      .level = Level,
      .cls = Class,
      .strength = Strength,
      .intelligence = Intelligence,
      .constitution = Constitution,
      .dexterity = Dexterity,
      .equipments = Equipments,
      .options = options,
      .passiveSkills = passiveSkills,
  };
  return ComputeBattleStats(in);
}
