// Option totals and battle stats: the formula on explicit inputs, and the whole road from worn items
// through CalcOptions to GetPlayerStats on small tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/battle_stats.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/world.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "stat_test_tables.h"

namespace {

using EquipPos = Global::EquipPos;

// The same ids go into the item table and onto the worn items; a worn item whose id has no record
// gets neither innate options nor a set.
constexpr int kWeaponId = 101000120;
constexpr int kBeltId = 201010010;
constexpr int kChestId = 201030010;
constexpr int kGlovesId = 201060010;
constexpr int kLegsId = 201070010;
constexpr int kNecklaceId = 301000010;
constexpr int kEarringId = 302000010;
constexpr int kRingId = 303000010;
constexpr int kSetId = 7;

// All these values are exact in binary floating point, which keeps the sums worked out by hand
// close to what the formula computes.
Table_Coefficient Coefficients() {
  Table_Coefficient k;
  k.PhyAttack = 2;
  k.PhyDefence1 = 1.5f;
  k.PhyDefence2 = 0.5f;
  k.EspAttack = 2.5f;
  k.EspDefence1 = 1;
  k.EspDefence2 = 0.5f;
  k.Constitution = 10;
  k.HitRate = 1.5f;
  k.AvoidRate = 1;
  k.Critical = 0.5f;
  k.CriticalRatio = 0.25f;
  k.CriticalDamage = 2;
  k.Damage = 100;
  // Percent per level above the first, and below it percent per intension step. The weapon of
  // level 3 with intension 2 gets 1 + 2 x 0.10 = 1.2 and 1 + 2 x 0.05 = 1.1, so its power of 100
  // becomes 132.
  k.ItemLevelDamageIncrease = 10;
  k.ItemIntensionDamageIncrease = 5;
  // The same pair for armour: the chest of level 6 with intension 5 gets 1 + 5 x 0.04 = 1.2 and 1
  // + 5 x 0.02 = 1.1, so 50 becomes 66.
  k.ItemLevelDefenceIncrease = 4;
  k.ItemIntensionDefenceIncrease = 2;
  return k;
}

// Base values at level 10 by class.
constexpr LevelCoeff kBase[3] = {
    {1000, 200, 500, 150, 3000, 80, 40},
    {800, 180, 800, 180, 2800, 90, 50},
    {500, 150, 1000, 220, 2600, 85, 45},
};

// Levels 1 to 10 share the same base values, and level 11 is left without a record for the test
// that asks for it.
Table_Level Levels() {
  Table_Level t;
  for (int level = 1; level <= 10; ++level) {
    LevelInfo r;
    r.level = level;
    r.statPoint = level == 1 ? 0 : 5;
    // Classes count from 1 and this array from 0, so class 1 reads kBase[0].
    for (int c = 0; c < 3; ++c) r.levelInfo[static_cast<std::size_t>(c)] = kBase[c];
    t.levelInfos.push_back(r);
  }
  return t;
}

Table_ItemOption ItemOptions() {
  Table_ItemOption t;
  // Ids run from 0 to 29, so the ring's option 99 has no record and must bring a warning. Only
  // options 5, 6 and 8 get a passive value, which is multiplied by the level of the passive skill
  // at the same index.
  for (int id = 0; id < 30; ++id) {
    Table_ItemOptionInfo r;
    r.id = id;
    if (id == 5) r.passive = 2;
    if (id == 6) r.passive = 1.5f;
    if (id == 8) r.passive = 0.5f;
    t.ItemOptionInfoes.push_back(r);
  }
  return t;
}

// A setId of 0 means that the item belongs to no set.
ItemInfo ItemRecord(int id, const char* type, int equipPos, int setId = 0) {
  ItemInfo r;
  r.id = id;
  r.itemType = type;
  r.subType = "None";
  r.equipPos = equipPos;
  r.setId = setId;
  return r;
}

Table_Item Items() {
  Table_Item t;
  ItemInfo weapon = ItemRecord(kWeaponId, "Weapon", 6);
  // The weapon's innate option adds 4 to total 5, on top of what the passive skill gives.
  weapon.optionId = {5, 0};
  weapon.optionValue = {4, 0};
  t.ItemInfoes = {weapon,
                  ItemRecord(kBeltId, "Armor", 0, kSetId),
                  ItemRecord(kChestId, "Armor", 1, kSetId),
                  ItemRecord(kGlovesId, "Armor", 2, kSetId),
                  ItemRecord(kLegsId, "Armor", 3, kSetId),
                  ItemRecord(kNecklaceId, "Accessory", 8),
                  ItemRecord(kEarringId, "Accessory", 9),
                  ItemRecord(kRingId, "Accessory", 7)};
  // Keeps the records in ascending id, whatever order they are listed in above.
  std::sort(t.ItemInfoes.begin(), t.ItemInfoes.end(),
            [](const ItemInfo& a, const ItemInfo& b) { return a.id < b.id; });
  return t;
}

Table_SetItem Sets() {
  SetItemInfo set;
  set.id = kSetId;
  set.options[0].optionId = 6;  // DefenceIncrease
  // One value per grade from 3 to 10, at index grade - 3. Grade 4 reads index 1, giving 5 here and
  // 20 in the second option; grade 5 reads index 2, giving 8 and 30.
  set.options[0].value = {1, 5, 8, 11, 14, 17, 20, 23};
  set.options[1].optionId = 9;  // CriticalDamage
  set.options[1].value = {10, 20, 30, 40, 50, 60, 70, 80};
  Table_SetItem t;
  t.SetItemInfoes = {set};
  return t;
}

// Rolled options stay at their defaults; a caller that needs one sets it on the returned item.
MyItemInfoPtr Item(int id, int level, int grade, float point, int intension = 0) {
  auto item = std::make_shared<MyItemInfo>();
  item->ID = id;
  item->Level = level;
  item->Grade = grade;
  item->Point = point;
  item->Intension = intension;
  item->Count = 1;
  return item;
}

// The full set the class cases share: weapon, four set pieces (grades 2, 4, 4, 5), necklace,
// earring, and a ring whose rolled option names no option.
EquipmentSlots FullSet() {
  // Slots not filled below stay empty pointers, so each walk over the equipment also meets slots
  // with nothing worn.
  EquipmentSlots eq{};
  auto weapon = Item(kWeaponId, 3, 1, 100, 2);
  // A rolled option belongs to this one item, unlike the innate option, which comes from the
  // record for its id.
  weapon->Options[0] = MyItemOption{8, 1.5f};
  eq[Global::Index(EquipPos::Weapon)] = weapon;
  // All four armour pieces share one set, but only chest and gloves share a grade that counts, so
  // just the grade-4 bonus applies. The belt's grade 2 is too low and the legs' grade 5 has no
  // partner.
  eq[Global::Index(EquipPos::Belt)] = Item(kBeltId, 1, 2, 10);
  eq[Global::Index(EquipPos::Chest)] = Item(kChestId, 6, 4, 50, 5);
  eq[Global::Index(EquipPos::Gloves)] = Item(kGlovesId, 1, 4, 30);
  eq[Global::Index(EquipPos::Legs)] = Item(kLegsId, 1, 5, 40);
  eq[Global::Index(EquipPos::Necklace)] = Item(kNecklaceId, 11, 1, 10);
  eq[Global::Index(EquipPos::Earring)] = Item(kEarringId, 6, 1, 8);
  auto ring = Item(kRingId, 1, 1, 0);
  // Option 99 lies outside the totals: it has to be skipped with a warning and must not disturb
  // any other total.
  ring->Options[1] = MyItemOption{99, 5};
  eq[Global::Index(EquipPos::Ring)] = ring;
  return eq;
}

class BattleStatsTest : public ::testing::Test {
 protected:
  // Writes every table the full set needs. Tests about a missing table write their own smaller
  // selection instead.
  void WriteAllTables() {
    tables_.Write(Coefficients());
    tables_.Write(Levels());
    tables_.Write(ItemOptions());
    tables_.Write(Items());
    tables_.Write(Sets());
  }

  // The shared character: level 10, stats 20/15/12/9, passive levels 3 (attack), 2 (defence),
  // 4 (critical), wearing FullSet().
  void DressPlayer(int cls) {
    PlayerInfo::Class = cls;
    PlayerInfo::Level = 10;
    PlayerInfo::Strength = 20;
    PlayerInfo::Intelligence = 15;
    PlayerInfo::Constitution = 12;
    PlayerInfo::Dexterity = 9;
    // This level works twice: it adds 2 x 3 = 6 to option total 5, and it raises the share of the
    // base attack to (2 x 3 + 1) x 0.01 = 0.07.
    PlayerInfo::passiveSkills[5] = 3;
    PlayerInfo::passiveSkills[6] = 2;
    PlayerInfo::passiveSkills[8] = 4;
    PlayerInfo::Equipments = FullSet();
  }

  stat_test::TableFolder tables_;
};

// ---- The whole road, by class -------------------------------------------------------------------

struct ClassCase {
  int cls;
  // In order: physical attack, physical defence, esper attack, esper defence, HP, accuracy,
  // avoidance, a 0, critical, critical damage and two more zeros. The fractions are already
  // dropped, so 266.2 stands as 266.
  BattleStats expected;
};

// By hand: P = (2 x 3 + 1) x 0.01 = 0.07; weapon W = 100 x 1.2 x 1.1 = 132; armour
// 10 + 50 x 1.2 x 1.1 + 30 + 40 = 146; attack total 10 (x 1.1), defence total 8 (x 1.08),
// critical total 3.5.
//   class 1: phys atk (70 + 40 + 132) x 1.1 = 266.2; esp atk (35 + 37.5) x 1.1 = 79.75;
//            phys def (200 + 18 + 10 + 146) x 1.08 = 403.92; esp def (169.5 + 146 - 58.4) x 1.08 = 277.668
//   class 2: (56 + 40 + 66) x 1.1 = 178.2; (56 + 37.5 + 66) x 1.1 = 175.45;
//            (180 + 28 + 146) x 1.08 = 382.32; (199.5 + 146) x 1.08 = 373.14
//   class 3: (35 + 40) x 1.1 = 82.5; (70 + 37.5 + 132) x 1.1 = 263.45;
//            (178 + 146) x 1.08 = 349.92; (239.5 + 146 + 58.4) x 1.08 = 479.412
//   HP base + 120; accuracy base + 13.5; avoidance base + 9; critical 9 x 0.5 x 0.25 + 3.5 = 4.625;
//   critical damage (4.5 + 20 + 15) x 2 = 79.
const ClassCase kClassCases[] = {
    {1, {266, 403, 79, 277, 3120, 93, 49, 0, 4, 79, 0, 0}},
    {2, {178, 382, 175, 373, 2920, 103, 59, 0, 4, 79, 0, 0}},
    {3, {82, 349, 263, 479, 2720, 98, 54, 0, 4, 79, 0, 0}},
};

TEST_F(BattleStatsTest, FullSetByClassMatchesHandComputedArrays) {
  WriteAllTables();
  for (const auto& c : kClassCases) {
    SCOPED_TRACE("class " + std::to_string(c.cls));
    // PlayerInfo is shared static state, so each class starts from a reset one and not from what
    // the previous class left.
    PlayerInfo::Reset();
    DressPlayer(c.cls);
    // GetPlayerStats reads the stored option totals, so they have to be computed after dressing
    // and before any stat is asked for.
    PlayerInfo::CalcOptions();
    EXPECT_EQ(PlayerInfo::GetPlayerStats(), c.expected);
    // No added points and a level of -1 mean the character as it is, the same as calling without
    // arguments.
    EXPECT_EQ(PlayerInfo::GetPlayerStats(0, 0, 0, 0, -1), c.expected);
    // The battle level is the sum of both attacks and both defences after rounding: for class 1,
    // 266 + 403 + 79 + 277 = 1025.
    const int sum = c.expected[0] + c.expected[1] + c.expected[2] + c.expected[3];
    EXPECT_EQ(PlayerInfo::GetBattleLevel(), sum);
  }
}

TEST_F(BattleStatsTest, OptionTotalsOfTheFullSet) {
  WriteAllTables();
  DressPlayer(1);
  PlayerInfo::options.fill(99);  // recomputed from scratch
  PlayerInfo::CalcOptions();
  const OptionTotals& o = PlayerInfo::options;
  EXPECT_FLOAT_EQ(o[5], 10);     // passive 2 x 3 + the weapon's innate 4
  EXPECT_FLOAT_EQ(o[6], 8);      // passive 1.5 x 2 + the grade-4 set bonus 5
  EXPECT_FLOAT_EQ(o[8], 3.5f);   // passive 0.5 x 4 + the weapon's rolled 1.5
  EXPECT_FLOAT_EQ(o[9], 20);     // the grade-4 set bonus only
  EXPECT_FLOAT_EQ(o[15], 11);    // necklace 10 at level 11
  EXPECT_FLOAT_EQ(o[20], 8.4f);  // earring 8 at level 6
  // Options that nothing worn or learned feeds must be 0, which also shows that the 99 filled in
  // above was cleared.
  for (int i : {0, 1, 2, 3, 4, 7, 10, 16, 29}) EXPECT_EQ(o[static_cast<std::size_t>(i)], 0) << "option " << i;
  EXPECT_TRUE(qv::Log::Contains("option id 99", qv::LogLevel::Warning));
}

TEST_F(BattleStatsTest, AddedPointsAndAnotherLevelPreviewTheStats) {
  WriteAllTables();
  DressPlayer(1);
  PlayerInfo::CalcOptions();
  // Taken before the preview, as the reference for the critical damage compared below.
  const BattleStats now = PlayerInfo::GetPlayerStats();
  // Five more strength: +10 physical attack before the 10 % (and +2.5 physical defence before 8 %).
  const BattleStats preview = PlayerInfo::GetPlayerStats(5, 0, 0, 0, -1);
  EXPECT_EQ(preview[0], 277);  // (242 + 10) x 1.1 = 277.2
  EXPECT_EQ(preview[1], 406);  // (374 + 2.5) x 1.08 = 406.62
  // The five added points count with the CriticalDamage coefficient of 2, so the stat grows by 10.
  EXPECT_EQ(preview[9], now[9] + 10);
  EXPECT_EQ(PlayerInfo::Strength, 20);  // a preview changes nothing

  // A level without a record: zeros, one warning, and the battle level follows.
  EXPECT_EQ(PlayerInfo::GetPlayerStats(0, 0, 0, 0, 11), BattleStats{});
  // The Level table ends at 10, so asking for 11 finds no base values to start from.
  EXPECT_TRUE(qv::Log::Contains("no Level record for level 11", qv::LogLevel::Warning));
}

TEST_F(BattleStatsTest, BattleLevelIsTheSameSignedInOrNotAndIsReportedWhenSignedIn) {
  WriteAllTables();
  DressPlayer(2);
  PlayerInfo::CalcOptions();
  // The first four stats of class 2 in kClassCases, 1108 in all.
  const int expected = 178 + 382 + 175 + 373;

  // Asked while signed out first, so the empty call record below shows that the score is computed
  // without being reported.
  EXPECT_EQ(PlayerInfo::GetBattleLevel(), expected);
  EXPECT_EQ(qv::platform::CallRecord::Count("gameService", "ReportScore"), 0u);

  qv::platform::Settings s;
  s.gameService.signedIn = true;
  qv::platform::Platform::Configure(s);
  ASSERT_TRUE(qv::platform::Platform::GameService().IsAuthenticated());
  EXPECT_EQ(PlayerInfo::GetBattleLevel(), expected);
  const auto reports = qv::platform::CallRecord::Find("gameService", "ReportScore");
  ASSERT_EQ(reports.size(), 1u);
  // Looks for the score and the board's name anywhere in the arguments, so their order and format
  // are left open.
  EXPECT_NE(reports[0].args.find(std::to_string(expected)), std::string::npos) << reports[0].args;
  EXPECT_NE(reports[0].args.find("leaderboard_battle_level"), std::string::npos) << reports[0].args;

  qv::MainThread::Drain();  // the outcome arrives later and goes to the log
  EXPECT_TRUE(qv::Log::Contains("battle level reported to the leaderboard: true"));
}

TEST_F(BattleStatsTest, MissingCoefficientTableGivesZeros) {
  // With the Level table present, the missing coefficients are the only reason for the zeros.
  tables_.Write(Levels());
  DressPlayer(1);
  EXPECT_EQ(PlayerInfo::GetPlayerStats(), BattleStats{});
  EXPECT_EQ(PlayerInfo::GetBattleLevel(), 0);
  EXPECT_TRUE(qv::Log::Contains("no Coefficient table", qv::LogLevel::Warning));
}

// ---- The formula on explicit inputs: one rule at a time -------------------------------------

struct FormulaFixture {
  EquipmentSlots eq{};
  OptionTotals options{};
  PassiveLevels passives{};
  // A copy of its own for each fixture, so a test may change single coefficients without touching
  // the others.
  Table_Coefficient k = Coefficients();
  // The class 1 row of kBase. With no passive the attacks count at 1 percent, so a bare character
  // starts from 10 physical and 5 esper attack, with 200 and 150 defence.
  LevelCoeff base{1000, 200, 500, 150, 3000, 80, 40};

  // The arguments are the four character stats, then the passive value per level of the attack
  // option. All default to 0, so a test names only what its rule needs.
  BattleStats Run(int cls, int S = 0, int I = 0, int C = 0, int D = 0, float attackPassive = 0) const {
    const BattleStatInput in{.level = 1,
                             .cls = cls,
                             .strength = S,
                             .intelligence = I,
                             .constitution = C,
                             .dexterity = D,
                             .equipments = eq,
                             .options = options,
                             .passiveSkills = passives};
    return BattleStatFormula(in, base, k, attackPassive);
  }
};

TEST(BattleStatFormula, BareCharacterGetsOnePercentOfTheBaseAttack) {
  FormulaFixture f;
  // floor(0.01 x 1000 + 7 x 2) = 24; esper floor(0.01 x 500 + 3 x 2.5) = 12.
  const BattleStats s = f.Run(1, 7, 3);
  EXPECT_EQ(s[0], 24);
  EXPECT_EQ(s[2], 12);
}

TEST(BattleStatFormula, PassiveFactorIsPTimesLevelPlusOneHundredths) {
  FormulaFixture f;
  // Only the passive level is set and options[5] stays 0, so the percentage increase cannot mix
  // into the factor under test.
  f.passives[5] = 4;
  // (0.5 x 4 + 1) x 0.01 = 0.03, not 1 + 0.5 x 4 x 0.01 = 1.02.
  EXPECT_EQ(f.Run(1, 0, 0, 0, 0, 0.5f)[0], 30);
  EXPECT_EQ(f.Run(1, 0, 0, 0, 0, 0.5f)[2], 15);
}

TEST(BattleStatFormula, WeaponPowerSplitsByClass) {
  struct Case {
    int cls;
    int physical;
    int esper;
  };
  // A weapon of power 100 over the bare 10 / 5 attacks.
  const Case cases[] = {{1, 10 + 100, 5}, {2, 10 + 50, 5 + 50}, {3, 10, 5 + 100}};
  FormulaFixture f;
  // Level 1 without intension adds no growth, so the power enters the formula as exactly 100.
  f.eq[Global::Index(EquipPos::Weapon)] = Item(kWeaponId, 1, 1, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls));
    const BattleStats s = f.Run(c.cls);
    EXPECT_EQ(s[0], c.physical);
    EXPECT_EQ(s[2], c.esper);
  }
}

TEST(BattleStatFormula, ArmourFeedsBothDefencesWithTheClassAdjustment) {
  struct Case {
    int cls;
    int physical;
    int esper;
  };
  // Physical defence takes the armour of 100 whole for each class. Esper defence takes 40 percent
  // less for class 1, the plain value for class 2 and 40 percent more for class 3.
  const Case cases[] = {{1, 200 + 100, 150 + 60}, {2, 200 + 100, 150 + 100}, {3, 200 + 100, 150 + 140}};
  FormulaFixture f;
  // The chest's id is used in the shoulder slot and again in the helmet slot: what counts as
  // armour is decided by the slot, not by the item.
  f.eq[Global::Index(EquipPos::Shoulders)] = Item(kChestId, 1, 1, 100);
  // Positions past the six armour slots do not count as armour.
  f.eq[Global::Index(EquipPos::Helmet)] = Item(kChestId, 1, 1, 1000);
  for (const auto& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls));
    const BattleStats s = f.Run(c.cls);
    EXPECT_EQ(s[1], c.physical);
    EXPECT_EQ(s[3], c.esper);
  }
}

TEST(BattleStatFormula, IncreaseTotalsScaleAttacksAndDefences) {
  FormulaFixture f;
  // Attacks enter at 1 percent, so 2000 and 3000 give 20 and 30, while the defences of 400 and 600
  // enter whole.
  f.base = {2000, 400, 3000, 600, 0, 0, 0};
  f.options[5] = 10;
  f.options[6] = 25;
  const BattleStats s = f.Run(2);
  EXPECT_EQ(s[0], 22);   // 20 x 1.1
  EXPECT_EQ(s[2], 33);   // 30 x 1.1
  EXPECT_EQ(s[1], 500);  // 400 x 1.25
  EXPECT_EQ(s[3], 750);  // 600 x 1.25
}

TEST(BattleStatFormula, RoundsDownOnceAtTheEnd) {
  FormulaFixture f;
  // With all base values at 0, each result below comes from dexterity and the option total alone.
  f.base = {0, 0, 0, 0, 0, 0, 0};
  f.k.HitRate = 0.3f;
  EXPECT_EQ(f.Run(1, 0, 0, 0, 3)[5], 0);  // 0.9 rounds down, not to the nearest
  EXPECT_EQ(f.Run(1, 0, 0, 0, 4)[5], 1);  // 1.2
  // Both factors are set to 0.5 so that the dexterity term, 3 x 0.5 x 0.5 = 0.75, and the option's
  // 0.5 each stay below 1 and reach it only together.
  f.k.Critical = 0.5f;
  f.k.CriticalRatio = 0.5f;
  f.options[8] = 0.5f;
  // 3 x 0.5 x 0.5 + 0.5 = 1.25 -> 1; cutting each term first would give 0.
  EXPECT_EQ(f.Run(1, 0, 0, 0, 3)[8], 1);
}

// ---- Option totals on explicit tables ------------------------------------------------------------

struct SetCase {
  const char* name;
  // The index is also the armour slot and picks the item id, so a case can wear at most four
  // pieces.
  std::vector<int> grades;  // set pieces worn, one per armour slot
  float defenceIncrease;    // expected options[6]
  float criticalDamage;     // expected options[9]
  std::size_t warnings = 0;
};

TEST(OptionTotals, SetBonusByGradePair) {
  // A bonus needs two pieces of the same grade and counts once per grade; bonuses of different
  // grades add up. Thus 4, 4, 5, 5 gives 5 + 8 and 20 + 30, while 4, 4, 4 gives no more than 4, 4.
  const SetCase cases[] = {
      {"one piece", {4}, 0, 0},
      {"two of grade 4", {4, 4}, 5, 20},
      {"two of grade 4 and one of grade 5", {4, 4, 5}, 5, 20},
      {"three of grade 4 count once", {4, 4, 4}, 5, 20},
      {"two of grade 4 and two of grade 5", {4, 4, 5, 5}, 5 + 8, 20 + 30},
      {"grade 2 never counts", {2, 2, 2}, 0, 0},
      {"grade 3 is the lowest", {3, 3}, 1, 10},
      {"grade 10 is the highest", {10, 10}, 23, 80},
      {"a grade past the table adds nothing, with a warning", {11, 11}, 0, 0, 1},
      {"only the pair past the table is skipped", {10, 10, 11, 11}, 23, 80, 1},
  };
  const Table_Item items = Items();
  const Table_SetItem sets = Sets();
  // The first table, the option records, is absent, so no passive can add to the totals compared
  // below.
  const OptionTables tables{nullptr, &items, &sets};
  // Listed in slot order, belt to legs, because the loop puts entry i into slot i. Each id has a
  // record that names the same set.
  const int armourIds[] = {kBeltId, kChestId, kGlovesId, kLegsId};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EquipmentSlots eq{};
    for (std::size_t i = 0; i < c.grades.size(); ++i) eq[i] = Item(armourIds[i], 1, c.grades[i], 10);
    // Drops the warnings of the previous case, so each count starts from 0.
    qv::Log::Clear();
    const OptionTotals o = ComputeOptionTotals(eq, PassiveLevels{}, tables);
    EXPECT_FLOAT_EQ(o[6], c.defenceIncrease);
    EXPECT_FLOAT_EQ(o[9], c.criticalDamage);
    EXPECT_EQ(qv::Log::Count("has no bonus for grade 11 (grades 3 to 10)", qv::LogLevel::Warning),
              c.warnings);
  }
}

TEST(OptionTotals, NecklaceAndEarringGrowOnePercentPerLevel) {
  struct Case {
    int level;
    float point;
    float expected;
  };
  // The growth is 1 + (level - 1) x 0.01, so level 1 leaves the point as it is and level 6 turns 8
  // into 8 x 1.05 = 8.4.
  const Case cases[] = {{1, 10, 10}, {11, 10, 11}, {21, 10, 12}, {6, 8, 8.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EquipmentSlots eq{};
    eq[Global::Index(EquipPos::Necklace)] = Item(kNecklaceId, c.level, 1, c.point);
    eq[Global::Index(EquipPos::Earring)] = Item(kEarringId, c.level, 1, c.point);
    // No tables are given at all: the slot alone decides that a necklace feeds option 15 and an
    // earring option 20.
    const OptionTotals o = ComputeOptionTotals(eq, PassiveLevels{}, OptionTables{});
    EXPECT_FLOAT_EQ(o[15], c.expected);  // AttackFaster from the necklace
    EXPECT_FLOAT_EQ(o[20], c.expected);  // Recovery from the earring
  }
}

TEST(OptionTotals, PassivesNeedTheirOptionRecord) {
  Table_ItemOption opts;
  // The ids are not the positions in the list: record 12 stands at index 1, so a lookup by index
  // would miss it.
  for (int id : {5, 12}) {
    Table_ItemOptionInfo r;
    r.id = id;
    r.passive = 1.5f;
    opts.ItemOptionInfoes.push_back(r);
  }
  PassiveLevels passives{};
  // Level 2 at 1.5 per level gives 3, and level 5 for option 12 gives 7.5.
  passives[5] = 2;
  passives[6] = 4;  // no record 6: stays 0
  passives[12] = 5;
  const OptionTotals o =
      ComputeOptionTotals(EquipmentSlots{}, passives, OptionTables{&opts, nullptr, nullptr});
  EXPECT_FLOAT_EQ(o[5], 3);
  EXPECT_FLOAT_EQ(o[6], 0);
  EXPECT_FLOAT_EQ(o[12], 7.5f);
}

TEST(OptionTotals, ItemsWithoutARecordKeepOnlyTheirRolledOptions) {
  EquipmentSlots eq{};
  auto unknown = Item(999999999, 1, 5, 10);
  // Rolled options are stored on the item itself, so they count without a table record, and in the
  // third place as well as in the first.
  unknown->Options[2] = MyItemOption{13, 2.5f};
  eq[Global::Index(EquipPos::Chest)] = unknown;
  // A second unknown item of the same grade, so that only the missing set id keeps the two from
  // forming a pair.
  eq[Global::Index(EquipPos::Gloves)] = Item(999999998, 1, 5, 10);
  const Table_Item items = Items();
  const Table_SetItem sets = Sets();
  const OptionTotals o = ComputeOptionTotals(eq, PassiveLevels{}, OptionTables{nullptr, &items, &sets});
  EXPECT_FLOAT_EQ(o[13], 2.5f);
  EXPECT_FLOAT_EQ(o[6], 0);  // no record, no set
}

// ---- Base movement speed of the local character -----------------------------------------------

class SpeedHolder : public qv::Component, public BaseMoveSpeedHolder {
  QV_COMPONENT(SpeedHolder)
 public:
  int cls = 1;
  int transformId = 0;
  // Starts at a value that no speed in the table can give, so a missed SetBaseMoveSpeed would
  // show.
  float speed = -1;
  // CalcOptions asks these two for the class and the transform, and hands the computed speed back
  // through SetBaseMoveSpeed.
  int BaseSpeedClass() const override { return cls; }
  int BaseSpeedTransformId() const override { return transformId; }
  void SetBaseMoveSpeed(float s) override { speed = s; }
};

TEST_F(BattleStatsTest, CalcOptionsSetsTheLocalCharactersBaseSpeed) {
  Table_Character characters;
  characters.CharacterInfos.resize(3);
  for (int c = 0; c < 3; ++c) {
    characters.CharacterInfos[static_cast<std::size_t>(c)].id = c + 1;
    characters.CharacterInfos[static_cast<std::size_t>(c)].cls = c + 1;
    // Classes 1, 2 and 3 get 4, 5 and 6, so a speed taken from the wrong class would show.
    characters.CharacterInfos[static_cast<std::size_t>(c)].moveSpeed = 4.0f + static_cast<float>(c);
  }
  Table_Transform transforms;
  transforms.TransformInfos.resize(1);
  transforms.TransformInfos[0].id = 3;
  transforms.TransformInfos[0].movespeed = 8;
  tables_.Write(characters);
  tables_.Write(transforms);
  Table_ItemOption opts;
  Table_ItemOptionInfo moving;
  moving.id = 16;
  moving.passive = 5;
  opts.ItemOptionInfoes = {moving};
  tables_.Write(opts);
  // Level 4 at 5 per level makes total 16 equal 20, which speeds up movement by 20 percent.
  PlayerInfo::passiveSkills[16] = 4;  // MovingFaster 20

  qv::World world;
  qv::Object* character = qv::Object::Create("MainCharacter");
  auto* holder = character->AddComponent<SpeedHolder>();
  // CalcOptions reaches the holder through this object, so it must be set before the first call.
  Global::MainCharObject = character;

  holder->cls = 2;
  PlayerInfo::CalcOptions();
  EXPECT_FLOAT_EQ(holder->speed, 6.0f);  // 5 x 1.2

  // A transform's speed replaces that of the class, and the same 20 percent is applied to it.
  holder->transformId = 3;
  PlayerInfo::CalcOptions();
  EXPECT_FLOAT_EQ(holder->speed, 9.6f);  // 8 x 1.2

  holder->transformId = 4;  // no such record: the speed stays
  PlayerInfo::CalcOptions();
  EXPECT_FLOAT_EQ(holder->speed, 9.6f);

  qv::Object::Destroy(character);
  // The component went with its object, so the pointer must not be used again.
  holder = nullptr;
  PlayerInfo::CalcOptions();  // the character is gone: the totals are still computed
  EXPECT_FLOAT_EQ(PlayerInfo::options[16], 20);
}

}  // namespace
