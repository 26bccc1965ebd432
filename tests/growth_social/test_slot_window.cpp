// The skill slot window: the level locks and the price of a closed slot, its purchase, placing and
// clearing skills, the default layout, the save line and its answer, and the guidance holes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "growth_fixture.h"
#include "growth_social/growth/wnd_skill_rigister.h"
#include "screen/ui_notice_group.h"

namespace {

using namespace growth_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::TextOf;

// Sets and slots count from 1 here, as in the object names, while the layout arrays count from 0:
// Slot(2, 4) is the button of m_RigisterSkillID[1][3].
std::string Slot(int set, int slot) {
  return "SkillContainer/Container_" + std::to_string(set) + "/Btn_Skill_" + std::to_string(slot);
}

// Each test starts from the layout that SetUp puts into PlayerInfo. In it a positive value is a
// placed skill, 0 an open and empty slot, and -1 a closed slot that has to be bought first.
class SlotWindow : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    // A fatal failure in the base SetUp ends just that function, so it has to be asked for here
    // before canvas_ is used.
    if (HasFatalFailure()) return;
    // The refused clear in PlacingAndClearing reads its message from this notice group, so it has
    // to stand on the canvas before a window opens.
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_),
              nullptr);
    // Closed are set 2 slot 4 and set 3 slots 1 and 4. The tests lean on these places, and the
    // value must be in PlayerInfo before Open, since the window takes its layout from there.
    PlayerInfo::SkillSlot.slots = {{{1103, 0, 0, 0}, {0, 0, 0, -1}, {-1, 0, 0, -1}}};
  }
  Wnd_SkillRigister* Open() { return OpenWindow<Wnd_SkillRigister>("Wnd_SkillRigister"); }
  // The list row of that skill.
  static qv::Object* Row(Wnd_SkillRigister* w, int id) {
    for (qv::Object* row : w->object()->FindChild("SkillList/Contents")->children())
      if (row->GetComponent<UI_SkillIconRigisterList>()->m_SkillID == id) return row;
    return nullptr;
  }
  // A missing row gives false instead of a crash, so an expectation on the result covers both the
  // search and the click.
  static bool Choose(qv::Object* row) { return row && row->GetComponent<qv::Button>()->Click(); }
  // The press itself must succeed even on a locked slot; it is the window that then ignores it.
  // The 0.6 s let the tap play out before the next check.
  void Tap(Wnd_SkillRigister* w, int set, int slot) {
    EXPECT_TRUE(Press(w->object(), Slot(set, slot)));
    StepGame(0.6);
  }
  // One label serves both kinds of lock: "Lv.8" while the set is above the player's level, and the
  // price, such as "150", once just the slot is closed.
  static std::string LockText(Wnd_SkillRigister* w, int set, int slot) {
    return TextOf(w->object(), Slot(set, slot) + "/Skill_Lock/Center/GemAndLevel/Level");
  }
};

TEST_F(SlotWindow, SetsAboveThePlayersLevelAreLockedAndATapDoesNothing) {
  // One level short of set 2, which opens at 8. It is set before Open so that the window is drawn
  // for it.
  PlayerInfo::Level = 7;
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  for (int c = 1; c <= 4; ++c) {
    SCOPED_TRACE(c);
    // Slot 4 of this set is closed as well (-1), yet it shows the level and not its price: the
    // level lock comes first. The same holds for slots 1 and 4 of set 3.
    EXPECT_EQ(LockText(w, 2, c), "Lv.8");
    EXPECT_EQ(LockText(w, 3, c), "Lv.16");
    EXPECT_FALSE(Shown(w->object(), Slot(2, c) + "/Skill_Lock/Center/GemAndLevel/Icon_Gem"));
    EXPECT_FALSE(Shown(w->object(), Slot(1, c) + "/Skill_Lock"));
  }
  // A skill is chosen first so that the taps below have something to place; without it an
  // unchanged layout would prove nothing.
  EXPECT_TRUE(Choose(Row(w, 1103)));
  // Slot 4 is closed and would bring up the purchase box, slot 1 is open and empty and would take
  // 1103. The level lock stops both.
  Tap(w, 2, 4);
  Tap(w, 2, 1);
  EXPECT_EQ(w->m_RigisterSkillID[1], (std::array<int, 4>{0, 0, 0, -1}));
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit"), nullptr);
  // The list rows: their level marks, the locked one not to be chosen.
  EXPECT_EQ(TextOf(Row(w, 1104), "Skill_Name"), Texts::Of(TableInfo::Skill()->Item(1104)->name) + "(Lv.8)");
  EXPECT_TRUE(Shown(Row(w, 1104), "Lock_Bg"));
  Choose(Row(w, 1104));
  // The click on the locked row leaves the earlier choice standing instead of clearing it.
  EXPECT_EQ(w->m_SelectSkillID, 1103);
  EXPECT_TRUE(Shown(Row(w, 1103), "Register"));
  // 1103 is in the starting layout and so carries the registered label; 1104 is in no slot and
  // shows the other one.
  EXPECT_EQ(TextOf(Row(w, 1103), "Register/Skill_Register_Text"), Texts::Get(80196));
  EXPECT_EQ(TextOf(Row(w, 1104), "UnRegister/Skill_Register_Text"), Texts::Get(80197));
}

TEST_F(SlotWindow, AClosedSlotIsBoughtThroughTheSubmitBoxAndRedrawnASecondAfter) {
  PlayerInfo::Level = 8;
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  // At level 8 the level lock of set 2 is gone, and the closed slot shows its price in the same
  // label.
  EXPECT_EQ(LockText(w, 2, 4), "150");
  Tap(w, 2, 4);
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Submit");
  ASSERT_NE(box, nullptr);
  Step();
  EXPECT_TRUE(Press(box, "Btn_Group/Btn_Confirm"));
  // The request counts the set from 1 but the place from 0: the tapped Slot(2, 4) goes out as slot
  // 2, index 3.
  EXPECT_EQ(Payloads("openskillslot"), std::vector<Json>{Json({{"slot", 2}, {"index", 3}})});
  net->Deliver("openskillslot", {{"result", true}, {"slot", 2}, {"index", 3}, {"gem", 50}, {"bindgem", 0}});
  // The answer turns -1 into 0 at once, both on the window and in PlayerInfo. The picture lags
  // behind: the lock is still shown here and goes after the wait below.
  EXPECT_EQ(w->m_RigisterSkillID[1][3], 0);
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[1][3], 0);
  EXPECT_TRUE(Shown(w->object(), Slot(2, 4) + "/Skill_Lock"));
  StepGame(1.1);
  EXPECT_FALSE(Shown(w->object(), Slot(2, 4) + "/Skill_Lock"));
  EXPECT_TRUE(Shown(w->object(), Slot(2, 4) + "/FX_Clear"));
  // Places outside the sets change nothing.
  w->object()->SendMessage("AZ_OnOpenSkillSlot", qv::ShareJson(Json{{"slot", 7}, {"index", 0}}));
  // Index 4 is one past the last place of a valid set, so the index has to be checked apart from
  // the set number, which the call with slot 7 covers.
  w->object()->SendMessage("AZ_OnOpenSkillSlot", qv::ShareJson(Json{{"slot", 3}, {"index", 4}}));
  EXPECT_EQ(w->m_RigisterSkillID[2], (std::array<int, 4>{-1, 0, 0, -1}));
}

TEST_F(SlotWindow, PlacingAndClearing) {
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  Tap(w, 1, 2);  // nothing chosen
  EXPECT_EQ(w->m_RigisterSkillID[0][1], 0);
  Choose(Row(w, 1105));
  Tap(w, 1, 2);
  Tap(w, 2, 3);  // the chosen skill stays chosen
  EXPECT_EQ(w->m_RigisterSkillID[0][1], 1105);
  EXPECT_EQ(w->m_RigisterSkillID[1][2], 1105);
  EXPECT_EQ(w->m_SelectSkillID, 1105);
  // Clearing is a mode: the button stays unpressable until the next slot tap has used it up.
  EXPECT_TRUE(Press(w->object(), "Btn_Clear"));
  EXPECT_FALSE(Pressable(w->object(), "Btn_Clear"));
  Tap(w, 1, 2);
  EXPECT_EQ(w->m_RigisterSkillID[0][1], 0);
  // The clear also drops the chosen skill, so the next tap on a filled slot neither places nor
  // clears.
  EXPECT_EQ(w->m_SelectSkillID, -1);
  Tap(w, 2, 3);  // one slot per clear
  EXPECT_EQ(w->m_RigisterSkillID[1][2], 1105);
  EXPECT_TRUE(Press(w->object(), "Btn_Clear"));
  // Set 1 is {1103, 0, 0, 0} at this point. The clear is refused with a notice and 1103 stays, but
  // the mode still ends: the button can be pressed again and no skill is chosen.
  Tap(w, 1, 1);
  EXPECT_EQ(w->m_RigisterSkillID[0][0], 1103);
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"), Texts::Get(72099));
  EXPECT_EQ(w->m_SelectSkillID, -1);
  EXPECT_TRUE(Pressable(w->object(), "Btn_Clear"));
}

TEST_F(SlotWindow, TheDefaultLayoutKeepsClosedSlotsAndWithoutALevelOneSkillTheFirstSlots) {
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_MinLevelSkillID, 0);  // the shipped classes have no level-1 skill to place
  EXPECT_TRUE(Press(w->object(), "Btn_Init"));
  // With no skill to place, the result equals the starting layout: 1103 stays in the first slot
  // and each -1 stays closed.
  EXPECT_EQ(w->m_RigisterSkillID,
            (Wnd_SkillRigister::Layout{{{1103, 0, 0, 0}, {0, 0, 0, -1}, {-1, 0, 0, -1}}}));
  // Set by hand, since the value is 0 for the shipped classes and the other branch of the default
  // layout would not be reached.
  w->m_MinLevelSkillID = 1104;
  // Two filled slots show that the default layout overwrites what was placed: {1105, 1105, 0, -1}
  // becomes {1104, 0, 0, -1}.
  w->m_RigisterSkillID[1] = {1105, 1105, 0, -1};
  w->AZ_OnCkick_Init();
  // The first slot of sets 1 and 2 takes the skill and their other open slots are emptied. The
  // first slot of set 3 is closed, so it stays -1 and gets nothing.
  EXPECT_EQ(w->m_RigisterSkillID,
            (Wnd_SkillRigister::Layout{{{1104, 0, 0, 0}, {1104, 0, 0, -1}, {-1, 0, 0, -1}}}));
}

TEST_F(SlotWindow, SaveSendsTwelveValuesOnceAndARefusalPutsTheLayoutBack) {
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  Choose(Row(w, 1104));
  Tap(w, 1, 3);
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  Step();
  EXPECT_FALSE(Pressable(w->object(), "Btn_Save"));
  // Calling the handler directly goes round the disabled button: the handler itself must hold back
  // a second save while the first waits for its answer.
  w->AZ_OnClick_Save();
  // Three sets of four values go out as they stand, with 0 for empty and -1 for closed, and there
  // is one message in spite of the second call.
  EXPECT_EQ(Payloads("saveskill"),
            std::vector<Json>{
                Json({{"slot1", {1103, 0, 1104, 0}}, {"slot2", {0, 0, 0, -1}}, {"slot3", {-1, 0, 0, -1}}})});
  // PlayerInfo takes the new layout when the save is sent, before an answer. That is why a refusal
  // has to restore both PlayerInfo and the window, and the row's mark with them.
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[0][2], 1104);
  EXPECT_TRUE(Shown(Row(w, 1104), "Register"));
  net->Deliver("saveskill", {{"result", false}});
  Step();
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[0][2], 0);
  EXPECT_EQ(w->m_RigisterSkillID[0][2], 0);
  EXPECT_FALSE(Shown(Row(w, 1104), "Register"));
  EXPECT_TRUE(Pressable(w->object(), "Btn_Save"));
}

TEST_F(SlotWindow, WithTheLinkDownASaveKeepsTheLayoutUnsavedOnTheWindow) {
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  Choose(Row(w, 1104));
  Tap(w, 1, 3);
  net->SetLinkDown(true);
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  Step();
  // The harness lists the attempt although the link is down, so the count shows that the save was
  // tried, not that it arrived.
  EXPECT_EQ(net->Sent("saveskill").size(), 1u);
  // PlayerInfo changes only after a send that went through. The edit stays on the window, so the
  // same layout can be saved once the link is back.
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[0][2], 0);
  EXPECT_EQ(w->m_RigisterSkillID[0][2], 1104);
  EXPECT_TRUE(Pressable(w->object(), "Btn_Save")) << "no save waits for an answer";
  net->SetLinkDown(false);
  EXPECT_TRUE(Press(w->object(), "Btn_Save"));
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[0][2], 1104);
}

TEST_F(SlotWindow, GuidanceHolesOverTheFirstFreeRowTheSecondSlotAndSave) {
  Wnd_SkillRigister* w = Open();
  ASSERT_NE(w, nullptr);
  // Each focus method cuts its hole in the same blocker, so the size of the hole tells which
  // target it was laid over.
  struct Case {
    void (Wnd_SkillRigister::*focus)();
    qv::Vec2 hole;
  };
  for (const Case c : {Case{&Wnd_SkillRigister::AZ_FocusForSkillList, {750, 135}},
                       Case{&Wnd_SkillRigister::AZ_FocusForSkillContainer, {160, 160}},
                       Case{&Wnd_SkillRigister::AZ_FocusForSaveSkillContainer, {230, 100}}}) {
    (w->*c.focus)();
    qv::Object* hole = canvas_->FindChild("UIBlocker/Hole");
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetComponent<qv::RectTransform>()->sizeDelta(), c.hole);
  }
  // Every free row placed (1104 and 1105 are above a level-7 player): the save button instead.
  PlayerInfo::Level = 7;
  // The window is opened anew so that its rows are built for level 7; the old pointer must not be
  // used after this.
  qv::Object::Destroy(w->object());
  Step();
  w = Open();
  ASSERT_NE(w, nullptr);
  w->AZ_FocusForSkillList();
  // 230 by 100 is the size the save button gave in the table above.
  EXPECT_EQ(canvas_->FindChild("UIBlocker/Hole")->GetComponent<qv::RectTransform>()->sizeDelta(),
            (qv::Vec2{230, 100}));
}

}  // namespace
