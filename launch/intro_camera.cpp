/*
 * Glides the object from its placement at the call to the target's, one step per Update, until the
 * elapsed share of m_Duration reaches 1.
 */
#include "launch/intro_camera.h"

#include "engine/world.h"

void Intro_Camera::Methods(qv::MethodTable<Intro_Camera>& m) {
  m.Add<&Intro_Camera::SetMoveTarget>("SetMoveTarget");
}

void Intro_Camera::SetMoveTarget(qv::Ref<qv::Object> target) {
  const qv::Object* t = target.get();
  if (!t) return;
  m_StartTime = qv::Time::time();
  m_StartPosition = object()->position();
  m_StartRotation = object()->rotation();
  // The placement is copied, so a target that moves or vanishes later does not alter the glide.
  m_TargetPosition = t->position();
  m_TargetRotation = t->rotation();
  m_IsMoving = true;
}

void Intro_Camera::Update() {
  if (!m_IsMoving) return;
  // 0.15 s into a duration of 0.3 s gives 0.5; a duration of zero or less goes straight to the end
  // placement.
  const float t = m_Duration > 0 ? static_cast<float>((qv::Time::time() - m_StartTime) / m_Duration) : 1.0f;
  if (t < 1) {
    object()->SetPosition(qv::Vec3::Lerp(m_StartPosition, m_TargetPosition, t));
    object()->SetRotation(qv::Quat::Slerp(m_StartRotation, m_TargetRotation, t));
    return;
  }
  object()->SetPosition(m_TargetPosition);
  object()->SetRotation(m_TargetRotation);
  m_IsMoving = false;
}
