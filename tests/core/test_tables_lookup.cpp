// Key search, the table-specific lookups and the record helpers, on small tables written per test.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "tables_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using tables_testing::TablesTest;

// Builds a text the way the tables store it, Korean at index 0 and English at index 1, which is
// why the tests read message[1] or name[1] for the English half.
Json Pair(const std::string& ko, const std::string& en) {
  return Json::array({ko, en});
}

// Builds one calendar day with two parallel reward slots. The day doubles as the first count, so
// EventDay(28, "gold") holds count [28, 100] and a test can tell from count[0] which day it was
// given.
Json EventDay(int day, const std::string& kind) {
  return Json{{"day", day}, {"type", {kind, "gold"}}, {"itemId", {0, 0}}, {"count", {day, 100}}};
}

Json GameTip(int id, const std::string& tag) {
  return Json{{"id", id}, {"message", Pair("ko " + tag, "en " + tag)}};
}

// Puts the rows into the table's array in the order given. Nothing is sorted here and the lookup
// is a binary search, so callers pass the keys in ascending order; equal neighbours are allowed.
Json Tips(const std::vector<std::pair<int, std::string>>& rows) {
  Json list = Json::array();
  for (const auto& [id, tag] : rows) list.push_back(GameTip(id, tag));
  return Json{{"GameTipInfoes", list}};
}

// Only the id varies, so two records built here differ in their key alone and a test has to tell
// them apart by id or address.
Json MapRecord(int id) {
  return Json{{"id", id},
              {"name", Pair("맵", "Map")},
              {"desc", Pair("", "")},
              {"scene", "Zone"},
              {"bgm", "Theme/A"},
              {"minimap", "M"},
              {"type", "General"},
              {"subtype", "General"},
              {"startx", 1.5},
              {"starty", 0},
              {"startz", -2},
              {"camerafix", false},
              {"camerazoomin", 6},
              {"cameraheight", 1.6},
              {"characterdirection", 180},
              {"size", 256},
              {"instantdungeonid", 0},
              {"mapstartx", -128},
              {"mapstartz", -128},
              {"mapendx", 128},
              {"mapendz", 128}};
}

// Everything but id and value is fixed, so two entries built with the same arguments are
// identical, as a tab's copy of an entry in Items has to be.
Json ShopEntry(int id, int value) {
  return Json{{"id", id},
              {"shopid", 1},
              {"name", Pair("물약", "Potion")},
              {"desc", Pair("", "")},
              {"type", "Item"},
              {"value", value},
              {"currency", "gem"},
              {"price", 2},
              {"icon", "P"},
              {"maxlevel", 99},
              {"inappid", ""},
              {"storeinappid", ""},
              {"newItem", false},
              {"hotItem", true},
              {"tipId", 0}};
}

// Fixture for tests that write their own tables. A table is read at the first successful TableInfo
// call for it and then kept, so a test writes its data before that call and uses
// TableInfo::Reset() when a changed file must be read.
class TableLookup : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseTempTables();
  }
  void Write(const std::string& name, const Json& table) { WriteTable(name, table.dump()); }
};

// A missing array, a null and an empty array must look the same to callers: a table that is not
// null, has Count 0, finds no record and logs no warning.
TEST_F(TableLookup, AbsentArrayCountsZeroAndFindsNothing) {
  for (const char* text : {"{}", "{\"GameTipInfoes\": null}", "{\"GameTipInfoes\": []}"}) {
    // Without the reset the second and third passes would get the table kept from the first, and
    // their text would never be read.
    TableInfo::Reset();
    WriteTable("GameTip", text);
    const Table_Tip* tips = TableInfo::GameTip();
    ASSERT_NE(tips, nullptr) << text;
    EXPECT_EQ(tips->Count(), 0) << text;
    EXPECT_EQ(tips->Item(0), nullptr) << text;
    EXPECT_EQ(tips->Item(10001), nullptr) << text;
  }
  EXPECT_TRUE(tables_testing::TableWarnings().empty());
}

TEST_F(TableLookup, BinarySearchFindsEveryKeyAndNothingOutside) {
  // The keys ascend and include a negative one, two neighbours, wide gaps and the largest int.
  // With six records the first midpoint is 0 + (5 - 0) / 2 = 2, key 10; a search for 400 goes on
  // in 3..5 and finds it at 4.
  Write("GameTip", Tips({{-5, "a"}, {3, "b"}, {10, "c"}, {11, "d"}, {400, "e"}, {2147483647, "f"}}));
  const Table_Tip* tips = TableInfo::GameTip();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->Count(), 6);
  struct Case {
    int key;
    const char* expected;  // English text, or nullptr for nothing
  };
  // Most absent keys sit right beside a present one (-6, 4, 12, 399, 2147483646), where a wrong
  // bound would show first. The smallest int is written as a subtraction because 2147483648 does
  // not fit in an int.
  const Case cases[] = {{-5, "en a"},         {3, "en b"},          {10, "en c"},  {11, "en d"},
                        {400, "en e"},        {2147483647, "en f"}, {-6, nullptr}, {-2147483647 - 1, nullptr},
                        {0, nullptr},         {4, nullptr},         {12, nullptr}, {399, nullptr},
                        {2147483646, nullptr}};
  for (const Case& c : cases) {
    const GameTipInfo* t = tips->Item(c.key);
    if (c.expected) {
      ASSERT_NE(t, nullptr) << c.key;
      EXPECT_EQ(t->message[1], c.expected);
    } else {
      EXPECT_EQ(t, nullptr) << c.key;
    }
  }
}

TEST_F(TableLookup, RepeatedKeysLoadAndTheMidpointsChooseTheRecord) {
  // Indices 0..6; the first midpoint is 0 + (6 - 0) / 2 = 3, which already holds key 2.
  Write("GameTip",
        Tips({{2, "first"}, {2, "second"}, {2, "third"}, {2, "fourth"}, {5, "x"}, {6, "y"}, {7, "z"}}));
  const Table_Tip* tips = TableInfo::GameTip();
  ASSERT_NE(tips, nullptr);
  ASSERT_NE(tips->Item(2), nullptr);
  EXPECT_EQ(tips->Item(2)->message[1], "en fourth");
  // Equal addresses show that Item returns the stored record itself and not a copy of it.
  EXPECT_EQ(tips->Item(2), &tips->GameTipInfoes[3]);
  // Lower half: 0..2 -> 1, then 0..0.
  Write("GameTip", Tips({{1, "a"}, {3, "b"}, {3, "c"}, {8, "d"}, {9, "e"}, {9, "f"}, {9, "g"}}));
  // The first table is still held, so the new file is read only after this reset. From here on the
  // table is fetched anew instead of through tips.
  TableInfo::Reset();
  EXPECT_EQ(TableInfo::GameTip()->Item(3), &TableInfo::GameTip()->GameTipInfoes[1]);
  // Index 3 holds key 8, so the search for 9 moves to 4..6 and meets index 5 first, although 4 and
  // 6 hold the same key.
  EXPECT_EQ(TableInfo::GameTip()->Item(9), &TableInfo::GameTip()->GameTipInfoes[5]);
}

TEST_F(TableLookup, LoadedAndHandMadeTablesFindTheSameRecords) {
  // Loaded tables search a copy of their keys; one made by hand searches its records.
  const std::vector<std::vector<int>> keySets = {{1},
                                                 {1, 2},
                                                 {-3, 0, 4, 9, 16, 25, 36, 49, 64},
                                                 {2, 2, 2, 2, 5, 6, 7},
                                                 {1, 1, 1, 1, 1, 1, 1, 1},
                                                 {0, 0, 3, 3, 3, 8}};
  // Each record's English text carries its index, so with repeated keys equal texts prove that
  // both searches stopped at the same position. Among eight records of key 1 the first midpoint is
  // 0 + (7 - 0) / 2 = 3, and both give "en 3".
  for (const auto& keys : keySets) {
    std::vector<std::pair<int, std::string>> rows;
    Table_Tip byHand;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      rows.emplace_back(keys[i], std::to_string(i));
      byHand.GameTipInfoes.push_back(GameTipInfo{.id = keys[i], .message = {"", "en " + std::to_string(i)}});
    }
    TableInfo::Reset();
    Write("GameTip", Tips(rows));
    const Table_Tip* loaded = TableInfo::GameTip();
    ASSERT_NE(loaded, nullptr);
    // The range goes past both ends of the key sets, whose lowest key is -3 and highest 64, so
    // misses below, between and above the keys are compared too.
    for (int key = -5; key <= 70; ++key) {
      const GameTipInfo* a = loaded->Item(key);
      const GameTipInfo* b = byHand.Item(key);
      // Both searches must hit or both must miss. Once this holds, checking a alone is enough
      // before b is dereferenced below.
      ASSERT_EQ(a == nullptr, b == nullptr) << key;
      if (a) {
        EXPECT_EQ(a->message[1], b->message[1]) << key;
      }
    }
  }
}

TEST_F(TableLookup, TheMapIgnoresTheChannel) {
  Write("Map", Json{{"MapInfos", {MapRecord(101000), MapRecord(500100)}}});
  const Table_Map* maps = TableInfo::Map();
  ASSERT_NE(maps, nullptr);
  const MapInfo* m = maps->Item(101000, 1);
  ASSERT_NE(m, nullptr);
  // Channels 5 and -1 give the same address as channel 1, so the record is chosen by the id alone.
  EXPECT_EQ(maps->Item(101000, 5), m);
  EXPECT_EQ(maps->Item(101000, -1), m);
  EXPECT_EQ(maps->Item(101001, 1), nullptr);
  EXPECT_FLOAT_EQ(m->startx, 1.5f);
  EXPECT_EQ(m->name[1], "Map");
}

TEST_F(TableLookup, WeeklyAndMonthlyCalendarsAreSeparateTablesOfOneClass) {
  // Both calendars hold a day 1, each with a different first reward, so an accessor that returned
  // the other calendar, or one shared by both, would fail below.
  Json week{{"startDay", "2025-01-06 00:00:00"},
            {"endDay", "2025-01-12 23:59:59"},
            {"EventInfoes", {EventDay(1, "gem"), EventDay(2, "gem"), EventDay(7, "item")}}};
  Json month{{"startDay", "2025-02-01"},
             {"endDay", "2025-02-28"},
             {"EventInfoes", {EventDay(1, "trinium"), EventDay(2, "support"), EventDay(28, "gold")}}};
  Write("WeeklyEvent", week);
  Write("MonthlyEvent", month);
  const Table_Event* w = TableInfo::WeeklyEvent();
  const Table_Event* m = TableInfo::monthlyEvent();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(w, m);
  // The dates come back as the text in the file, with a time of day in the week and without one in
  // the month.
  EXPECT_EQ(w->startDay, "2025-01-06 00:00:00");
  EXPECT_EQ(m->endDay, "2025-02-28");
  ASSERT_NE(w->Item(1), nullptr);
  ASSERT_NE(m->Item(1), nullptr);
  EXPECT_EQ(w->Item(1)->type[0], "gem");
  EXPECT_EQ(m->Item(1)->type[0], "trinium");
  EXPECT_EQ(w->Item(28), nullptr);
  ASSERT_NE(m->Item(28), nullptr);
  EXPECT_EQ(m->Item(28)->count[0], 28);
  EXPECT_EQ(w->Item(7)->type[1], "gold");  // two reward kinds, not a language pair
}

TEST_F(TableLookup, InvenShopSearchesItemsNotTheTabs) {
  Json tab{{"id", 1}, {"name", "Consumables"}, {"items", {ShopEntry(70001, 300110010)}}};
  Json emptyTab{{"id", 2}, {"name", "Empty"}, {"items", nullptr}};
  // Entry 70001 stands in a tab and in Items, entry 70006 in Items alone. Finding 70006 therefore
  // proves that the lookup does not go through the tabs.
  Write("InvenShop", Json{{"InvenShops", {tab, emptyTab}},
                          {"Items", {ShopEntry(70001, 300110010), ShopEntry(70006, 620000000)}}});
  const Table_InvenShop* shop = TableInfo::InvenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->Count(), 2);
  ASSERT_EQ(shop->InvenShops.size(), 2u);
  // The tab's null list has become an empty vector, so code that loops over a tab's items needs no
  // special case for it.
  EXPECT_TRUE(shop->InvenShops[1].items.empty());
  const InvenShopItem* untabbed = shop->Item(70006);
  ASSERT_NE(untabbed, nullptr);
  EXPECT_EQ(untabbed->value, 620000000);
  EXPECT_TRUE(untabbed->hotItem);
  EXPECT_EQ(shop->Item(70002), nullptr);
}

TEST_F(TableLookup, ATableLoadsOnceAndAMissingOneIsRetriedWarningOnce) {
  // No file has been written yet. Both calls return nullptr but only the first one logs, so code
  // that keeps asking for a missing table does not flood the log.
  EXPECT_EQ(TableInfo::GameTip(), nullptr);
  EXPECT_EQ(TableInfo::GameTip(), nullptr);
  auto warnings = tables_testing::TableWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("Tables/GameTip"), std::string::npos) << warnings[0].text;

  // There is no reset before the next call: a failed load is not kept, so the file is looked for
  // again and found.
  Write("GameTip", Tips({{1, "a"}}));
  const Table_Tip* tips = TableInfo::GameTip();
  ASSERT_NE(tips, nullptr);
  // Kept: a later change of the file is not seen while the table lives.
  Write("GameTip", Tips({{1, "a"}, {2, "b"}}));
  EXPECT_EQ(TableInfo::GameTip(), tips);
  EXPECT_EQ(TableInfo::GameTip()->Count(), 1);
  EXPECT_EQ(tables_testing::TableWarnings().size(), 1u);
}

TEST_F(TableLookup, CoefficientHoldsItsSeventeenValues) {
  const char* names[] = {"PhyAttack",
                         "PhyDefence1",
                         "PhyDefence2",
                         "EspAttack",
                         "EspDefence1",
                         "EspDefence2",
                         "Constitution",
                         "HitRate",
                         "AvoidRate",
                         "Critical",
                         "CriticalRatio",
                         "CriticalDamage",
                         "Damage",
                         "ItemLevelDamageIncrease",
                         "ItemIntensionDamageIncrease",
                         "ItemLevelDefenceIncrease",
                         "ItemIntensionDefenceIncrease"};
  Json k = Json::object();
  float v = 1;
  // Gives each name a value of its own, from 1 / 4 = 0.25 up to 17 / 4 = 4.25, so two swapped
  // fields would be noticed. Quarters are exact in a float.
  for (const char* n : names) k[n] = v++ / 4;
  Write("Coefficient", k);
  const Table_Coefficient* c = TableInfo::Coefficient();
  ASSERT_NE(c, nullptr);
  // Must follow the order of names, because got[i] is compared with (i + 1) / 4 and reported under
  // names[i]. Another coefficient needs an entry in both lists and a higher loop bound.
  const float got[] = {c->PhyAttack,
                       c->PhyDefence1,
                       c->PhyDefence2,
                       c->EspAttack,
                       c->EspDefence1,
                       c->EspDefence2,
                       c->Constitution,
                       c->HitRate,
                       c->AvoidRate,
                       c->Critical,
                       c->CriticalRatio,
                       c->CriticalDamage,
                       c->Damage,
                       c->ItemLevelDamageIncrease,
                       c->ItemIntensionDamageIncrease,
                       c->ItemLevelDefenceIncrease,
                       c->ItemIntensionDefenceIncrease};
  for (int i = 0; i < 17; ++i) EXPECT_FLOAT_EQ(got[i], (i + 1) / 4.0f) << names[i];
}

TEST(TableRecords, IconNameTakesTheClassAndSexPrefixAndTheGrade) {
  struct Case {
    int cls, sex, grade;
    const char* expected;
  };
  // {0} becomes HM for sex 1 and HW for 0 and 2, followed by W, G or E for classes 1, 2 and 3 and
  // by nothing for 0 and 4; {1} becomes the grade. Class 2, sex 2, grade 3 thus gives HWG_Coat_3.
  const Case cases[] = {{2, 2, 3, "HWG_Coat_3"}, {0, 2, 3, "HW_Coat_3"}, {1, 1, 1, "HMW_Coat_1"},
                        {3, 1, 6, "HME_Coat_6"}, {4, 1, 2, "HM_Coat_2"}, {3, 0, 2, "HWE_Coat_2"}};
  for (const Case& c : cases) {
    ItemInfo item;
    item.icon = "{0}_Coat_{1}";
    item.cls = c.cls;
    EXPECT_EQ(item.GetIconName(c.sex, c.grade), c.expected) << c.cls << " " << c.sex;
  }
  // An icon without placeholders comes back unchanged, whatever the class, sex and grade.
  ItemInfo plain;
  plain.icon = "Potion_01";
  plain.cls = 2;
  EXPECT_EQ(plain.GetIconName(1, 4), "Potion_01");
}

TEST(TableRecords, ItemGradeKeyAddsTenForArmourAndAHundredForASubtype) {
  EXPECT_EQ(ItemGradeInfo::MakeKey(4, "Armor", "None"), 14);
  EXPECT_EQ(ItemGradeInfo::MakeKey(4, "Consumable", "Potion"), 104);
  EXPECT_EQ(ItemGradeInfo::MakeKey(4, "Weapon", "None"), 4);
  // The two additions are independent and stack: grade 2 + 10 for armour + 100 for a subtype other
  // than "None" = 112.
  EXPECT_EQ(ItemGradeInfo::MakeKey(2, "Armor", "Abrasive"), 112);
  ItemInfo armour;
  armour.itemType = "Armor";
  armour.subType = "None";
  // The overload for an item takes both type names from the record and only the grade from the
  // caller: 6 + 10 = 16.
  EXPECT_EQ(ItemGradeInfo::MakeKey(armour, 6), 16);

  ItemGradeInfo row;
  row.feedExp = 20;
  row.increaseExp = 2.5f;
  // The increase counts from the second step, so 1 yields the base amount alone and 4 adds three
  // times 2.5.
  EXPECT_EQ(row.GetFeedExp(1), 20);
  EXPECT_EQ(row.GetFeedExp(4), 27);  // 20 + 7.5, rounded down
}

TEST(TableRecords, SetOptionAmountIsIndexedFromGradeThree) {
  SetItemInfo::Option o;
  // Fills the eight slots with 10 to 17. Slot 0 belongs to grade 3 and slot 7 to grade 10, so
  // grade 5 reads slot 2, which is 12; grades 2 and 11 fall outside and yield 0 instead of reading
  // past the array.
  for (int i = 0; i < 8; ++i) o.value[static_cast<std::size_t>(i)] = 10.0f + i;
  EXPECT_FLOAT_EQ(o.ValueForGrade(5), o.value[2]);
  EXPECT_FLOAT_EQ(o.ValueForGrade(3), 10.0f);
  EXPECT_FLOAT_EQ(o.ValueForGrade(10), 17.0f);
  EXPECT_FLOAT_EQ(o.ValueForGrade(2), 0.0f);
  EXPECT_FLOAT_EQ(o.ValueForGrade(11), 0.0f);
}

TEST(TableRecords, NewRecordsHaveTheirFixedSizesAndDefaults) {
  // A new record already has all its slots, so loops can run over the full size and must skip the
  // unused ones themselves.
  EXPECT_EQ(ShopInfo{}.item.size(), 51u);
  EXPECT_EQ(ItemInfo{}.points.size(), 10u);
  EXPECT_EQ(LevelUpBoxInfo{}.rewards.size(), 12u);
  EXPECT_EQ(RecipeInfo{}.materials.size(), 9u);
  EXPECT_EQ(CashPackageInfo{}.types.size(), 7u);
  EXPECT_EQ(QuestScriptInfo{}.id, -1);
  EXPECT_EQ(InvenShopCategory{}.id, -1);
  EXPECT_TRUE(ItemInfo{}.name[0].empty() && ItemInfo{}.name[1].empty());
}

TEST(TableRecords, AnAbsentRecordOrdersBeforeEveryRecord) {
  // The negative key matters: if an absent record were compared as key 0, it would order after
  // this one.
  GameTipInfo low{.id = -100, .message = {}};
  GameTipInfo high{.id = 5, .message = {}};
  // The type is spelled out because it cannot be deduced from nullptr; the calls with two records
  // below leave it out.
  EXPECT_LT(CompareByKey<GameTipInfo>(nullptr, &low), 0);
  EXPECT_GT(CompareByKey<GameTipInfo>(&low, nullptr), 0);
  EXPECT_EQ(CompareByKey<GameTipInfo>(nullptr, nullptr), 0);
  EXPECT_LT(CompareByKey(&low, &high), 0);
  EXPECT_EQ(CompareByKey(&high, &high), 0);
}

TEST(TableRecords, ActionsAreFoundByName) {
  // The actions are listed in ascending order of name, which loading requires. Both a null and an
  // empty events list are accepted.
  const char* text = R"({"actions": [
    {"name": "Attack01", "duration": 1.2, "events": [
      {"time": 0.1, "actionType": 0, "objType": 0, "remain": false, "obj": "Anim/Attack01", "socket": "",
       "following": false, "speed": 1},
      {"time": 0.4, "actionType": 3, "objType": 1, "remain": true, "obj": "FX/Hit", "socket": "Hand_R",
       "following": true, "speed": 1.5}]},
    {"name": "Die", "duration": 2, "events": null},
    {"name": "Idle", "duration": 0, "events": []}]})";
  auto actions = Actions::FromJson(text, "Actions/Warrior");
  ASSERT_NE(actions, nullptr);
  const Actions::Action* attack = actions->Item("Attack01");
  ASSERT_NE(attack, nullptr);
  ASSERT_EQ(attack->events.size(), 2u);
  // The numbers in the text map to the enumerators: actionType 3 is AttackPoint and objType 1 is
  // Effect.
  EXPECT_EQ(attack->events[1].actionType, Actions::ActionType::AttackPoint);
  EXPECT_EQ(attack->events[1].objType, Actions::ObjType::Effect);
  EXPECT_EQ(attack->events[1].socket, "Hand_R");
  EXPECT_NE(actions->Item("Idle"), nullptr);
  EXPECT_EQ(actions->Item("Run"), nullptr);
  EXPECT_EQ(actions->Item(""), nullptr);

  // Empties the log so that the count at the end covers only the two rejected texts, one warning
  // each.
  qv::Log::Clear();
  // "B" before "A" breaks the ascending order, so the whole text is refused and no partial result
  // is returned.
  EXPECT_EQ(Actions::FromJson(R"({"actions": [{"name": "B", "duration": 0, "events": []},
                                              {"name": "A", "duration": 0, "events": []}]})",
                              "Actions/Bad"),
            nullptr);
  // One event with actionType 4, a value outside the accepted ones, is enough to refuse the whole
  // set, although its name order is fine.
  EXPECT_EQ(Actions::FromJson(R"({"actions": [{"name": "A", "duration": 0, "events": [
      {"time": 0, "actionType": 4, "objType": 0, "remain": false, "obj": "", "socket": "", "following": false,
       "speed": 1}]}]})",
                              "Actions/Bad"),
            nullptr);
  EXPECT_EQ(tables_testing::TableWarnings().size(), 2u);
}

}  // namespace
