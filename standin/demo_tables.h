#pragma once
// What the demo world reads of the shipped tables: the rows of the monsters and villagers, the
// skills' attack coefficients, each class's basic attack, the items, the transformation each
// vehicle item rides, the achievements and the attendance calendars. Read once from
// <dataDir>/Resources/Tables; a table that is missing or damaged reads as empty, with one warning.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/event_book.h"

namespace standin {

struct NpcRow {
  int id = 0;
  std::string name;      // the English name
  std::string type;      // "Monster", "NPC"
  std::string function;  // "General", "Shop", "Portal", "BossMob", ...
  std::int64_t maxhp = 0;
  std::int64_t exp = 0;
  std::int64_t gold = 0;
  double speedrun = 0;
  double trackingrange = 0;
  std::array<int, 4> attackpower{};
  std::array<int, 4> attackdelay{};  // ms
  std::array<double, 4> attackrange{};
  int regentime = 0;  // s
};

struct ItemRow {
  int id = 0;
  std::string itemType;  // "Weapon", "Armor", "Accessory", "Costume", "Consumable", "Trinium"
  std::string subType;   // "None", "Potion", "Vehicle", ...
  int cls = 0;           // 0: every class
  int grade = 0;
  int equipPos = -1;
  double point = 0;  // the power at level 1
  int price = 0;
  int sellPrice = 0;
  int splitId = 0;
  std::array<double, 10> points{};  // by grade - 1
};

// A row of the grade table: key grade + 10 for armour + 100 for a sub-type other than "None".
struct GradeRow {
  int levelupExp = 0;
  int feedGold = 0;
  int feedTrinium = 0;
  int promoteGold = 0;
  int fusionGold = 0;
  int fusionTrinium = 0;
  int fusionGem = 0;
  int optionCount = 0;  // options of an item of the grade; at most one fewer may be kept
  int optionCoupon = 0;
  int fixCouponCount = 0;  // per kept option
  int optionGold = 0;
  float intensionRatio = 0;  // percent of every enhancement price
};

// The enhancement row of one step: what an attempt from that "+N" to the next costs and how likely
// it is to succeed (percent).
struct IntensionRow {
  int weaponRate = 0;
  int armorRate = 0;
  int trinium = 0;
  int gold = 0;
  int luckyGold = 0;
};

// An option an item may roll: its id and the value's range and step.
struct OptionRow {
  int id = 0;
  double minValue = 0;
  double maxValue = 0;
  double snap = 0;
};

// What one dismantled item of a split group and grade gives and costs.
struct SplitRow {
  int price = 0;
  std::vector<std::pair<int, int>> materials;  // (item id, count), ids 0 left out
};

struct RecipeRow {
  std::vector<std::pair<int, int>> materials;  // (item id, count), ids 0 left out
  int resultId = 0;
  int resultGrade = 0;
  int resultCount = 0;
  int gold = 0;
  int time = 0;  // seconds
};

// An entry of the inventory shop, and the contents of a package by position (types "null", "Gem",
// "Gold", "Trinium", "SupportPoint", "Item", "InvenExpand").
struct ShopEntryRow {
  int id = 0;
  std::string type;  // "Item", "Package", "Gacha"
  int value = 0;
  std::string currency;
  int price = 0;
  std::string storeinappid;
};

struct PackageRow {
  std::vector<std::string> types;
  std::vector<int> values;
  std::vector<int> grades;
};

// A card draw: this many items of the type, each of a grade in minGrade..maxGrade.
struct GachaRow {
  int minGrade = 0;
  int maxGrade = 0;
  std::string itemType;
  int itemCount = 0;
};

// What the skill answers check of a skill.
struct SkillRow {
  int cls = 0;
  std::string type;  // Basic, Special, General
  int level = 0;
};

// The points a character earns on reaching a level.
struct LevelPoints {
  int skillPoint = 0;
  int statPoint = 0;
};

// Where a portal puts a character.
struct PortalRow {
  int map = 0;
  double x = 0, y = 0, z = 0;
};

// A level-up box: the level it opens at and the items (id, count) it holds.
struct LevelUpBoxRow {
  int level = 0;
  std::vector<std::pair<int, int>> items;
};

struct DemoTables {
  std::map<int, NpcRow> npcs;
  std::map<int, std::string> mapTypes;  // map id -> "General", "PVP", "PVE", ...
  std::map<int, PortalRow> portals;
  std::map<int, SkillRow> skills;
  std::map<int, LevelPoints> levels;
  std::map<int, double> attackCoeff;    // skill id -> coefficient
  std::map<int, int> basicAttack;       // class -> its first enabled "Basic" skill of level 1
  std::map<int, int> vehicleTransform;  // vehicle item id -> transform id
  std::map<int, ItemRow> items;
  EventTables events;  // the achievement rows and the two attendance calendars
  std::map<int, GradeRow> grades;
  std::map<int, std::array<std::optional<SplitRow>, 6>> splits;  // by group, grade - 1
  std::map<int, RecipeRow> recipes;
  std::map<int, IntensionRow> intensions;  // by "+N"
  std::vector<OptionRow> options;
  std::map<int, ShopEntryRow> shopEntries;
  std::map<int, PackageRow> packages;
  std::map<int, GachaRow> gachas;
  std::map<int, std::vector<int>> npcShops;  // the items each NPC shop row sells, 0s left out
  std::vector<LevelUpBoxRow> levelUpBoxes;   // table order
  std::map<int, std::string> dungeonTypes;   // a dungeon map -> its dungeon row's type ("Bossfight", ...)

  const NpcRow* Npc(int id) const;
  const ItemRow* Item(int id) const;
  // The grade row of an item of that grade.
  const GradeRow* Grade(int grade, const ItemRow& item) const;
  // The split rule of an item of that grade: a recipe goes by its result's grade, a material by its
  // row's; nullptr for a group or grade the table lacks.
  const SplitRow* Split(const ItemRow& item, int grade) const;
  const RecipeRow* Recipe(int id) const;
  const IntensionRow* Intension(int step) const;
  // dataDir empty: this build's data folder.
  static DemoTables Load(const std::string& dataDir);
};

}  // namespace standin
