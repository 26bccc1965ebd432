#pragma once
// Character_Network: movement synchronisation. On the local player it decides every frame whether
// the state, the movement or a skill start must be told to the server and sends at most one
// "action"; on other players it applies the relayed "action" messages. There is no rate limit:
// sends follow changes, and between them the other clients move their copy 1.5 units ahead.
#include <string>

#include "character/character_key.h"
#include "core/player_records.h"
#include "engine/math.h"
#include "engine/object.h"
#include "net/packet_action.h"

class Character_Object;

class Character_Network : public qv::Component {
  QV_COMPONENT(Character_Network)
 public:
  static constexpr float kLead = 1.5f;         // how far ahead a moving report aims
  static constexpr float kSnapToArea = 3;      // a received target's nearest walkable point
  static constexpr int kWalkableAreaMask = 1;  // area 0

  qv::Ref<Character_Object> m_ScriptCharObj;
  CharacterKey m_KeyID{this};
  CharState m_NetworkCharState = CharState::Idle;
  qv::Vec3 m_NetworkCharPos;
  qv::Vec3 m_NetworkVecMove;  // unit direction the local player is moved in; zero when released
  float m_NetSpeed = 0;       // 1 from a start report until the character stands where reported

  // The send rules: sends at most one "action" (skillId > 0: a skill start).
  void AZ_TotalActionBroadcast(int skillId);
  // Applies a relayed action to this (other) character.
  void AZ_NetRespAction(const PACKET_ACTION& act);

  void Start() override;
  void Update() override;
};
