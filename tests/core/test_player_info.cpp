// PlayerInfo's derived values and the item power of MyItemInfo.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <unordered_map>

#include "core/battle_stats.h"
#include "core/player_info.h"
#include "core/player_records.h"
#include "platform/platform.h"
#include "stat_test_tables.h"

namespace {

// The defaults describe a level 1 item that is not reinforced, so the counting tests need to give
// just an id and a count.
MyItemInfoPtr Item(int id, int count, int level = 1, float point = 0, int intension = 0) {
  auto item = std::make_shared<MyItemInfo>();
  item->ID = id;
  item->Count = count;
  item->Level = level;
  item->Point = point;
  item->Intension = intension;
  return item;
}

class PlayerInfoTest : public ::testing::Test {};

TEST_F(PlayerInfoTest, RemainingStatPointsWalkTheFirstLevelRecords) {
  stat_test::TableFolder tables;
  Table_Level levels;
  // Level 1 grants nothing and the four later levels grant 4 points each, so the whole table is
  // worth 16.
  for (int level = 1; level <= 5; ++level) {
    LevelInfo r;
    r.level = level;
    r.statPoint = level == 1 ? 0 : 4;
    levels.levelInfos.push_back(r);
  }
  tables.Write(levels);

  // The four stats add up to 15, and with nothing gained at level 1 the remainder is 0. The
  // starting 15 is thus not counted as spent: remaining = gained + 15 - current sum.
  PlayerInfo::Level = 1;
  PlayerInfo::Strength = 5;
  PlayerInfo::Intelligence = 2;
  PlayerInfo::Constitution = 5;
  PlayerInfo::Dexterity = 3;
  EXPECT_EQ(PlayerInfo::GetRemainStatPoint(), 0);

  PlayerInfo::Level = 4;  // 0 + 4 + 4 + 4 gained
  EXPECT_EQ(PlayerInfo::GetRemainStatPoint(), 12);
  // Raising Strength from 5 to 9 lifts the sum to 19, which leaves 12 + 15 - 19 = 8.
  PlayerInfo::Strength = 9;
  EXPECT_EQ(PlayerInfo::GetRemainStatPoint(), 8);

  PlayerInfo::Level = 60;  // past the table: every record counted once
  EXPECT_EQ(PlayerInfo::GetRemainStatPoint(), 16 + 15 - 19);
}

TEST_F(PlayerInfoTest, OwnItemCountCountsBagAndWornItemsOnly) {
  const int id = 300110010;
  // Two stacks share the id and must be added together, the neighbouring id must not count, and
  // the null entry has to be skipped without being read.
  PlayerInfo::Inventory = {Item(id, 3), Item(id + 1, 50), Item(id, 2), nullptr};
  PlayerInfo::Equipments[Global::Index(Global::EquipPos::Potion)] = Item(id, 7);
  // The amounts in the bags that must not count are far larger than the rest, so a wrong total
  // tells which one slipped in: 112 for the costumes, 1012 for the crystals.
  PlayerInfo::CostumeInven = {Item(id, 100)};
  PlayerInfo::TriniumInven = {Item(id, 1000)};
  EXPECT_EQ(PlayerInfo::GetOwnItemCount(id), 3 + 2 + 7);
  EXPECT_EQ(PlayerInfo::GetOwnItemCount(999), 0);
}

TEST_F(PlayerInfoTest, TriniumCrystalCountSumsTheCrystalBag) {
  PlayerInfo::TriniumInven = {Item(405010020, 4), Item(405010030, 1), Item(405010020, 6)};
  // The same id also lies in the ordinary bag, to show that it is left out of the crystal count.
  PlayerInfo::Inventory = {Item(405010020, 100)};
  EXPECT_EQ(PlayerInfo::GetTriniumCrystalCount(405010020), 10);
  EXPECT_EQ(PlayerInfo::GetTriniumCrystalCount(405010010), 0);
}

TEST_F(PlayerInfoTest, AchievementCountsByPeriod) {
  // All eight numbers are different, so reading the wrong period, or a reward in place of a count,
  // gives a value that no other case could explain.
  MyAchievementInfo progress;
  progress.type = "KillMonster";
  progress.day = 1;
  progress.dayReward = 11;
  progress.week = 2;
  progress.weekReward = 12;
  progress.month = 3;
  progress.monthReward = 13;
  progress.permanent = 4;
  progress.permanentReward = 14;
  PlayerInfo::AchievementProgress["KillMonster"] = progress;

  struct Case {
    const char* type;
    const char* period;
    int count;
    int rewards;
  };
  // Periods are matched exactly: "yearly", an empty text and "Day" with a capital all give 0. A
  // type with no progress entry, such as ClearDungeon, gives 0 too.
  const Case cases[] = {
      {"KillMonster", "day", 1, 11},       {"KillMonster", "week", 2, 12},  {"KillMonster", "month", 3, 13},
      {"KillMonster", "permanent", 4, 14}, {"KillMonster", "yearly", 0, 0}, {"KillMonster", "", 0, 0},
      {"KillMonster", "Day", 0, 0},        {"ClearDungeon", "day", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.period);
    AchievementInfo achieve;
    achieve.type = c.type;
    achieve.period = c.period;
    EXPECT_EQ(PlayerInfo::GetAchievementCount(achieve), c.count);
    EXPECT_EQ(PlayerInfo::GetAchievementRewardCount(achieve), c.rewards);
  }
}

TEST_F(PlayerInfoTest, CurrencyAmountsAreFreePlusBound) {
  // Three billion does not fit in 32 bits, so the sum has to be made in 64 bits.
  PlayerInfo::Gold = 3000000000LL;
  PlayerInfo::BindGold = 5;
  PlayerInfo::Gem = 7;
  PlayerInfo::BindGem = 8;
  // This amount is already the largest int, so adding the 10 bound ones in plain int arithmetic
  // would overflow.
  PlayerInfo::Trinium = std::numeric_limits<int>::max();
  PlayerInfo::BindTrinium = 10;
  EXPECT_EQ(PlayerInfo::GoldAmount(), 3000000005LL);
  EXPECT_EQ(PlayerInfo::GemAmount(), 15);
  EXPECT_EQ(PlayerInfo::TriniumAmount(), std::numeric_limits<int>::max());  // saturates, never wraps
}

TEST_F(PlayerInfoTest, BattleAndExploreGradesFollowTheStacks) {
  // 9979 is one point below the threshold for battle grade 5. Moving the stack to 9980 changes the
  // grade at the next call, with no refresh between.
  PlayerInfo::BattlePointStack = 9979;
  PlayerInfo::ExplorePointStack = 936000;
  EXPECT_EQ(PlayerInfo::BattleGrade(), 4);
  EXPECT_EQ(PlayerInfo::ExploreGrade(), 7);
  PlayerInfo::BattlePointStack = 9980;
  EXPECT_EQ(PlayerInfo::BattleGrade(), 5);
}

TEST_F(PlayerInfoTest, SetItemKeysCompareAndHashBothFields) {
  std::unordered_map<PlayerInfo::SetItem, int> counts;
  // The repeated key must land in the existing entry. The other two keys each differ from it in
  // one field, so three entries remain only if both fields take part in the comparison.
  ++counts[{7, 4}];
  ++counts[{7, 4}];
  ++counts[{7, 5}];
  ++counts[{8, 4}];
  EXPECT_EQ(counts.size(), 3u);
  // The extra parentheses are needed: the preprocessor would otherwise take the comma inside the
  // braces as the end of a macro argument.
  EXPECT_EQ((counts[{7, 4}]), 2);
  // The hash is the XOR of both fields' hashes, so {7, 4} and {4, 7} get the same one. That is
  // allowed, as equality tells such keys apart.
  EXPECT_EQ(std::hash<PlayerInfo::SetItem>{}({7, 4}), std::hash<int>{}(7) ^ std::hash<int>{}(4));
}

TEST_F(PlayerInfoTest, ResetRestoresTheDefaults) {
  PlayerInfo::keyId = "k";
  PlayerInfo::CharName = "n";
  PlayerInfo::SkinColor = Color32(1, 2, 3);
  PlayerInfo::MapID = 101000;
  PlayerInfo::ChannelID = 3;
  PlayerInfo::MaxInventory = 300;
  PlayerInfo::LevelUPBox = 20;
  PlayerInfo::LastZoneId = 5;
  PlayerInfo::PhaseUniqueId = "phase";
  PlayerInfo::Equipments[3] = Item(1, 1);
  PlayerInfo::options[4] = 2;
  PlayerInfo::passiveSkills[4] = 2;
  PlayerInfo::GuildInfo = MyGuildinfo{};
  PlayerInfo::combineItem = CombineItem{};
  PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Facebook;

  PlayerInfo::Reset();

  EXPECT_EQ(PlayerInfo::keyId, "Tolmex001");
  EXPECT_EQ(PlayerInfo::CharName, "TolmexGames");
  EXPECT_EQ(PlayerInfo::SkinColor, Color32(220, 172, 151, 255));
  EXPECT_EQ(PlayerInfo::HairColor, Color32(200, 85, 62, 255));
  // Not every default is zero or empty: -1 stands in the map and zone ids, while ChannelID and
  // LevelUPBox start at 1.
  EXPECT_EQ(PlayerInfo::MapID, -1);
  EXPECT_EQ(PlayerInfo::ChannelID, 1);
  EXPECT_EQ(PlayerInfo::MaxInventory, 100);
  EXPECT_EQ(PlayerInfo::LevelUPBox, 1);
  EXPECT_EQ(PlayerInfo::LastZoneId, -1);
  EXPECT_EQ(PlayerInfo::MaxHP, 1000);
  EXPECT_EQ(PlayerInfo::CurHP, 1000);
  // The id must be absent after Reset. An empty text in its place would still count as a value.
  EXPECT_FALSE(PlayerInfo::PhaseUniqueId.has_value());
  for (const auto& slot : PlayerInfo::Equipments) EXPECT_EQ(slot, nullptr);
  // The arrays are compared whole with freshly made ones, so the single entry changed above is
  // enough to reveal an incomplete reset.
  EXPECT_EQ(PlayerInfo::options, OptionTotals{});
  EXPECT_EQ(PlayerInfo::passiveSkills, PassiveLevels{});
  EXPECT_FALSE(PlayerInfo::GuildInfo.has_value());
  EXPECT_FALSE(PlayerInfo::combineItem.has_value());
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::Guest);
}

TEST(CharStateNames, RoundTripAndRefuseOthers) {
  // Covers the states numbered 0 to 5; a new state needs a higher bound here. Names are matched
  // with case, so "idle" is refused below.
  for (int i = 0; i <= 5; ++i) {
    const auto state = static_cast<CharState>(i);
    EXPECT_EQ(CharStateFromName(CharStateName(state)), state);
  }
  EXPECT_STREQ(CharStateName(CharState::TriniumMining), "TriniumMining");
  EXPECT_FALSE(CharStateFromName("idle").has_value());
  EXPECT_FALSE(CharStateFromName("").has_value());
}

// ---- Item power ---------------------------------------------------------------------------------

Table_Coefficient PowerCoefficients() {
  // The rates are percentages per step, and the four differ so that using a damage rate for
  // armour, or swapping level and reinforcement, changes the result.
  Table_Coefficient k;
  k.ItemLevelDamageIncrease = 10;
  k.ItemIntensionDamageIncrease = 5;
  k.ItemLevelDefenceIncrease = 4;
  k.ItemIntensionDefenceIncrease = 2;
  return k;
}

ItemInfo Record(int id, const char* type) {
  ItemInfo r;
  r.id = id;
  r.itemType = type;
  return r;
}

// A null type and an empty one are separate cases: null means that ItemPower gets no record at
// all, while "" means a record whose type is empty.
struct PowerCase {
  const char* name;
  const char* type;  // nullptr: no item record
  int level;
  int intension;
  int plusLevel;
  float expected;
};

TEST(ItemPower, ByTypeLevelAndReinforcement) {
  // For weapons and armour, power = point x (1 + level rate x (level - 1 + plusLevel) / 100) x (1
  // + reinforcement rate x intension / 100). A level 6 armour reinforced 5 times gives 1 + 4 x 5 /
  // 100 = 1.2 and 1 + 2 x 5 / 100 = 1.1, so 132. Other types keep their point, whatever the level.
  const PowerCase cases[] = {
      {"weapon at level 1", "Weapon", 1, 0, 0, 100},
      {"weapon one level ahead", "Weapon", 1, 0, 1, 110},
      {"weapon level 3, reinforced 2", "Weapon", 3, 2, 0, 132},     // 100 x 1.2 x 1.1
      {"weapon previewed 2 levels ahead", "Weapon", 3, 0, 2, 140},  // 100 x 1.4
      {"armour uses the defence rates", "Armor", 6, 5, 0, 132},     // 100 x 1.2 x 1.1
      {"accessory never grows", "Accessory", 20, 9, 5, 100},
      {"costume never grows", "Costume", 20, 9, 0, 100},
      {"no type never grows", "", 20, 9, 0, 100},
      {"an item without a record keeps its point", nullptr, 20, 9, 3, 100},
  };
  const Table_Coefficient k = PowerCoefficients();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MyItemInfo item;
    item.Point = 100;
    item.Level = c.level;
    item.Intension = c.intension;
    // The record is built even when the type is null, but then its address is not passed on.
    const ItemInfo record = Record(1, c.type ? c.type : "");
    EXPECT_FLOAT_EQ(ItemPower(item, c.type ? &record : nullptr, &k, c.plusLevel), c.expected);
  }
}

TEST(ItemPower, LevelOneWeaponIsItsPointWhateverTheCoefficients) {
  Table_Coefficient k;
  k.ItemLevelDamageIncrease = 123;
  k.ItemIntensionDamageIncrease = 77;
  MyItemInfo item;
  item.Point = 100;
  item.Level = 1;
  const ItemInfo weapon = Record(1, "Weapon");
  // At level 1 with no reinforcement both factors are exactly 1, so an exact comparison is used
  // here instead of one with a tolerance.
  EXPECT_EQ(ItemPower(item, &weapon, &k, 0), 100.0f);
}

TEST_F(PlayerInfoTest, GetPointReadsTheItemAndCoefficientTables) {
  stat_test::TableFolder tables;
  // GetPoint finds the type through the item's ID in this table and the rates in the coefficient
  // table, where the tests above hand both to ItemPower directly.
  Table_Item items;
  items.ItemInfoes = {Record(101000120, "Weapon"), Record(201030010, "Armor"),
                      Record(301000010, "Accessory")};
  tables.Write(items);
  tables.Write(PowerCoefficients());

  MyItemInfo weapon;
  weapon.ID = 101000120;
  weapon.Point = 100;
  weapon.Level = 1;
  EXPECT_FLOAT_EQ(weapon.GetPoint(0), 100);
  EXPECT_FLOAT_EQ(weapon.GetPoint(1), 110);

  // Each copy takes over the values of the one before. The necklace therefore still has level 6
  // and reinforcement 5, and yet stays at 100 because of its type.
  MyItemInfo armour = weapon;
  armour.ID = 201030010;
  armour.Level = 6;
  armour.Intension = 5;
  EXPECT_FLOAT_EQ(armour.GetPoint(), 132);

  MyItemInfo necklace = armour;
  necklace.ID = 301000010;
  EXPECT_FLOAT_EQ(necklace.GetPoint(3), 100);

  MyItemInfo unknown = armour;
  // No row has this ID, so the item keeps its own point even with 3 levels added.
  unknown.ID = 5;
  EXPECT_FLOAT_EQ(unknown.GetPoint(3), 100);
}

}  // namespace
