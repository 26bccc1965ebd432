// A table file that does not match its record layout is refused as a whole, with one warning that
// names the table, the record and the field.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "support/deep_json.h"
#include "tables_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using tables_testing::TablesTest;

// A record the loader accepts as it stands. Every field has to be present, and the arrays have
// fixed sizes, such as 10 points, 10 colours and 2 option ids, so a test that changes one thing
// gets a warning about that thing alone.
Json ItemRecord(int id) {
  Json colors = Json::array();
  for (int i = 0; i < 10; ++i) colors.push_back({1.0, 0.5, 0.25, 1.0});
  return Json{{"id", id},
              {"name", {"검", "Sword"}},
              {"desc", {"", ""}},
              {"prefab", "Weapon_A"},
              {"icon", "{0}_Sword_{1}"},
              {"cls", 1},
              {"grade", 2},
              {"price", 100},
              {"sellPrice", 10},
              {"itemType", "Weapon"},
              {"subType", "None"},
              {"equipPos", 6},
              {"setId", 0},
              {"splitId", 0},
              {"cooltime", 0.5},
              {"points", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
              {"colors", colors},
              {"optionId", {5, 0}},
              {"optionValue", {2.5, 0}},
              {"tipId", 0}};
}

// Builds a table of three records with the ascending ids 100, 200 and 300, lets the caller spoil
// or extend the array, then writes it out. The indent of 2 spreads it over many lines, which the
// test of the reported line relies on.
std::string Items(const std::function<void(Json& records)>& edit) {
  Json records = {ItemRecord(100), ItemRecord(200), ItemRecord(300)};
  edit(records);
  return Json{{"ItemInfoes", records}}.dump(2);
}

Json RecipeRecord(int id) {
  Json materials = Json::array();
  // Nine materials fill the fixed array. The braces hold pairs that start with text, so the JSON
  // library makes each entry an object and not an array.
  for (int i = 0; i < 9; ++i) materials.push_back({{"id", 0}, {"count", 0}, {"getpoint", ""}});
  return Json{{"id", id},      {"name", {"", ""}}, {"desc", {"", ""}},    {"materials", materials},
              {"resultId", 1}, {"resultGrade", 1}, {"resultCount", 1},    {"gold", 0},
              {"trinium", 0},  {"time", 0},        {"showinfobook", true}};
}

// Points the tables at a temporary folder, so a table exists only after a test has written it with
// WriteTable.
class TableLoader : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseTempTables();
  }

  // The one warning of a refused table; empty (with a failure) when there is not exactly one.
  static std::string OnlyWarning() {
    // The empty result makes the caller's searches for text fail too, and the text of every
    // warning found is added to the failure output.
    auto w = tables_testing::TableWarnings();
    if (w.size() != 1) {
      ADD_FAILURE() << w.size() << " warnings";
      for (const auto& e : w) ADD_FAILURE() << e.text;
      return {};
    }
    return w[0].text;
  }
};

// One way to spoil a good table: edit receives the array of three records, and says lists what the
// warning must contain.
struct BadItems {
  const char* what;
  std::function<void(Json&)> edit;
  std::vector<std::string> says;  // fragments of the warning
};

TEST_F(TableLoader, ABadRecordRefusesTheTableNamingRecordAndField) {
  // Indices in the warnings count from 0, so r[1] is reported as "record 1". The out-of-range
  // price, 3000000000, is above 2147483647, the largest signed 32-bit value.
  const std::vector<BadItems> cases = {
      {"text for a number",
       [](Json& r) { r[1]["price"] = "100"; },
       {"Item", "record 1", "field price", "expected a number, found a string"}},
      {"fraction for a whole number",
       [](Json& r) { r[2]["grade"] = 2.5; },
       {"record 2", "field grade", "expected a whole number, found 2.5"}},
      {"number out of range",
       [](Json& r) { r[0]["price"] = 3000000000LL; },
       {"record 0", "field price", "range"}},
      {"short fixed array",
       [](Json& r) { r[1]["points"].erase(0); },
       {"record 1", "field points", "expected 10 entries, found 9"}},
      {"long fixed array",
       [](Json& r) { r[1]["optionId"].push_back(0); },
       {"record 1", "field optionId", "expected 2 entries, found more"}},
      {"text pair of three",
       [](Json& r) { r[0]["name"].push_back("x"); },
       {"record 0", "field name", "2 entries"}},
      {"wrong element type",
       [](Json& r) { r[2]["points"][3] = true; },
       {"record 2", "field points[3]", "expected a number, found a boolean"}},
      {"colour of two channels",
       [](Json& r) {
         // Two numbers in braces become an array of two channels, one fewer than the least a
         // colour may have.
         r[1]["colors"][9] = {1, 1};
       },
       {"record 1", "field colors[9]", "3 or 4 channels"}},
      {"missing field", [](Json& r) { r[1].erase("tipId"); }, {"record 1", "field tipId", "missing"}},
      {"unknown field", [](Json& r) { r[0]["prise"] = 1; }, {"record 0", "field prise", "no such field"}},
      {"null record", [](Json& r) { r[1] = nullptr; }, {"record 1", "expected an object, found null"}},
      {"keys out of order",
       [](Json& r) {
         // The ids now run 100, 250, 150. The break shows when record 2 is compared with the one
         // before it, so record 2 is named and not record 1.
         r[2]["id"] = 150;
         r[1]["id"] = 250;
       },
       {"record 2", "key 150 is smaller than the key 250", "ascending"}},
      {"array not a list",
       [](Json& r) {
         // Replaces the whole array by an object, so the fault lies in the container field and no
         // record is named.
         r = Json{{"id", 1}};
       },
       {"field ItemInfoes", "expected an array or null"}},
  };
  for (const BadItems& c : cases) {
    SCOPED_TRACE(c.what);
    // Both the cached state and the log are cleared for each case. Without that, a table that has
    // already warned would stay silent and old warnings would spoil the count of one.
    TableInfo::Reset();
    qv::Log::Clear();
    WriteTable("Item", Items(c.edit));
    EXPECT_EQ(TableInfo::Item(), nullptr);
    EXPECT_EQ(TableInfo::Item(), nullptr);  // tried again, not warned again
    std::string w = OnlyWarning();
    EXPECT_NE(w.find("tables: Item:"), std::string::npos) << w;
    for (const auto& s : c.says) EXPECT_NE(w.find(s), std::string::npos) << "'" << s << "' not in: " << w;
  }
}

TEST_F(TableLoader, EqualKeysAreAccepted) {
  // The ids are 100, 100, 300. Keys may repeat but not fall, and both records with the same key
  // are counted.
  WriteTable("Item", Items([](Json& r) { r[1]["id"] = 100; }));
  ASSERT_NE(TableInfo::Item(), nullptr);
  EXPECT_EQ(TableInfo::Item()->Count(), 3);
  EXPECT_TRUE(tables_testing::TableWarnings().empty());
}

TEST_F(TableLoader, MalformedTextIsReportedWithItsPlace) {
  // Holds the raw text, because a Json value cannot represent broken syntax.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> says;
  };
  std::string good = Items([](Json&) {});
  // In these literals a doubled backslash puts an escape into the file, as in \q, while a single
  // \t puts a real tab there. The trailing comma is added after three good records, so the parser
  // expects a fourth at index 3. In 01 the 0 is a complete number, so the 1 is reported as a
  // second one where a comma or brace belongs.
  const std::vector<Case> cases = {
      {"trailing comma", good.substr(0, good.rfind(']')) + ",]}", {"record 3", "expected an object"}},
      {"cut short", good.substr(0, good.size() / 2), {"Item.json line"}},
      {"text after the table", good + "{}", {"unexpected text after the table"}},
      {"not an object", "[1, 2]", {"expected an object, found an array", "line 1"}},
      {"empty file", "", {"expected an object, found the end of the text"}},
      {"invalid UTF-8",
       "{\"ItemInfoes\": [{\"id\": 1, \"name\": [\"\xC3\x28\", \"\"]}]}",
       {"record 0", "field name[0]", "not valid UTF-8"}},
      {"bad escape",
       "{\"ItemInfoes\": [{\"id\": 1, \"name\": [\"\\q\", \"\"]}]}",
       {"field name[0]", "unknown escape"}},
      {"lone surrogate", "{\"ItemInfoes\": [{\"id\": 1, \"name\": [\"\\ud800\", \"\"]}]}", {"surrogate"}},
      {"raw control character",
       "{\"ItemInfoes\": [{\"id\": 1, \"name\": [\"a\tb\", \"\"]}]}",
       {"control character"}},
      {"a member nested past any depth",
       "{\"ItemInfoes\": [" + testsupport::DeepMember("\"id\": 1, ") + "]}",
       {"record 0", "Item.json line 1"}},
      {"leading zero",
       "{\"ItemInfoes\": [{\"id\": 01}]}",
       {"record 0", "expected ',' or '}', found a number"}},
  };
  // Each text is written over the previous one and has to be refused with a single warning that
  // contains all its fragments.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableInfo::Reset();
    qv::Log::Clear();
    WriteTable("Item", c.text);
    EXPECT_EQ(TableInfo::Item(), nullptr);
    std::string w = OnlyWarning();
    for (const auto& s : c.says) EXPECT_NE(w.find(s), std::string::npos) << "'" << s << "' not in: " << w;
  }
}

TEST_F(TableLoader, TheLineOfTheFaultIsGiven) {
  // The word "ten" occurs nowhere else in the text, so the search finds exactly the spoiled value.
  std::string text = Items([](Json& r) { r[2]["sellPrice"] = "ten"; });
  // The fault is on the line that holds record 2's sellPrice.
  std::size_t at = text.find("\"ten\"");
  // Lines count from 1, so the number is one more than the line breaks before the value.
  int line =
      1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  WriteTable("Item", text);
  EXPECT_EQ(TableInfo::Item(), nullptr);
  std::string w = OnlyWarning();
  EXPECT_NE(w.find("Item.json line " + std::to_string(line) + ")"), std::string::npos) << w;
  EXPECT_NE(w.find("record 2, field sellPrice: expected a number, found a string"), std::string::npos) << w;
}

TEST_F(TableLoader, NestedRecordsNameTheirWholePath) {
  Json recipes = {RecipeRecord(1), RecipeRecord(2)};
  // The path has to lead through the array index to the inner field: materials[3].count inside
  // record 1.
  recipes[1]["materials"][3]["count"] = "two";
  WriteTable("Recipe", Json{{"RecipeInfoes", recipes}}.dump());
  EXPECT_EQ(TableInfo::Recipe(), nullptr);
  std::string w = OnlyWarning();
  EXPECT_NE(w.find("tables: Recipe: record 1, field materials[3].count:"), std::string::npos) << w;

  // The recipe warning must go first, since OnlyWarning accepts exactly one entry in the log.
  qv::Log::Clear();
  // A complete shop entry whose only wrong value is the price, text where a number is expected.
  Json entry = {{"id", 1},          {"shopid", 1},      {"name", {"", ""}},  {"desc", {"", ""}},
                {"type", "Item"},   {"value", 1},       {"currency", "gem"}, {"price", "free"},
                {"icon", ""},       {"maxlevel", 1},    {"inappid", ""},     {"storeinappid", ""},
                {"newItem", false}, {"hotItem", false}, {"tipId", 0}};
  // The entry sits two arrays deep, in the first item of the first shop, and both indices must
  // appear in the path.
  WriteTable(
      "InvenShop",
      Json{{"InvenShops", {{{"id", 1}, {"name", "Tab"}, {"items", {entry}}}}}, {"Items", nullptr}}.dump());
  EXPECT_EQ(TableInfo::InvenShop(), nullptr);
  w = OnlyWarning();
  EXPECT_NE(w.find("field InvenShops[0].items[0].price:"), std::string::npos) << w;
}

TEST_F(TableLoader, ContainerFieldsAreRequiredAndTyped) {
  // A fault in a field of the table itself names the field without a record, whether it is
  // missing, as endDay is here, or of the wrong type, as PhyAttack is below.
  WriteTable("WeeklyEvent", R"({"startDay": "2025-01-06", "EventInfoes": []})");
  EXPECT_EQ(TableInfo::WeeklyEvent(), nullptr);
  EXPECT_NE(OnlyWarning().find("tables: WeeklyEvent: field endDay: missing"), std::string::npos);
  qv::Log::Clear();
  WriteTable("Coefficient", R"({"PhyAttack": "2"})");
  EXPECT_EQ(TableInfo::Coefficient(), nullptr);
  EXPECT_NE(OnlyWarning().find("field PhyAttack: expected a number, found a string"), std::string::npos);
}

TEST_F(TableLoader, AMissingFileWarnsOnceAndEachTableOnItsOwn) {
  // No file has been written, so every load fails. The second try for Item adds no warning, but
  // Skill has its own, which makes two in the order of the calls.
  EXPECT_EQ(TableInfo::Item(), nullptr);
  EXPECT_EQ(TableInfo::Item(), nullptr);
  EXPECT_EQ(TableInfo::Skill(), nullptr);
  auto w = tables_testing::TableWarnings();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NE(w[0].text.find("no table \"Tables/Item\""), std::string::npos) << w[0].text;
  EXPECT_NE(w[1].text.find("no table \"Tables/Skill\""), std::string::npos) << w[1].text;
}

TEST_F(TableLoader, ARefusedTableLoadsOnceItsFileIsFixed) {
  // A null where a number is expected refuses the table. The refusal is not final: each call tries
  // the file again, so the corrected file below loads without a Reset.
  WriteTable("Item", Items([](Json& r) { r[0]["cls"] = nullptr; }));
  EXPECT_EQ(TableInfo::Item(), nullptr);
  EXPECT_EQ(TableInfo::Item(), nullptr);
  WriteTable("Item", Items([](Json& r) { r.push_back(ItemRecord(400)); }));
  const Table_Item* items = TableInfo::Item();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Count(), 4);
  // The one warning comes from the refused file; the successful load adds none.
  EXPECT_EQ(tables_testing::TableWarnings().size(), 1u);
  // Every value of the record reads as written.
  const ItemInfo* i = items->Item(100);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->name[0], "검");
  EXPECT_EQ(i->icon, "{0}_Sword_{1}");
  EXPECT_EQ(i->equipPos, 6);
  EXPECT_FLOAT_EQ(i->cooltime, 0.5f);
  // The points run from 1 to 10, so index 9 holds 10 and shows that the array was read to its end.
  EXPECT_FLOAT_EQ(i->points[9], 10.0f);
  EXPECT_EQ(i->colors[4], qv::Color(1.0f, 0.5f, 0.25f, 1.0f));
  EXPECT_EQ(i->optionId[0], 5);
  EXPECT_FLOAT_EQ(i->optionValue[0], 2.5f);
}

TEST_F(TableLoader, EscapesAndMembersInAnyOrderRead) {
  Json r = ItemRecord(7);
  // An ordered_json object keeps the order of insertion, so walking the record backwards writes
  // its members in reverse, with id last.
  Json reordered = Json::object();
  for (auto it = r.rbegin(); it != r.rend(); ++it) reordered[it.key()] = it.value();
  reordered["desc"] = {"따옴표 \" 역슬래시 \\ 탭\t줄\n", "\xF0\x9F\x98\x80 \u00e9"};
  // The quotes, backslashes, tab and line break leave as escapes, while the emoji and accented
  // letter stay raw UTF-8. Reading back therefore covers both forms.
  WriteTable("Item", Json{{"ItemInfoes", {reordered}}}.dump());  // dump escapes the controls
  const Table_Item* items = TableInfo::Item();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Item(7)->desc[0], "따옴표 \" 역슬래시 \\ 탭\t줄\n");
  EXPECT_EQ(items->Item(7)->desc[1], "\xF0\x9F\x98\x80 \u00e9");
  EXPECT_EQ(items->Item(7)->price, 100);

  TableInfo::Reset();
  WriteTable(
      "GameTip",
      "\xEF\xBB\xBF{\"GameTipInfoes\": [{\"id\": 1, \"message\": [\"\\uD83D\\uDE00\\u0041\", \"\\/\"]}]}");
  ASSERT_NE(TableInfo::GameTip(), nullptr);
  // The literal is split because a hex escape takes every hex digit that follows: with the A
  // joined on, \x80A would be read as one escape.
  EXPECT_EQ(TableInfo::GameTip()->Item(1)->message[0],
            "\xF0\x9F\x98\x80"
            "A");
  EXPECT_EQ(TableInfo::GameTip()->Item(1)->message[1], "/");
}

}  // namespace
