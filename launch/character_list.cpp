#include "launch/character_list.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/global.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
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

void ReadInt(const Json& entry, const char* key, int& out, int& bad) {
  if (auto v = qv::GetInt(entry, key)) {
    out = *v;
  } else {
    ++bad;
  }
}

void ReadColor(const Json& entry, const char* key, Color32& out, int& bad) {
  if (auto v = qv::GetInt64(entry, key)) {
    out = Color32::FromWire(*v);
  } else {
    ++bad;
  }
}

// The worn item of one place: {"id", "grade"} and, for the weapon, "level". Null is an empty place.
MyItemInfoPtr ReadItem(const Json& value, bool withLevel, int& bad) {
  if (value.is_null()) return nullptr;
  const auto id = qv::GetInt(value, "id");
  const auto grade = qv::GetInt(value, "grade");
  if (!id || !grade) {
    ++bad;
    return nullptr;
  }
  auto item = std::make_shared<MyItemInfo>();
  item->ID = *id;
  item->Grade = *grade;
  if (withLevel) {
    if (auto level = qv::GetInt(value, "level")) {
      item->Level = *level;
    } else {
      ++bad;
    }
  }
  return item;
}

}  // namespace

CharacterListInfo CharacterList::FromJson(const Json& entry, int& bad) {
  CharacterListInfo info;
  if (!entry.is_object()) {
    ++bad;
    return info;
  }
  if (auto name = qv::GetString(entry, "name")) {
    info.Name = std::move(*name);
  } else {
    ++bad;
  }
  ReadInt(entry, "class", info.Class, bad);
  ReadInt(entry, "sex", info.Sex, bad);
  ReadInt(entry, "face", info.Face, bad);
  ReadInt(entry, "hair", info.Hair, bad);
  ReadColor(entry, "skinColor", info.skinColor, bad);
  ReadColor(entry, "hairColor", info.hairColor, bad);
  ReadInt(entry, "level", info.Level, bad);
  ReadInt(entry, "zone", info.LastConnectMapID, bad);
  ReadInt(entry, "alliance", info.Alliance, bad);
  if (auto text = qv::GetString(entry, "lastConnect")) {
    // The server writes its local time; a text without a zone is taken as it stands.
    if (auto when = qv::ParseDateTime(*text, qv::Culture::EnUs())) info.lastConnectTime = *when;
  }
  if (const Json* equipment = qv::GetObject(entry, "equipment")) {
    for (const EquipKey& k : kEquipKeys) {
      // An absent key leaves its place empty, as null does.
      if (const Json* value = qv::FindMember(*equipment, k.key)) {
        info.Equipments[Global::Index(k.pos)] = ReadItem(*value, k.pos == Global::EquipPos::Weapon, bad);
      }
    }
  } else {
    ++bad;
  }
  return info;
}

bool CharacterList::Fill(const Json& reply) {
  const Json* characters = qv::GetArray(reply, "characters");
  if (!characters) {
    qv::Log::Warning("charlist: the reply has no \"characters\" array; the character list is unchanged");
    return false;
  }
  CharList.clear();
  int bad = 0;
  for (const Json& entry : *characters) {
    if (CharList.size() >= kMaxCharacters) {
      qv::Log::Warning("charlist: " + std::to_string(characters->size()) +
                       " characters listed; only the first " + std::to_string(kMaxCharacters) + " are kept");
      break;
    }
    CharList.push_back(FromJson(entry, bad));
  }
  if (bad > 0) {
    qv::Log::Warning("charlist: " + std::to_string(bad) +
                     " missing or mistyped character fields kept their defaults");
  }
  return true;
}
