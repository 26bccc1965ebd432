/*
 * Finds, parses, checks and caches the static game tables, and runs action timelines through the
 * same parser. A getter passes its slot and resource name to Get, which returns the cached table
 * or calls Load. Load locates the file, reads its bytes, has ParseTable fill the records and build
 * the key index, and stores the table only once all of that has worked. A fault travels back as
 * text and ends as nullptr, so a half-filled table never reaches a caller. All slots sit in one
 * shared object without a lock, so calls from several threads would race.
 */
#include "core/tables/table_info.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/tables/table_reader.h"
#include "core/tables/table_schemas.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// 256 * 2^20 = 268,435,456 bytes. ReadSource refuses a larger file before it allocates the buffer.
constexpr std::uintmax_t kMaxTableBytes = 256ull << 20;

// ---- Where tables come from ---------------------------------------------------------------------
// A table is the built-in resource "Tables/<Name>": the file Tables/<Name>.json under the first
// resource folder that has it. The file is read here and parsed straight into records instead of
// going through Resources::Load, which would build a JSON document of the whole file first (several
// times the cost of the records themselves for a large table).

struct SourceFile {
  // Path, size and write time together identify one state of the file; Load compares all three to
  // see whether a refused file has changed.
  std::string path;
  std::uintmax_t size = 0;
  fs::file_time_type time{};
  bool operator==(const SourceFile&) const = default;
};

std::optional<SourceFile> LocateTable(std::string_view name) {
  // The order of the roots decides: a table in an earlier folder hides one of the same name in a
  // later folder.
  for (const std::string& root : qv::Resources::roots()) {
    fs::path file = fs::path(root) / "Tables" / (std::string(name) + ".json");
    // The error_code overloads keep file system errors from throwing; a path that cannot be
    // examined counts as not found here, and the search goes on.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    SourceFile found{file.string(), fs::file_size(file, ec), {}};
    // On an error file_size returns the largest possible value, which would look like an oversized
    // file, so it is replaced by 0.
    if (ec) found.size = 0;
    found.time = fs::last_write_time(file, ec);
    return found;
  }
  return std::nullopt;
}

bool ReadSource(const SourceFile& file, std::string& bytes) {
  if (file.size > kMaxTableBytes) return false;
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return false;
  // The buffer takes the size noted by LocateTable. If the file has become shorter since then, the
  // read comes up short and the last line returns false.
  bytes.assign(static_cast<std::size_t>(file.size), '\0');
  if (file.size > 0) in.read(bytes.data(), static_cast<std::streamsize>(file.size));
  return in.gcount() == static_cast<std::streamsize>(file.size);
}

// ---- Parsing ------------------------------------------------------------------------------------

// "record 12, field points[3]: expected a number, found a string (…/Item.json line 345)".
std::string DescribeFault(const table_io::Reader& r, std::string_view arrayName, const std::string& file) {
  // The reader collects the path from the innermost step outwards, so it is reversed to start at
  // the table. For example, "[3]", "points", "[12]", "ItemInfoes" becomes "record 12, field
  // points[3]".
  const auto& innerFirst = r.path();
  std::vector<std::string> path(innerFirst.rbegin(), innerFirst.rend());
  std::string where;
  std::size_t i = 0;
  // The record form needs the table's own array name followed by an index step. Any other path,
  // such as a fault in a field beside the array, is written out whole as a field.
  if (path.size() >= 2 && path[0] == arrayName && path[1].size() > 2 && path[1].front() == '[') {
    where = "record " + path[1].substr(1, path[1].size() - 2);
    i = 2;
  }
  std::string field;
  for (; i < path.size(); ++i) {
    // A dot goes only before a named step that follows something, so indexes stay attached to
    // their name: "materials[2].count".
    if (!path[i].empty() && path[i].front() != '[' && !field.empty()) field += '.';
    field += path[i];
  }
  if (!field.empty()) where += (where.empty() ? "field " : ", field ") + field;
  if (!where.empty()) where += ": ";
  return where + r.error() + " (" + file + " line " + std::to_string(r.ErrorLine()) + ")";
}

// Fills table from text, or returns false with a non-empty fault. Load looks at fault alone, so
// every failing path here must set it. On failure the table may be partly filled and must be
// dropped.
template <class T>
bool ParseTable(std::string_view text, const std::string& file, T& table, std::string& fault) {
  std::string_view arrayName;
  // A schema without kArrayName leaves the name empty, and DescribeFault then has no record array
  // to recognise.
  if constexpr (requires { table_io::Schema<T>::kArrayName; }) arrayName = table_io::Schema<T>::kArrayName;
  table_io::Reader r(text);
  // AtEnd is asked only after a successful read; otherwise the first error stands.
  if (table_io::ReadValue(r, table) && !r.AtEnd()) r.Fail("unexpected text after the table");
  if (r.failed()) {
    fault = DescribeFault(r, arrayName, file);
    return false;
  }
  // The order check and the index apply only to types whose schema names a record array.
  if constexpr (requires { table_io::Schema<T>::kArray; }) {
    const auto& records = table.*table_io::Schema<T>::kArray;
    // Starts at 1 because each record is compared with the one before it; tables with no record or
    // a single one pass. Equal neighbouring keys pass too, as only a smaller key is a fault: 5, 5,
    // 7 is accepted, 5, 7, 6 is refused at record 2.
    for (std::size_t k = 1; k < records.size(); ++k) {
      int key = records[k].Key();
      int before = records[k - 1].Key();
      if (key < before) {
        fault = "record " + std::to_string(k) + ": key " + std::to_string(key) + " is smaller than the key " +
                std::to_string(before) +
                " of the record before it; the records must be in ascending key order";
        return false;
      }
    }
    // Built last, when the records are complete and known to be in order. Changing the array
    // afterwards would leave the index out of step with it.
    if constexpr (requires { table.keyIndex; }) table.keyIndex.Build(records);
  }
  return true;
}

// ---- Cached slots -------------------------------------------------------------------------------

template <class T>
struct Slot {
  // Null until a load succeeds. The slot owns the table, and getters hand out plain pointers into
  // it.
  std::unique_ptr<const T> table;
  std::optional<SourceFile> refused;  // the file as it was when it failed to load
  // Stays set for the life of the slot, so a file that changes and fails again with another fault
  // is refused without a second warning.
  bool warned = false;
};

template <class T>
void WarnOnce(Slot<T>& slot, const std::string& text) {
  if (slot.warned) return;
  slot.warned = true;
  qv::Log::Warning(text);
}

template <class T>
const T* Load(Slot<T>& slot, std::string_view name) {
  // A missing file is not remembered: the folders are searched again at every call until the table
  // turns up.
  std::optional<SourceFile> file = LocateTable(name);
  if (!file) {
    WarnOnce(slot, "tables: no table \"Tables/" + std::string(name) + "\" in the resource folders");
    return nullptr;
  }
  // A refused file is read again only once it has changed.
  if (slot.refused && *slot.refused == *file) return nullptr;
  std::string bytes;
  std::string fault;
  // Parsed into a separate object, so that the slot stays empty if anything fails.
  auto table = std::make_unique<T>();
  if (!ReadSource(*file, bytes)) {
    fault = "cannot read " + file->path;
  } else {
    ParseTable(bytes, file->path, *table, fault);
  }
  if (!fault.empty()) {
    // Recorded before returning, so that later calls stop at the comparison above instead of
    // parsing the same bad file again.
    slot.refused = std::move(file);
    WarnOnce(slot, "tables: " + std::string(name) + ": " + fault + "; the table is not used");
    return nullptr;
  }
  slot.refused.reset();
  slot.table = std::move(table);
  return slot.table.get();
}

template <class T>
const T* Get(Slot<T>& slot, std::string_view name) {
  // A loaded table is returned without looking at the disk, so edits to its file have no effect
  // until Reset.
  if (slot.table) return slot.table.get();
  return Load(slot, name);
}

struct Slots {
  Slot<Table_Character> character;
  Slot<Table_Transform> transform;
  Slot<Table_Skill> skill;
  Slot<Table_NPC> npc;
  Slot<Table_Quest> quest;
  Slot<Table_Map> map;
  Slot<Table_Minimap> minimap;
  Slot<Table_Item> item;
  Slot<Table_Shop> shop;
  Slot<Table_InvenShop> invenShop;
  Slot<Table_CashPackage> cashPackage;
  Slot<Table_Gacha> gacha;
  Slot<Table_Portal> portal;
  Slot<Table_QuestScript> questScript;
  Slot<Table_Level> level;
  Slot<Table_ItemOption> itemOption;
  Slot<Table_ItemGrade> itemGrade;
  Slot<Table_ItemIntension> itemIntension;
  Slot<Table_SetItem> setItem;
  Slot<Table_ItemSplit> itemSplit;
  Slot<Table_Recipe> recipe;
  Slot<Table_LevelUpBox> levelUpBox;
  Slot<Table_Tip> gameTip;
  Slot<Table_Coefficient> coefficient;
  Slot<Table_Achievement> achievement;
  Slot<Table_InstantDungeon> instantDungeon;
  Slot<Table_Catacomb> catacomb;
  // Both event tables have the same record type but need a slot each, since a slot caches one
  // file.
  Slot<Table_Event> weeklyEvent;
  Slot<Table_Event> monthlyEvent;
  Slot<Table_Buff> buff;
};

// The function-local static is created at the first call, so a getter works even while other
// globals are still being initialised.
Slots& S() {
  static Slots slots;
  return slots;
}

}  // namespace

// This getter and those below differ only in slot and resource name. The name must match the file
// name without ".json", and the slot must not be shared with another name, or whichever loads
// first would be returned for both.
const Table_Character* TableInfo::Character() {
  return Get(S().character, "Character");
}
const Table_Transform* TableInfo::Transform() {
  return Get(S().transform, "Transform");
}
const Table_Skill* TableInfo::Skill() {
  return Get(S().skill, "Skill");
}
const Table_NPC* TableInfo::NPC() {
  return Get(S().npc, "NPC");
}
const Table_Quest* TableInfo::Quest() {
  return Get(S().quest, "Quest");
}
const Table_Map* TableInfo::Map() {
  return Get(S().map, "Map");
}
const Table_Minimap* TableInfo::Minimap() {
  return Get(S().minimap, "Minimap");
}
const Table_Item* TableInfo::Item() {
  return Get(S().item, "Item");
}
const Table_Shop* TableInfo::Shop() {
  return Get(S().shop, "Shop");
}
const Table_InvenShop* TableInfo::InvenShop() {
  return Get(S().invenShop, "InvenShop");
}
const Table_CashPackage* TableInfo::CashPackage() {
  return Get(S().cashPackage, "CashPackage");
}
const Table_Gacha* TableInfo::Gacha() {
  return Get(S().gacha, "Gacha");
}
const Table_Portal* TableInfo::Portal() {
  return Get(S().portal, "Portal");
}
const Table_QuestScript* TableInfo::QuestScript() {
  return Get(S().questScript, "QuestScript");
}
const Table_Level* TableInfo::Level() {
  return Get(S().level, "Level");
}
const Table_ItemOption* TableInfo::ItemOption() {
  return Get(S().itemOption, "ItemOption");
}
const Table_ItemGrade* TableInfo::ItemGrade() {
  return Get(S().itemGrade, "ItemGrade");
}
const Table_ItemIntension* TableInfo::ItemIntension() {
  return Get(S().itemIntension, "ItemIntension");
}
const Table_SetItem* TableInfo::SetItem() {
  return Get(S().setItem, "SetItem");
}
const Table_ItemSplit* TableInfo::ItemSplit() {
  return Get(S().itemSplit, "ItemSplit");
}
const Table_Recipe* TableInfo::Recipe() {
  return Get(S().recipe, "Recipe");
}
const Table_LevelUpBox* TableInfo::LevelUpBox() {
  return Get(S().levelUpBox, "LevelUpBox");
}
const Table_Tip* TableInfo::GameTip() {
  return Get(S().gameTip, "GameTip");
}
const Table_Coefficient* TableInfo::Coefficient() {
  return Get(S().coefficient, "Coefficient");
}
const Table_Achievement* TableInfo::Achievement() {
  return Get(S().achievement, "Achievement");
}
const Table_InstantDungeon* TableInfo::InstantDungeon() {
  return Get(S().instantDungeon, "InstantDungeon");
}
const Table_Catacomb* TableInfo::Catacomb() {
  return Get(S().catacomb, "Catacomb");
}
const Table_Event* TableInfo::WeeklyEvent() {
  return Get(S().weeklyEvent, "WeeklyEvent");
}
const Table_Event* TableInfo::monthlyEvent() {
  return Get(S().monthlyEvent, "MonthlyEvent");
}
const Table_Buff* TableInfo::buff() {
  return Get(S().buff, "Buff");
}

void TableInfo::Reset() {
  // Replacing the slots destroys the tables, so pointers obtained from the getters before this
  // call dangle. The refused marks go as well, and a bad file is read again.
  S() = Slots{};
}

// ---- Action timelines ---------------------------------------------------------------------------

std::unique_ptr<Actions> Actions::FromJson(std::string_view text, std::string_view source) {
  // Unlike the tables, the result is not cached: each call parses anew, the caller owns the
  // object, and each failure logs its own warning. The source text serves only to name the origin
  // in that warning.
  auto actions = std::make_unique<Actions>();
  std::string fault;
  std::string file(source);
  if (ParseTable(text, file, *actions, fault)) {
    // Names must not descend, but equal neighbours pass. The loop condition on fault stops at the
    // first pair out of order, so that pair is the one reported.
    for (std::size_t k = 1; k < actions->actions.size() && fault.empty(); ++k) {
      if (actions->actions[k].name < actions->actions[k - 1].name)
        fault = "action " + std::to_string(k) + " (\"" + actions->actions[k].name +
                "\") comes before the name of the action before it; the names must be in ascending order";
    }
  }
  if (!fault.empty()) {
    qv::Log::Warning("actions: " + fault + "; not used");
    return nullptr;
  }
  return actions;
}
