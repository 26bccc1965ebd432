#include "character/companions.h"

#include "engine/json/json_access.h"

void SetWeaponParentBone::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetBool(fields, "isWearing")) isWearing = *v;
  if (auto v = qv::GetString(fields, "backSocketName")) backSocketName = *v;
}
void SetWeaponParentBone::OnStateEnter(qv::Animator&, std::string_view) {}
void SetWeaponParentBone::OnStateExit(qv::Animator&, std::string_view) {}

void SwitchWeaponAndDigger::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetBool(fields, "isStart")) isStart = *v;
}
void SwitchWeaponAndDigger::OnStateEnter(qv::Animator&, std::string_view) {}
void SwitchWeaponAndDigger::OnStateExit(qv::Animator&, std::string_view) {}

void ChangeAttackIndex::OnStateEnter(qv::Animator&, std::string_view) {}

void PlayerAnimatorController::OnStateEnter(qv::Animator&, std::string_view) {}
void PlayerAnimatorController::OnStateExit(qv::Animator&, std::string_view) {}

void PlayEffect::SetTarget(qv::Ref<qv::Object> trg) {
  targetTrans = trg;
}
void PlayEffect::LoadFields(const qv::Json&) {}
void PlayEffect::OnStateEnter(qv::Animator&, std::string_view) {}
void PlayEffect::OnStateExit(qv::Animator&, std::string_view) {}

void Pet_Object::Start() {}
void Pet_Object::Update() {}

void Heli_Control::Start() {}

void RegisterCharacterBehaviours() {
  qv::StateBehaviourRegistry::Register<SetWeaponParentBone>("SetWeaponParentBone");
  qv::StateBehaviourRegistry::Register<SwitchWeaponAndDigger>("SwitchWeaponAndDigger");
  qv::StateBehaviourRegistry::Register<ChangeAttackIndex>("ChangeAttackIndex");
  qv::StateBehaviourRegistry::Register<PlayerAnimatorController>("PlayerAnimatorController");
  qv::StateBehaviourRegistry::Register<PlayEffect>("PlayEffect");
}
