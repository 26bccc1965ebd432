// The stat window: the remaining points, the plus and reset buttons, the preview's colours and
// arrows, apply and the replies' restore.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/format.h"
#include "growth_fixture.h"
#include "growth_social/growth/wnd_stat.h"

namespace {

using namespace growth_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::TextOf;

// Item rows count from 1 while BattleStats is indexed from 0, so the loops below pair Row(n) with
// element n - 1.
std::string Row(int n) {
  return "CharacterInfo_Box/Scroll View/Viewport/Content/Item_" + std::to_string(n);
}

// Tests start from one record, level 3 with stats 5, 2, 2 and 2, and change it before Open() where
// they need other opening values.
class StatWindow : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    // A fatal assertion ends only the function it stands in, so without this check a failed base
    // SetUp would run on into the lines below.
    if (HasFatalFailure()) return;
    // The shipped level table gives 3 stat points at each of levels 2 and 3: 6 + 15 - 11 = 10.
    PlayerInfo::Level = 3;
    PlayerInfo::Strength = 5;
    PlayerInfo::Intelligence = 2;
    PlayerInfo::Constitution = 2;
    PlayerInfo::Dexterity = 2;
    PlayerInfo::CharName = "Mira";
    PlayerInfo::Alliance = 2;
  }
  Wnd_Stat* Open() { return OpenWindow<Wnd_Stat>("Wnd_Stat"); }
};

TEST_F(StatWindow, OpensWithTheRecordsStatsAndRemainingPoints) {
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point"), "10");
  EXPECT_EQ(TextOf(w->object(), "CharacterInfo_Box/Title_Bg_L/Text_Character"), "Lv.3 Mira");
  EXPECT_EQ(testsupport::SpriteOf(w->object(), "CharacterInfo_Box/Aliance"),
            "Assets/Data/ui/Icon/Logo/Alliance_2.png");
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Card_Stren/Stat"), "5");
  EXPECT_TRUE(Pressable(w->object(), "Stat_Box/Stat_Card_Dex/Btn_Stat_Plus"));
  // Nothing is pending yet, so there is nothing for the reset button to drop.
  EXPECT_FALSE(Pressable(w->object(), "Stat_Box/Btn_StatReset"));
  for (int n = 1; n <= 12; ++n) EXPECT_FALSE(Shown(w->object(), Row(n) + "/VariationValue")) << n;
  PlayerInfo::Alliance = 7;
  // The changed alliance is read by opening the window again: 2 has a logo, while 7 must hide the
  // image.
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Shown(w->object(), "CharacterInfo_Box/Aliance"));
}

TEST_F(StatWindow, ThePlusButtonsStopAtTheLastRemainingPoint) {
  // Level 3 gives 21 points in total, and 13 + 2 + 2 + 2 = 19 of them are spent.
  PlayerInfo::Strength = 13;  // 2 remaining
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Stat_Card_Stren/Btn_Stat_Plus"));
  EXPECT_TRUE(Pressable(w->object(), "Stat_Box/Btn_StatReset"));
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Stat_Card_Stren/Btn_Stat_Plus"));
  // Press returns false when the button cannot be pressed, so this also shows that the button went
  // off with the last point.
  EXPECT_FALSE(Press(w->object(), "Stat_Box/Stat_Card_Stren/Btn_Stat_Plus"));
  EXPECT_EQ(w->m_PlusStr, 2);
  // The card adds the pending points to the record: 13 + 2 = 15.
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Card_Stren/Stat"), "15");
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point"), "0");
  w->OnClickPlusBtn("Luck");  // adds nothing
  EXPECT_EQ(w->Pending(), 2);
  // The reset button drops the pending points.
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Btn_StatReset"));
  EXPECT_EQ(w->Pending(), 0);
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point"), "2");
}

TEST_F(StatWindow, ThePreviewShowsRisesGreenWithUpArrowsAndFallsRed) {
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  const BattleStats before = PlayerInfo::GetPlayerStats();
  for (int i = 0; i < 3; ++i) w->OnClickPlusBtn("Str");
  // The arguments are points on top of the record, in the order strength, intelligence,
  // constitution, dexterity, so this is the record with the three pending strength points.
  const BattleStats after = PlayerInfo::GetPlayerStats(3, 0, 0, 0);
  int rises = 0;
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const int d = after[n - 1] - before[n - 1];
    // Counted so that the test cannot pass with no row changed, which the skip below would
    // otherwise allow.
    rises += d > 0;
    // The value has its thousands grouped, while the difference further down is plain digits with
    // no plus sign.
    EXPECT_EQ(TextOf(w->object(), Row(n) + "/Value"), qv::Format("{0:n0}", {after[n - 1]}));
    EXPECT_EQ(Shown(w->object(), Row(n) + "/VariationValue"), d != 0);
    if (d == 0) continue;
    EXPECT_EQ(TextOf(w->object(), Row(n) + "/VariationValue/Value"), std::to_string(d));
    // Any change is expected to point up here, because added strength must not lower a row.
    EXPECT_TRUE(Shown(w->object(), Row(n) + "/VariationValue/Icon_Arrow_Up"));
    EXPECT_FALSE(Shown(w->object(), Row(n) + "/VariationValue/Icon_Arrow_Down"));
  }
  EXPECT_GT(rises, 0);
  // A reset while the window is open: the record falls below the opening values.
  PlayerInfo::Strength = 0;
  // Three strength points are still pending at this call. The expected falls come from the record
  // alone, so the restore has to drop those points and still compare with the values at opening.
  w->OnStatRestore();
  const BattleStats reset = PlayerInfo::GetPlayerStats();
  for (int n = 1; n <= 12; ++n) {
    const int d = reset[n - 1] - before[n - 1];
    if (d >= 0) continue;
    SCOPED_TRACE(n);
    const qv::Object* value = w->object()->FindChild(Row(n) + "/VariationValue/Value");
    EXPECT_EQ(value->GetComponent<qv::Text>()->color(), qv::Color::FromBytes(255, 111, 111, 255));
    EXPECT_TRUE(Shown(w->object(), Row(n) + "/VariationValue/Icon_Arrow_Down"));
    EXPECT_EQ(TextOf(w->object(), Row(n) + "/VariationValue/Value"), std::to_string(d));
  }
}

TEST_F(StatWindow, ApplyWritesTheRecordAndSendsTheAbsoluteValues) {
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  w->OnClickPlusBtn("Int");
  w->OnClickPlusBtn("Dex");
  w->OnClickPlusBtn("Dex");
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Btn_StatFix"));
  // Whole stats are sent, not the added points: intelligence 2 + 1 = 3, dexterity 2 + 2 = 4, and
  // the two untouched stats go along unchanged.
  EXPECT_EQ(
      Payloads("setstatus"),
      std::vector<Json>{Json({{"strength", 5}, {"intelligence", 3}, {"constitution", 2}, {"dexterity", 4}})});
  // Checked before any reply is delivered: a press that could be sent clears the pending points at
  // once, and 10 - 3 = 7 remain.
  EXPECT_EQ(w->Pending(), 0);
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point"), "7");
  // The change still counts from the opening values, also after the reply's restore.
  net->Deliver("setstatus",
               {{"result", true},
                {"status", {{"strength", 5}, {"intelligence", 3}, {"constitution", 2}, {"dexterity", 4}}}});
  // Negative points take the applied ones off again, which rebuilds the opening stats from the new
  // record: intelligence 3 - 1 and dexterity 4 - 2.
  const BattleStats opened = PlayerInfo::GetPlayerStats(0, -1, 0, -2);
  const BattleStats now = PlayerInfo::GetPlayerStats();
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(Shown(w->object(), Row(n) + "/VariationValue"), now[n - 1] != opened[n - 1]) << n;
}

TEST_F(StatWindow, WithTheLinkDownApplyKeepsThePointsOnTheWindowAndTheRecordAsItWas) {
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  w->OnClickPlusBtn("Int");
  const std::string remaining = TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point");
  net->SetLinkDown(true);
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Btn_StatFix"));
  // The attempt is listed even though the link is down, so the unchanged record and the pending
  // point below are what show that it failed.
  EXPECT_EQ(net->Sent("setstatus").size(), 1u);
  EXPECT_EQ(PlayerInfo::Intelligence, 2);
  EXPECT_EQ(w->Pending(), 1);
  EXPECT_EQ(TextOf(w->object(), "Stat_Box/Stat_Point/Remain_Stat_Point"), remaining);
  // The link back: the same press applies the point.
  net->SetLinkDown(false);
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Btn_StatFix"));
  EXPECT_EQ(PlayerInfo::Intelligence, 3);
  EXPECT_EQ(w->Pending(), 0);
}

TEST_F(StatWindow, TheButtonsOpenTheResetBoxAndClose) {
  // Created inactive before the window opens, so that only the back button's work can turn it
  // active.
  qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
  menu->SetActive(false);
  Wnd_Stat* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Press(w->object(), "Stat_Box/Btn_StatRestore"));
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Skill_Stat_Reset");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box, "Contents/Title"), Texts::Get(80552));
  EXPECT_TRUE(Press(w->object(), "Btn_Back"));
  EXPECT_TRUE(menu->activeSelf());
  // The window is still there to be asked right after the press; it is marked as closing first.
  EXPECT_TRUE(w->closing());
}

}  // namespace
