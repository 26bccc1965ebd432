/*
 * The ToJson overloads turn table records into JSON whose keys are the field names, and Records
 * joins a vector of them into a list. TableFolder points the resource roots at a temporary folder,
 * and each Write puts one table file there and drops the loaded tables, so the next use of
 * TableInfo reads the new content. Roots and loaded tables are process-wide: folders that overlap
 * must end in reverse order, or the wrong roots come back.
 */
#pragma once
// Small tables for tests and benchmarks of the stat, option and item-power code: written as table
// files into a temporary resource folder, so they reach the code through TableInfo as the shipped
// tables do. Header-only so the benchmarks can use it too.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/assets/resources.h"

namespace stat_test {

using Json = nlohmann::ordered_json;

inline Json ToJson(const TextPair& p) {
  return Json::array({p[0], p[1]});
}
// Elements are pushed as they are, so this fits only types that nlohmann converts by itself;
// others need their own overload and a loop, as the colours of ItemInfo have.
template <class T, std::size_t N>
Json ToJson(const std::array<T, N>& a) {
  // Starting from an array rather than a default Json keeps a list without elements as [] instead
  // of null.
  Json out = Json::array();
  for (const auto& v : a) out.push_back(v);
  return out;
}
// Written as a plain list, so the order r, g, b, a carries the meaning.
inline Json ToJson(const qv::Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

// Key names here must match what the table reader expects. A field added to the record has to be
// added here as well, or the value a test sets is lost on the way to the file.
inline Json ToJson(const ItemInfo& r) {
  Json colors = Json::array();
  for (const auto& c : r.colors) colors.push_back(ToJson(c));
  return Json{{"id", r.id},
              {"name", ToJson(r.name)},
              {"desc", ToJson(r.desc)},
              {"prefab", r.prefab},
              {"icon", r.icon},
              {"cls", r.cls},
              {"grade", r.grade},
              {"price", r.price},
              {"sellPrice", r.sellPrice},
              {"itemType", r.itemType},
              {"subType", r.subType},
              {"equipPos", r.equipPos},
              {"setId", r.setId},
              {"splitId", r.splitId},
              {"cooltime", r.cooltime},
              {"points", ToJson(r.points)},
              {"colors", colors},
              {"optionId", ToJson(r.optionId)},
              {"optionValue", ToJson(r.optionValue)},
              {"tipId", r.tipId}};
}

inline Json ToJson(const Table_ItemOptionInfo& r) {
  return Json{{"id", r.id},
              {"name", ToJson(r.name)},
              {"desc", ToJson(r.desc)},
              {"icon", r.icon},
              {"debuffIcon", r.debuffIcon},
              {"innateIcon", r.innateIcon},
              {"optionType", r.optionType},
              {"type", r.type},
              {"minValue", r.minValue},
              {"maxValue", r.maxValue},
              {"snap", r.snap},
              {"passive", r.passive}};
}

// Each option becomes a nested object whose value goes through ToJson, while optionId and desc are
// handed to nlohmann directly.
inline Json ToJson(const SetItemInfo& r) {
  Json options = Json::array();
  for (const auto& o : r.options)
    options.push_back(Json{{"optionId", o.optionId}, {"value", ToJson(o.value)}});
  return Json{{"id", r.id}, {"desc", r.desc}, {"options", options}};
}

inline Json ToJson(const LevelCoeff& c) {
  return Json{{"attack", c.attack},         {"defence", c.defence}, {"espattack", c.espattack},
              {"espdefence", c.espdefence}, {"health", c.health},   {"accuracy", c.accuracy},
              {"avoidance", c.avoidance}};
}

// The coefficients keep the order of levelInfo, so a test that fills it by position finds the same
// positions in the file.
inline Json ToJson(const LevelInfo& r) {
  Json coeffs = Json::array();
  for (const auto& c : r.levelInfo) coeffs.push_back(ToJson(c));
  return Json{{"level", r.level},
              {"expfornextlevel", r.expfornextlevel},
              {"levelInfo", coeffs},
              {"skillPoint", r.skillPoint},
              {"statPoint", r.statPoint}};
}

inline Json ToJson(const CharacterTableInfo& r) {
  return Json{{"id", r.id},
              {"name", r.name},
              {"desc", r.desc},
              {"prefab", r.prefab},
              {"cls", r.cls},
              {"moveSpeed", r.moveSpeed},
              {"rotateSpeed", r.rotateSpeed}};
}

// The name goes through ToJson but desc is passed straight on, the reverse of neither being
// converted in CharacterTableInfo; check the field's type before copying a line between overloads.
inline Json ToJson(const TransformTableInfo& r) {
  return Json{{"id", r.id},
              {"name", ToJson(r.name)},
              {"desc", r.desc},
              {"type", r.type},
              {"prefab", r.prefab},
              {"icon", r.icon},
              {"scale", r.scale},
              {"camerazoominmin", r.camerazoominmin},
              {"flightheight", r.flightheight},
              {"movespeed", r.movespeed},
              {"rotatespeed", r.rotatespeed},
              {"incline", r.incline}};
}

inline Json ToJson(const GameTipInfo& r) {
  return Json{{"id", r.id}, {"message", ToJson(r.message)}};
}

// The one table here that is a single record: Write puts this object at the top level of the file,
// not inside a named list.
inline Json ToJson(const Table_Coefficient& k) {
  return Json{{"PhyAttack", k.PhyAttack},
              {"PhyDefence1", k.PhyDefence1},
              {"PhyDefence2", k.PhyDefence2},
              {"EspAttack", k.EspAttack},
              {"EspDefence1", k.EspDefence1},
              {"EspDefence2", k.EspDefence2},
              {"Constitution", k.Constitution},
              {"HitRate", k.HitRate},
              {"AvoidRate", k.AvoidRate},
              {"Critical", k.Critical},
              {"CriticalRatio", k.CriticalRatio},
              {"CriticalDamage", k.CriticalDamage},
              {"Damage", k.Damage},
              {"ItemLevelDamageIncrease", k.ItemLevelDamageIncrease},
              {"ItemIntensionDamageIncrease", k.ItemIntensionDamageIncrease},
              {"ItemLevelDefenceIncrease", k.ItemLevelDefenceIncrease},
              {"ItemIntensionDefenceIncrease", k.ItemIntensionDefenceIncrease}};
}

// The overload is chosen by the record type. Those types live outside this namespace, so
// argument-dependent lookup will not find overloads declared further down: a new ToJson for a
// record has to stand above this template.
template <class R>
Json Records(const std::vector<R>& records) {
  Json out = Json::array();
  for (const auto& r : records) out.push_back(ToJson(r));
  return out;
}

// A temporary resource folder that TableInfo reads while the object lives; the previous folders
// come back afterwards.
class TableFolder {
 public:
  TableFolder() {
    static std::atomic<int> counter{0};
    // Process id plus counter keep folders apart, both between test programs running side by side
    // and within one: process 4711 gets qv_stat_tables_4711_0, then qv_stat_tables_4711_1.
    root_ = std::filesystem::temp_directory_path() /
            ("qv_stat_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Tables");
    // Must come before SetRoots; taken later, it would save the temporary folder as the one to
    // return to.
    savedRoots_ = qv::Resources::roots();
    qv::Resources::SetRoots({root_.string()});
    // Tables loaded from the earlier folders would otherwise go on being used.
    TableInfo::Reset();
  }
  ~TableFolder() {
    TableInfo::Reset();
    qv::Resources::SetRoots(savedRoots_);
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the folder and restore the roots while the other object still used them.
  TableFolder(const TableFolder&) = delete;
  TableFolder& operator=(const TableFolder&) = delete;

  // The list's key differs from table to table ("levelInfos", "ItemInfoes"), and the file name is
  // not always the type's: Table_Tip goes to "GameTip".
  void Write(const Table_Level& t) { Put("Level", Json{{"levelInfos", Records(t.levelInfos)}}); }
  void Write(const Table_Item& t) { Put("Item", Json{{"ItemInfoes", Records(t.ItemInfoes)}}); }
  void Write(const Table_ItemOption& t) {
    Put("ItemOption", Json{{"ItemOptionInfoes", Records(t.ItemOptionInfoes)}});
  }
  void Write(const Table_SetItem& t) { Put("SetItem", Json{{"SetItemInfoes", Records(t.SetItemInfoes)}}); }
  void Write(const Table_Character& t) {
    Put("Character", Json{{"CharacterInfos", Records(t.CharacterInfos)}});
  }
  void Write(const Table_Transform& t) {
    Put("Transform", Json{{"TransformInfos", Records(t.TransformInfos)}});
  }
  void Write(const Table_Tip& t) { Put("GameTip", Json{{"GameTipInfoes", Records(t.GameTipInfoes)}}); }
  void Write(const Table_Coefficient& k) { Put("Coefficient", ToJson(k)); }

  const std::filesystem::path& root() const { return root_; }

 private:
  void Put(const std::string& name, const Json& table) {
    // Truncates, so a second Write of the same table replaces all its records and does not add to
    // them.
    std::ofstream out(root_ / "Tables" / (name + ".json"), std::ios::binary | std::ios::trunc);
    out << table.dump(1);
    // Closing flushes the buffered text; the tables must not be read again while part of it is
    // still in the stream.
    out.close();
    qv::Resources::Refresh();
    // Loaded tables are dropped on every Write, so fetch rows from TableInfo again afterwards
    // rather than keep pointers to them.
    TableInfo::Reset();
  }

  std::filesystem::path root_;
  // The roots in force at construction, put back by the destructor.
  std::vector<std::string> savedRoots_;
};

}  // namespace stat_test
