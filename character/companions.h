#pragma once
// Small pieces that hang on a character's animation state machine or follow a character: the five
// state behaviours (weapon in hand or on the back, weapon and digger, the basic-attack cycle, skill
// and stop-move ends, effects for a state's lifetime), the pet, and two component types scene
// assets may carry.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/asset.h"
#include "engine/object.h"

// Puts the weapon into the hand on entry (isWearing) or onto the back bone on exit (not).
class SetWeaponParentBone : public qv::StateBehaviour {
 public:
  bool isWearing = true;
  std::string backSocketName = "WeaponSocket_B_Gun";
  void LoadFields(const qv::Json& fields) override;
  void OnStateEnter(qv::Animator& animator, std::string_view stateName) override;
  void OnStateExit(qv::Animator& animator, std::string_view stateName) override;
};

// Shows the digging tool instead of the weapon on entry (isStart) or the weapon again on exit.
class SwitchWeaponAndDigger : public qv::StateBehaviour {
 public:
  bool isStart = true;
  qv::Ref<qv::Object> weapon;
  qv::Ref<qv::Object> digger;  // the bone "Equip_Hum_Digger", looked up once
  void LoadFields(const qv::Json& fields) override;
  void OnStateEnter(qv::Animator& animator, std::string_view stateName) override;
  void OnStateExit(qv::Animator& animator, std::string_view stateName) override;
};

// Basic attacks cycle "AttackIndex" 1, 2, 3, 1, ...
class ChangeAttackIndex : public qv::StateBehaviour {
 public:
  void OnStateEnter(qv::Animator& animator, std::string_view stateName) override;
};

// Draws the weapon for a "Skill" state, reports its end, and lifts the stop-move lock at the end of
// a "StopMove" state.
class PlayerAnimatorController : public qv::StateBehaviour {
 public:
  void OnStateEnter(qv::Animator& animator, std::string_view stateName) override;
  void OnStateExit(qv::Animator& animator, std::string_view stateName) override;
};

// Spawns effects for as long as a state lasts; a state re-entered before it was left spawns once
// and its effects go when it was left as often as entered.
class PlayEffect : public qv::StateBehaviour {
 public:
  struct FxInstances {
    int count = 0;
    std::vector<qv::Ref<qv::Object>> instances;  // by index of fxObjects
  };
  std::vector<std::string> fxObjectPaths;  // template paths set on the asset
  std::vector<qv::Asset> fxObjects;        // resolved from the paths on first entry
  qv::Ref<qv::Object> targetTrans;
  std::map<int, FxInstances> dictInstances;  // by the state's full path hash

  void SetTarget(qv::Ref<qv::Object> trg);
  void LoadFields(const qv::Json& fields) override;
  void OnStateEnter(qv::Animator& animator, std::string_view stateName) override;
  void OnStateExit(qv::Animator& animator, std::string_view stateName) override;
};

// The pet that follows its owner over the walkable area.
class Pet_Object : public qv::Component {
  QV_COMPONENT(Pet_Object)
 public:
  qv::Ref<qv::Object> m_Owner;
  void Start() override;
  void Update() override;
};

// A scene asset's helicopter control: only the ground mask.
class Heli_Control : public qv::Component {
  QV_COMPONENT(Heli_Control)
 public:
  int raycastMask = 0;
  void Start() override;
};

// A scene asset's test character: no behaviour.
class CharacterTest : public qv::Component {
  QV_COMPONENT(CharacterTest)
};

// Registers the five state behaviours by type name.
void RegisterCharacterBehaviours();
