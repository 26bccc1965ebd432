#pragma once
// The flying components of skills and monster attacks, each on an effect template: `Projectile`
// (straight shot with alliance rules), `SpectorLauncher` (a projectile curving in from the side),
// `Homing` (a missile wobbling towards a target bone), `Parabola` (a bomb under gravity 30) and the
// `Following` family (effects accelerating towards a point). Every one of them ends at
// kMaxDeliveryLifetime at the latest; a homing missile without a target (or whose target went)
// flies 3 s more and ends.
//
// Template fields: Projectile {speed, hitEffect}; SpectorLauncher also {m_StartAngle, m_StartRoll,
// m_AngularSpeed}; Homing {speed, hitEffect}; Parabola {m_ForwardSpeed, m_UpSpeed, m_InitialYaw,
// hitEffect}; Following {speed, target [x,y,z]}. hitEffect is a template path of the "character"
// bundle (then the "npc" bundle).
#include <functional>

#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"

inline constexpr float kMaxDeliveryLifetime = 10;

namespace projectiles {
using HitCallback = std::function<void(qv::Object* hit)>;
// The template of a hitEffect path; null when no bundle has it.
qv::Asset LoadHitEffect(const qv::Json& fields);
void SpawnHitEffect(const qv::Asset& effect, qv::Vec3 position, qv::Quat rotation);
}  // namespace projectiles

class Projectile : public qv::Component {
  QV_COMPONENT(Projectile)
 public:
  static void Methods(qv::MethodTable<Projectile>& m);
  qv::Vec3 target;
  float speed = 1;
  qv::Asset hitEffect;
  qv::Ref<qv::Object> shooter;
  projectiles::HitCallback onHit;
  float m_Age = 0;

  void LoadFields(const qv::Json& fields) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(qv::Ref<qv::Object> other);
  // Whether a collider's object stops this shot (the alliance rules).
  bool Stops(qv::Object* other) const;

 protected:
  virtual void FirstRun();
  virtual void Step(float dt);
};

class SpectorLauncher : public Projectile {
  QV_COMPONENT(SpectorLauncher)
 public:
  static void Methods(qv::MethodTable<SpectorLauncher>& m);
  float m_StartAngle = 0;
  float m_StartRoll = 0;
  float m_AngularSpeed = 90;
  qv::Quat m_TargetRot;

  void LoadFields(const qv::Json& fields) override;

 protected:
  void FirstRun() override;
  void Step(float dt) override;
};

class Homing : public qv::Component {
  QV_COMPONENT(Homing)
 public:
  static constexpr float kNoTargetSeconds = 3;
  qv::Ref<qv::Object> target;
  float speed = 1;
  qv::Asset hitEffect;
  qv::Ref<qv::Object> shooter;
  projectiles::HitCallback onHit;
  double startTime = 0;
  float coeff1 = 0;
  float coeff2 = 0;
  qv::Vec3 origPos;
  qv::Vec3 origToTarget{1, 1, 1};
  qv::Vec3 m_Right;
  qv::Vec3 m_Up;
  qv::Vec3 m_Forward;
  bool m_HadTarget = false;
  float m_LostFor = 0;  // seconds flown without a target
  float m_Age = 0;

  void LoadFields(const qv::Json& fields) override;
  void Awake() override;
  void Start() override;
  void Update() override;
};

class Parabola : public qv::Component {
  QV_COMPONENT(Parabola)
 public:
  static constexpr float kGravity = 30;
  float m_ForwardSpeed = 2;
  float m_UpSpeed = 8;
  float m_InitialYaw = 0;
  double m_StartTime = 0;
  qv::Asset hitEffect;
  qv::Ref<qv::Object> shooter;
  projectiles::HitCallback onHit;
  qv::Vec3 m_InitialPos;
  qv::Vec3 m_InitialForward;
  float m_Age = 0;

  // The place at t seconds after the launch.
  qv::Vec3 PositionAt(float t) const;
  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void Update() override;
};

class Following : public qv::Component {
  QV_COMPONENT(Following)
 public:
  qv::Vec3 target;
  float speed = 1;
  std::function<void()> onDisappear;
  projectiles::HitCallback onHit;
  bool isReached = false;
  float m_Age = 0;

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void Update() override;

 protected:
  virtual void FirstRun();
  virtual void Step(float dt);
  // Arrival or a hit: emission stops and the drawers below are hidden; the object stays.
  void Reach();
};

class Following_Basic : public Following {
  QV_COMPONENT(Following_Basic)
 public:
  static constexpr float kAcceleration = 60;
  static constexpr float kSweepRadius = 0.3f;
  qv::Vec3 toTarget;
  qv::Vec3 cross;
  double startTime = 0;

 protected:
  void FirstRun() override;
  void Step(float dt) override;
  // Moves `from` towards the target; true once arrived or hit.
  bool Advance(qv::Vec3& from, float dt);
};

class Following_FireStorm : public Following_Basic {
  QV_COMPONENT(Following_FireStorm)
 public:
  qv::Vec3 centerPos;

 protected:
  void FirstRun() override;
  void Step(float dt) override;
};
