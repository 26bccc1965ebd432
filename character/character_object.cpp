#include "character/character_object.h"

#include <cmath>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"

void Character_Object::Methods(qv::MethodTable<Character_Object>& m) {
  m.Add<&Character_Object::AZ_OnHit>("AZ_OnHit");
  m.Add<&Character_Object::OnSkillTrigger>("OnSkillTrigger");
  m.Add<&Character_Object::AZ_OnCharacterDie>("AZ_OnCharacterDie");
  m.Add<&Character_Object::AZ_CharRegen>("AZ_CharRegen");
  m.Add<&Character_Object::AZ_LoadTableInfo>("AZ_LoadTableInfo");
  m.Add<&Character_Object::OnCollect>("OnCollect");
  m.Add<&Character_Object::AZ_SetStopMove>("AZ_SetStopMove");
  m.Add<&Character_Object::AZ_SetStartTakeOff>("AZ_SetStartTakeOff");
  m.Add<&Character_Object::OnDash>("OnDash");
  m.Add<&Character_Object::OnDashEnd>("OnDashEnd");
  m.Add<&Character_Object::OnSkillStart>("OnSkillStart");
  m.Add<&Character_Object::OnSkillEnd>("OnSkillEnd");
  m.Add<&Character_Object::OnTriggerEnter>("OnTriggerEnter");
  m.Add<&Character_Object::OnTriggerExit>("OnTriggerExit");
}

bool Character_Object::IsLocalPlayer() const {
  return m_KeyID == PlayerInfo::keyId;
}

const TransformTableInfo* Character_Object::TransformRow() const {
  if (m_TransformID == 0) return nullptr;
  const Table_Transform* table = TableInfo::Transform();
  return table ? table->Item(m_TransformID) : nullptr;
}

bool Character_Object::IsVehicleForm() const {
  const TransformTableInfo* row = TransformRow();
  return row && row->type == "vehicle";
}

void Character_Object::AZ_SetCharacterState(CharState state, qv::Object* /*target*/) {
  m_CharState = state;
}
void Character_Object::AZ_SetCollect(qv::Object* /*trinium*/) {}
void Character_Object::AZ_OnHit(const std::string& /*attackerKeyId*/) {}
void Character_Object::AZ_OnHitEffect(const qv::Asset& /*effect*/) {}
void Character_Object::OnSkillTrigger(qv::Ref<qv::Object> /*monster*/) {}
qv::Sequence<> Character_Object::AZ_OnCharacterDie() {
  co_return;
}
void Character_Object::AZ_CharRegen() {}
void Character_Object::AZ_LoadTableInfo() {}
void Character_Object::AZ_SetStartMove(qv::Vec3 /*target*/, float /*speed*/, bool /*isForce*/) {}
void Character_Object::AZ_SetStopMove() {}
void Character_Object::AZ_SetRotateDirection(qv::Vec3 /*toTarget*/) {}
void Character_Object::AZ_SetStartTakeOff() {}
void Character_Object::OnDash() {}
void Character_Object::OnDashEnd() {}
void Character_Object::OnSkillStart(int /*skillId*/) {}
void Character_Object::OnSkillEnd(bool /*fromAnimation*/) {}
void Character_Object::Start() {}
void Character_Object::Update() {}
void Character_Object::LateUpdate() {}
void Character_Object::OnDestroy() {}
void Character_Object::OnTriggerEnter(qv::Ref<qv::Object> /*other*/) {}
void Character_Object::OnTriggerExit(qv::Ref<qv::Object> /*other*/) {}
void Character_Object::Model(std::string_view method, const qv::Value& arg) {
  object()->SendMessage(method, arg, {.requireReceiver = false});
}
qv::Animator* Character_Object::animator() const {
  return object()->GetComponent<qv::Animator>();
}
float Character_Object::Yaw() const {
  return 0;
}
void Character_Object::MoveStep(float) {}
void Character_Object::DashStep(float) {}
void Character_Object::FlightStep(float) {}
void Character_Object::TurnStep(float) {}
void Character_Object::CombatCountdown(float) {}
void Character_Object::SlopeTilt(float) {}
void Character_Object::MoveBy(qv::Vec3) {}
void Character_Object::SetDirectionParameter(int) {}
