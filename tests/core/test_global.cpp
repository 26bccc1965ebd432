// Global: defaults and Reset, the build's server, the grade tables and the small helpers.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/global.h"
#include "engine/random.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "stat_test_tables.h"

namespace {

// The fixture has no SetUp, so the tests take default state as given: the party test expects empty
// slots at its start and the tip tests expect Korean text, although other tests here change those
// same static fields.
class GlobalTest : public ::testing::Test {
 protected:
  // Builds a fresh Settings with one changed member and configures the platform with it, so the
  // other settings go to their defaults. The caller runs Global::Reset afterwards and reads
  // LanguageNo after that.
  static void UseDeviceLanguage(qv::platform::SystemLanguage language) {
    qv::platform::Settings s;
    s.device.language = language;
    qv::platform::Platform::Configure(s);
  }
};

TEST_F(GlobalTest, LanguageFollowsTheDevice) {
  // Korean maps to 0. A device language that is neither Korean nor English gets 1, the same as
  // English, so Korean is not the fallback.
  const std::pair<qv::platform::SystemLanguage, int> cases[] = {
      {qv::platform::SystemLanguage::Korean, 0},
      {qv::platform::SystemLanguage::English, 1},
      {qv::platform::SystemLanguage::Other, 1},
  };
  for (const auto& [language, expected] : cases) {
    SCOPED_TRACE(qv::platform::ToString(language));
    UseDeviceLanguage(language);
    Global::Reset();
    EXPECT_EQ(Global::LanguageNo, expected);
  }
}

TEST_F(GlobalTest, ResetRestoresEveryChangeableField) {
  // The values set from here on differ from the defaults checked after the Reset, so a field that
  // Reset skips fails its check. Keep that in mind when adding a field: setting it to its default
  // would prove nothing.
  Global::OptionMasterVolume = 0.1f;
  Global::OptionBGMVolume = 0.1f;
  Global::OptionEffectVolume = 0.1f;
  Global::OptionVoiceVolume = 0.1f;
  Global::OptionVibrate = false;
  Global::OptionAutoOffPrevent = false;
  Global::OptionGraphicQuality = 3;
  Global::OptionAutoPotionOn = false;
  Global::OptionAutoPotionRate = 0.9f;
  Global::CameraRotateReverse = -1;
  // One slot is dirtied, the last of five, while the check after Reset walks the whole array.
  Global::OptionQuickChatMsg[4] = "hi";
  Global::OptionAdShow = false;
  Global::address = "10.0.0.1";
  Global::port = 1;
  Global::MaxCharacterSlot = 5;
  Global::SelectCharNo = 6;
  Global::IsAutoCombat = Global::IsAutoQuest = Global::IsEffectShow = Global::IsEnergyPackOn = true;
  Global::IsShutDown = Global::IsNetworkWeak = Global::SafeZone = true;
  Global::m_FirstPower = 12;
  // An optional holding a default-constructed value still counts as set. Reset has to empty the
  // optional itself; clearing the MapInfo inside it would leave has_value() true.
  Global::mapInfo = MapInfo{};
  Global::EventDungeonType = "GoldDungeon";
  Global::InputMoveInfo = {1, 0, 0};
  Global::QuestFaildEvent = "OpenInventory";
  Global::TriniumMineState = true;
  Global::AdamGuideAlliance = 2;
  // Both times are one or two seconds past the Unix epoch, which makes them differ from each other
  // and from the DateTime{} expected after Reset.
  Global::TriniumRaidStartTime = qv::DateTime::FromUnixMillis(1000);
  Global::TriniumRaidEndTime = qv::DateTime::FromUnixMillis(2000);
  Global::partyMembers[2] = PartyMemeberInfo{};
  Global::CameraView_3D = false;
  Global::CameraCloseUp = true;
  Global::CameraRotateValue = 1;
  Global::CameraParam = 3;
  Global::CameraAngle = {10, 10, 10};
  Global::UpgradeItemList.push_back(std::make_shared<MyItemInfo>());
  Global::PhaseIndex = Global::PhaseQuestID = Global::MainQuestID = 4;
  Global::PhaseId = "p";
  Global::WatchGameStory = {Global::GameStoryType::Alice, Global::GameStoryType::WorldView};
  Global::WatchGSFromScene = Global::LoadingMsg = Global::LoadingTip = "x";
  Global::VehicleOnBoard = true;
  Global::GetExp = Global::GetExplorationPoint = Global::BattleCharCount = Global::PrevBattleScore = 9;
  Global::GetGold = 9;

  Global::Reset();

  EXPECT_EQ(Global::LanguageNo, 0);  // the stand-in device speaks Korean
  EXPECT_EQ(Global::OptionMasterVolume, 0.5f);
  EXPECT_EQ(Global::OptionBGMVolume, 0.5f);
  EXPECT_EQ(Global::OptionEffectVolume, 0.75f);
  EXPECT_EQ(Global::OptionVoiceVolume, 0.75f);
  EXPECT_TRUE(Global::OptionVibrate);
  EXPECT_TRUE(Global::OptionAutoOffPrevent);
  EXPECT_EQ(Global::OptionGraphicQuality, 1);
  EXPECT_TRUE(Global::OptionAutoPotionOn);
  EXPECT_EQ(Global::OptionAutoPotionRate, 0.5f);
  EXPECT_EQ(Global::CameraRotateReverse, 1.0f);
  for (const auto& msg : Global::OptionQuickChatMsg) EXPECT_EQ(msg, "");
  EXPECT_TRUE(Global::OptionAdShow);
  EXPECT_EQ(Global::address, "");
  EXPECT_EQ(Global::port, 0);
  EXPECT_EQ(Global::MaxCharacterSlot, 3);
  EXPECT_EQ(Global::SelectCharNo, 1);
  EXPECT_FALSE(Global::MainCharObject);
  // The flags are joined with ||, so a single flag left on fails the line, but the failure message
  // does not tell which one it was.
  EXPECT_FALSE(Global::IsAutoCombat || Global::IsAutoQuest || Global::IsEffectShow || Global::IsEnergyPackOn);
  EXPECT_FALSE(Global::IsShutDown || Global::IsNetworkWeak || Global::SafeZone);
  EXPECT_EQ(Global::m_FirstPower, -1.0f);
  EXPECT_FALSE(Global::mapInfo.has_value());
  EXPECT_EQ(Global::EventDungeonType, "");
  EXPECT_EQ(Global::InputMoveInfo, qv::Vec3());
  EXPECT_EQ(Global::QuestFaildEvent, "");
  EXPECT_FALSE(Global::TriniumMineState);
  EXPECT_EQ(Global::AdamGuideAlliance, 0);
  EXPECT_EQ(Global::TriniumRaidStartTime, qv::DateTime{});
  EXPECT_EQ(Global::TriniumRaidEndTime, qv::DateTime{});
  for (const auto& slot : Global::partyMembers) EXPECT_FALSE(slot.has_value());
  EXPECT_TRUE(Global::CameraView_3D);
  EXPECT_FALSE(Global::CameraCloseUp);
  EXPECT_EQ(Global::CameraRotateValue, 0.0f);
  EXPECT_EQ(Global::CameraParam, 10.0f);
  // The default angle is not the zero vector: 45 sits in the second component, unlike
  // InputMoveInfo, which goes back to all zeros.
  EXPECT_EQ(Global::CameraAngle, qv::Vec3(0, 45, 0));
  EXPECT_FALSE(Global::camTargetTransform);
  EXPECT_TRUE(Global::UpgradeItemList.empty());
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(Global::PhaseQuestID, 0);
  EXPECT_EQ(Global::PhaseId, "");
  EXPECT_EQ(Global::MainQuestID, 0);
  EXPECT_EQ(Global::WatchGameStory[0], Global::GameStoryType::None);
  EXPECT_EQ(Global::WatchGameStory[1], Global::GameStoryType::None);
  EXPECT_EQ(Global::WatchGSFromScene, "");
  EXPECT_EQ(Global::LoadingMsg, "");
  EXPECT_EQ(Global::LoadingTip, "");
  EXPECT_FALSE(Global::VehicleOnBoard);
  EXPECT_EQ(Global::GetExp, 0);
  EXPECT_EQ(Global::GetGold, 0);
  EXPECT_EQ(Global::GetExplorationPoint, 0);
  EXPECT_EQ(Global::BattleCharCount, 0);
  EXPECT_TRUE(Global::BattleCharList.empty());
  EXPECT_EQ(Global::PrevBattleScore, 0);
}

TEST_F(GlobalTest, MainServerFollowsTheBuildsIdentifier) {
  // Mutable returns a reference to the shared build settings, so assignments through b are seen by
  // the Global calls below without a Reset or any other step between them.
  auto& b = qv::platform::BuildSettings::Mutable();
  // The two hosts differ so that the answer shows which one was picked. Names under .invalid are
  // reserved and never resolve, so no real server could be reached through them.
  b.liveMainServerHost = "live.example.invalid";
  b.testMainServerHost = "test.example.invalid";
  b.testApplicationIdentifier = "com.example.game.test";

  // This identifier is the test identifier without its last part. It has to count as live, so a
  // match on the shared beginning would be wrong.
  b.applicationIdentifier = "com.example.game";
  EXPECT_FALSE(Global::IsTestServer());
  EXPECT_EQ(Global::MainServerAddr(), "live.example.invalid");
  EXPECT_EQ(Global::MainServerPort(), 15010);

  // Only the identifier changes here, and the same three calls now give the test host and port
  // 15002 instead of 15010. The choice is therefore made at the time of the call and not
  // remembered from the first one.
  b.applicationIdentifier = "com.example.game.test";
  EXPECT_TRUE(Global::IsTestServer());
  EXPECT_EQ(Global::MainServerAddr(), "test.example.invalid");
  EXPECT_EQ(Global::MainServerPort(), 15002);
}

TEST_F(GlobalTest, GradeLookupOverTheThresholdArrays) {
  struct Case {
    int points;
    int battle;
    int explore;
  };
  // Thresholds are inclusive, and the pairs sit on both sides of them: 999 is still grade 0 and
  // 1000 is grade 1; 9979 is battle grade 4 and 9980 is 5. Points below the first threshold,
  // negative ones included, give 0. The largest int stays at the top grades, 5 for battle and 7
  // for explore.
  const Case cases[] = {
      {0, 0, 0},    {999, 0, 0},   {1000, 1, 0},   {2499, 1, 0},   {2500, 2, 0}, {9979, 4, 0},
      {9980, 5, 0}, {10000, 5, 1}, {935999, 5, 6}, {936000, 5, 7}, {-5, 0, 0},   {2147483647, 5, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("points " + std::to_string(c.points));
    EXPECT_EQ(Global::GradeOf(c.points, Global::BattlePointGrades), c.battle);
    EXPECT_EQ(Global::GradeOf(c.points, Global::ExplorePointGrades), c.explore);
  }
}

TEST_F(GlobalTest, GradeNamesAndColours) {
  // The position in the array is the grade number, so the order matters: grade 0 is "N" and grade
  // 10 is "LX".
  const char* names[] = {"N", "E", "D", "C", "B", "A", "S", "R", "SR", "UR", "LX"};
  for (int g = 0; g <= 10; ++g) EXPECT_EQ(Global::GetGradeName(g), names[g]);
  // Grades just outside 0 to 10, on either side, give an empty name and must not index past the
  // names.
  EXPECT_EQ(Global::GetGradeName(11), "");
  EXPECT_EQ(Global::GetGradeName(-1), "");

  // Several grades share a colour: 0 and 1 are both white, and 8, 9 and 10 reuse the colour of 6,
  // not that of their neighbour 7.
  EXPECT_EQ(Global::GetGradeColor(1), Global::GetGradeColor(0));
  EXPECT_EQ(Global::GetGradeColor(0), qv::Color::White());
  for (int g : {8, 9, 10}) EXPECT_EQ(Global::GetGradeColor(g), Global::GetGradeColor(6)) << g;
  EXPECT_EQ(Global::GetGradeColor(2), qv::Color::FromBytes(131, 229, 144));
  EXPECT_EQ(Global::GetGradeColor(7), qv::Color::FromBytes(255, 111, 111));
  EXPECT_EQ(Global::GetGradeColor(6).a, 1.0f);
}

TEST_F(GlobalTest, ShortcutNames) {
  struct Case {
    int sex;
    int cls;
    const char* name;
  };
  // Sex picks the start of the name, HM for 1 and HW for 2, and class 1, 2 or 3 appends W, G or E.
  // Class 4 appends nothing, and sex 0 falls to HW, so {0, 0} gives plain "HW".
  const Case cases[] = {{1, 1, "HMW"}, {2, 1, "HWW"}, {1, 2, "HMG"}, {2, 2, "HWG"},
                        {1, 3, "HME"}, {2, 3, "HWE"}, {2, 4, "HW"},  {0, 0, "HW"}};
  for (const auto& c : cases)
    EXPECT_EQ(Global::MakeShortcutName(c.sex, c.cls), c.name) << c.sex << "/" << c.cls;
}

TEST_F(GlobalTest, PartyMembershipNeedsAnIdAndAFilledSlot) {
  EXPECT_FALSE(Global::IsPartyMember("u1"));
  // This slot is filled but its id is empty. Without a check for an empty argument,
  // IsPartyMember("") would match it.
  PartyMemeberInfo unnamed;  // a member with an empty id
  Global::partyMembers[0] = unnamed;
  PartyMemeberInfo member;
  member.UserID = "u1";
  // Slots 1 and 2 stay empty before this one, so the search has to pass over gaps and not stop at
  // the first empty slot. The lookups below also show that the id must match in full and in case.
  Global::partyMembers[3] = member;
  EXPECT_FALSE(Global::IsPartyMember(""));
  EXPECT_TRUE(Global::IsPartyMember("u1"));
  EXPECT_FALSE(Global::IsPartyMember("U1"));
  EXPECT_FALSE(Global::IsPartyMember("u10"));
}

TEST_F(GlobalTest, EquipmentSlotsHaveOneWireNameEachAndAnswersMayNameTheShoulders) {
  // Going from slot to name and back finds a slot whose name is missing from the lookup, and also
  // two slots that share a name, since one of them would come back as the other.
  for (int i = 0; i < Global::kEquipPosCount; ++i) {
    const auto pos = static_cast<Global::EquipPos>(i);
    EXPECT_EQ(Global::EquipPosOfWire(Global::EquipWireName(pos)), pos) << i;
  }
  EXPECT_EQ(Global::EquipWireName(Global::EquipPos::Shoulders), "shoulder");
  EXPECT_EQ(Global::EquipWireName(Global::EquipPos::WeaponCostume), "weaponcostume");
  // Reading accepts both "shoulder" and "shoulders", while writing produces the singular, so this
  // second spelling is not covered by the round trip above.
  EXPECT_EQ(Global::EquipPosOfWire("shoulders"), Global::EquipPos::Shoulders);
  for (const char* other : {"", "Weapon", "inventory", "pets", "hat"})
    EXPECT_EQ(Global::EquipPosOfWire(other), std::nullopt) << other;
}

TEST_F(GlobalTest, TriniumCrystalGrade) {
  // The results fit the tens digit of the id less one: an id ending in 30 gives 3 - 1 = 2. One
  // ending in 39 gives 2 as well, because the units digit does not count.
  EXPECT_EQ(Global::TriniumCrystalGrade(405010010), 0);
  EXPECT_EQ(Global::TriniumCrystalGrade(405010030), 2);
  EXPECT_EQ(Global::TriniumCrystalGrade(405010039), 2);
}

TEST_F(GlobalTest, PointPricesRoundHalvesToEvenAndSalesRoundDown) {
  // The expected prices fit a discount of 2% per grade: grade 5 takes 10% off 1000 and grade 7
  // takes 14%. The two half cases belong together, because 24.5 going down to 24 rules out
  // rounding halves up, and 73.5 going to 74 rules out cutting the fraction.
  EXPECT_EQ(Global::HonorPrice(1000, 0), 1000);
  EXPECT_EQ(Global::HonorPrice(25, 1), 24);  // 24.5
  EXPECT_EQ(Global::HonorPrice(75, 1), 74);  // 73.5
  EXPECT_EQ(Global::HonorPrice(1000, 5), 900);
  EXPECT_EQ(Global::MarkPrice(1000, 7), 860);
  EXPECT_EQ(Global::MarkPrice(1000, 99), 1000);  // no such grade: the price as listed

  // The price is multiplied by the count and by a factor chosen by the last argument. For 3 that
  // factor is 4.5: 100 x 3 x 4.5 = 1350, and 7 x 4.5 = 31.5 is cut to 31. For 9 it is 54, and 10
  // lies past the last factor and sells for 0.
  EXPECT_EQ(Global::ItemSellPrice(100, 3, 3), 1350);
  EXPECT_EQ(Global::ItemSellPrice(7, 1, 3), 31);  // 31.5
  EXPECT_EQ(Global::ItemSellPrice(100, 2, 9), 10800);
  EXPECT_EQ(Global::ItemSellPrice(100, 2, 10), 0);
  EXPECT_EQ(Global::ItemSellPrice(2000000000, 2, 0), 4000000000LL);  // no 32-bit overflow
}

TEST_F(GlobalTest, LoadingTipPictureIsTwoDigitsOneToTen) {
  // A fixed seed makes the 400 draws the same on every run, so the check that all the pictures
  // turn up cannot fail by chance.
  qv::Random::Seed(7);
  std::set<std::string> seen;
  // regex_match must cover the whole text, so "1", "00", "11" and a name with the _eng suffix are
  // all refused. The pattern allows ten names, which is why a set of size 10 means that every
  // picture was drawn.
  const std::regex korean(R"(Art/Loading_Tip_(0[1-9]|10)\.png)");
  for (int i = 0; i < 400; ++i) {
    const std::string tip = Global::GetGameImageTip();
    EXPECT_TRUE(std::regex_match(tip, korean)) << tip;
    seen.insert(tip);
  }
  EXPECT_EQ(seen.size(), 10u);
  Global::LanguageNo = 1;
  EXPECT_TRUE(
      std::regex_match(Global::GetGameImageTip(), std::regex(R"(Art/Loading_Tip_(0[1-9]|10)_eng\.png)")));
}

TEST_F(GlobalTest, LoadingTipTextComesFromTheNineTipIds) {
  stat_test::TableFolder tables;
  Table_Tip tips;
  // Ten rows are written although nine can be drawn. Row 10009 is there so that a draw over the
  // table's rows, in place of the fixed list of ids, would be noticed.
  for (int id : {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 20001}) {
    GameTipInfo r;
    r.id = id;
    // The Korean text comes first and the English one second, matching LanguageNo 0 and 1.
    r.message = {"팁 " + std::to_string(id), "Tip " + std::to_string(id)};
    tips.GameTipInfoes.push_back(r);
  }
  tables.Write(tips);

  qv::Random::Seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) seen.insert(Global::GetGameTip());
  std::set<std::string> expected;
  for (int id : {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 20001})
    expected.insert("팁 " + std::to_string(id));
  // Comparing whole sets checks both directions: no unexpected tip appeared, and each of the nine
  // expected ones was drawn at least once in 500 tries.
  EXPECT_EQ(seen, expected);  // never 10009

  Global::LanguageNo = 1;
  // rfind with position 0 can match only at the start of the text, so a result of 0 means that the
  // tip begins with "Tip ".
  EXPECT_EQ(Global::GetGameTip().rfind("Tip ", 0), 0u);
}

TEST_F(GlobalTest, LoadingTipTextIsEmptyWithoutTheTable) {
  stat_test::TableFolder tables;  // no GameTip table
  EXPECT_EQ(Global::GetGameTip(), "");
}

}  // namespace
