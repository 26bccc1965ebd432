#include "character/character_basic_info.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/global.h"
#include "engine/json/json_access.h"
#include "engine/log.h"

namespace {

// Collects what a record lacked, for its one warning.
class Faults {
 public:
  void Add(std::string what) {
    if (list_.size() < kMaxListed) list_.push_back(std::move(what));
    ++count_;
  }
  void Warn(std::string_view source) const {
    if (count_ == 0) return;
    std::string text = std::string(source) + ": ";
    for (std::size_t i = 0; i < list_.size(); ++i) text += (i ? ", " : "") + list_[i];
    if (count_ > list_.size()) text += " and " + std::to_string(count_ - list_.size()) + " more";
    qv::Log::Warning(text + "; those keep their defaults");
  }

 private:
  static constexpr std::size_t kMaxListed = 8;
  std::vector<std::string> list_;
  std::size_t count_ = 0;
};

template <class T>
void Read(const qv::Json& o, std::string_view key, T& into,
          std::optional<T> (*get)(const qv::Json&, std::string_view), const std::string& path,
          const char* type, Faults& faults) {
  if (std::optional<T> v = get(o, key)) {
    into = *v;
  } else {
    faults.Add("no " + std::string(type) + " \"" + path + std::string(key) + "\"");
  }
}

void ReadColor(const qv::Json& o, std::string_view key, Color32& into, Faults& faults) {
  if (std::optional<std::int64_t> v = qv::GetInt64(o, key)) {
    into = Color32::FromWire(*v);
  } else {
    faults.Add("no whole-number colour \"" + std::string(key) + "\"");
  }
}

MyItemInfoPtr ReadItem(const qv::Json& o, const std::string& path, Faults& faults) {
  auto item = std::make_shared<MyItemInfo>();
  Read(o, "keyId", item->keyId, qv::GetString, path, "text", faults);
  Read(o, "id", item->ID, qv::GetInt, path, "number", faults);
  Read(o, "level", item->Level, qv::GetInt, path, "number", faults);
  Read(o, "grade", item->Grade, qv::GetInt, path, "number", faults);
  Read(o, "exp", item->Exp, qv::GetInt, path, "number", faults);
  Read(o, "point", item->Point, qv::GetFloat, path, "number", faults);
  Read(o, "count", item->Count, qv::GetInt, path, "number", faults);
  Read(o, "intension", item->Intension, qv::GetInt, path, "number", faults);
  const qv::Json* options = qv::FindMember(o, "options");
  if (!options || options->is_null()) return item;  // the game writes an empty list as null
  if (!options->is_array()) {
    faults.Add("no list \"" + path + "options\"");
    return item;
  }
  if (options->size() > item->Options.size())
    faults.Add("more than " + std::to_string(item->Options.size()) + " \"" + path +
               "options\" (the rest dropped)");
  std::size_t slot = 0;
  for (const qv::Json& entry : *options) {
    if (slot >= item->Options.size()) break;
    const std::string at = path + "options[" + std::to_string(slot) + "].";
    MyItemOption option;
    Read(entry, "id", option.ID, qv::GetInt, at, "number", faults);
    Read(entry, "value", option.Value, qv::GetFloat, at, "number", faults);
    item->Options[slot++] = option;
  }
  return item;
}

}  // namespace

CharacterBasicInfo::CharacterBasicInfo(const qv::Json& character, std::string_view source) {
  Faults faults;
  if (!character.is_object()) faults.Add("the record is no object");
  for (auto& slot : Equipments) slot = std::make_shared<MyItemInfo>();

  Read(character, "name", CharName, qv::GetString, "", "text", faults);
  Read(character, "level", Level, qv::GetInt, "", "number", faults);
  Read(character, "class", Class, qv::GetInt, "", "number", faults);
  Read(character, "sex", Sex, qv::GetInt, "", "number", faults);
  Read(character, "face", FaceNo, qv::GetInt, "", "number", faults);
  Read(character, "hair", HairNo, qv::GetInt, "", "number", faults);
  ReadColor(character, "skinColor", SkinColor, faults);
  ReadColor(character, "hairColor", HairColor, faults);

  const qv::Json* equipment = qv::GetObject(character, "equipment");
  if (!equipment && character.is_object()) faults.Add("no object \"equipment\"");
  for (int pos = 0; pos < kJsonEquipCount; ++pos) {
    MyItemInfoPtr& slot = Equipments[static_cast<std::size_t>(pos)];
    const qv::Json* entry = equipment ? qv::FindMember(*equipment, kJsonEquipNames[pos]) : nullptr;
    if (!entry || entry->is_null()) {
      slot = nullptr;
    } else if (!entry->is_object()) {
      faults.Add("\"equipment." + std::string(kJsonEquipNames[pos]) + "\" is no item");
      slot = nullptr;
    } else {
      slot = ReadItem(*entry, "equipment." + std::string(kJsonEquipNames[pos]) + ".", faults);
    }
  }
  faults.Warn(source);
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
