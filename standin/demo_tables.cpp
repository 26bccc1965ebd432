/*
 * Turns the JSON tables under Resources/Tables into typed rows that are looked up by id.
 * DemoTables::Load reads the tables one after another through Rows or Document, which turn a
 * failed read into a warning and an empty result, so the load carries on. Rows land in maps or
 * lists of the one DemoTables it returns, while temporary maps join tables that refer to each
 * other: Transform has to come before Item, and dungeon types are matched to maps at the end. The
 * lookup methods only read that result and give nullptr for a row that is not there.
 */
#include "standin/demo_tables.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "engine/assets/build_paths.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/culture.h"

namespace standin {
namespace {

// The limit counts positions of the row's list, so entries left out for being 0 use it up too.
constexpr std::size_t kMaxShopItems = 64;  // places of one NPC shop row read

using Json = nlohmann::ordered_json;

constexpr std::size_t kPackagePositions = 7;

// The rows under `member` of <tables>/<name>.json; empty with one warning when unreadable.
Json Rows(const std::string& tables, const std::string& name, const char* member) {
  const std::string path = tables + "/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = in ? qv::ParseJson(ss.str(), qv::kMaxContentDepth) : std::nullopt;
  const Json* rows = doc ? qv::GetArray(*doc, member) : nullptr;
  // Three failures meet here: the file did not open, its text did not parse, or the document has
  // no such array. An empty array passes without a warning.
  if (!rows) {
    qv::Log::Warning("standin: table " + path + " is missing or damaged; the demo world goes without it");
    return Json::array();
  }
  // rows points into doc, which ends with this call, so the array is returned as a copy.
  return *rows;
}

// The whole document <tables>/<name>.json; null with one warning when unreadable.
Json Document(const std::string& tables, const std::string& name) {
  const std::string path = tables + "/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = in ? qv::ParseJson(ss.str(), qv::kMaxContentDepth) : std::nullopt;
  // Unlike Rows, this needs an object at the top, since CalendarFrom reads several members of it.
  // The null returned below gives an empty calendar there.
  if (!doc || !doc->is_object()) {
    qv::Log::Warning("standin: table " + path + " is missing or damaged; the demo world goes without it");
    return nullptr;
  }
  return *doc;
}

// Builds one reward list for each entry of the days array, so a position in c.days is the position
// in the table. A document without that array keeps its dates but has no days.
EventCalendar CalendarFrom(const Json& doc) {
  EventCalendar c;
  if (!doc.is_object()) return c;
  const auto date = [&doc](const char* k) -> std::optional<qv::DateTime> {
    const auto text = qv::GetString(doc, k);
    return text ? qv::ParseDateTime(*text, qv::Culture::EnUs()) : std::nullopt;
  };
  c.start = date("startDay");
  c.end = date("endDay");
  const Json* days = qv::GetArray(doc, "EventInfoes");
  if (!days) return c;
  for (const Json& d : *days) {
    std::vector<EventReward> rewards;
    const Json* types = qv::GetArray(d, "type");
    const Json* ids = qv::GetArray(d, "itemId");
    const Json* counts = qv::GetArray(d, "count");
    // The three arrays are read in step, two positions a day, and each may be absent or shorter
    // than the others. With type ["Gold", "Gem"], itemId [0, 0] and count [500, 0], only the first
    // reward is kept, because the second has count 0.
    for (std::size_t i = 0; i < 2; ++i) {
      EventReward r;
      if (types && i < types->size()) r.type = qv::AsString((*types)[i]).value_or("");
      if (ids && i < ids->size()) r.itemId = qv::AsInt((*ids)[i]).value_or(0);
      if (counts && i < counts->size()) r.count = qv::AsInt((*counts)[i]).value_or(0);
      if (r.count > 0) rewards.push_back(r);
    }
    // A day without rewards is stored as an empty list; leaving it out would move each later day
    // forward by one.
    c.days.push_back(std::move(rewards));
  }
  return c;
}

// The size of the target array decides how many entries are read: four for an NPC's attack values,
// ten for an item's points. A shorter list leaves the remaining places as they were, and a longer
// one is cut.
template <class T, std::size_t N>
void ReadFour(const Json& row, const char* key, std::array<T, N>& out) {
  const Json* list = qv::GetArray(row, key);
  if (!list) return;
  for (std::size_t i = 0; i < N && i < list->size(); ++i) {
    if constexpr (std::is_same_v<T, int>) {
      out[i] = qv::AsInt((*list)[i]).value_or(0);
    } else {
      out[i] = qv::AsDouble((*list)[i]).value_or(0);
    }
  }
}

}  // namespace

// Gives a pointer into the map, not a copy, so it must not be kept longer than these tables. The
// other lookups do the same.
const NpcRow* DemoTables::Npc(int id) const {
  auto it = npcs.find(id);
  return it == npcs.end() ? nullptr : &it->second;
}

const ItemRow* DemoTables::Item(int id) const {
  auto it = items.find(id);
  return it == items.end() ? nullptr : &it->second;
}

// Folds grade, armour and sub-type into the one number the table uses as its id. A grade 3 weapon
// of sub-type None has key 3, armour of that kind 13, and armour of another sub-type 3 + 10 + 100
// = 113. Keys stay distinct only while grades lie within 0 to 9, as a weapon of grade 13 would
// meet armour of grade 3.
const GradeRow* DemoTables::Grade(int grade, const ItemRow& item) const {
  const int key = grade + (item.itemType == "Armor" ? 10 : 0) + (item.subType != "None" ? 100 : 0);
  auto it = grades.find(key);
  return it == grades.end() ? nullptr : &it->second;
}

const IntensionRow* DemoTables::Intension(int step) const {
  auto it = intensions.find(step);
  return it == intensions.end() ? nullptr : &it->second;
}

// First settles which grade counts, then uses it as a one-based place among the six of the split
// group. For a recipe or a material the grade passed in is ignored, and an unknown recipe gets
// grade 0, which ends in nullptr.
const SplitRow* DemoTables::Split(const ItemRow& item, int grade) const {
  if (item.itemType == "Consumable" && item.subType == "Recipe") {
    const RecipeRow* recipe = Recipe(item.id);
    grade = recipe ? recipe->resultGrade : 0;
  } else if (item.itemType == "Consumable" && item.subType == "Material") {
    grade = item.grade;
  }
  auto it = splits.find(item.splitId);
  // The order matters: the iterator is read for its size only after the test against end. The
  // range check keeps grade - 1 inside the array, so grades 1 to 6 read places 0 to 5.
  if (item.splitId == 0 || it == splits.end() || grade < 1 || grade > static_cast<int>(it->second.size()))
    return nullptr;
  const auto& rule = it->second[static_cast<std::size_t>(grade - 1)];
  return rule ? &*rule : nullptr;
}

const RecipeRow* DemoTables::Recipe(int id) const {
  auto it = recipes.find(id);
  return it == recipes.end() ? nullptr : &it->second;
}

// In the tables keyed by id, a row without a readable id is passed over, while other missing
// members fall back to a default. Where rows are stored by assignment, the last of two rows with
// one id wins.
DemoTables DemoTables::Load(const std::string& dataDir) {
  const std::string tables = (dataDir.empty() ? qv::build_paths::DataDir() : dataDir) + "/Resources/Tables";
  DemoTables t;
  for (const Json& r : Rows(tables, "NPC", "NPCs")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    NpcRow row;
    row.id = *id;
    if (const Json* names = qv::GetArray(r, "name"); names && names->size() > 1)
      row.name = qv::AsString((*names)[1]).value_or("");
    row.type = qv::GetString(r, "type").value_or("");
    row.function = qv::GetString(r, "function").value_or("");
    row.maxhp = qv::GetInt64(r, "maxhp").value_or(0);
    row.exp = qv::GetInt64(r, "exp").value_or(0);
    row.gold = qv::GetInt64(r, "gold").value_or(0);
    row.speedrun = qv::GetDouble(r, "speedrun").value_or(0);
    row.trackingrange = qv::GetDouble(r, "trackingrange").value_or(0);
    ReadFour(r, "attackpower", row.attackpower);
    ReadFour(r, "attackdelay", row.attackdelay);
    ReadFour(r, "attackrange", row.attackrange);
    row.regentime = qv::GetInt(r, "regentime").value_or(0);
    t.npcs[row.id] = std::move(row);
  }
  for (const Json& r : Rows(tables, "Skill", "Skills")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    t.attackCoeff[*id] = qv::GetDouble(r, "attackCoeff").value_or(0);
    t.skills[*id] = SkillRow{qv::GetInt(r, "cls").value_or(0), qv::GetString(r, "type").value_or(""),
                             qv::GetInt(r, "level").value_or(0)};
    // Only an enabled Basic row of level 1 qualifies, and a row without enable counts as disabled.
    // try_emplace keeps the first such skill of a class in table order, where an assignment would
    // let the last one win.
    if (qv::GetString(r, "type").value_or("") == "Basic" && qv::GetInt(r, "level").value_or(0) == 1 &&
        qv::GetBool(r, "enable").value_or(false))
      t.basicAttack.try_emplace(qv::GetInt(r, "cls").value_or(0), *id);
  }
  // Holds each map's dungeon row number until the InstantDungeon table has been read; the join is
  // made at the end of Load.
  std::map<int, int> dungeonOfMap;
  for (const Json& r : Rows(tables, "Map", "MapInfos"))
    if (const auto id = qv::GetInt(r, "id")) {
      t.mapTypes[*id] = qv::GetString(r, "type").value_or("");
      dungeonOfMap[*id] = qv::GetInt(r, "instantdungeonid").value_or(0);
    }
  for (const Json& r : Rows(tables, "Portal", "PortalInfos"))
    if (const auto id = qv::GetInt(r, "id"))
      t.portals[*id] = PortalRow{qv::GetInt(r, "mapid").value_or(0), qv::GetDouble(r, "posx").value_or(0),
                                 qv::GetDouble(r, "posy").value_or(0), qv::GetDouble(r, "posz").value_or(0)};
  for (const Json& r : Rows(tables, "Level", "levelInfos"))
    if (const auto level = qv::GetInt(r, "level"))
      t.levels[*level] =
          LevelPoints{qv::GetInt(r, "skillPoint").value_or(0), qv::GetInt(r, "statPoint").value_or(0)};
  // A vehicle item rides the vehicle transformation built from the same model.
  std::map<std::string, int> vehicleByPrefab;
  // Has to run before the items, which look their model up in vehicleByPrefab. When two vehicle
  // rows share a prefab, the first keeps it.
  for (const Json& r : Rows(tables, "Transform", "TransformInfos")) {
    const auto id = qv::GetInt(r, "id");
    if (id && qv::GetString(r, "type").value_or("") == "vehicle")
      vehicleByPrefab.try_emplace(qv::GetString(r, "prefab").value_or(""), *id);
  }
  const Json items = Rows(tables, "Item", "ItemInfoes");
  for (const Json& r : items) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    ItemRow row;
    row.id = *id;
    row.itemType = qv::GetString(r, "itemType").value_or("");
    row.subType = qv::GetString(r, "subType").value_or("");
    row.cls = qv::GetInt(r, "cls").value_or(0);
    row.grade = qv::GetInt(r, "grade").value_or(0);
    row.equipPos = qv::GetInt(r, "equipPos").value_or(-1);
    if (const Json* points = qv::GetArray(r, "points"); points && !points->empty())
      row.point = qv::AsDouble(points->front()).value_or(0);
    ReadFour(r, "points", row.points);
    row.price = qv::GetInt(r, "price").value_or(0);
    row.sellPrice = qv::GetInt(r, "sellPrice").value_or(0);
    row.splitId = qv::GetInt(r, "splitId").value_or(0);
    // Stored as a copy because row.subType is still read on the next line.
    t.items[row.id] = row;
    if (row.subType != "Vehicle") continue;
    if (auto v = vehicleByPrefab.find(qv::GetString(r, "prefab").value_or("")); v != vehicleByPrefab.end())
      t.vehicleTransform[*id] = v->second;
  }
  for (const Json& r : Rows(tables, "Achievement", "Achievements")) {
    AchievementRow row;
    row.id = qv::GetInt(r, "id").value_or(0);
    row.period = qv::GetString(r, "period").value_or("");
    row.type = qv::GetString(r, "type").value_or("");
    row.goal = qv::GetInt(r, "goal").value_or(0);
    row.rewardtype = qv::GetString(r, "rewardtype").value_or("");
    row.rewardvalue = qv::GetInt(r, "rewardvalue").value_or(0);
    t.events.achievements.push_back(std::move(row));
  }
  t.events.weekly = CalendarFrom(Document(tables, "WeeklyEvent"));
  t.events.monthly = CalendarFrom(Document(tables, "MonthlyEvent"));
  for (const Json& r : Rows(tables, "ItemGrade", "ItemGradeInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    GradeRow g;
    g.levelupExp = qv::GetInt(r, "levelupExp").value_or(0);
    g.feedGold = qv::GetInt(r, "feedGold").value_or(0);
    g.feedTrinium = qv::GetInt(r, "feedTrinium").value_or(0);
    g.promoteGold = qv::GetInt(r, "promoteGold").value_or(0);
    g.fusionGold = qv::GetInt(r, "fusionGold").value_or(0);
    g.fusionTrinium = qv::GetInt(r, "fusionTrinium").value_or(0);
    g.fusionGem = qv::GetInt(r, "fusionGem").value_or(0);
    g.optionCount = qv::GetInt(r, "optionCount").value_or(0);
    g.optionCoupon = qv::GetInt(r, "optionCoupon").value_or(0);
    g.fixCouponCount = qv::GetInt(r, "fixCouponCount").value_or(0);
    g.optionGold = qv::GetInt(r, "optionGold").value_or(0);
    g.intensionRatio = static_cast<float>(qv::GetDouble(r, "intensionRatio").value_or(0));
    t.grades[*id] = g;
  }
  // Materials as (id, count) pairs, ids 0 left out, at most ten.
  auto pairs = [](const Json* ids, const Json* counts) {
    std::vector<std::pair<int, int>> out;
    // The shorter array ends the loop, and the limit of ten counts positions, not pairs. Ids [5,
    // 0, 7] with counts [2, 9, 1] give (5, 2) and (7, 1).
    for (std::size_t i = 0; ids && counts && i < ids->size() && i < counts->size() && i < 10; ++i) {
      const int id = qv::AsInt((*ids)[i]).value_or(0);
      if (id != 0) out.emplace_back(id, qv::AsInt((*counts)[i]).value_or(0));
    }
    return out;
  };
  for (const Json& g : Rows(tables, "ItemSplit", "itemSplitGroups")) {
    const auto id = qv::GetInt(g, "id");
    const Json* infos = qv::GetArray(g, "splitInfoes");
    if (!id || !infos) continue;
    // Creates the group with its six places empty. Only places the table has an entry for are
    // filled below, and Split answers nullptr for the rest.
    auto& rules = t.splits[*id];
    for (std::size_t i = 0; i < rules.size() && i < infos->size(); ++i) {
      const Json& info = (*infos)[i];
      rules[i] = SplitRow{qv::GetInt(info, "price").value_or(0),
                          pairs(qv::GetArray(info, "materials"), qv::GetArray(info, "materialcount"))};
    }
  }
  for (const Json& r : Rows(tables, "Recipe", "RecipeInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    RecipeRow recipe;
    if (const Json* materials = qv::GetArray(r, "materials")) {
      for (std::size_t i = 0; i < materials->size() && i < 9; ++i) {
        const int m = qv::GetInt((*materials)[i], "id").value_or(0);
        if (m != 0) recipe.materials.emplace_back(m, qv::GetInt((*materials)[i], "count").value_or(0));
      }
    }
    recipe.resultId = qv::GetInt(r, "resultId").value_or(0);
    recipe.resultGrade = qv::GetInt(r, "resultGrade").value_or(0);
    recipe.resultCount = qv::GetInt(r, "resultCount").value_or(0);
    recipe.gold = qv::GetInt(r, "gold").value_or(0);
    recipe.time = qv::GetInt(r, "time").value_or(0);
    t.recipes[*id] = std::move(recipe);
  }
  for (const Json& r : Rows(tables, "ItemIntension", "ItemIntensionInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    IntensionRow step;
    step.weaponRate = qv::GetInt(r, "weaponRate").value_or(0);
    step.armorRate = qv::GetInt(r, "armorRate").value_or(0);
    step.trinium = qv::GetInt(r, "trinium").value_or(0);
    step.gold = qv::GetInt(r, "gold").value_or(0);
    step.luckyGold = qv::GetInt(r, "luckyGold").value_or(0);
    t.intensions[*id] = step;
  }
  for (const Json& r : Rows(tables, "ItemOption", "ItemOptionInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id || *id == 0) continue;
    OptionRow o{*id, qv::GetDouble(r, "minValue").value_or(0), qv::GetDouble(r, "maxValue").value_or(0),
                qv::GetDouble(r, "snap").value_or(0)};
    // Written as a negation, the test also refuses a value that does not compare, such as NaN.
    // Equal ends pass: an option from 5 to 5 is kept.
    if (!(o.minValue <= o.maxValue)) {
      qv::Log::Warning("standin: option " + std::to_string(*id) + " has no value range; not rolled");
      continue;
    }
    t.options.push_back(o);
  }
  for (const Json& r : Rows(tables, "InvenShop", "Items")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    t.shopEntries[*id] = ShopEntryRow{*id,
                                      qv::GetString(r, "type").value_or(""),
                                      qv::GetInt(r, "value").value_or(0),
                                      qv::GetString(r, "currency").value_or(""),
                                      qv::GetInt(r, "price").value_or(0),
                                      qv::GetString(r, "storeinappid").value_or("")};
  }
  for (const Json& r : Rows(tables, "CashPackage", "CashPackageInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    PackageRow package;
    const Json* types = qv::GetArray(r, "types");
    const Json* values = qv::GetArray(r, "values");
    const Json* grades = qv::GetArray(r, "grades");
    // The three lists of a package stay the same length, one entry for each type read, so that one
    // index fits them all. With types ["Gem", "Item"] and values [100], the stored values are 100
    // and 0. Dropping a type that is not a string would shift the later positions, so it is stored
    // as the text null.
    for (std::size_t i = 0; types && i < types->size() && i < kPackagePositions; ++i) {
      package.types.push_back((*types)[i].is_string() ? (*types)[i].get<std::string>() : "null");
      const Json* v = values && i < values->size() ? &(*values)[i] : nullptr;
      const Json* g = grades && i < grades->size() ? &(*grades)[i] : nullptr;
      package.values.push_back(v && v->is_number_integer() ? v->get<int>() : 0);
      package.grades.push_back(g && g->is_number_integer() ? g->get<int>() : 0);
    }
    t.packages[*id] = std::move(package);
  }
  for (const Json& r : Rows(tables, "Gacha", "GachaInfoes")) {
    const auto id = qv::GetInt(r, "id");
    if (!id) continue;
    t.gachas[*id] =
        GachaRow{qv::GetInt(r, "minGrade").value_or(0), qv::GetInt(r, "maxGrade").value_or(0),
                 qv::GetString(r, "itemType").value_or(""), qv::GetInt(r, "itemCount").value_or(0)};
  }
  for (const Json& r : Rows(tables, "Shop", "ShopInfos")) {
    const auto id = qv::GetInt(r, "id");
    const Json* sold = qv::GetArray(r, "item");
    if (!id || !sold) continue;
    // Rows with the same id add to one list here, unlike the tables stored by assignment.
    std::vector<int>& list = t.npcShops[*id];
    for (std::size_t i = 0; i < sold->size() && i < kMaxShopItems; ++i)
      if (const int item = qv::AsInt((*sold)[i]).value_or(0); item > 0) list.push_back(item);
  }
  for (const Json& r : Rows(tables, "LevelUpBox", "LevelUpBoxInfoes")) {
    LevelUpBoxRow box{qv::GetInt(r, "level").value_or(0), {}};
    if (const Json* rewards = qv::GetArray(r, "rewards"))
      for (const Json& item : *rewards)
        if (const int id = qv::GetInt(item, "itemId").value_or(0); id > 0)
          box.items.emplace_back(id, qv::GetInt(item, "count").value_or(0));
    if (box.level > 0) t.levelUpBoxes.push_back(std::move(box));
  }
  std::map<int, std::string> dungeonTypes;  // by dungeon row
  for (const Json& r : Rows(tables, "InstantDungeon", "InstantDungeons"))
    if (const auto id = qv::GetInt(r, "id")) dungeonTypes[*id] = qv::GetString(r, "type").value_or("");
  // Joins map to dungeon row to type. A map whose row number is not in the table, or whose dungeon
  // has no type, gets no entry, so a lookup by map finds nothing instead of an empty text.
  for (const auto& [map, row] : dungeonOfMap)
    if (const auto dungeon = dungeonTypes.find(row);
        dungeon != dungeonTypes.end() && !dungeon->second.empty())
      t.dungeonTypes[map] = dungeon->second;
  return t;
}

}  // namespace standin
