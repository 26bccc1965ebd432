// The character snapshot record: its defaults, its JSON form (null slots, options, colours, bad
// members) and its battle stats against the live player's formula on the shipped tables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "character/character_basic_info.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "snapshot_player.h"

namespace {

using qv::Json;

// Sets just the four fields the stat tests vary; everything else in the item keeps its default.
MyItemInfoPtr Item(int id, float point, int level, int intension) {
  auto item = std::make_shared<MyItemInfo>();
  item->ID = id;
  item->Point = point;
  item->Level = level;
  item->Intension = intension;
  return item;
}

TEST(CharacterBasicInfo, ANewRecordHasTheDefaults) {
  const CharacterBasicInfo r;
  EXPECT_EQ(r.Level, 0);
  EXPECT_EQ(r.Tribe, 1);
  EXPECT_EQ(r.Class, 1);
  EXPECT_EQ(r.Sex, 1);
  EXPECT_EQ(r.FaceNo, 1);
  EXPECT_EQ(r.HairNo, 1);
  EXPECT_EQ(r.SkinColor, Color32(240, 177, 166, 255));
  EXPECT_EQ(r.HairColor, Color32(200, 85, 62, 255));
  EXPECT_TRUE(r.CharName.empty());
  EXPECT_TRUE(r.UserID.empty());
  // All 18 positions exist from the start but are null. The JSON constructor differs here: it puts
  // empty items into 12 to 17.
  EXPECT_EQ(r.Equipments.size(), 18u);
  for (const auto& e : r.Equipments) EXPECT_FALSE(e);
  EXPECT_TRUE(r.SkillList.empty());
  for (float o : r.options) EXPECT_EQ(o, 0);
  for (int p : r.passiveSkills) EXPECT_EQ(p, 0);
}

// Mixes full, null and absent entries in one record, so that each way of filling a position is
// seen next to the others.
TEST(CharacterBasicInfo, TheJsonFormFillsLookAndEquipment) {
  const Json j = Json::parse(R"({
      "name": "별빛", "level": 23, "class": 3, "sex": 2, "face": 4, "hair": 0, "tribe": 2,
      "strength": 50, "alliance": 2,
      "skinColor": 4085192, "hairColor": 1193046.75,
      "equipment": {
        "chest": {"keyId": "k1", "id": 203030010, "level": 3, "grade": 2, "exp": 40, "point": 12.5,
                  "count": 1, "intension": 4, "options": [{"id": 5, "value": 1.5}, {"id": 8, "value": 2}]},
        "weapon": {"keyId": "k2", "id": 104000120, "level": 1, "grade": 1, "exp": 0, "point": 60,
                   "count": 1, "intension": 0, "options": [{"id": 5, "value": 1}, {"id": 6, "value": 2},
                   {"id": 8, "value": 3}, {"id": 9, "value": 4}]},
        "gloves": null, "ring": {"keyId": "k3", "id": 301000010, "level": 1, "grade": 2, "exp": 0,
                   "point": 3, "count": 1, "intension": 0, "options": null},
        "vehicle": null}})");
  const CharacterBasicInfo r(j);
  EXPECT_EQ(r.CharName, "별빛");
  EXPECT_EQ(r.Level, 23);
  EXPECT_EQ(r.Class, 3);
  EXPECT_EQ(r.Sex, 2);
  EXPECT_EQ(r.FaceNo, 4);
  // A 0 in the JSON is a value like others and replaces the default of 1.
  EXPECT_EQ(r.HairNo, 0);
  // Only the listed keys are read.
  EXPECT_EQ(r.Tribe, 1);
  EXPECT_EQ(r.Strength, 0);
  EXPECT_EQ(r.Alliance, 0);
  // 200 + 256 x 85 + 65536 x 62, and a fraction truncated.
  EXPECT_EQ(r.SkinColor, Color32(200, 85, 62, 255));
  // The lowest byte is red: 1193046 is 86 + 256 x 52 + 65536 x 18, so the colour is (86, 52, 18),
  // and the .75 is dropped.
  EXPECT_EQ(r.HairColor, Color32::FromWire(1193046));

  // Equipment names map to fixed positions: chest is 1, weapon 6 and ring 7.
  const MyItemInfoPtr& chest = r.Equipments[1];
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->keyId, "k1");
  EXPECT_EQ(chest->ID, 203030010);
  EXPECT_EQ(chest->Level, 3);
  EXPECT_EQ(chest->Grade, 2);
  EXPECT_EQ(chest->Exp, 40);
  EXPECT_FLOAT_EQ(chest->Point, 12.5f);
  EXPECT_EQ(chest->Count, 1);
  EXPECT_EQ(chest->Intension, 4);
  // Two options fill slots 0 and 1; four keep the first three.
  ASSERT_TRUE(chest->Options[0] && chest->Options[1]);
  EXPECT_EQ(chest->Options[1]->ID, 8);
  EXPECT_FLOAT_EQ(chest->Options[1]->Value, 2);
  // Slots beyond the given options stay null, so readers of an item must check each slot before
  // using it.
  EXPECT_FALSE(chest->Options[2]);
  const MyItemInfoPtr& weapon = r.Equipments[6];
  ASSERT_TRUE(weapon && weapon->Options[2]);
  EXPECT_EQ(weapon->Options[2]->ID, 8);
  EXPECT_FALSE(r.Equipments[7]->Options[0]);  // null options: none

  // Missing and null entries leave their positions null; 12..17 hold empty items.
  for (int pos : {0, 2, 3, 4, 5, 8, 9, 10, 11})
    EXPECT_FALSE(r.Equipments[static_cast<std::size_t>(pos)]) << pos;
  // These positions hold an item even though the JSON says nothing about them; its ID of 0 marks
  // it as empty, so a null check alone does not tell whether something is worn.
  for (int pos = 12; pos < 18; ++pos) {
    ASSERT_TRUE(r.Equipments[static_cast<std::size_t>(pos)]) << pos;
    EXPECT_EQ(r.Equipments[static_cast<std::size_t>(pos)]->ID, 0);
  }
  // Only the surplus weapon option is worth a warning. The null gloves, vehicle and ring options
  // are valid input and stay silent.
  EXPECT_EQ(qv::Log::Count("\"equipment.weapon.options\" holds 4 elements", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 1u);
}

// Each case breaks the record in a different place: a number sent as text, an item that is no
// object, missing members, and an array in place of the whole record.
TEST(CharacterBasicInfo, BadMembersKeepDefaultsWithOneWarning) {
  struct Case {
    const char* json;
    const char* warning;
  } cases[] = {
      {R"({"name": "A", "level": "7", "class": 2, "sex": 1, "face": 1, "hair": 1, "skinColor": 1, "hairColor": 1,
          "equipment": {}})",
       "no integer \"level\""},
      {R"({"name": "A", "level": 7, "class": 2, "sex": 1, "face": 1, "hair": 1, "skinColor": 1, "hairColor": 1,
          "equipment": {"weapon": 5}})",
       "no object \"equipment.weapon\""},
      {R"({"name": "A", "level": 7, "class": 2})", "no integer \"sex\""},
      {R"([1, 2])", "no text \"name\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The counts below are per case, so warnings of the previous one have to go first.
    qv::Log::Clear();
    // The second argument names the source of the record and is put in front of the warning as
    // "otherchar character: ".
    const CharacterBasicInfo r(Json::parse(c.json), "otherchar character");
    EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 1u);
    // Only the first bad member is reported. The third case lacks sex, face, hair, both colours
    // and the equipment, yet it warns about sex alone.
    EXPECT_EQ(qv::Log::Count(c.warning, qv::LogLevel::Warning), 1u);
    EXPECT_EQ(qv::Log::Count("otherchar character: ", qv::LogLevel::Warning), 1u);
    EXPECT_FALSE(r.Equipments[6]);
  }
  qv::Log::Clear();
  // An item with missing members is kept with what could be read: the chest has its ID of 9
  // although keyId is absent, and the record's own level stays.
  const CharacterBasicInfo partial(Json::parse(R"({"name": "A", "level": 7, "class": 2, "sex": 1,
      "face": 1, "hair": 1, "skinColor": 1, "hairColor": 1, "equipment": {"chest": {"id": 9}}})"));
  ASSERT_TRUE(partial.Equipments[1]);
  EXPECT_EQ(partial.Equipments[1]->ID, 9);
  EXPECT_EQ(partial.Level, 7);
  EXPECT_EQ(qv::Log::Count("\"equipment.chest.keyId\"", qv::LogLevel::Warning), 1u);
}

// On the shipped tables; the shared test main has put PlayerInfo and the tables back already.
class SnapshotStats : public ::testing::Test {
 protected:
  // The stats are computed from table data, so the resource root has to point at the shipped files
  // before a test asks for them.
  void SetUp() override { qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"}); }
};

// Fills a record, gives the player the same inputs and compares the two results, so a change to
// one formula without the other fails here. It runs for each of the three classes.
TEST_F(SnapshotStats, TheSnapshotsStatsAreThePlayersForEqualInputs) {
  for (int cls = 1; cls <= 3; ++cls) {
    SCOPED_TRACE(cls);
    CharacterBasicInfo r;
    r.Level = 12;
    r.Class = cls;
    r.Strength = 30;
    r.Intelligence = 25;
    r.Constitution = 20;
    r.Dexterity = 15;
    // recruitArmors is indexed from 0 while classes count from 1, hence cls - 1; the second index
    // is the equipment position, so each item sits where its ID belongs.
    r.Equipments[6] = Item(Global::recruitArmors[static_cast<std::size_t>(cls - 1)][6], 61.5f, 7, 3);
    r.Equipments[1] = Item(Global::recruitArmors[static_cast<std::size_t>(cls - 1)][1], 20, 4, 2);
    r.Equipments[4] = Item(Global::recruitArmors[static_cast<std::size_t>(cls - 1)][4], 9.25f, 1, 0);
    // Non-zero passive and option values, so that a term left out on one side changes the result
    // instead of vanishing.
    r.passiveSkills[5] = 3;
    r.options[5] = 4;
    r.options[6] = 2;
    r.options[8] = 1.5f;

    // Needed in every pass: PlayerInfo is shared state, and the previous class left its weapon
    // position cleared.
    snapshot_test::GivePlayerTheInputsOf(r);

    const BattleStats snapshot = r.GetBattleStats();
    EXPECT_EQ(snapshot, PlayerInfo::GetPlayerStats());
    // Guards against two results that agree only because both are zero.
    EXPECT_GT(snapshot[0], 0);
    EXPECT_GT(snapshot[3], 0);
    // A record without a weapon: the attack comes from the level, the passive factor and the stats.
    r.Equipments[6] = nullptr;
    // The player has its own equipment array, so the weapon must be removed on both sides before
    // they are compared again.
    PlayerInfo::Equipments[6] = nullptr;
    EXPECT_EQ(r.GetBattleStats(), PlayerInfo::GetPlayerStats());
    // Class 1 is checked on stat 0 and classes 2 and 3 on stat 2; that value must drop once the
    // weapon is gone.
    EXPECT_LT(r.GetBattleStats()[cls == 1 ? 0 : 2], snapshot[cls == 1 ? 0 : 2]);
  }
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 0u);
}

TEST_F(SnapshotStats, AMissingLevelOrClassGivesZerosWithAWarning) {
  struct Case {
    int level, cls;
  } cases[] = {{0, 1}, {999, 2}, {10, 0}, {10, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.cls));
    qv::Log::Clear();
    CharacterBasicInfo r;
    r.Level = c.level;
    r.Class = c.cls;
    // Gives the formula something to count, so the zeros must come from the failed lookup and not
    // from empty inputs.
    r.Strength = 10;
    EXPECT_EQ(r.GetBattleStats(), BattleStats{});
    EXPECT_EQ(qv::Log::Count("stats are 0", qv::LogLevel::Warning), 1u);
  }
}

}  // namespace
