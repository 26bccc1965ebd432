/*
 * Fills three buttons from the chosen class's row of kSkills; a tap looks the skill up in the
 * skill table, writes its panel and has the preview act it out. AZ_SetViewSkillInfo must run
 * before the taps, because they index the m_SkillList it fills. A two-weapon skill also starts a
 * timed sequence that puts the recruit weapon back. Both ways out share leaving_, move the
 * preview's camera first and change screens half a second later.
 */
#include "launch/canvas_skill_view.h"

#include "character/armor_equip.h"
#include "core/global.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "launch/character_customize.h"
#include "launch/creation_common.h"
#include "screen/box_common.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

std::string IconOf(const SkillInfo& skill) {
  return "Icon/Skill/" + skill.icon + ".png";
}

const SkillInfo* SkillOf(int id) {
  const Table_Skill* table = TableInfo::Skill();
  return table ? table->Item(id) : nullptr;
}

ArmorEquip* PreviewDresser() {
  qv::Object* model = creation::PreviewModel();
  return model ? model->GetComponent<ArmorEquip>() : nullptr;
}

// Class numbers start at 1 and the rows of recruitArmors at 0, so class 2 reads row 1. An invalid
// character number gives 0 instead of an index out of range.
int ClassRecruitWeapon() {
  const int n = Global::SelectCharNo;
  if (!creation::ValidNumber(n)) return 0;
  return Global::recruitArmors[static_cast<std::size_t>(creation::ClassOf(n) - 1)]
                              [static_cast<std::size_t>(Global::Index(Global::EquipPos::Weapon))];
}

}  // namespace

void Canvas_SkillView::Methods(qv::MethodTable<Canvas_SkillView>& m) {
  m.Add<&Canvas_SkillView::AZ_SetViewSkillInfo>("AZ_SetViewSkillInfo");
  m.Add<&Canvas_SkillView::AZ_OnClick_Skill>("AZ_OnClick_Skill");
  m.Add<&Canvas_SkillView::AZ_OnClick_BackSkillView>("AZ_OnClick_BackSkillView");
  m.Add<&Canvas_SkillView::AZ_OnClick_Next>("AZ_OnClick_Next");
  m.Add<&Canvas_SkillView::AZ_ChangeToClassExplain>("AZ_ChangeToClassExplain");
  m.Add<&Canvas_SkillView::AZ_ChangeToCustomize>("AZ_ChangeToCustomize");
}

void Canvas_SkillView::OnEnable() {
  // Both exits set the flag and nothing else clears it, so without this the two buttons would stay
  // dead when the screen opens again.
  leaving_ = false;
}

// With an invalid character number the list keeps what it had, zeros at first. A skill the table
// lacks is logged and passed over, and the remaining buttons are still filled.
void Canvas_SkillView::AZ_SetViewSkillInfo() {
  boxes::Show(object(), "Skill_Explain", false);
  const int n = Global::SelectCharNo;
  if (creation::ValidNumber(n)) m_SkillList = kSkills[static_cast<std::size_t>(creation::ClassOf(n) - 1)];
  for (std::size_t i = 0; i < m_SkillList.size(); ++i) {
    const SkillInfo* skill = SkillOf(m_SkillList[i]);
    if (!skill) {
      qv::Log::Warning("skill preview: skill " + std::to_string(m_SkillList[i]) +
                       " is not in the skill table");
      continue;
    }
    // Button objects count from 1, while the list and AZ_OnClick_Skill count from 0: entry 0 fills
    // "Btn_Skill_1".
    notice_util::SetPicture(object(), "SkillList/Btn_Skill_" + std::to_string(i + 1), IconOf(*skill));
  }
  boxes::SetTrigger(object(), "Appear");
}

void Canvas_SkillView::AZ_OnClick_Skill(int BtnNo) {
  if (BtnNo < 0 || BtnNo >= static_cast<int>(m_SkillList.size())) return;
  const int id = m_SkillList[static_cast<std::size_t>(BtnNo)];
  const SkillInfo* skill = SkillOf(id);
  if (!skill) return;
  boxes::Show(object(), "Skill_Explain", true);
  notice_util::SetPicture(object(), "Skill_Explain/Icon_Skill", IconOf(*skill));
  boxes::SetLabel(object(), "Skill_Explain/Skill_Name", Texts::Of(skill->name));
  boxes::SetLabel(object(), "Skill_Explain/Contents", Texts::Of(skill->desc));
  // Collects the texts from the screen itself, so it has to follow the two labels above.
  qv::screen::WriteRedrawn(qv::screen::Kind::Window, kScreen, qv::screen::ShownTexts(object()));
  if (Character_Customize* preview = Character_Customize::Find()) preview->AZ_PlaySkill(id);
  if (skill->actionprefab != "ChangeWeaponDual") return;
  if (skill->actionitemid >= 1) {
    if (ArmorEquip* dresser = PreviewDresser()) {
      dresser->EquipWeapon(skill->actionitemid, "WeaponSocket_R", 1, 1, 1, Global::WeaponEquip::DualRight,
                           true);
      dresser->EquipWeapon(skill->actionitemid, "WeaponSocket_L", 1, 1, 1, Global::WeaponEquip::DualLeft,
                           true);
    }
  }
  // Runs even when no item was swapped in. The wait is a product of two table values: a time of 2
  // and a rangeinterval of 0.5 give 1 s.
  StartSequence(AZ_DestroyChangeWeapon(skill->time * skill->rangeinterval, skill->actiontype),
                "AZ_DestroyChangeWeapon");
}

// ActionType is taken by value because the sequence reads it after the wait, when a reference to
// the caller's string might no longer hold.
qv::Sequence<> Canvas_SkillView::AZ_DestroyChangeWeapon(float DelayTime, std::string ActionType) {
  co_await qv::Seconds(DelayTime);
  // Looked up after the wait, since the preview may have been destroyed meanwhile.
  ArmorEquip* dresser = PreviewDresser();
  if (!dresser) co_return;
  if (ActionType.find("Dual") != std::string::npos)
    dresser->EquipWeapon(0, "WeaponSocket_L", 1, 1, 1, Global::WeaponEquip::Single, true);
  dresser->EquipWeapon(ClassRecruitWeapon(), "WeaponSocket_R", 1, 1, 1, Global::WeaponEquip::Single, true);
}

void Canvas_SkillView::AZ_OnClick_BackSkillView() {
  if (leaving_) return;
  leaving_ = true;
  StartSequence(AZ_ChangeToClassExplain(), "AZ_ChangeToClassExplain");
}

void Canvas_SkillView::AZ_OnClick_Next() {
  if (leaving_) return;
  leaving_ = true;
  StartSequence(AZ_ChangeToCustomize(), "AZ_ChangeToCustomize");
}

qv::Sequence<> Canvas_SkillView::AZ_ChangeToClassExplain() {
  if (Character_Customize* preview = Character_Customize::Find())
    preview->AZ_SetCamera_ClassExplain(Global::SelectCharNo);
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.5f);
  creation::ShowFilled("Intro_ClassExplain", "AZ_SetClassInfo");
  creation::SetShown(kScreen, false);
}

qv::Sequence<> Canvas_SkillView::AZ_ChangeToCustomize() {
  if (Character_Customize* preview = Character_Customize::Find())
    preview->AZ_SetCamera_CharCustomize(Global::SelectCharNo);
  // Both models are handled here, while the two-weapon switch touches the preview model alone. A
  // missing model yields no dresser and is skipped.
  for (qv::Object* model : {creation::PreviewModel(), creation::PreviewMirror()}) {
    if (auto* dresser = model ? model->GetComponent<ArmorEquip>() : nullptr)
      dresser->EquipWeapon(0, "", 1, 1, 1, Global::WeaponEquip::Single, true);
  }
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.5f);
  creation::SetShown("Intro_Customize", true);
  creation::SetShown(kScreen, false);
}
