#pragma once
// The objects through which five skill kinds hit after the caster's hit moment: a chain jumping
// from target to target ("SkillChainMgr"), a travelling ball ("DamageBall"), a fire strike and a
// thrown weapon ("ShootWeapon") and a fan of bombs ("SpreadShot"). Each runs on every client for
// every caster; only the local caster's hits reach the server (the protocol drops the rest). Each
// removes itself when done and at kMaxDeliveryLifetime at the latest; a chain or fan without its
// caster or members is removed at once.
#include <string>

#include "character/skills/projectiles.h"
#include "core/tables/world_tables.h"
#include "engine/assets/asset.h"
#include "engine/object.h"
#include "engine/sequence.h"

class SkillDelivery : public qv::Component {
 public:
  std::string m_KeyID;
  int m_Alliance = 0;
  SkillInfo m_SkillInfo;
  qv::Asset m_HitEffect;
  bool m_isFirstAttack = false;
  float m_Age = 0;

  void Setup(const std::string& keyId, int alliance, const SkillInfo& skill, const qv::Asset& hitEffect);
  void Update() override;

 protected:
  bool LocalCaster() const;
};

class SkillMgr_Chain : public SkillDelivery {
  QV_COMPONENT(SkillMgr_Chain)
 public:
  static constexpr float kFirstWait = 0.5f;
  static constexpr float kJumpWait = 0.05f;
  qv::Vec3 m_CenterPos;

  void Start() override;
  qv::Sequence<> AZ_ChainLink();
};

class SkillMgr_DamageBall : public SkillDelivery {
  QV_COMPONENT(SkillMgr_DamageBall)
 public:
  float m_MoveRange = 15;
  float m_DamageIntervalTime = 1;
  bool m_isFirstHit = true;
  bool m_Ending = false;

  void Start() override;
  void Update() override;

 private:
  void HitAround();
};

class SkillMgr_ShootFire : public SkillDelivery {
  QV_COMPONENT(SkillMgr_ShootFire)
 public:
  void Start() override;
  qv::Sequence<> AZ_ShootFire();
};

class SkillMgr_ShootWeapon : public SkillDelivery {
  QV_COMPONENT(SkillMgr_ShootWeapon)
 public:
  float m_MoveDistance = 10;
  qv::Vec3 m_MoveVec;
  int m_ActionStep = 0;

  void Start() override;
  void Update() override;
};

class SkillMgr_SpreadShot : public SkillDelivery {
  QV_COMPONENT(SkillMgr_SpreadShot)
 public:
  static void Methods(qv::MethodTable<SkillMgr_SpreadShot>& m);
  static constexpr int kBombCount = 20;
  qv::Ref<qv::Object> m_ParentObj;
  qv::Asset m_BombLeft;
  qv::Asset m_BombRight;

  void Start() override;
  qv::Sequence<> AZ_ShootSpreadFire();
  // A bomb of the fan landed: the caster's hits, for the local caster only.
  void OnBombHit(qv::Ref<qv::Object> bomb);
};
