// The automatic-play checks as the server sees them (the requests on the wire), the shortage
// notices, and the stored record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "net/client_socket.h"
#include "settings/auto_options.h"
#include "settings_fixture.h"
#include "support/call_probe.h"

namespace {

using namespace settings_testing;
using Lines = std::vector<std::string>;

// Requests are compared as whole strings, so the order of the members matters as much as their
// values. The id is the shop entry 70003, not the item id kGoldPotion, and one purchase is for 100
// pieces.
const std::string kBuyGoldPotion = R"({"type":"invenshop","data":{"id":70003,"count":100}})";

class AutoOptionsTest : public SettingsTest {};

// ---- Potion and energy pack --------------------------------------------------------------

TEST_F(AutoOptionsTest, PotionPurchasesKeepOneSecondApart) {
  AutoOptions::BuyPotion = kGoldPotion;
  PlayerInfo::Gold = 1'000'000;
  AutoOptions::CheckPotion();
  EXPECT_EQ(SentLines(), Lines{kBuyGoldPotion});

  StepGame(0.5);
  AutoOptions::CheckPotion();
  AutoOptions::CheckEnergyPack();  // the interval is shared
  EXPECT_EQ(SentLines().size(), 1u);

  // 0.5 and 0.6 make 1.1 seconds since the first purchase, just past the one-second gap. Nothing
  // was forgotten in between, so the expected list holds the first request as well as the new one.
  StepGame(0.6);
  AutoOptions::CheckPotion();
  EXPECT_EQ(SentLines(), (Lines{kBuyGoldPotion, kBuyGoldPotion}));
}

TEST_F(AutoOptionsTest, PotionSlotIsRestockedOnlyWhenEmptyOrLowOnTheChosenPotion) {
  struct Case {
    const char* name;
    int heldId;  // 0: empty slot
    int count;
    bool buys;
  };
  // Ten is the last count that still triggers a purchase and eleven the first that does not. The
  // last row shows that a low count matters only for the chosen potion: three of another one leave
  // the slot alone.
  const Case cases[] = {
      {"empty slot", 0, 0, true},
      {"ten of the chosen potion", kGoldPotion, 10, true},
      {"eleven of the chosen potion", kGoldPotion, 11, false},
      {"another potion", kConsumable, 3, false},
  };
  AutoOptions::BuyPotion = kGoldPotion;
  PlayerInfo::Gold = 1'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    // A purchase in one case would hold back the next, since no game time passes between them.
    // Moving the last purchase to -10 puts it well outside the one-second interval.
    AutoOptions::itemBuyTime = -10;
    // Entry 10 of Equipments is the slot that CheckPotion reads. A heldId of 0 becomes a null
    // pointer, which is how an empty slot looks, not an item with id 0.
    PlayerInfo::Equipments[10] = c.heldId ? Item("slot", c.heldId, 1, c.count) : nullptr;
    AutoOptions::CheckPotion();
    EXPECT_EQ(SentLines(), c.buys ? Lines{kBuyGoldPotion} : Lines{});
  }
}

TEST_F(AutoOptionsTest, GoldEqualToTheCostBuysThePotionButNotTheEnergyPack) {
  AutoOptions::BuyPotion = kGoldPotion;
  AutoOptions::EnergyPack = 620000000;  // entry 70006, 50 each: 5000 for 100
  // Both purchases cost 100 * 50 = 5000 and Gold is exactly that. The potion accepts equality,
  // while the energy pack needs more than the cost, so it is refused at 5000 and bought at 5001.
  PlayerInfo::Gold = 100 * kGoldPotionPrice;
  ASSERT_EQ(PlayerInfo::Gold, 5000);

  AutoOptions::CheckPotion();
  EXPECT_EQ(SentLines(), Lines{kBuyGoldPotion});

  Forget();
  // Without this the potion purchase just made would silence the energy pack check through the
  // shared interval, and the gold comparison would never be reached. Gold is still 5000 here,
  // because sending the request does not deduct the cost on the client.
  AutoOptions::itemBuyTime = -10;
  AutoOptions::CheckEnergyPack();
  EXPECT_TRUE(SentLines().empty());
  EXPECT_EQ(SideNotices(), Lines{Texts::Get(72029)});

  // A refusal does not start the interval: with more gold the next check buys at once.
  PlayerInfo::Gold += 1;
  AutoOptions::CheckEnergyPack();
  EXPECT_EQ(SentLines(), Lines{R"({"type":"invenshop","data":{"id":70006,"count":100}})"});
}

TEST_F(AutoOptionsTest, TooFewGemsShowTheGemNoticeAndBuyNothing) {
  AutoOptions::BuyPotion = 300110011;  // entry 70002: 4 gems each
  // The cost is 100 * 4 = 400 gems. 399 falls one short, and the single BindGem added below closes
  // the gap: the two balances are added together, and a sum equal to the cost is enough.
  PlayerInfo::Gem = 399;
  AutoOptions::CheckPotion();
  EXPECT_TRUE(SentLines().empty());
  EXPECT_EQ(SideNotices(), Lines{Texts::Get(72038)});
  PlayerInfo::BindGem = 1;
  AutoOptions::CheckPotion();
  EXPECT_EQ(SentLines(), Lines{R"({"type":"invenshop","data":{"id":70002,"count":100}})"});
}

TEST_F(AutoOptionsTest, WithoutALivePetNothingIsUsedBoughtSoldOrSwitchedOn) {
  // The probe stands in for the menu's EnergyPack button and records each AZ_OnClick it receives.
  // Switching the pack on sends no request that this test looks for, so the probe is the way to
  // see it.
  auto* energyButton = testsupport::CallProbe::On(
      qv::Object::Create("EnergyPack", qv::Object::Create("MainMenu", canvas_)), {"AZ_OnClick"});
  // Every kind of action is made ready here: a potion to buy, a pack to switch on, an elixir to
  // use, a weapon to sell and the quest that opens the sale. The pet is then the one thing that
  // differs between silence and action.
  AutoOptions::BuyPotion = kGoldPotion;
  AutoOptions::EnergyPack = 620000000;
  AutoOptions::EnergyPackAuto = true;
  AutoOptions::VitalityBuy = 605000008;
  AutoOptions::VitalityUse = 605000008;
  AutoOptions::SellItemTypes = {"Weapon"};
  AutoOptions::SellItemTiers = {1};
  PlayerInfo::Gold = 1'000'000;
  PlayerInfo::Gem = 1'000'000;
  PlayerInfo::Equipments[17] = Item("pack", 620000000, 1, 50);
  PlayerInfo::Inventory = {Item("w", kWeapon), Item("elixir", 605000008)};
  PlayerInfo::QuestList = {{10020250, 1, 0}};

  struct Case {
    const char* name;
    double expiresIn;
    int petId;
  };
  // expiresIn is in seconds from now, so -1 is a pet whose time has just ended. The last case has
  // a full hour left but the wrong id, which shows that a live pet is not enough unless it is
  // kPet.
  for (const Case& c :
       {Case{"no pet", 0, 0}, Case{"expired pet", -1, kPet}, Case{"another pet", 3600, 204000011}}) {
    SCOPED_TRACE(c.name);
    // The pet of the previous case has to go first, or the cases would add up. With petId 0
    // nothing is put in its place and the list stays empty.
    PlayerInfo::PetInfo.clear();
    if (c.petId) GivePet(c.expiresIn, c.petId);
    EXPECT_FALSE(AutoOptions::IsAutoEnable());
    AutoOptions::ApplySettings();
    EXPECT_TRUE(SentLines().empty());
    EXPECT_TRUE(energyButton->calls.empty());
  }

  // With the pet the same call does all of it, the pack switched on through its button.
  GivePet(3600);
  AutoOptions::ApplySettings();
  EXPECT_EQ(net->Sent("invenshop").size(), 1u);
  EXPECT_EQ(net->Sent("itemuse").size(), 1u);
  EXPECT_EQ(net->Sent("itemsell").size(), 1u);
  EXPECT_EQ(energyButton->calls, Lines{"AZ_OnClick"});
}

TEST_F(AutoOptionsTest, ASkillsFirstHitChecksTheEnergyPack) {
  AutoOptions::EnergyPack = 620000001;  // entry 70010
  PlayerInfo::Gold = 1'000'000;
  PlayerInfo::keyId = "me";
  // The two calls differ only in the last argument, which marks the first hit. Looking at the
  // invenshop requests alone keeps whatever else ReqSkill sends out of the result.
  ClientSocket::GetInstance()->ReqSkill("me", "npc1", 100, false);
  EXPECT_TRUE(net->Sent("invenshop").empty());
  ClientSocket::GetInstance()->ReqSkill("me", "npc1", 100, true);
  ASSERT_EQ(net->Sent("invenshop").size(), 1u);
  EXPECT_EQ(net->Sent("invenshop")[0]["data"]["id"], 70010);
}

// ---- Buffs -------------------------------------------------------------------------------

TEST_F(AutoOptionsTest, UpToFourBuffPurchasesInOneCall) {
  // Purchases go out in the fixed order vitality, damage, critical ratio, critical damage. Those
  // priced in gems use invenshop with a shop entry id, those priced in gold use itembuy with the
  // item id itself. All four leave in one call, so the purchase interval does not separate the
  // kinds.
  AutoOptions::VitalityBuy = 605000000;        // gems: entry 70014
  AutoOptions::DamageBuy = 605000009;          // gold
  AutoOptions::CriticalRatioBuy = 605000002;   // gems: entry 70016
  AutoOptions::CriticalDamageBuy = 605000011;  // gold
  PlayerInfo::Gold = 1'000'000;
  PlayerInfo::Gem = 1'000;
  PlayerInfo::BuffInfo = {{7, 1, {}}, {5, 1, {}}};  // bought whether or not the buff is active
  AutoOptions::CheckBuff();
  EXPECT_EQ(SentLines(), (Lines{
                             R"({"type":"invenshop","data":{"id":70014,"count":1}})",
                             R"({"type":"itembuy","data":{"id":605000009,"count":1}})",
                             R"({"type":"invenshop","data":{"id":70016,"count":1}})",
                             R"({"type":"itembuy","data":{"id":605000011,"count":1}})",
                         }));

  // One held item of a kind is stock enough; short currencies give their notices.
  Forget();
  StepGame(1.1);
  // Vitality and damage are in stock, which leaves the two critical kinds to buy. Gems and gold
  // are both short at first, yet only the gem notice shows. Once gems suffice, the ratio item is
  // bought and the gold notice appears for the critical damage item.
  PlayerInfo::Inventory = {Item("v", 605000000), Item("d", 605000009)};
  PlayerInfo::Gold = 10;
  PlayerInfo::Gem = 10;
  AutoOptions::CheckBuff();
  EXPECT_TRUE(SentLines().empty());
  EXPECT_EQ(SideNotices(), Lines{Texts::Get(72038)});
  ClearSideNotices();
  PlayerInfo::Gem = 1'000;
  // No game time has passed since the refused call, so this purchase also shows that a refusal
  // leaves the interval unstarted.
  AutoOptions::CheckBuff();
  EXPECT_EQ(SentLines(), Lines{R"({"type":"invenshop","data":{"id":70016,"count":1}})"});
  EXPECT_EQ(SideNotices(), Lines{Texts::Get(72029)});
}

TEST_F(AutoOptionsTest, BuffUseOncePerMissingKindUntilTheStatusListsIt) {
  AutoOptions::VitalityUse = 605000004;
  AutoOptions::DamageUse = 605000009;
  AutoOptions::CriticalRatioUse = 605000010;
  AutoOptions::CriticalDamageUse = 605000011;
  // The inventory order differs from the order of the kinds on purpose: vit is sent before cr1, so
  // the kinds lead, and of two equal items the first one held is used. The dmg item stays because
  // its buff is active, and critical damage has no item to use.
  PlayerInfo::Inventory = {Item("cr1", 605000010), Item("vit", 605000004), Item("cr2", 605000010),
                           Item("dmg", 605000009)};
  PlayerInfo::BuffInfo = {{5, 1, {}}, {6, 1, {}}};                  // damage active; 6 counts for no kind
  AutoOptions::itemBuyTime = static_cast<float>(qv::Time::time());  // the use is not throttled
  AutoOptions::CheckBuff();
  EXPECT_EQ(SentLines(), (Lines{
                             R"({"type":"itemuse","data":{"keyId":"vit"}})",
                             R"({"type":"itemuse","data":{"keyId":"cr1"}})",
                         }));

  // A second status push before the buffs show sends nothing more...
  Forget();
  StepGame(1.0);
  AutoOptions::CheckBuff();
  EXPECT_TRUE(net->Sent("itemuse").empty());
  // ...and once they show and the vitality one runs out, that one is used again at once.
  PlayerInfo::BuffInfo = {{5, 1, {}}, {8, 1, {}}, {7, 1, {}}};
  // This call is needed while the status lists the vitality buff (7): seeing it ends the wait for
  // the earlier use. Without it the next call, only 1.0 second after that use, would still be
  // inside the two-second wait and send nothing.
  AutoOptions::CheckBuff();
  PlayerInfo::BuffInfo = {{5, 1, {}}, {8, 1, {}}};
  AutoOptions::CheckBuff();
  EXPECT_EQ(SentLines(), Lines{R"({"type":"itemuse","data":{"keyId":"vit"}})"});

  // A use the status never lists is tried again after two seconds.
  Forget();
  StepGame(1.0);
  AutoOptions::CheckBuff();
  EXPECT_TRUE(net->Sent("itemuse").empty());
  // 1.0 and 1.1 make 2.1 seconds since the second vitality use, past the two-second wait. The
  // critical ratio buff (8) is still listed, so cr1 is not sent again.
  StepGame(1.1);
  AutoOptions::CheckBuff();
  EXPECT_EQ(SentLines(), Lines{R"({"type":"itemuse","data":{"keyId":"vit"}})"});
}

// ---- Sale and split ----------------------------------------------------------------------

TEST_F(AutoOptionsTest, SaleWinsOverSplitAndExclusionsLocksAndAbrasivesKeepItems) {
  // The two choices overlap on weapons of tiers 1 and 2, where w1 is sold rather than split. A
  // weapon of tier 3 is chosen for the split alone, so w3 goes there, and armor of tier 3 is
  // chosen by neither.
  AutoOptions::SellItemTypes = {"Weapon", "Armor"};
  AutoOptions::SellItemTiers = {1, 2};
  AutoOptions::SellExcludeUpgrade = true;
  AutoOptions::SplitItemTypes = {"Weapon", "Accessory"};
  AutoOptions::SplitItemTiers = {1, 2, 3};
  AutoOptions::SplitExcludeIntension = true;

  // Either Exp above 0 or Level above 1 counts as upgraded. This weapon also matches the split
  // choice, whose own upgrade exclusion is off, so it shows that an item kept back from sale does
  // not fall through to the split.
  auto upgraded = Item("w2-upgraded", kWeapon, 2);
  upgraded->Exp = 5;
  auto levelled = Item("a1-levelled", kArmor, 1);
  levelled->Level = 2;
  auto reinforced = Item("acc1-reinforced", kAccessory, 1);
  reinforced->Intension = 1;
  auto locked = Item("w1-locked", kWeapon, 1);
  locked->Locked = true;
  PlayerInfo::Inventory = {
      Item("w1", kWeapon, 1),
      Item("w3", kWeapon, 3, 2),
      upgraded,  // chosen for sale but excluded: neither sold nor split
      levelled,  // the same for a level above 1
      Item("a3", kArmor, 3),
      reinforced,  // split excluded
      Item("acc2", kAccessory, 2, 4),
      Item("abrasive", kAbrasiveWeapon, 1),
      locked,
      Item("unknown", 999999999, 1),
      Item("potion", kConsumable, 1),
      nullptr,
  };

  PlayerInfo::QuestList = {{10020240, 3, 0}, {10020249, 1, 0}};
  AutoOptions::CheckItems();
  EXPECT_TRUE(SentLines().empty()) << "no quest of id 10020250 or above";

  // Only the id opens the sale: 10020249 is one too low, and the new entry passes although its
  // second member is 0.
  PlayerInfo::QuestList.push_back({10020250, 0, 0});
  AutoOptions::CheckItems();
  // Requests follow the inventory order and take the whole stack, as the counts 2 and 4 show.
  // Unknown ids and null entries are passed over without stopping the loop.
  EXPECT_EQ(SentLines(), (Lines{
                             R"({"type":"itemsell","data":{"keyId":"w1","count":1}})",
                             R"({"type":"itemsplit","data":{"keyId":"w3","count":2,"ui":false}})",
                             R"({"type":"itemsplit","data":{"keyId":"acc2","count":4,"ui":false}})",
                         }));
}

// ---- The stored record -------------------------------------------------------------------

TEST_F(AutoOptionsTest, TheRecordIsThePlainJsonOfTheNineteenOptions) {
  PlayerInfo::CharId = "char7";
  AutoOptions::BuyPotion = 300110010;
  AutoOptions::EnergyPack = 620000001;
  AutoOptions::EnergyPackAuto = true;
  AutoOptions::VitalityBuy = 605000008;
  AutoOptions::DamageUse = 605000005;
  AutoOptions::CriticalDamageBuy = 605000003;
  AutoOptions::SellItemTypes = {"Weapon", "Armor"};
  AutoOptions::SellItemTiers = {1, 2};
  AutoOptions::SplitExcludeIntension = true;
  AutoOptions::SaveSettings();
  // The text fixes both the names and the order of the members. Lists are stored as one
  // comma-separated string, and options without a choice are written out as 0, false or an empty
  // string instead of being left out.
  const std::string expected =
      R"({"BuyPotion":300110010,"EnergyPack":620000001,"EnergyPackAuto":true,"VitalityBuy":605000008,)"
      R"("VitalityUse":0,"DamageBuy":0,"DamageUse":605000005,"CriticalRatioBuy":0,"CriticalRatioUse":0,)"
      R"("CriticalDamageBuy":605000003,"CriticalDamageUse":0,"SellItemTypes":"Weapon,Armor",)"
      R"("SellItemTiers":"1,2","SellExcludeUpgrade":false,"SellExcludeIntension":false,)"
      R"("SplitItemTypes":"","SplitItemTiers":"","SplitExcludeUpgrade":false,"SplitExcludeIntension":true})";
  EXPECT_EQ(qv::Preferences::GetString("AutoSettings_char7"), expected);

  // Memory is cleared before loading, so the matching text afterwards can only have come from the
  // stored record. The log is emptied too, because a sound record must load without a single
  // entry.
  AutoOptions::InitSettings();
  qv::Log::Clear();
  AutoOptions::LoadSettings();
  EXPECT_EQ(AutoOptions::RecordText(), expected);
  EXPECT_TRUE(qv::Log::Entries().empty());
  EXPECT_TRUE(AutoOptions::SplitItemTypes.empty());
  EXPECT_TRUE(AutoOptions::SplitItemTiers.empty());

  // Another character has its own record; one without any starts cleared.
  PlayerInfo::CharId = "char8";
  // The options still hold the values of char7 at this point. Loading has to clear them even when
  // it finds no record, or one character's choices would carry over to the next.
  AutoOptions::LoadSettings();
  EXPECT_EQ(AutoOptions::BuyPotion, 0);
  EXPECT_TRUE(AutoOptions::SellItemTypes.empty());
}

TEST_F(AutoOptionsTest, DamagedRecordsReadAsNoChoiceWhereTheyAreDamaged) {
  struct Case {
    const char* name;
    const char* stored;
    const char* expected;  // the record text after loading
  };
  // The cases below keep pointers into this string, so it has to outlive them and stay unchanged.
  const std::string cleared = [] {
    AutoOptions::InitSettings();
    return AutoOptions::RecordText();
  }();
  // Damage costs only the part it touches. In the third record the empty part, Costume and the
  // second Weapon drop out, and the tiers 7, 0, -1, the repeated 3 and the 2 behind a space leave
  // 1,3,6. In the fourth, 300110099 is in no list and DamageBuy names a vitality item, so both
  // become 0; 620000001.7 loses its fraction, while "yes" and the bare number 4 have the wrong
  // type. VitalityUse and SplitExcludeUpgrade next to them survive.
  const Case cases[] = {
      {"not JSON", R"({"BuyPotion":300110010)", cleared.c_str()},
      {"not an object", R"([300110010])", cleared.c_str()},
      {"lists with empty, unknown and foreign parts",
       R"({"SellItemTypes":"Weapon,,Costume,Accessory,Weapon","SellItemTiers":"1,,x,7,0,-1,3,3, 2,6"})",
       R"({"BuyPotion":0,"EnergyPack":0,"EnergyPackAuto":false,"VitalityBuy":0,"VitalityUse":0,"DamageBuy":0,)"
       R"("DamageUse":0,"CriticalRatioBuy":0,"CriticalRatioUse":0,"CriticalDamageBuy":0,"CriticalDamageUse":0,)"
       R"("SellItemTypes":"Weapon,Accessory","SellItemTiers":"1,3,6","SellExcludeUpgrade":false,)"
       R"("SellExcludeIntension":false,"SplitItemTypes":"","SplitItemTiers":"","SplitExcludeUpgrade":false,)"
       R"("SplitExcludeIntension":false})"},
      {"ids outside their lists, mistyped members",
       R"({"BuyPotion":300110099,"EnergyPack":620000001.7,"EnergyPackAuto":"yes","VitalityUse":605000004,)"
       R"("DamageBuy":605000004,"SplitItemTiers":4,"SplitExcludeUpgrade":true})",
       R"({"BuyPotion":0,"EnergyPack":620000001,"EnergyPackAuto":false,"VitalityBuy":0,"VitalityUse":605000004,)"
       R"("DamageBuy":0,"DamageUse":0,"CriticalRatioBuy":0,"CriticalRatioUse":0,"CriticalDamageBuy":0,)"
       R"("CriticalDamageUse":0,"SellItemTypes":"","SellItemTiers":"","SellExcludeUpgrade":false,)"
       R"("SellExcludeIntension":false,"SplitItemTypes":"","SplitItemTiers":"","SplitExcludeUpgrade":true,)"
       R"("SplitExcludeIntension":false})"},
  };
  PlayerInfo::CharId = "c1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoOptions::BuyPotion = 300110010;  // whatever was loaded before goes
    qv::Log::Clear();
    qv::Preferences::SetString("AutoSettings_c1", c.stored);
    AutoOptions::LoadSettings();
    EXPECT_EQ(AutoOptions::RecordText(), c.expected);
    bool warned = false;
    // One entry at Warning or above is enough. The wording is left open, but a damaged record must
    // not load in silence.
    for (const auto& e : qv::Log::Entries()) warned = warned || e.level >= qv::LogLevel::Warning;
    EXPECT_TRUE(warned);
  }
}

TEST_F(AutoOptionsTest, ListsAsText) {
  EXPECT_EQ(AutoOptions::IntArrayToString(std::vector<int>{}), "");
  EXPECT_EQ(AutoOptions::IntArrayToString(std::vector<int>{1, 2, -3}), "1,2,-3");
  struct Case {
    const char* text;
    std::vector<int> values;
  };
  // A part counts only if all of it is an integer with at most a minus sign: 1e2 is not read as 1,
  // and +3 is refused. 99999999999 does not fit an int and is dropped rather than clamped, while
  // the 7 behind it is kept. There is no range check at this level, so -4 stays; the limits on
  // tiers apply when a record is loaded.
  for (const Case& c : {Case{"", {}}, Case{"1,2", {1, 2}}, Case{",", {}}, Case{"5,,x,1e2,+3,-4,", {5, -4}},
                        Case{"99999999999,7", {7}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AutoOptions::StringToIntArray(c.text), c.values);
  }
}

}  // namespace
