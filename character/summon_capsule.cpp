/*
 * Runs the summon as a small state machine: fall, wait landed, wait open, clean up.
 * AZ_SetOwnerObject fixes the landing point and, for the local player, takes over UI, camera and
 * immortality; Update then advances m_SummonStep and gives them back at the end. From 20 units up
 * this takes about 2 + 1 + 1.5 = 4.5 s.
 */
#include "character/summon_capsule.h"

#include <cmath>

#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"

namespace {

void ShowInGameUI(bool show) {
  if (qv::Object* canvas = qv::screen::InGame())
    canvas->SendMessage(show ? "AZ_ShowInGameUI" : "AZ_HideInGameUI", show);
}

void RequestImmortal(bool immortal) {
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqImmortal(immortal);
}

// The shorter way from `from` toward `to`, at most maxDelta degrees.
float TurnTowards(float from, float to, float maxDelta) {
  // The remainder lies between -360 and 360, and the next two lines fold it to the shorter way:
  // from 350 to 10 is -340, which becomes +20. The result is not wrapped, so it may be 370.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  if (std::fabs(delta) <= maxDelta) return from + delta;
  return from + (delta > 0 ? maxDelta : -maxDelta);
}

}  // namespace

void Object_SummonCapsule::Methods(qv::MethodTable<Object_SummonCapsule>& m) {
  m.Add<&Object_SummonCapsule::AZ_SetOwnerObject>("AZ_SetOwnerObject");
  m.Add<&Object_SummonCapsule::AZ_SetLandingPoint>("AZ_SetLandingPoint");
}

void Object_SummonCapsule::AZ_SetOwnerObject(qv::Ref<qv::Object> owner) {
  qv::Object* o = owner.get();
  if (!o) return;
  m_OwnerObject = owner;
  // A copy of the place, so the capsule lands here even if the owner walks on.
  m_OwnerPos = o->position();
  auto* c = o->GetComponent<Character_Object>();
  if (!c || !c->IsLocalPlayer()) return;
  m_IsMainCharacter = true;
  RequestImmortal(true);
  ShowInGameUI(false);
  Global::CameraParam = 20;
  Global::CameraAngle.x = 60;
  ZoneHooks::SetCamTargetTransform(object(), false);
}

void Object_SummonCapsule::AZ_SetLandingPoint(qv::Vec3 point) {
  m_OwnerPos = point;
}

void Object_SummonCapsule::Start() {
  m_SummonStep = 1;
  // One countdown serves both waits; it is reloaded with kOpenSeconds when the capsule opens.
  m_LandingTime = kLandedSeconds;
}

void Object_SummonCapsule::Trigger(const char* name) {
  if (auto* animator = object()->GetComponentInChildren<qv::Animator>(true)) animator->SetTrigger(name);
}

void Object_SummonCapsule::Update() {
  const float dt = qv::Time::deltaTime();
  qv::Object* self = object();
  switch (m_SummonStep) {
    case 1: {
      qv::Vec3 p = self->position();
      if (p.y > m_OwnerPos.y) p.y -= kFallSpeed * dt;
      // Tested again after the move, so a step that would sink below the ground snaps to the
      // landing point. A capsule starting at or below that height lands at once.
      if (p.y <= m_OwnerPos.y) {
        self->SetPosition(m_OwnerPos);
        m_SummonStep = 2;
        Trigger("Landing");
      } else {
        self->SetPosition(p);
      }
      break;
    }
    case 2:
      m_LandingTime -= dt;
      if (m_LandingTime <= 0) {
        m_SummonStep = 3;
        m_LandingTime = kOpenSeconds;
        Trigger("Open");
        // The owner may have gone in the meantime, so the reference is checked again.
        if (qv::Object* owner = m_OwnerObject.get()) owner->SetActive(false);
      }
      break;
    case 3:
      m_LandingTime -= dt;
      if (m_LandingTime <= 0) {
        if (m_IsMainCharacter) ShowInGameUI(true);
        m_SummonStep = 4;
      }
      break;
    default:
      // Runs one frame after the UI came back. The camera gets fixed values, not those in force
      // before the summon.
      if (m_IsMainCharacter) {
        Global::CameraParam = 15;
        Global::CameraAngle.x = 30;
        ZoneHooks::SetCamTargetTransform(Global::MainCharObject.get(), false);
        ZoneHooks::SetCameraMovingPlayEft(true);
        RequestImmortal(false);
      }
      qv::Object::Destroy(self);
      // Leaves before the yaw code, so the camera does not turn after the capsule has ended.
      return;
  }
  if (m_IsMainCharacter) {
    // Brings the camera round to face the capsule's front; at 90 degrees a second a half turn
    // takes 2 s.
    Global::CameraAngle.y =
        TurnTowards(Global::CameraAngle.y, self->eulerAngles().y + 180, kYawTurnSpeed * dt);
  }
}
