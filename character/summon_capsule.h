#pragma once
// Object_SummonCapsule: the capsule that drops onto a character turning into a combat unit. It
// falls from 20 units above, lands, opens and hides the character, and for the local player holds
// the screen, the camera and the server's immortality for the time it takes.
#include "engine/math.h"
#include "engine/object.h"

class Object_SummonCapsule : public qv::Component {
  QV_COMPONENT(Object_SummonCapsule)
 public:
  static void Methods(qv::MethodTable<Object_SummonCapsule>& m);

  static constexpr float kFallSpeed = 10;
  static constexpr float kLandedSeconds = 1;
  static constexpr float kOpenSeconds = 1.5f;
  static constexpr float kYawTurnSpeed = 90;  // degrees per second

  bool m_IsMainCharacter = false;
  qv::Ref<qv::Object> m_OwnerObject;
  qv::Vec3 m_OwnerPos;
  int m_SummonStep = 1;  // 1 falling, 2 landed, 3 opened, 4 done
  float m_LandingTime = 1;

  // Once, right after the capsule is made: the character it lands on.
  void AZ_SetOwnerObject(qv::Ref<qv::Object> owner);
  // A capsule for a character not in the scene lands here.
  void AZ_SetLandingPoint(qv::Vec3 point);

  void Start() override;
  void Update() override;

 private:
  void Trigger(const char* name);
};
