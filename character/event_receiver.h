#pragma once
// EventReceiver: the component on a character or NPC model (the object with the animation state
// machine) that turns clip events into game actions and takes the model messages sent by name.
//
// Clip events (by name, the event's text argument naming a template of the model's bundle,
// "character" for player models and "npc" otherwise): "PlayEffect", "PlayTrail" (bone path, "/",
// trail name), "PlaySound", "AttackPoint", "Collect", "Explode", "Projectile", "Homing",
// "ProjectileHit" (object), "Hit", "Dash", "DashEnd". Model messages: "SetTrigger", "SetSkill",
// "SetSpeed", "SetSkillSpeed", "SetWeaponState", "SetTarget" (object or none).
//
// Calls up to the NPC component go by name with a qv::RecordPtr to the qv::Asset (or none):
// "OnAttackPoint"; "OnProjectileHit", "OnDash", "OnDashEnd" likewise upwards.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/object.h"

class EventReceiver : public qv::Component {
  QV_COMPONENT(EventReceiver)
 public:
  static void Methods(qv::MethodTable<EventReceiver>& m);

  static constexpr std::string_view kDrawnBone = "WeaponSocket_R";
  static constexpr std::string_view kWeaponParameter = "Weapon";
  static constexpr float kStraightShotReach = 60;

  // Trail templates by name; the names come from the clips, no template is loaded for them.
  std::map<std::string, qv::Asset> m_TrailRegistry;
  // The paths the trail names would load from (kept for a later content that ships trails).
  std::map<std::string, std::string> m_TrailPaths;
  float prevSpeed = 0;
  qv::Ref<qv::Object> m_Target;
  // Bone where the sheathed weapon hangs; set by the model template, empty on models without one.
  std::string m_WeaponBackBone;

  // ---- Model messages ----
  void SetTrigger(const std::string& trigger);
  void SetSkill(int skillId);
  void SetSpeed(float speed);
  void SetSkillSpeed(float skillSpeed);
  // bool "Weapon"; with a back bone set, the model's first weapon moves to "WeaponSocket_R" (drawn)
  // or to the back bone (sheathed) at the bone's origin. A model lacking the bone keeps the weapon.
  void SetWeaponState(bool weapon);
  void SetTarget(qv::Ref<qv::Object> target);
  void ClearTarget() { SetTarget({}); }

  // ---- Clip events ----
  qv::Object* PlayEffect(const qv::Asset& templ);
  void PlayEffectByName(const std::string& templ);
  void PlayTrail(const std::string& objPath);
  void PlaySound(const std::string& sound);
  void AttackPoint(const qv::Asset& effect);
  void AttackPointByName(const std::string& effect);
  void AttackPointNone() { AttackPoint({}); }
  void Collect();
  void Explode(const qv::Asset& effect);
  void ExplodeByName(const std::string& effect);
  qv::Object* Projectile(const qv::Asset& templ);
  void ProjectileByName(const std::string& templ);
  qv::Object* Homing(const qv::Asset& templ);
  void HomingByName(const std::string& templ);
  void ProjectileHit(qv::Ref<qv::Object> hit);
  // The hit callback of this receiver's shots: ProjectileHit while the receiver lives.
  std::function<void(qv::Object* hit)> HitRelay();
  void Hit(const std::string& templ);
  void Dash();
  void DashEnd();

  // The template of a clip event's text in the model's bundle; null (one warning per name) when
  // neither bundle has it.
  qv::Asset ResolveTemplate(const std::string& path) const;
  bool OnPlayerModel() const;

  // Fields: "m_WeaponBackBone".
  void LoadFields(const qv::Json& fields) override;
  void Start() override;
};
