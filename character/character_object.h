#pragma once
// Character_Object: the component every player character of a zone carries, the local player
// ("MainCharacter") as well as other players and battle characters ("OtherCharacter"). It holds the
// character's identity, hit points and form, its state (CharState) with the side effects of each
// change, the running move, dash, flight and turn, the running skill and its timers, and reacts to
// hits, trigger volumes, death and revival. Which character is the local player is decided by
// comparing m_KeyID with PlayerInfo::keyId.
//
// A model's front is its -forward direction: a character turned toward a target is given "own
// position minus target". The character manager fills the identity fields before the component
// first runs (Start).
#include <string>

#include "character/character_key.h"
#include "character/combat_facts.h"
#include "core/player_records.h"
#include "core/tables/world_tables.h"
#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"

namespace qv {
class NavMeshAgent;
class Animator;
}  // namespace qv

class Character_Object : public qv::Component {
  QV_COMPONENT(Character_Object)
 public:
  static void Methods(qv::MethodTable<Character_Object>& m);

  static constexpr float kCombatToIdleSeconds = 7.5f;
  static constexpr float kMiningReach = 4;
  static constexpr int kMiningSkillId = 1001000;
  static constexpr float kHumanSpeed = 5;  // a form the tables lack
  static constexpr float kTiltUnmeasured = -999;
  static constexpr const char* kHitEffect = "Effect/FX_Basic_Hit";
  static constexpr const char* kRevivalEffect = "Effects/FX_Revival";

  // ---- Identity (written by the character manager) ----
  CharacterKey m_KeyID{this};  // files this character under its key for the look-ups
  std::string m_UserID;
  std::string m_CharName;
  int m_Class = 0;
  CombatFact<int> m_Alliance{0};
  int m_CurHP = 0;
  int m_MaxHP = 0;
  int m_WeaponItemID = 0;
  int m_WeaponItemGrade = 1;
  int m_WeaponItemLevel = 1;
  int m_WeaponItemIntension = 1;
  int m_TransformID = 0;  // 0 human form, else a transform table row

  // ---- State ----
  CombatFact<bool> m_Live{true};
  CharState m_CharState = CharState::Idle;
  bool m_IsCharMove = false;
  bool m_IsForceMove = false;
  float m_CurSpeed = 0;  // negative: walking backward
  float m_OrigSpeed = kHumanSpeed;
  float m_SkillDashDistance = 0;
  float m_SkillDashSpeed = 0;
  qv::Vec3 m_MoveTarget;
  qv::Vec3 m_TargetVector;
  float m_AutoMoveStopRange = 2.5f;
  qv::Ref<qv::NavMeshAgent> m_NavMeshAgent;  // the local player's only
  int m_raycastMask = 0;                     // "HeliGround"
  bool m_IsRotateDirection = false;
  qv::Quat m_YawRotation;
  qv::Quat m_RotateTargetDirection;
  MySkillSlot SkillSlot;
  SkillInfo m_NowSkillInfo;  // the running or last skill's row; id 0 when none
  qv::Vec3 m_SkillStartPos;
  SkillProcess m_SkillProcess = SkillProcess::None;
  float m_SkillStartTime = 0;
  float m_SkillDurationTime = 0;
  bool m_FirstAtkPoint = true;
  qv::Asset m_hitEffect;
  float m_ActionAtkToIdle = 0;
  std::string m_CollectTriniumKeyID;
  qv::Ref<qv::Object> m_TopTurret;  // the model's bone "Turret"
  qv::Vec3 m_TopObjRotateVector;
  float m_FlightHeightValue = 0;
  float m_FlightTargetHeight = 0;
  float m_ObjectPitch = kTiltUnmeasured;
  float m_ObjectRoll = kTiltUnmeasured;
  qv::Ref<qv::Object> m_Pet;

  bool IsLocalPlayer() const;
  // The transform table row of m_TransformID; null for the human form or a row the table lacks.
  const TransformTableInfo* TransformRow() const;
  bool IsVehicleForm() const;
  bool SkillRunning() const { return m_SkillProcess != SkillProcess::None; }

  // ---- States and reactions ----
  void AZ_SetCharacterState(CharState state, qv::Object* target = nullptr);
  void AZ_SetCollect(qv::Object* trinium);
  void AZ_OnHit(const std::string& attackerKeyId);
  void AZ_OnHitEffect(const qv::Asset& effect);
  void OnSkillTrigger(qv::Ref<qv::Object> monster);
  // The death sequence; the caller starts it.
  qv::Sequence<> AZ_OnCharacterDie();
  void AZ_CharRegen();
  void AZ_LoadTableInfo();
  void OnCollect() {}

  // ---- Movement ----
  void AZ_SetStartMove(qv::Vec3 target, float speed, bool isForce);
  void AZ_SetStopMove();
  void AZ_SetRotateDirection(qv::Vec3 toTarget);
  void AZ_SetStartTakeOff();
  void OnDash();
  void OnDashEnd();

  // ---- Skills (character/skills/character_object_skills.cpp) ----
  static constexpr float kSkillEndGuard = 0.5f;  // an animation's end this soon after the start is ignored
  // Starts the skill of the table; an id the table lacks starts nothing (one warning per id).
  void OnSkillStart(int skillId);
  // The hit moment of the skill's clip: hands the skill to the delivery its actiontype names.
  void OnAttackPoint(const qv::Asset& effect);
  void OnSkillEnd(bool fromAnimation);
  // The area hit of a "Pull_Arround" skill at its clip's "Explode" event.
  void OnExplode(const qv::Asset& effect);
  // A bomb of this character's skill landed (the bomb stands in for the caster).
  void OnBombHit(qv::Ref<qv::Object> bomb);
  // A projectile or missile of this character hit an object.
  void OnProjectileHit(qv::Ref<qv::Object> hit);
  // Puts the normal weapon back after a skill's temporary weapon.
  qv::Sequence<> AZ_DestroyChangeWeapon(float delayTime, std::string actionType);
  // "AZ_OnHitEffect" by name: a qv::RecordPtr to a qv::Asset.
  void AZ_OnHitEffectByName(qv::RecordPtr effect);

  // ---- Engine ----
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(qv::Ref<qv::Object> other);
  void OnTriggerExit(qv::Ref<qv::Object> other);

  // Sends a character model message to the own object (no receiver required).
  void Model(std::string_view method, const qv::Value& arg = {});
  qv::Animator* animator() const;
  // The heading's yaw in degrees, [0, 360).
  float Yaw() const;
  // The local player's moving character draws the camera behind it (yaw + 180) by at most 90
  // degrees a second, while the camera is three-dimensional and the player is not turning it.
  void FollowWithCamera(float dt) const;

 private:
  void MoveStep(float dt);
  void DashStep(float dt);
  void FlightStep(float dt);
  void TurnStep(float dt);
  void CombatCountdown(float dt);
  void SlopeTilt(float dt);
  // Moves the character by offset: through its agent when it has one, else by its position.
  void MoveBy(qv::Vec3 offset);
  void SetDirectionParameter(int direction);
};
