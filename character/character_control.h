#pragma once
// Character_Control: the local player's control, on "MainCharacter" only. Every frame it turns the
// joystick direction in Global::InputMoveInfo into camera-relative movement, hands the direction to
// the synchronisation, cancels automatic play when the player takes over, keeps the stop-move lock
// and sends the mining requests while the character mines trinium.
#include "engine/object.h"

class Character_Object;
class Character_Network;
class Character_AutoCombat;

class Character_Control : public qv::Component {
  QV_COMPONENT(Character_Control)
 public:
  static void Methods(qv::MethodTable<Character_Control>& m);

  static constexpr float kBackwardFactor = 0.75f;
  static constexpr float kTurnDegreesPerSecond = 1000;
  static constexpr float kCameraSwingDegreesPerSecond = 90;

  qv::Ref<Character_Object> m_ScriptCharObj;
  qv::Ref<Character_Network> m_ScriptCharNet;
  qv::Ref<Character_AutoCombat> m_ScriptAutoCombat;
  bool m_IsTouchPadMove = false;
  bool m_StopMoveAction = false;
  float m_StopMoveStartTime = 0;  // seconds left of the lock
  float m_TriniumMiningSpeed = 2;
  float m_TriniumMiningTime = 1;

  void AZ_SetStopMoveAction(float stopTime);
  void AZ_OnEndAnimation();

  void Start() override;
  void Update() override;
  // Fields: the two mining periods.
  void LoadFields(const qv::Json& fields) override;

 private:
  void JoystickStep(float dt);
  void MiningTick(float dt);
};
