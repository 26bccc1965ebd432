// The skill point purchase box and the skill and stat reset box.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "growth_fixture.h"
#include "growth_social/growth/skill_boxes.h"

namespace {

using namespace growth_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::SpriteOf;
using testsupport::TextOf;

// The boxes take their limits and prices from PlayerInfo when they open, so a test sets the points
// and the currency first. It then works the controls and compares the texts, the state of the
// button and the message sent.
class SkillBoxes : public GrowthTest {
 protected:
  Wnd_Popup_Buy_SkillPoint* OpenBuy() {
    return OpenWindow<Wnd_Popup_Buy_SkillPoint>("Wnd_Popup_Buy_SkillPoint");
  }
  static qv::Slider* Slider(Wnd_Popup_Buy_SkillPoint* b) {
    return b->object()->FindChild("Contents/Scroll/Slider")->GetComponent<qv::Slider>();
  }
  static std::string Count(int n, int max) { return qv::Format(Texts::Get(80585), {n, max}); }
};

TEST_F(SkillBoxes, TheSliderChoosesAShareOfThePointsStillForSale) {
  // At most 50 points can be bought, so 38 already bought leave 50 - 38 = 12.
  PlayerInfo::BuySkillPoints = 38;  // 12 for sale
  // Twelve points at 100 gems each cost 1,200, so the gems never limit this test.
  PlayerInfo::Gem = 2000;
  Wnd_Popup_Buy_SkillPoint* b = OpenBuy();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(TextOf(b->object(), "Contents/Count"), Count(0, 12));
  EXPECT_EQ(TextOf(b->object(), "Contents/Btn_Buy/Array/Text"), "0");
  EXPECT_FALSE(Pressable(b->object(), "Contents/Btn_Buy"));
  struct Case {
    float value;
    int count;
    const char* price;
  };
  // The count is the slider's share of 12, rounded to a whole point: 0.125 gives 1.5 and becomes
  // 2, for 200 gems. At a count of 0 the button is off.
  for (const Case c :
       {Case{0.5f, 6, "600"}, Case{0.125f, 2, "200"}, Case{1.0f, 12, "1,200"}, Case{0, 0, "0"}}) {
    SCOPED_TRACE(c.value);
    Slider(b)->SetValue(c.value);
    EXPECT_EQ(b->m_Count, c.count);
    EXPECT_EQ(TextOf(b->object(), "Contents/Count"), Count(c.count, 12));
    EXPECT_EQ(TextOf(b->object(), "Contents/Btn_Buy/Array/Text"), c.price);
    EXPECT_EQ(Pressable(b->object(), "Contents/Btn_Buy"), c.count > 0);
  }
  // The arrows step a point, and stop at the ends.
  EXPECT_TRUE(Press(b->object(), "Contents/Btn_Left"));
  EXPECT_EQ(Slider(b)->value(), 0.0f);
  EXPECT_TRUE(Press(b->object(), "Contents/Btn_Right"));
  EXPECT_EQ(b->m_Count, 1);
  Slider(b)->SetValue(1);
  EXPECT_TRUE(Press(b->object(), "Contents/Btn_Right"));
  EXPECT_EQ(Slider(b)->value(), 1.0f);
  EXPECT_EQ(b->m_Count, 12);
}

TEST_F(SkillBoxes, NothingForSaleReadsZeroOfZeroAndNothingMoves) {
  PlayerInfo::BuySkillPoints = 50;
  // Plenty of gems, so the button can only be off because the count is 0.
  PlayerInfo::Gem = 99999;
  Wnd_Popup_Buy_SkillPoint* b = OpenBuy();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_MaxCount, 0);
  EXPECT_EQ(TextOf(b->object(), "Contents/Count"), Count(0, 0));
  Slider(b)->SetValue(1);
  Press(b->object(), "Contents/Btn_Left");
  Press(b->object(), "Contents/Btn_Right");
  EXPECT_EQ(b->m_Count, 0);
  EXPECT_FALSE(Pressable(b->object(), "Contents/Btn_Buy"));
  // More than the life's limit already bought (a damaged record) sells nothing either.
  PlayerInfo::BuySkillPoints = 70;
  b = OpenBuy();
  ASSERT_NE(b, nullptr);
  // 50 - 70 would be -20; the maximum stops at 0 instead.
  EXPECT_EQ(b->m_MaxCount, 0);
}

TEST_F(SkillBoxes, APurchaseBeyondTheGemsStaysRedAndUnsent) {
  PlayerInfo::Gem = 250;
  // Both kinds of gems pay, 250 + 50 = 300 in all. Three points cost exactly that and go through,
  // while four cost 400 and do not.
  PlayerInfo::BindGem = 50;
  Wnd_Popup_Buy_SkillPoint* b = OpenBuy();
  ASSERT_NE(b, nullptr);
  // With 50 points for sale, a share of 4/50 stands for four points.
  Slider(b)->SetValue(4.0f / 50);
  EXPECT_EQ(b->m_Count, 4);
  EXPECT_FALSE(Pressable(b->object(), "Contents/Btn_Buy"));
  EXPECT_EQ(testsupport::TextOf(b->object(), "Contents/Btn_Buy/Array/Text"), "400");
  // Calling the handler directly passes by the disabled button, so the handler must check the
  // price itself.
  b->AZ_OnClickBuy();
  EXPECT_TRUE(net->Sent("buyskillpoints").empty());
  Slider(b)->SetValue(3.0f / 50);
  EXPECT_TRUE(Press(b->object(), "Contents/Btn_Buy"));
  EXPECT_EQ(Payloads("buyskillpoints"), std::vector<Json>{Json({{"skillpoint", 3}})});
  EXPECT_TRUE(b->closing());
}

TEST_F(SkillBoxes, TheResetBoxSendsTheResetOfItsKind) {
  struct Case {
    const char* type;
    bool active;
    std::int64_t gold;
    bool pressable;
    const char* price;
    const char* icon;
    const char* key;
    Json payload;
  };
  // A skill reset costs 10,000 gold and is open at exactly that sum but not at 9,999. A stat reset
  // costs 1,000 gems and ignores gold, so it can be pressed with none. The skill message says
  // which tab to reset; the stat message has no content.
  const Case cases[] = {
      {"Skill",
       true,
       10000,
       true,
       "10,000",
       "Assets/Data/ui/Icon/Mark/Icon_Gold.png",
       "resetskillstat",
       {{"active", true}}},
      {"Skill",
       false,
       10000,
       true,
       "10,000",
       "Assets/Data/ui/Icon/Mark/Icon_Gold.png",
       "resetskillstat",
       {{"active", false}}},
      {"Skill", true, 9999, false, "10,000", "Assets/Data/ui/Icon/Mark/Icon_Gold.png", "resetskillstat", {}},
      {"Stat", false, 0, true, "1,000", "Assets/Data/ui/Icon/Mark/Icon_Gem.png", "resetstatus", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.gold));
    net->ClearSent();
    PlayerInfo::Gold = c.gold;
    auto* box = OpenWindow<Wnd_Popup_Skill_Stat_Reset>("Wnd_Popup_Skill_Stat_Reset");
    ASSERT_NE(box, nullptr);
    // This call gives the box its kind, which decides the texts, the price, the icon and the
    // message, so it has to come before the checks.
    box->AZ_Popup_ResetType(c.type, c.active);
    const bool skill = std::string(c.type) == "Skill";
    EXPECT_EQ(TextOf(box->object(), "Contents/Title"), Texts::Get(skill ? 80550 : 80552));
    EXPECT_EQ(TextOf(box->object(), "Contents/Message"), Texts::Get(skill ? 80551 : 80553));
    EXPECT_EQ(TextOf(box->object(), "Contents/Btn_Reset/Array/Text"), c.price);
    EXPECT_EQ(SpriteOf(box->object(), "Contents/Btn_Reset/Array/Icon"), c.icon);
    EXPECT_EQ(Pressable(box->object(), "Contents/Btn_Reset"), c.pressable);
    // The result of the press is not checked, because in the 9,999 case the button is off and the
    // empty list below is the proof.
    Press(box->object(), "Contents/Btn_Reset");
    const std::vector<Json> sent = Payloads(c.key);
    if (c.pressable) {
      EXPECT_EQ(sent, std::vector<Json>{c.payload});
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
  // Cancelling works on a box that was never given a kind.
  auto* box = OpenWindow<Wnd_Popup_Skill_Stat_Reset>("Wnd_Popup_Skill_Stat_Reset");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Press(box->object(), "Contents/Btn_Cancel"));
  EXPECT_TRUE(box->closing());
}

}  // namespace
