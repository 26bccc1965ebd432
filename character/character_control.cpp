#include "character/character_control.h"

#include "character/character_object.h"

void Character_Control::Methods(qv::MethodTable<Character_Control>& m) {
  m.Add<&Character_Control::AZ_SetStopMoveAction>("AZ_SetStopMoveAction");
  m.Add<&Character_Control::AZ_OnEndAnimation>("AZ_OnEndAnimation");
}

void Character_Control::AZ_SetStopMoveAction(float stopTime) {
  m_StopMoveAction = true;
  m_StopMoveStartTime = stopTime;
}

void Character_Control::AZ_OnEndAnimation() {
  m_StopMoveAction = false;
  m_StopMoveStartTime = 0;
}

void Character_Control::Start() {}
void Character_Control::Update() {}
void Character_Control::LoadFields(const qv::Json& /*fields*/) {}
void Character_Control::JoystickStep(float) {}
void Character_Control::MiningTick(float) {}
