#include "launch/character_list.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/global.h"
#include "engine/text/culture.h"

namespace {

using Json = nlohmann::ordered_json;

struct EquipKey {
  const char* key;
  Global::EquipPos pos;
};
// In the order the list is read.
constexpr EquipKey kEquipKeys[] = {
    {"chest", Global::EquipPos::Chest},   {"gloves", Global::EquipPos::Gloves},
    {"pants", Global::EquipPos::Pants},   {"legs", Global::EquipPos::Legs},
    {"weapon", Global::EquipPos::Weapon},
};

// The worn item of one place: {"id", "grade"} and, for the weapon, "level". Absent or null is an
// empty place; an item without its id or grade leaves it empty too.
MyItemInfoPtr ReadItem(std::optional<qv::net::Payload> place, bool withLevel) {
  if (!place) return nullptr;
  const int id = place->Int("id");
  const int grade = place->Int("grade");
  if (!*place) return nullptr;
  auto item = std::make_shared<MyItemInfo>();
  item->ID = id;
  item->Grade = grade;
  if (withLevel) item->Level = place->Int("level");
  return item;
}

Color32 ReadColor(qv::net::Payload& entry, const char* key) {
  return Color32::FromWire(entry.Int64(key, Color32().ToWire()));
}

}  // namespace

CharacterListInfo CharacterList::FromJson(qv::net::Payload& entry) {
  CharacterListInfo info;
  info.Name = entry.String("name");
  info.Class = entry.Int("class");
  info.Sex = entry.Int("sex");
  info.Face = entry.Int("face");
  info.Hair = entry.Int("hair");
  info.skinColor = ReadColor(entry, "skinColor");
  info.hairColor = ReadColor(entry, "hairColor");
  info.Level = entry.Int("level");
  info.LastConnectMapID = entry.Int("zone");
  info.Alliance = entry.Int("alliance");
  // The server writes its local time; a text without a zone is taken as it stands.
  const std::string text = entry.String("lastConnect");
  if (auto when = qv::ParseDateTime(text, qv::Culture::EnUs())) {
    info.lastConnectTime = *when;
  } else {
    entry.Fault("lastConnect", "date text");  // quiet when the read above already failed
  }
  qv::net::Payload equipment = entry.Object("equipment");
  for (const EquipKey& k : kEquipKeys) {
    info.Equipments[Global::Index(k.pos)] =
        ReadItem(equipment.OptObject(k.key), k.pos == Global::EquipPos::Weapon);
  }
  return info;
}

bool CharacterList::Fill(qv::net::Payload& reply) {
  qv::net::Payload characters = reply.Array("characters", kMaxCharacters);
  if (!characters) return false;
  CharList.clear();
  for (qv::net::Payload entry : characters) CharList.push_back(FromJson(entry));
  return true;
}

bool CharacterList::Fill(const Json& reply) {
  qv::net::Payload p("charlist", reply);
  return Fill(p);
}
