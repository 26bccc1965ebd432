#pragma once
// What the demo world reads of the shipped tables: the rows of the monsters and villagers, the
// skills' attack coefficients, each class's basic attack and first weapon, and the transformation
// each vehicle item rides. Read once from
// <dataDir>/Resources/Tables; a table that is missing or damaged reads as empty, with one warning.
#include <array>
#include <cstdint>
#include <map>
#include <string>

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

struct DemoTables {
  std::map<int, NpcRow> npcs;
  std::map<int, double> attackCoeff;  // skill id -> coefficient
  std::map<int, int> basicAttack;     // class -> its first enabled "Basic" skill of level 1
  // class -> the weapon a demo character holds: its first of grade 2 (those of grade 1 have no model)
  std::map<int, int> firstWeapon;
  std::map<int, int> vehicleTransform;  // vehicle item id -> transform id

  const NpcRow* Npc(int id) const;
  // dataDir empty: this build's data folder.
  static DemoTables Load(const std::string& dataDir);
};

}  // namespace standin
