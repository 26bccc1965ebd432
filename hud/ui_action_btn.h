#pragma once
// The combat buttons "ActionBtn" of the zone's screen: the held basic attack, the special skill,
// three skill buttons of up to four skills each (one shown at a time, turning to the first ready one
// after a use), the transform clear button, reservations under automatic play, level locks
// (0, 8, 16) and the cool-down rings (`SkillButtonEffect` on "Btn_Special" and "Skill_1".."Skill_3").
// The buttons decide whether a skill may start and hand it to the local character ("OnSkillStart"
// by name); automatic combat presses them through the same operations. Shown again, the buttons take
// the skill slots and the level locks from the player's state.
#include <array>

#include "engine/object.h"
#include "engine/sequence.h"
#include "hud/cooldown_ring.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class SkillButtonEffect : public qv::Component {
  QV_COMPONENT(SkillButtonEffect)
 public:
  static void Methods(qv::MethodTable<SkillButtonEffect>& m);

  CooldownRing ring;

  void SetCooldown(float duration) { ring.Set(duration); }
  void StopCooldown() { ring.Stop(); }
  bool IsCoolDown() const { return ring.Running(); }
  void OnChangeIcon() {}

  void Awake() override { ring.Bind(object()); }
  void Update() override { ring.Tick(object()); }
};

class UI_ActionBtn : public hud_util::ShownAgain {
  QV_COMPONENT(UI_ActionBtn)
 public:
  static void Methods(qv::MethodTable<UI_ActionBtn>& m);
  static constexpr std::array<int, 3> kLockLevels{0, 8, 16};

  bool m_IsBasicSkillBtnPress = false;
  float m_BasicSkillCheckPressTime = 0.1f;
  int m_BasicSkillID = 0;
  std::array<std::array<int, 4>, 3> m_GeneralSkillID{};
  std::array<std::array<float, 4>, 3> m_GeneralSkillStartCoolTime{};
  std::array<int, 3> m_NowGeneralSkillID{};
  float m_ChangeSkillCheckTime = 0.25f;
  int m_ReservedSkillID = 0;
  int m_ReservedSkillSlotNo = 0;

  static UI_ActionBtn* Find();

  void AZ_OnPointerDown_BasicAttack(bool FromUI);
  void AZ_OnPointerUp_BasicAttack() { m_IsBasicSkillBtnPress = false; }
  void AZ_OnClick_Special();
  void AZ_OnClick_Skill(int BtnNo);
  void AZ_OnClick_TransformClear();
  void AZ_OnClick_Jump() {}

  void AZ_EquipSkillIcon();
  void AZ_EquipGeneralSkill();
  void AZ_ActionBtnLockUnlock();
  bool AZ_IsSkillCooldown(int BtnNo) const;
  void AZ_InitReservedSkill();
  bool AZ_CheckCoolTime(int SkillID, bool IsSetCoolTimeUpdate);
  qv::Sequence<> AZ_SetSkillChange(float ShowTime);
  void AZ_ChangeContainerMark(int BtnNo, int SlotNo);
  qv::Sequence<> AZ_TransformClear();

  // The cool-down of a skill for the player: table cool time less the option and the points spent.
  static float CoolDownOf(int skillId);

  void Redraw() override;
  void Update() override;

 private:
  bool ActionGate();
  void Reserve(int skillId, int slotNo);
  void UpdateBasicSkill();
  void UpdateSkillChange();
  qv::Object* SkillButton(int btnNo) const;  // 1..3
  bool Locked(int btnNo) const;
  void SetIcon(qv::Object* root, std::string_view path, int skillId, std::string_view suffix = {});
  void WriteLine();

  qv::screen::WindowLine line_;
};
