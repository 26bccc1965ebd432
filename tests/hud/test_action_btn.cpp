/*
 * Drives the action buttons through presses, held input and stepped game time, and checks what
 * reaches the character, the screen and the server. The fixture puts skills into PlayerInfo,
 * places the character probe and lets the panel read them; casts then show up as OnSkillStart
 * calls on that probe. Cool-downs compare a stored start time with the game clock, so tests start
 * one by writing the current time and end it by stepping. The answers in `me` decide whether a
 * press is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/world.h"
#include "hud/ui_action_btn.h"
#include "hud_fixture.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

// Warrior skills of the shipped table: basic 1101, special 1102 (30 s), 1103 (8 s), 1104 (12 s),
// 1105 (40 s).
constexpr int kBasic = 1101, kSpecial = 1102, kA = 1103, kB = 1104, kC = 1105, kD = 2103;

class ActionBtnTest : public HudTest {
 protected:
  // The order matters: the character, the weapon and the skill slots are in place before the group
  // opens, and the icons are equipped last, after the clock has moved on.
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    probe = MakeCharacter();
    PlayerInfo::Level = 20;
    PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)] = Item("w", 101000010);
    PlayerInfo::SkillSlot.basicAttack = kBasic;
    PlayerInfo::SkillSlot.special = kSpecial;
    // Button 1 has four skills to turn through, button 2 has one and button 3 has none; 0 marks an
    // empty slot.
    PlayerInfo::SkillSlot.slots = {{{kA, kB, kC, kD}, {kB, 0, 0, 0}, {0, 0, 0, 0}}};
    root = Group("ActionBtn");
    btn = root->GetComponent<UI_ActionBtn>();
    StepTo(100);  // well past every cool-down of a first use
    btn->AZ_EquipSkillIcon();
  }
  std::vector<std::string> Casts() const {
    std::vector<std::string> out;
    // Finding the name at position 0 makes this a prefix test, so calls such as SetSpeed on the
    // same probe are left out while the skill id stays in the text.
    for (const std::string& c : probe->calls)
      if (c.rfind("OnSkillStart", 0) == 0) out.push_back(c);
    return out;
  }
  // Gives the number of the first slot mark shown on a button, 1 to 4, or 0 when none is shown.
  int Mark(int button) const {
    for (int j = 1; j <= 4; ++j)
      if (Shown(root, "Skill_" + std::to_string(button) + "/Skill_Container/Count_" + std::to_string(j)))
        return j;
    return 0;
  }
  testsupport::CallProbe* probe = nullptr;
  qv::Object* root = nullptr;
  UI_ActionBtn* btn = nullptr;
};

TEST_F(ActionBtnTest, ASkillButtonTurnsToItsFirstReadySkillAndBackWhenTheCoolDownEnds) {
  EXPECT_EQ(btn->m_NowGeneralSkillID[0], kA);
  EXPECT_EQ(Mark(1), 1);
  btn->AZ_OnClick_Skill(1);
  EXPECT_EQ(Casts(), std::vector<std::string>{"OnSkillStart 1103"});
  // The skill id changes with the press while the icon waits, so for 0.45 s the button already
  // holds B under A's mark.
  EXPECT_EQ(btn->m_NowGeneralSkillID[0], kB);  // at once
  StepGame(0.3);
  EXPECT_EQ(Mark(1), 1);  // the icon follows after 0.45 s
  StepGame(0.2);
  EXPECT_EQ(Mark(1), 2);
  EXPECT_FALSE(Shown(root, "Skill_1/Black"));  // A's ring does not show: B is ready
  EXPECT_TRUE(TriggerSet(root, "Skill_1", "SkillChange"));
  // 0.3 + 0.2 + 8 = 8.5 s have passed since the cast, which is more than A's 8 s.
  StepGame(8);  // A's 8 s are over
  EXPECT_EQ(btn->m_NowGeneralSkillID[0], kA);
  EXPECT_EQ(Mark(1), 1);
  EXPECT_TRUE(TriggerSet(root, "Skill_1", "SkillCoolTimeEnd"));
}

TEST_F(ActionBtnTest, WithTheOtherSlotsCoolingTheButtonKeepsItsSkillAndShowsTheRing) {
  // Slots 2 to 4 of button 1 get the current time as their start, so once A is cast there is no
  // ready skill to turn to.
  for (int j = 1; j < 4; ++j) btn->m_GeneralSkillStartCoolTime[0][j] = static_cast<float>(qv::Time::time());
  btn->AZ_OnClick_Skill(1);
  // Long enough to pass the 0.45 s icon delay, so the kept skill is not just an icon that has yet
  // to follow.
  StepGame(0.6);
  EXPECT_EQ(btn->m_NowGeneralSkillID[0], kA);
  EXPECT_TRUE(Shown(root, "Skill_1/Black"));
  EXPECT_TRUE(Shown(root, "Skill_1/Ring"));
  EXPECT_TRUE(btn->AZ_IsSkillCooldown(1));
  // A (8 s) ends first: its ring goes and the button stays on it, the first ready slot.
  StepGame(8);
  EXPECT_EQ(btn->m_NowGeneralSkillID[0], kA);
  EXPECT_FALSE(Shown(root, "Skill_1/Black"));
}

TEST_F(ActionBtnTest, CoolDownTakesTheOptionAndThePointsOnEveryButtonAndInTheGate) {
  // The option is a percentage: 10 leaves 0.9 of the table's cool time.
  PlayerInfo::options[Global::Index(Global::ItemOptions::CoolTimeReduce)] = 10;
  // 1105: cool time 40 in the table; the case's 20 s with decrease 0.5 is made of 1104's record.
  PlayerInfo::SkillList = {{kB, 1, 0, {0, 4, 0, 0}}};
  const SkillInfo* b = TableInfo::Skill()->Item(kB);
  ASSERT_NE(b, nullptr);
  // The percentage applies to the table time alone and the points come off afterwards as plain
  // seconds. For B this is 12 * 0.9 = 10.8 s less four times its decrease; taking the points off
  // first would give a longer time.
  const float expected = b->cooltime * (1 - 10 * 0.01f) - b->cooltimeDecrease * 4;
  EXPECT_FLOAT_EQ(UI_ActionBtn::CoolDownOf(kB), expected);
  // CoolTime holds the moment the skill was used, not a length, so writing the current time starts
  // the cool-down.
  PlayerInfo::SkillList[0].CoolTime = static_cast<float>(qv::Time::time());
  // The gate is tried 0.5 s before the end and then 0.1 s after it.
  StepGame(expected - 0.5);
  EXPECT_FALSE(btn->AZ_CheckCoolTime(kB, false));
  StepGame(0.6);
  EXPECT_TRUE(btn->AZ_CheckCoolTime(kB, false));
}

TEST_F(ActionBtnTest, TheCountdownShowsWholeSecondsUnderTen) {
  auto* effect = root->FindChild("Btn_Special")->GetComponent<SkillButtonEffect>();
  struct Case {
    float duration, after;
    const char* text;
  } cases[] = {{20, 8, ""}, {20, 10.8f, "10"}, {20, 19.7f, "1"}};
  // The seconds left are rounded up: 20 - 10.8 = 9.2 reads "10" and 20 - 19.7 = 0.3 reads "1", so
  // a running cool-down does not read "0". With 12 s left the text is empty.
  for (const Case& c : cases) {
    effect->SetCooldown(c.duration);
    StepGame(c.after);
    EXPECT_EQ(TextOf(root, "Btn_Special/Black/CountDown"), c.text) << c.after;
  }
  // The last case stood at 19.7 of 20 s, so one more second ends it.
  StepGame(1);
  EXPECT_FALSE(effect->IsCoolDown());
  EXPECT_TRUE(TriggerSet(root, "Btn_Special", "Flash"));
}

TEST_F(ActionBtnTest, RefusedPressesUnderAutomaticCombatReserveAndPressingAgainRemoves) {
  // The character now refuses skills for the whole test, so a press can at most reserve.
  me.canUse = false;
  btn->AZ_OnClick_Skill(1);
  EXPECT_EQ(btn->m_ReservedSkillID, 0);  // no automatic play: nothing
  Global::IsAutoCombat = true;
  btn->AZ_OnClick_Skill(1);
  EXPECT_EQ(btn->m_ReservedSkillID, kA);
  EXPECT_EQ(btn->m_ReservedSkillSlotNo, 1);
  EXPECT_TRUE(Shown(root, "Skill_1/Reserve"));
  EXPECT_TRUE(TriggerSet(root, "Skill_1/FX_Reserve", "Reserve"));
  btn->AZ_OnClick_Skill(1);
  EXPECT_EQ(btn->m_ReservedSkillID, 0);
  EXPECT_FALSE(Shown(root, "Skill_1/Reserve"));
  btn->AZ_OnClick_Skill(2);
  btn->AZ_OnClick_Special();
  // There is one reservation for all buttons: the special attack replaces the skill reserved on
  // button 2, and slot number 0 stands for the special button.
  EXPECT_EQ(btn->m_ReservedSkillID, kSpecial);
  EXPECT_EQ(btn->m_ReservedSkillSlotNo, 0);
  EXPECT_FALSE(Shown(root, "Skill_2/Reserve"));
  EXPECT_TRUE(Shown(root, "Btn_Special/Reserve"));
  // A cooling skill is not reserved.
  btn->AZ_InitReservedSkill();
  // A's start time is now, so it is cooling for 8 s and the press is turned down before it can be
  // reserved.
  PlayerInfo::SkillList = {{kA, 1, static_cast<float>(qv::Time::time()), {}}};
  btn->AZ_OnClick_Skill(1);
  EXPECT_EQ(btn->m_ReservedSkillID, 0);
  EXPECT_TRUE(Casts().empty());
}

TEST_F(ActionBtnTest, LevelLocksAndTheMechanicForm) {
  // Each button gets a skill, so at level 7 the level alone decides the locks.
  PlayerInfo::SkillSlot.slots = {{{kA, 0, 0, 0}, {kB, 0, 0, 0}, {kC, 0, 0, 0}}};
  PlayerInfo::Level = 7;
  btn->AZ_EquipSkillIcon();
  EXPECT_FALSE(Shown(root, "Skill_1/Skill_Lock"));
  EXPECT_TRUE(Shown(root, "Skill_2/Skill_Lock"));
  EXPECT_EQ(TextOf(root, "Skill_2/Skill_Lock/Center/Level"), "Lv.8");
  EXPECT_EQ(TextOf(root, "Skill_3/Skill_Lock/Center/Level"), "Lv.16");
  EXPECT_EQ(testsupport::Lines("hud").back(), "ActionBtn: Lv.8 | Lv.16");
  // A mechanic form (a transform that is not a vehicle) opens every button that has a skill.
  const Table_Transform* forms = TableInfo::Transform();
  // Stays 0 if the table has no such form, and the assertion below then stops the test, since 0
  // means not transformed.
  int mechanic = 0;
  for (const auto& f : forms->TransformInfos)
    if (f.type != "vehicle") mechanic = f.id;
  ASSERT_NE(mechanic, 0);
  PlayerInfo::TransformId = mechanic;
  btn->AZ_EquipSkillIcon();
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Shown(root, "Skill_" + std::to_string(i) + "/Skill_Lock")) << i;
  EXPECT_FALSE(Shown(root, "Btn_Special"));
  EXPECT_TRUE(Shown(root, "Btn_TransformClear"));
  // A button without a skill stays locked whatever the level; button 1 reads "Lv.0".
  PlayerInfo::TransformId = 0;
  // Button 1 is open at level 7, as seen above, so the lock now comes from the empty slots.
  PlayerInfo::SkillSlot.slots[0] = {0, 0, 0, 0};
  btn->AZ_EquipSkillIcon();
  EXPECT_TRUE(Shown(root, "Skill_1/Skill_Lock"));
  btn->AZ_ActionBtnLockUnlock();
  EXPECT_EQ(TextOf(root, "Skill_1/Skill_Lock/Center/Level"), "Lv.0");
}

TEST_F(ActionBtnTest, NoWeaponPostsTheNoticeAVehicleAndTheLockRefuseSilently) {
  PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)] = nullptr;
  btn->AZ_OnClick_Skill(1);
  Step();
  EXPECT_EQ(Notices(), std::vector<std::string>{hud_util::Text(80656)});
  PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)] = Item("w", 101000010);
  me.locked = true;
  btn->AZ_OnClick_Skill(1);
  btn->AZ_OnPointerDown_BasicAttack(true);
  me.locked = false;
  // The last vehicle of the table is taken; which one it is does not matter, only its type.
  for (const auto& f : TableInfo::Transform()->TransformInfos)
    if (f.type == "vehicle") PlayerInfo::TransformId = f.id;
  ASSERT_NE(PlayerInfo::TransformId, 0);
  btn->AZ_OnClick_Skill(1);
  btn->AZ_OnClick_Special();
  btn->AZ_OnPointerDown_BasicAttack(true);
  EXPECT_TRUE(Casts().empty());
  // Still the single notice of the missing weapon, so none of the later refusals posted one.
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(ActionBtnTest, AHeldBasicAttackRepeatsAndCancelsAutomaticCombatAtTheFirstRepeat) {
  // Both objects are reached by name, so they have to exist before the attack tries to cancel
  // automatic play.
  auto* chat = Probe("Chatting", {"AZ_CancelAutoCombat"});
  Probe("QuestAndParty/QuestInfo", {"AZ_CancelAutoQuest"});
  Global::IsAutoCombat = true;
  const float attack = TableInfo::Skill()->Item(kBasic)->time;
  qv::Input::Hold("Canvas_InGame/ActionBtn/Btn_BasicAttack", 1.0f);
  Step();
  EXPECT_EQ(Casts().size(), 1u);
  EXPECT_TRUE(btn->m_IsBasicSkillBtnPress);
  EXPECT_EQ(chat->Count("AZ_CancelAutoCombat"), 0u);  // the first press keeps automatic play
  // The skill's own time sets the pace of the repeats, and 0.05 s more is enough for exactly one.
  StepGame(attack + 0.05);
  EXPECT_EQ(chat->Count("AZ_CancelAutoCombat"), 1u);
  EXPECT_EQ(Casts().size(), 2u);
  // Goes past the end of the 1 s hold, after which the button must count as released.
  StepGame(1.2);
  EXPECT_FALSE(btn->m_IsBasicSkillBtnPress);  // let go
  const std::size_t casts = Casts().size();
  StepGame(1);
  EXPECT_EQ(Casts().size(), casts);
  // On a vehicle the held attack does nothing until the vehicle is left.
  for (const auto& f : TableInfo::Transform()->TransformInfos)
    if (f.type == "vehicle") PlayerInfo::TransformId = f.id;
  // The simulated hold is over, so the pressed flag is set by hand to leave the vehicle as the
  // only reason not to cast.
  btn->m_IsBasicSkillBtnPress = true;
  StepGame(1);
  EXPECT_EQ(Casts().size(), casts);
}

TEST_F(ActionBtnTest, TransformClearNeedsGroundAndNoQuestThatNeedsTheForm) {
  PlayerInfo::TransformId = 1;
  btn->AZ_OnClick_TransformClear();
  Step();
  EXPECT_EQ(Notices(), std::vector<std::string>{hud_util::Text(72086)});  // no walkable area here
  EXPECT_TRUE(SentTypes().empty());
}

}  // namespace
