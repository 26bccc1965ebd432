// The automatic-play options window: what it shows, Init, Apply and Close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "settings/auto_options.h"
#include "settings/wnd_auto_options.h"
#include "settings_fixture.h"

namespace {

using namespace settings_testing;
using testsupport::SetToggle;
using testsupport::Shown;
using Lines = std::vector<std::string>;

constexpr const char* kPotion = "Contents/Page_Potion/Dropdown_Box";
constexpr const char* kPackOff = "Contents/Page_TriniumEnergyPack/Auto_TriniumEnergyPack/Btn_Off";
constexpr const char* kPackOn = "Contents/Page_TriniumEnergyPack/Auto_TriniumEnergyPack/Btn_On";
// Ends in a slash, like kEquipment, so that the helpers can append the rest of the path directly.
// The paths above are complete as they stand.
constexpr const char* kBuff = "Contents/Page_Buff/Scroll View/Viewport/Content/";
constexpr const char* kEquipment = "Contents/Page_Equipment/Scroll View/Viewport/Content/";

// n counts from 1. Box 1 stands for no pack, box 2 for 620000000 and box 3 for 620000001.
std::string Pack(int n) {
  return "Contents/Page_TriniumEnergyPack/Buy_TriniumEnergyPack/Option" + std::to_string(n) + "/RadioBox";
}
// n runs from 1 to 4 in the order vitality, damage, critical ratio, critical damage, and Use
// follows the same order.
std::string Buy(int n) {
  return std::string(kBuff) + "Buy_Buff/Buy_Buff_Item/Dropdown_Box_" + std::to_string(n);
}
std::string Use(int n) {
  return std::string(kBuff) + "Use_Buff/Use_Buff_Item/Dropdown_Box_" + std::to_string(n);
}
// part picks the sale or the split half, which are built alike. Under Tier, option n is tier n;
// Exclude1 is the upgrade exclusion and Exclude2 the intension one.
std::string Box(const char* part, const std::string& rest) {
  return std::string(kEquipment) + part + "/" + rest + "/CheckBox";
}

// Every check box of the equipment page, sale then split.
std::vector<std::string> AllBoxes() {
  std::vector<std::string> out;
  for (const char* part : {"Equipment_Sale", "Equipment_Split"}) {
    // Each half has 3 + 6 + 2 = 11 boxes. Tests that collect the ticked ones compare against this
    // order, so a change here changes their expected lists.
    for (int i = 1; i <= 3; ++i) out.push_back(Box(part, "Group/Option" + std::to_string(i)));
    for (int i = 1; i <= 6; ++i) out.push_back(Box(part, "Tier/Option" + std::to_string(i)));
    out.push_back(Box(part, "Exclude1"));
    out.push_back(Box(part, "Exclude2"));
  }
  return out;
}

class AutoOptionsWindowTest : public SettingsTest {
 protected:
  // Has to run before On, Drop, Chosen or Press, which all search below the window it stores. The
  // step afterwards lets the new window run a frame before its controls are read.
  qv::Object* OpenWindow() {
    Wnd_AutoOptions* w = Wnd_AutoOptions::Open();
    EXPECT_NE(w, nullptr);
    window = w ? w->object() : nullptr;
    Step();
    return window;
  }
  bool On(const std::string& path) const { return IsOn(window, path); }
  qv::Dropdown* Drop(const std::string& path) const {
    qv::Object* o = window->FindChild(path);
    return o ? o->GetComponent<qv::Dropdown>() : nullptr;
  }
  // A missing dropdown gives -1, which no expected choice equals, so the comparison fails along
  // with the message naming the path.
  int Chosen(const std::string& path) const {
    const qv::Dropdown* d = Drop(path);
    EXPECT_NE(d, nullptr) << path;
    return d ? d->value() : -1;
  }
  void Press(const char* path) { EXPECT_TRUE(testsupport::Press(window, path)) << path; }

  // Nothing chosen anywhere: option 0, the first radio box, the switch off, every box off.
  void ExpectCleared() {
    EXPECT_EQ(Chosen(kPotion), 0);
    EXPECT_TRUE(On(Pack(1)));
    EXPECT_FALSE(On(Pack(2)));
    EXPECT_FALSE(On(Pack(3)));
    EXPECT_TRUE(On(kPackOff));
    EXPECT_FALSE(On(kPackOn));
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(Chosen(Buy(k)), 0);
      EXPECT_EQ(Chosen(Use(k)), 0);
    }
    for (const std::string& box : AllBoxes()) EXPECT_FALSE(On(box)) << box;
  }

  qv::Object* window = nullptr;
};

TEST_F(AutoOptionsWindowTest, OpensWithoutARecordShowingNothingChosenOnThePotionPage) {
  PlayerInfo::CharId = "c1";
  // There is no record for c1, so this leaves every option cleared, and the window is opened on
  // that state.
  AutoOptions::LoadSettings();
  OpenWindow();
  ExpectCleared();
  EXPECT_TRUE(Shown(window, "Contents/Page_Potion"));
  for (const char* page :
       {"Contents/Page_TriniumEnergyPack", "Contents/Page_Buff", "Contents/Page_Equipment"})
    EXPECT_FALSE(Shown(window, page)) << page;
  ASSERT_EQ(testsupport::Lines("window").size(), 1u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test; the
  // rest of the line is free to vary.
  EXPECT_EQ(testsupport::Lines("window")[0].rfind("Wnd_Auto_Options shown: ", 0), 0u);

  // Option 0 and the caption read the text of no choice; the others name the items.
  const qv::Dropdown* potion = Drop(kPotion);
  ASSERT_NE(potion, nullptr);
  // One entry for no choice plus five potions. The buff list further down has one plus three, so
  // in both the item entries start at index 1.
  ASSERT_EQ(potion->options().size(), 6u);
  EXPECT_EQ(potion->options()[0].text, Texts::Get(80733));
  EXPECT_EQ(potion->options()[1].text, "소형 회복 물약");
  EXPECT_EQ(testsupport::TextOf(window, std::string(kPotion) + "/Label"), Texts::Get(80733));
  const qv::Dropdown* use4 = Drop(Use(4));
  ASSERT_NE(use4, nullptr);
  ASSERT_EQ(use4->options().size(), 4u);
  EXPECT_EQ(use4->options()[0].text, Texts::Get(90260));
  EXPECT_EQ(use4->options()[3].text, "고급 격노의 비약");
}

TEST_F(AutoOptionsWindowTest, ShowsTheLoadedOptionsAndTheTabsSwitchPages) {
  AutoOptions::BuyPotion = 300110013;
  AutoOptions::EnergyPack = 620000001;
  AutoOptions::EnergyPackAuto = true;
  AutoOptions::DamageBuy = 605000001;
  AutoOptions::CriticalRatioUse = 605000006;
  AutoOptions::SellItemTypes = {"Accessory"};
  AutoOptions::SellItemTiers = {2, 6};
  AutoOptions::SplitExcludeUpgrade = true;
  OpenWindow();
  // A choice is the position in the window's own list and not something to compute from the id:
  // 605000001 is choice 2 of its buy list, while 605000011 is choice 1 of another.
  EXPECT_EQ(Chosen(kPotion), 4);
  EXPECT_FALSE(On(Pack(1)));
  EXPECT_TRUE(On(Pack(3)));
  EXPECT_TRUE(On(kPackOn));
  EXPECT_FALSE(On(kPackOff));
  EXPECT_EQ(Chosen(Buy(2)), 2);
  EXPECT_EQ(Chosen(Use(3)), 2);
  EXPECT_EQ(Chosen(Use(1)), 0);
  // Gathering every ticked box and comparing the whole list also proves that no other box is on,
  // which checking the four expected ones would not.
  std::vector<std::string> ticked;
  for (const std::string& box : AllBoxes())
    if (On(box)) ticked.push_back(box.substr(std::string(kEquipment).size()));
  EXPECT_EQ(ticked, (Lines{"Equipment_Sale/Group/Option3/CheckBox", "Equipment_Sale/Tier/Option2/CheckBox",
                           "Equipment_Sale/Tier/Option6/CheckBox", "Equipment_Split/Exclude1/CheckBox"}));

  SetToggle(window, "Contents/Tab_Group/Btn_Tab_Buff", true);
  EXPECT_TRUE(Shown(window, "Contents/Page_Buff"));
  EXPECT_FALSE(Shown(window, "Contents/Page_Potion"));
}

TEST_F(AutoOptionsWindowTest, InitThenCloseStoresNothingAndInitThenApplyClears) {
  PlayerInfo::CharId = "c1";
  AutoOptions::BuyPotion = 300110010;
  AutoOptions::SellItemTypes = {"Weapon"};
  AutoOptions::SellItemTiers = {1};
  // Memory and storage both hold a real choice before the window opens, so a change made by Init
  // alone would show up in either place.
  AutoOptions::SaveSettings();
  const std::string stored = qv::Preferences::GetString("AutoSettings_c1");

  OpenWindow();
  // Init resets the controls only. The stored text and AutoOptions stay as they were until Apply,
  // which is why Close can drop the reset.
  Press("Contents/Btn_Init");
  ExpectCleared();
  Press("Contents/Btn_Close");
  StepGame(1.0);
  EXPECT_EQ(qv::Object::Find("Wnd_Auto_Options"), nullptr);
  EXPECT_EQ(testsupport::Lines("window").back(), "Wnd_Auto_Options closed");
  EXPECT_EQ(qv::Preferences::GetString("AutoSettings_c1"), stored);
  EXPECT_EQ(AutoOptions::BuyPotion, 300110010);

  OpenWindow();
  // A reopened window is filled from AutoOptions again, so the potion is back at choice 1, which
  // is 300110010.
  EXPECT_EQ(Chosen(kPotion), 1);
  Press("Contents/Btn_Init");
  Press("Contents/Btn_Apply");
  // Clears the options so that RecordText yields the cleared text to compare with what Apply has
  // stored.
  AutoOptions::InitSettings();
  EXPECT_EQ(qv::Preferences::GetString("AutoSettings_c1"), AutoOptions::RecordText());
  // Apply leaves the window open and tells the player.
  EXPECT_TRUE(Shown(canvas_, "Wnd_Auto_Options"));
  Step();
  EXPECT_EQ(testsupport::TextOf(canvas_, "NoticeGroup/Noticetype_Normal/Message"), Texts::Get(80729));
}

TEST_F(AutoOptionsWindowTest, ApplyStoresTheControlsAndBuysAtOnce) {
  PlayerInfo::CharId = "c1";
  PlayerInfo::Gold = 1'000'000;
  OpenWindow();
  Drop(kPotion)->SetValue(3);  // 300110012, priced in gold here
  SetToggle(window, "Contents/Tab_Group/Btn_Tab_EnergyPack", true);
  SetToggle(window, Pack(2), true);
  SetToggle(window, kPackOn, true);
  Drop(Buy(4))->SetValue(1);
  Drop(Use(1))->SetValue(3);
  SetToggle(window, Box("Equipment_Split", "Group/Option1"), true);
  // Tier 5 is ticked before tier 2, yet the list comes out as {2, 5}: Apply reads the boxes in
  // their own order, not in the order of the clicks.
  SetToggle(window, Box("Equipment_Split", "Tier/Option5"), true);
  SetToggle(window, Box("Equipment_Split", "Tier/Option2"), true);
  // The sale has no type or tier ticked here, and its exclusion is stored all the same.
  SetToggle(window, Box("Equipment_Sale", "Exclude2"), true);
  Press("Contents/Btn_Apply");

  EXPECT_EQ(AutoOptions::BuyPotion, kGoldPotion);
  EXPECT_EQ(AutoOptions::EnergyPack, 620000000);
  EXPECT_TRUE(AutoOptions::EnergyPackAuto);
  EXPECT_EQ(AutoOptions::CriticalDamageBuy, 605000011);
  EXPECT_EQ(AutoOptions::VitalityUse, 605000000);
  EXPECT_EQ(AutoOptions::SplitItemTypes, Lines{"Weapon"});
  EXPECT_EQ(AutoOptions::SplitItemTiers, (std::vector<int>{2, 5}));
  EXPECT_TRUE(AutoOptions::SellExcludeIntension);
  // Only the first request is compared, because the other choices applied here may send more after
  // the potion.
  EXPECT_EQ(SentLines().front(), R"({"type":"invenshop","data":{"id":70003,"count":100}})");

  // No sale box ticked stores "" for the sale lists, which read back as nothing ticked.
  const auto stored = nlohmann::ordered_json::parse(qv::Preferences::GetString("AutoSettings_c1"));
  EXPECT_EQ(stored["SellItemTypes"], "");
  EXPECT_EQ(stored["SellItemTiers"], "");
  EXPECT_EQ(stored["SplitItemTiers"], "2,5");
}

TEST_F(AutoOptionsWindowTest, ApplyWithNoRadioBoxOnKeepsTheEnergyPack) {
  AutoOptions::EnergyPack = 620000001;
  OpenWindow();
  SetToggle(window, "Contents/Tab_Group/Btn_Tab_EnergyPack", true);
  // The radio group allows all three boxes to be off. That is not the same as box 1, which clears
  // the pack: with nothing on, Apply has no new value and leaves the old one.
  for (int n = 1; n <= 3; ++n) SetToggle(window, Pack(n), false);
  EXPECT_FALSE(On(Pack(3)));
  Press("Contents/Btn_Apply");
  EXPECT_EQ(AutoOptions::EnergyPack, 620000001);
}

}  // namespace
