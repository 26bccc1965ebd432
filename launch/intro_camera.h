#pragma once
// Intro_Camera: the glide of the login scene's "Main Camera". "SetMoveTarget" with an anchor moves
// the camera from wherever it is to the anchor's position and rotation in 0.3 s (linear position,
// spherical rotation); a new target restarts the glide from the current placement.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

class Intro_Camera : public qv::Component {
  QV_COMPONENT(Intro_Camera)
 public:
  static void Methods(qv::MethodTable<Intro_Camera>& m);

  bool m_IsMoving = false;
  qv::Vec3 m_StartPosition;
  qv::Vec3 m_TargetPosition;
  qv::Quat m_StartRotation;
  qv::Quat m_TargetRotation;
  double m_StartTime = 0;
  float m_Duration = 0.3f;

  void SetMoveTarget(qv::Ref<qv::Object> target);
  void Update() override;
};
