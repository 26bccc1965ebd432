// The skill point window: the totals, the pluses and their limits, the level locks, the heal skill,
// the description lines, undo, the save line and its answer, and the resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "growth_fixture.h"
#include "growth_social/growth/wnd_skill_active.h"

namespace {

using namespace growth_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

constexpr const char* kRows = "Active/SkillList/Scroll View/Viewport/Content";

// k runs from 1 to 4, while AZ_OnClickPlus counts the same buttons from 0.
std::string Attr(int k) {
  return "Active/SkillExplain/Btn_Skill_Upgrade_" + std::to_string(k);
}
// The number is also the index in PlayerInfo::passiveSkills, with no offset.
std::string Passive(int i) {
  return "Passive/SkillList/Scroll View/Viewport/Content/Btn_Passive_Skill_" + std::to_string(i);
}

// Tests prepare PlayerInfo, open the window and press its real buttons. The window works on its
// own copy of the points, and the record changes at a save or a reset, so the tests read both
// sides: the texts for the copy, PlayerInfo for the record.
class SkillWindow : public GrowthTest {
 protected:
  Wnd_SkillActive* Open() { return OpenWindow<Wnd_SkillActive>("Wnd_SkillActive"); }
  // Looks the row up again at each call, because a reset rebuilds the list and a kept pointer
  // would be stale. An index past the end gives null.
  static qv::Object* Row(Wnd_SkillActive* w, std::size_t n) {
    const auto& rows = w->object()->FindChild(kRows)->children();
    return n < rows.size() ? rows[n] : nullptr;
  }
  // Selects the n-th row of the list (0: the lowest level).
  static void SelectRow(Wnd_SkillActive* w, std::size_t n) {
    qv::Object* row = Row(w, n);
    ASSERT_NE(row, nullptr);
    row->GetComponent<qv::Toggle>()->Tap();
  }
  // Tells whether the button could be pressed, not whether a point was added: with no points left
  // the press succeeds and changes nothing.
  static bool Plus(Wnd_SkillActive* w, const std::string& row) {
    return Press(w->object(), row + "/Select/Btn_Group/Btn_Plus");
  }
  static bool Minus(Wnd_SkillActive* w, const std::string& row) {
    return Press(w->object(), row + "/Select/Btn_Group/Btn_Minus");
  }
  static std::string Points(Wnd_SkillActive* w, const std::string& row) {
    return TextOf(w->object(), row + "/Skill_Point_Frame/Skill_Point_Text");
  }
};

TEST_F(SkillWindow, PointsAvailableComeFromTheLevelTableAndTheBoughtPoints) {
  struct Case {
    int level;
    int bought;
    int available;
  };
  // The shipped level table gives no point at level 1 and one at each level after it.
  for (const Case c : {Case{1, 0, 0}, Case{10, 0, 9}, Case{10, 3, 12}, Case{16, 50, 65}}) {
    // Packs both values into one number, so level 10 with 3 bought is traced as 1003.
    SCOPED_TRACE(c.level * 100 + c.bought);
    PlayerInfo::Level = c.level;
    PlayerInfo::BuySkillPoints = c.bought;
    Wnd_SkillActive* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w->object(), "SkillPoint/My_SkillPoint_Text"),
              Texts::Get(80178) + qv::Format(": 0/{0}", {c.available}));
    EXPECT_EQ(TextOf(w->object(), "SkillPoint/Normal_SkillPoint_Text"),
              Texts::Get(80404) + qv::Format(": {0}", {c.available - c.bought}));
    EXPECT_EQ(TextOf(w->object(), "SkillPoint/Buy_SkillPoint_Text"),
              Texts::Get(80318) + qv::Format(": {0}", {c.bought}));
    // The old window goes first, so the next case opens one that reads the new level.
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(SkillWindow, TheListShowsGeneralSkillsByLevelWithTheirMarks) {
  PlayerInfo::Level = 8;
  PlayerInfo::SkillList[3].Points = {2, 1, 0, 0};  // 1104
  // Being in any slot is enough for a skill to carry the registered mark.
  PlayerInfo::SkillSlot.slots[1][2] = 1104;
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  struct Expect {
    int id;
    bool registered;
    bool locked;
    int sum;
  };
  // Points 2 and 1 add up to 3, out of 20 for four attributes of five each. At level 8 skill 1104
  // is just open and 1105 is still locked.
  const Expect rows[] = {{1103, false, false, 0}, {1104, true, false, 3}, {1105, false, true, 0}};
  ASSERT_EQ(w->object()->FindChild(kRows)->children().size(), 3u);
  for (std::size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(rows[n].id);
    qv::Object* row = Row(w, n);
    EXPECT_EQ(row->GetComponent<UI_BtnSkillList>()->m_SkillInfo.SkillID, rows[n].id);
    EXPECT_EQ(Shown(row, "Register"), rows[n].registered);
    EXPECT_EQ(Shown(row, "UnRegister"), !rows[n].registered);
    EXPECT_EQ(Shown(row, "Lock_Bg"), rows[n].locked);
    EXPECT_EQ(TextOf(row, "Skill_Point_Text"), Texts::Get(80178) + qv::Format(": {0}/20", {rows[n].sum}));
    EXPECT_EQ(SpriteOf(row, "Skill_Icon"),
              "Assets/Data/ui/Icon/Skill/Skill_" + std::to_string(rows[n].id) + ".png");
  }
  // The first row is selected at opening.
  EXPECT_EQ(w->m_SkillIndex, 2);
  EXPECT_TRUE(Row(w, 0)->GetComponent<qv::Toggle>()->isOn());
}

TEST_F(SkillWindow, PlusesStopAtFiveAndAtThePointsAvailable) {
  PlayerInfo::Level = 11;  // 10 points
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  // The points go 5 + 3 + 1 on two active skills and 1 on a passive, which uses up all 10. Both
  // tabs draw on the same total.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Plus(w, Attr(1)));
  EXPECT_EQ(Points(w, Attr(1)), "5 / 5");
  // The limit of five switches the button off, unlike running out of points, which leaves it on.
  EXPECT_FALSE(Pressable(w->object(), Attr(1) + "/Select/Btn_Group/Btn_Plus"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Plus(w, Attr(2)));
  SelectRow(w, 1);  // 1104
  EXPECT_TRUE(Plus(w, Attr(3)));
  w->AZ_OnClickCategory(false);
  EXPECT_TRUE(Plus(w, Passive(1)));
  EXPECT_EQ(w->m_SumSkillPt, 10);
  // The eleventh: still pressable, and silent.
  EXPECT_TRUE(Plus(w, Passive(2)));
  EXPECT_EQ(Points(w, Passive(2)), "0 / 5");
  EXPECT_EQ(w->m_SumSkillPt, 10);
  w->AZ_OnClickCategory(true);
  // The spent total holds on this tab too, although the attribute itself is still at 0.
  EXPECT_TRUE(Plus(w, Attr(4)));
  EXPECT_EQ(Points(w, Attr(4)), "0 / 5");
  // A minus frees a point again.
  EXPECT_TRUE(Minus(w, Attr(3)));
  EXPECT_TRUE(Plus(w, Attr(4)));
  EXPECT_EQ(Points(w, Attr(4)), "1 / 5");
  // The row sums the four attributes of 1104: the third is back at 0 and the fourth has 1.
  EXPECT_EQ(TextOf(Row(w, 1), "Skill_Point_Text"), Texts::Get(80178) + ": 1/20");
}

TEST_F(SkillWindow, ASkillAboveThePlayersLevelKeepsAllItsButtonsOff) {
  PlayerInfo::Level = 7;
  // Bought points make sure that the level alone keeps the buttons off.
  PlayerInfo::BuySkillPoints = 10;
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  SelectRow(w, 1);  // 1104 from level 8
  EXPECT_TRUE(Shown(Row(w, 1), "Lock_Bg"));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(Pressable(w->object(), Attr(k) + "/Select/Btn_Group/Btn_Plus"));
    EXPECT_FALSE(Pressable(w->object(), Attr(k) + "/Select/Btn_Group/Btn_Minus"));
    // The disabled button does not protect against a direct call, so the handler has to check the
    // level as well.
    w->AZ_OnClickPlus(k - 1);  // from code too
  }
  EXPECT_EQ(w->m_SumSkillPt, 0);
}

TEST_F(SkillWindow, TheHealSkillShowsTwoAttributesWithItsOwnIconTitleAndLine) {
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    std::size_t row;
    bool heal;
  };
  // The heal skill comes first and an ordinary one second, so the two hidden attributes must also
  // come back.
  for (const Case c : {Case{2, true}, Case{0, false}}) {
    SCOPED_TRACE(c.row);
    SelectRow(w, c.row);
    EXPECT_EQ(Shown(w->object(), Attr(3)), !c.heal);
    EXPECT_EQ(Shown(w->object(), Attr(4)), !c.heal);
    EXPECT_EQ(SpriteOf(w->object(), Attr(1) + "/Btn_Skill_Upgrade/Skill_Icon"),
              c.heal ? "Assets/Data/ui/Icon/Skill/SkillIcon_Heal_Up.png"
                     : "Assets/Data/ui/Icon/Skill/SkillIcon_Damage_Up.png");
    EXPECT_EQ(TextOf(w->object(), Attr(1) + "/Title"), Texts::Get(c.heal ? 80571 : 80572));
    testsupport::SetToggle(w->object(), Attr(1), true);
    // The description follows the selected attribute at once: one point reads 0.05, with a text of
    // its own for healing.
    EXPECT_TRUE(Plus(w, Attr(1)));
    EXPECT_EQ(TextOf(w->object(), "Active/SkillExplain/Skill_Current"),
              qv::Format(Texts::Get(c.heal ? 80564 : 80565), {0.05f}));
    // Switched off again so that the next case turns it on anew.
    testsupport::SetToggle(w->object(), Attr(1), false);
  }
}

TEST_F(SkillWindow, DescriptionLinesAtZeroAndAtFive) {
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  testsupport::SetToggle(w->object(), Attr(2), true);
  // The selected attribute counts from 1, as in the button names.
  EXPECT_EQ(w->m_SkillAttrIdx, 2);
  EXPECT_EQ(TextOf(w->object(), "Active/SkillExplain/Skill_Current"), Texts::Get(80561));
  // At zero the current line is a fixed text and the next line shows what the first point gives.
  // At five it is the other way round, with a fixed text in place of the next step.
  EXPECT_EQ(TextOf(w->object(), "Active/SkillExplain/Skill_Next"), qv::Format(Texts::Get(80568), {0.03f}));
  for (int i = 0; i < 5; ++i) Plus(w, Attr(2));
  EXPECT_EQ(TextOf(w->object(), "Active/SkillExplain/Skill_Current"),
            qv::Format(Texts::Get(80568), {5.0f * 0.03f}));
  EXPECT_EQ(TextOf(w->object(), "Active/SkillExplain/Skill_Next"), Texts::Get(80567));
  // A passive reads its option record: option 1 gives 0.5 a point.
  w->AZ_OnClickCategory(false);
  testsupport::SetToggle(w->object(), Passive(1), true);
  EXPECT_EQ(w->m_SkillAttrIdx, 1);
  EXPECT_EQ(TextOf(w->object(), "Passive/SkillExplain/Skill_Current"), Texts::Get(80561));
  EXPECT_EQ(TextOf(w->object(), "Passive/SkillExplain/Skill_Next"), "Boss Damage +0.5%");
  for (int i = 0; i < 5; ++i) Plus(w, Passive(1));
  EXPECT_EQ(TextOf(w->object(), "Passive/SkillExplain/Skill_Current"), "Boss Damage +2.5%");
  EXPECT_EQ(TextOf(w->object(), "Passive/SkillExplain/Skill_Next"), Texts::Get(80567));
}

TEST_F(SkillWindow, UndoRestoresTheSelectedSkillOrEveryPassive) {
  PlayerInfo::SkillList[2].Points = {1, 0, 0, 0};  // 1103
  PlayerInfo::passiveSkills[3] = 2;
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  // The saved 1 becomes 2 on the window, and the change stays unsaved while another skill is
  // selected.
  Plus(w, Attr(1));
  SelectRow(w, 1);
  Plus(w, Attr(2));
  // On the active tab the undo reaches just the selected skill, so the pending point on 1103
  // survives, as the check below shows.
  w->AZ_OnClickInit();  // only 1104
  EXPECT_EQ(Points(w, Attr(2)), "0 / 5");
  SelectRow(w, 0);
  EXPECT_EQ(Points(w, Attr(1)), "2 / 5");
  w->AZ_OnClickCategory(false);
  Plus(w, Passive(3));
  Plus(w, Passive(5));
  // On the passive tab it takes back all changes at once, and to the saved values: the third
  // returns to 2, not to 0.
  w->AZ_OnClickInit();
  EXPECT_EQ(Points(w, Passive(3)), "2 / 5");
  EXPECT_EQ(Points(w, Passive(5)), "0 / 5");
  // What remains is 2 on skill 1103 and 2 on passive 3.
  EXPECT_EQ(w->m_SumSkillPt, 4);
}

TEST_F(SkillWindow, SaveSendsTheChangedSkillsInListOrderAndEveryPassive) {
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  // A save without changes is sent all the same, with active null and 30 zeros for the passives.
  w->AZ_OnClickSave();
  // While a save waits for its answer no other goes out, so this reply clears the way for the
  // second one.
  net->Deliver("saveskillstat", {{"result", true}});
  // The skills are changed in reverse order, so the expected order of the message can only come
  // from the list.
  SelectRow(w, 2);  // 1105
  Plus(w, Attr(2));
  SelectRow(w, 0);  // 1103
  Plus(w, Attr(1));
  Plus(w, Attr(1));
  w->AZ_OnClickCategory(false);
  Plus(w, Passive(4));
  w->AZ_OnClickSave();
  const std::vector<Json> sent = Payloads("saveskillstat");
  ASSERT_EQ(sent.size(), 2u);
  Json passive = Json::array();
  for (int i = 0; i < 30; ++i) passive.push_back(i == 4 ? 1 : 0);
  Json none = Json::array();
  for (int i = 0; i < 30; ++i) none.push_back(0);
  // The dumps are stricter than comparing values: 2 and 2.0 are equal as Json but differ as text.
  EXPECT_EQ(sent[0].dump(), Json({{"active", nullptr}, {"passive", none}}).dump());
  const Json active = Json::array(
      {{{"skillId", 1103}, {"skillpoint", {2, 0, 0, 0}}}, {{"skillId", 1105}, {"skillpoint", {0, 1, 0, 0}}}});
  EXPECT_EQ(sent[1].dump(), Json({{"active", active}, {"passive", passive}}).dump());
  // The record changes before the answer.
  EXPECT_EQ(PlayerInfo::SkillList[2].Points, (std::array<int, 4>{2, 0, 0, 0}));
  EXPECT_EQ(PlayerInfo::passiveSkills[4], 1);
}

TEST_F(SkillWindow, OneSaveAtATimeAndARefusalPutsBackWhatItReplaced) {
  PlayerInfo::SkillList[2].Points = {1, 0, 0, 0};  // 1103
  PlayerInfo::passiveSkills[2] = 1;
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  Plus(w, Attr(1));
  w->AZ_OnClickCategory(false);
  Plus(w, Passive(2));
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  Step();
  EXPECT_FALSE(Pressable(w->object(), "Btn_Save"));
  // The disabled button is not the sole guard; the handler also refuses while an answer is
  // pending.
  w->AZ_OnClickSave();
  EXPECT_EQ(net->Sent("saveskillstat").size(), 1u);
  EXPECT_EQ(PlayerInfo::SkillList[2].Points[0], 2);
  net->Deliver("saveskillstat", {{"result", false}});
  Step();
  EXPECT_TRUE(Pressable(w->object(), "Btn_Save"));
  // The refusal puts the earlier values back into the record and onto the window, so the points
  // return to 1 and 1, and the sum falls from 4 to 2.
  EXPECT_EQ(PlayerInfo::SkillList[2].Points[0], 1);
  EXPECT_EQ(PlayerInfo::passiveSkills[2], 1);
  EXPECT_EQ(Points(w, Passive(2)), "1 / 5");
  w->AZ_OnClickCategory(true);
  EXPECT_EQ(Points(w, Attr(1)), "1 / 5");
  EXPECT_EQ(w->m_SumSkillPt, 2);
  // Accepted: the saved values stand; a late second answer changes nothing.
  Plus(w, Attr(1));
  w->AZ_OnClickSave();
  net->Deliver("saveskillstat", {{"result", true}});
  // No save is pending any more, so this refusal has nothing to put back and the accepted 2 stays.
  net->Deliver("saveskillstat", {{"result", false}});
  EXPECT_EQ(PlayerInfo::SkillList[2].Points[0], 2);
  EXPECT_EQ(net->Sent("saveskillstat").size(), 2u);
}

TEST_F(SkillWindow, WithTheLinkDownASaveKeepsTheChangesUnsavedOnTheWindow) {
  PlayerInfo::SkillList[2].Points = {1, 0, 0, 0};  // 1103
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  Plus(w, Attr(1));
  w->AZ_OnClickCategory(false);
  Plus(w, Passive(2));
  net->SetLinkDown(true);
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  Step();
  // The harness lists the attempt although the link is down. The window must see that it failed,
  // because no answer will come to undo a change to the record.
  EXPECT_EQ(net->Sent("saveskillstat").size(), 1u);
  EXPECT_EQ(PlayerInfo::SkillList[2].Points[0], 1);
  EXPECT_EQ(PlayerInfo::passiveSkills[2], 0);
  EXPECT_EQ(Points(w, Passive(2)), "1 / 5");
  w->AZ_OnClickCategory(true);
  EXPECT_EQ(Points(w, Attr(1)), "2 / 5");
  EXPECT_TRUE(Pressable(w->object(), "Btn_Save")) << "no save waits for an answer";
  net->SetLinkDown(false);
  // The second press sends the changes that were kept on the window, and now the record takes
  // them.
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  EXPECT_EQ(PlayerInfo::SkillList[2].Points[0], 2);
  EXPECT_EQ(PlayerInfo::passiveSkills[2], 1);
}

TEST_F(SkillWindow, ASkillGoneFromTheListIsSkippedAtSave) {
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  Plus(w, Attr(1));  // 1103
  // Index 2 was skill 1103, and 1104 now moves into its place. The unsaved point must not pass to
  // it, so the save finds no changed skill and sends null.
  PlayerInfo::SkillList.erase(PlayerInfo::SkillList.begin() + 2);
  w->AZ_OnClickSave();
  const std::vector<Json> sent = Payloads("saveskillstat");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0]["active"].is_null());
}

TEST_F(SkillWindow, ResetsZeroOneTabSavedValuesIncluded) {
  PlayerInfo::SkillList[3].Points = {2, 2, 0, 0};  // 1104
  PlayerInfo::passiveSkills[1] = 3;
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  SelectRow(w, 1);
  // True resets the active skills and false the passives. The saved record is zeroed too, not just
  // the window.
  w->object()->SendMessage("AZ_OnSkillReset", true);
  EXPECT_EQ(PlayerInfo::SkillList[3].Points, (std::array<int, 4>{}));
  EXPECT_EQ(w->m_SkillIndex, 3);  // the same skill stays selected in the rebuilt list
  EXPECT_TRUE(Row(w, 1)->GetComponent<qv::Toggle>()->isOn());
  EXPECT_EQ(Points(w, Attr(1)), "0 / 5");
  // The 4 points on skill 1104 are gone from the total of 7, and the 3 on the passive remain.
  EXPECT_EQ(w->m_SumSkillPt, 3);
  // Undo goes back to the saved values, which are zero by now, so the old 2 does not return.
  w->AZ_OnClickInit();
  EXPECT_EQ(Points(w, Attr(1)), "0 / 5");
  w->object()->SendMessage("AZ_OnSkillReset", false);
  EXPECT_EQ(PlayerInfo::passiveSkills[1], 0);
  EXPECT_EQ(w->m_SumSkillPt, 0);
  w->AZ_OnClickCategory(false);
  w->AZ_OnClickInit();
  EXPECT_EQ(Points(w, Passive(1)), "0 / 5");
}

TEST_F(SkillWindow, TheButtonsOpenTheBoxesAndTheBackButtonTheMenuGrid) {
  // The grid starts hidden, so finding it active later shows that the back button opened it.
  qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
  menu->SetActive(false);
  Wnd_SkillActive* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Press(w->object(), "Btn_BuySkillPoint"));
  w->AZ_OnClickCategory(false);
  EXPECT_TRUE(Press(w->object(), "Btn_InitAll"));
  // The buttons ask for the boxes, and a step passes before they are looked up on the canvas.
  Step();
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Buy_SkillPoint"), nullptr);
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Skill_Stat_Reset"), nullptr);
  EXPECT_TRUE(Press(w->object(), "Btn_Back"));
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_TRUE(w->closing());
}

}  // namespace
