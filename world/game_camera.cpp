/*
 * Places the zone camera once per frame from state that callers leave behind. LateUpdate stands
 * still during a directing clip and otherwise runs one of Look, Sweep or Follow, chosen by
 * m_EffectCameraType. Target, distance and orbit angles live in Global, so the values Sweep writes
 * are the ones Follow starts from later. Eye and look point each have a blend weight, 1 at the old
 * place and 0 at the new one, with a Stop flag that skips blend handling for one Follow and a Play
 * flag that forces a blend. HideMesh tests in Update, so it works with the camera position of the
 * frame before.
 */
#include "world/game_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/input.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "world/canvas_in_game.h"
#include "world/zone_entry.h"

namespace {

float Sign(float v) {
  // Zero gives 0, so a pinch whose finger distance did not change asks for no zoom.
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Returns goal itself once it is within maxStep, so the value lands exactly instead of swinging
// around it: 10 towards 9.5 gives 9.8 with a step of 0.2 and 9.5 with a step of 4.
float MoveTowards(float current, float goal, float maxStep) {
  if (std::fabs(goal - current) <= maxStep) return goal;
  return current + Sign(goal - current) * maxStep;
}

Canvas_InGame* InGameCanvas() {
  qv::Object* canvas = qv::screen::InGame();
  return canvas ? canvas->GetComponent<Canvas_InGame>() : nullptr;
}

}  // namespace

void Game_Camera::Methods(qv::MethodTable<Game_Camera>& m) {
  m.Add<&Game_Camera::AZ_CamJitter>("AZ_CamJitter");
  m.Add<&Game_Camera::Orbit>("Orbit", {"pitch", "yaw"});
  m.Add<&Game_Camera::AZ_SetViewCamera>("AZ_SetViewCamera", {"TargetID", "ViewTime"});
  m.Add<&Game_Camera::AZ_SetMissionClearEffect>("AZ_SetMissionClearEffect");
  m.Add<&Game_Camera::AZ_InitEffectCamera>("AZ_InitEffectCamera");
  m.Add<&Game_Camera::AZ_SetCameraMovingPlayEft>("AZ_SetCameraMovingPlayEft");
  m.Add<&Game_Camera::AZ_OnAnimationStart>("AZ_OnAnimationStart");
  m.Add<&Game_Camera::AZ_OnAnimationEnd>("AZ_OnAnimationEnd");
  m.Add<&Game_Camera::AZ_OnAnimationEndConnectChar>("AZ_OnAnimationEndConnectChar");
  m.Add<&Game_Camera::AZ_OnChangeScreen>("AZ_OnChangeScreen");
}

Game_Camera* Game_Camera::Find() {
  qv::Object* cam = qv::Object::Find("Main Camera");
  return cam ? cam->GetComponent<Game_Camera>() : nullptr;
}

// A character without a "T_Camera" child is followed at its own origin.
qv::Object* Game_Camera::PlayerCameraPoint() {
  qv::Object* me = Global::MainCharObject.get();
  if (!me) return nullptr;
  qv::Object* point = me->FindChild("T_Camera");
  return point ? point : me;
}

void Game_Camera::Start() {
  // Stays null on a camera without an animator; the clip methods test it before each trigger.
  animator_ = object()->GetComponent<qv::Animator>();
  SetRootMotion(true);
}

void Game_Camera::SetRootMotion(bool) {
  // The headless animator moves nothing by itself; root motion has no effect to switch.
}

void Game_Camera::AZ_SetCamTargetTransform(qv::Object* CamTarget, bool SettingLookPos) {
  qv::Object* target = nullptr;
  if (CamTarget) {
    qv::Object* point = CamTarget->FindChild("T_Camera");
    target = point ? point : CamTarget;
  } else {
    target = PlayerCameraPoint();
  }
  Global::camTargetTransform = target;
  // Lets the next Follow take up the new target without starting an ease, even when it lies 3.5 to
  // 35 units away.
  m_IsEyeMovingEftStop = true;
  m_IsLookMovingEftStop = true;
  if (SettingLookPos && target) m_CamLookAtPos = target->position();
}

// x is the duration in seconds and y the strength in world units; z is not used. A new call
// replaces a shake that is still running.
void Game_Camera::AZ_CamJitter(qv::Vec3 vecArg) {
  m_camJitterTime = vecArg.x;
  m_camJitterPower = vecArg.y;
}

void Game_Camera::Orbit(float pitch, float yaw) {
  // Counts down to 0 over one second in LateUpdate. It is set even without a target, when the
  // angles stay as they are.
  Global::CameraRotateValue = 1;
  // A fast turn can carry the eye further than kEaseFrom in one frame; without the flags that
  // would start an ease and the camera would lag behind the input.
  m_IsEyeMovingEftStop = true;
  m_IsLookMovingEftStop = true;
  if (!Global::camTargetTransform) return;
  qv::Vec3& a = Global::CameraAngle;
  a.x = std::clamp(a.x + pitch, 5.0f, 80.0f);
  // fmod keeps the sign, hence the correction below: 350 + 20 becomes 10, and 5 - 15 gives -10,
  // which becomes 350.
  a.y = std::fmod(a.y + yaw, 360.0f);
  if (a.y < 0) a.y += 360.0f;
}

// Records the starting distance and pitch and the turn still to make; Sweep then runs
// m_MCETransValue from 1 down to 0. The sweep does not end by itself: type 1 stays until
// AZ_InitEffectCamera or AZ_SetViewCamera changes it.
void Game_Camera::AZ_SetMissionClearEffect() {
  m_EffectCameraType = 1;
  m_MCETransValue = 1;
  m_MCEZoominValue = Global::CameraParam;
  m_MCERotateValueX = Global::CameraAngle.x;
  qv::Object* me = Global::MainCharObject.get();
  const float c = me ? me->eulerAngles().y : 0.0f;
  const float yaw = Global::CameraAngle.y;
  // The turn towards the character's facing, in the direction of growing yaw: facing 90 with yaw
  // 30 gives 60, facing 30 with yaw 90 gives 300. Equal angles give a full turn of 360.
  m_MCERotateValueY = c > yaw ? c - yaw : 360.0f - yaw + c;
}

void Game_Camera::AZ_InitEffectCamera() {
  m_EffectCameraType = 0;
}

void Game_Camera::AZ_SetViewCamera(int TargetID, float ViewTime) {
  m_EffectCameraType = 2;
  // Emptied so that Look searches for the new id instead of keeping the character of an earlier
  // call.
  m_ViewTargetObj = {};
  m_ViewTargetID = TargetID;
  // The whole seconds are kept apart because m_ViewTime is used up by the countdown; 2.5 is
  // reported to the quest check as 2.
  m_ViewTargetCount = static_cast<int>(ViewTime);
  m_ViewTime = ViewTime;
}

// true forces an ease from the current place on the next Follow, whatever the distance. The Stop
// flags must be cleared for that, since Follow tests them first. false drops running eases and
// lets the next Follow snap.
void Game_Camera::AZ_SetCameraMovingPlayEft(bool IsStop) {
  if (IsStop) {
    m_IsEyeMovingEftPlay = m_IsLookMovingEftPlay = true;
    m_IsEyeMovingEftStop = m_IsLookMovingEftStop = false;
  } else {
    m_CamEyeChangeValue = m_CamLookChangeValue = 0;
    m_IsEyeMovingEftStop = m_IsLookMovingEftStop = true;
    m_IsEyeMovingEftPlay = m_IsLookMovingEftPlay = false;
  }
}

void Game_Camera::AZ_OnAnimationStart(const std::string& AnimationName) {
  SetRootMotion(false);
  if (Canvas_InGame* canvas = InGameCanvas()) canvas->AZ_HideInGameUI(false);
  if (animator_) animator_->SetTrigger(AnimationName);
  // Keeps LateUpdate from overwriting the pose the clip sets. It is raised even without an
  // animator, so one of the two AZ_OnAnimationEnd methods has to follow or the camera stays put.
  m_CameraAnimation = true;
}

// A dialogue box that is still showing keeps the HUD off when a clip ends.
void Game_Camera::ShowInGameUnlessDialogue() {
  if (ZoneHooks::IsShowDialogBox()) return;
  if (Canvas_InGame* canvas = InGameCanvas()) canvas->AZ_ShowInGameUI(true);
}

// Ends a clip with a cut: the Stop flags make the next Follow jump straight to the player.
// AZ_OnAnimationEndConnectChar is the gliding counterpart.
void Game_Camera::AZ_OnAnimationEnd() {
  m_IsEyeMovingEftStop = m_IsLookMovingEftStop = true;
  SetRootMotion(true);
  Global::camTargetTransform = PlayerCameraPoint();
  ShowInGameUnlessDialogue();
  if (animator_) animator_->SetTrigger("Default");
  m_CameraAnimation = false;
}

// Ends a clip without a cut. The place where the clip left the camera is turned back into
// distance, pitch and yaw around the player, so that the orbit Follow computes passes through the
// current eye.
void Game_Camera::AZ_OnAnimationEndConnectChar() {
  SetRootMotion(true);
  qv::Object* target = PlayerCameraPoint();
  Global::camTargetTransform = target;
  const qv::Vec3 eye = object()->position();
  if (target) {
    const qv::Vec3 to = target->position() - eye;
    const float distance = to.Length();
    Global::CameraParam = distance;
    // At distance 0 there is no direction to derive, so the old angles stay.
    if (distance > 0) {
      const qv::Vec3 d = to * (1.0f / distance);
      // Looking down means a negative d.y and a positive pitch: an offset to the target of (0, -5,
      // 5) gives distance 7.07, pitch 45 and yaw 0.
      const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
      float yaw = std::atan2(d.x, d.z) * 180.0f / std::numbers::pi_v<float>;
      if (yaw < 0) yaw += 360.0f;
      Global::CameraAngle = {pitch, yaw, 0};
    }
    // A point straight ahead, as far away as the player, keeps the present view direction; the
    // look blend below then turns it to the player.
    m_CamLookAtPos = eye + object()->forward() * distance;
  }
  // Both weights start at 1, so Follow leads eye and look point over from here in half a second.
  m_CamEyeChangeValue = 1;
  m_CamEyeChangePos = eye;
  m_CamLookChangeValue = 1;
  m_CamLookChangePos = m_CamLookAtPos;
  object()->LookAt(m_CamLookAtPos);
  ShowInGameUnlessDialogue();
  if (animator_) animator_->SetTrigger("Default");
  m_CameraAnimation = false;
}

void Game_Camera::AZ_OnChangeScreen() {
  Global::LoadingMsg.clear();
  Global::LoadingTip.clear();
  FX_FadeOut::Begin(qv::screen::InGame(), "Repeat", 5, 0.5f, {1, 1, 1, 0}, false);
}

void Game_Camera::LateUpdate() {
  const float dt = qv::Time::deltaTime();
  // Done before the early return, so the second since the last Orbit also runs out during a clip.
  if (Global::CameraRotateValue > 0)
    Global::CameraRotateValue = std::max(0.0f, Global::CameraRotateValue - dt);
  if (m_CameraAnimation) return;
  if (m_EffectCameraType == 2) {
    Look(dt);
  } else if (m_EffectCameraType == 1) {
    Sweep(dt);
  } else {
    Follow(dt);
  }
}

// Normal state: settle the target, apply zoom, add the shake, compute the wanted eye, then blend
// eye and look point separately towards their goals.
void Game_Camera::Follow(float dt) {
  qv::Object* target = Global::camTargetTransform.get();
  if (!target) {
    target = PlayerCameraPoint();
    if (!target) return;
    Global::camTargetTransform = target;
    // Puts the look point on the new target at once, so the look has no jump to ease.
    m_CamLookAtPos = target->position();
  }

  // While transformed, the near limit comes from the transform's table row; a missing table or row
  // keeps kNearest.
  float nearest = kNearest;
  if (PlayerInfo::TransformId > 0) {
    const Table_Transform* table = TableInfo::Transform();
    if (const auto* row = table ? table->Item(PlayerInfo::TransformId) : nullptr)
      nearest = row->camerazoominmin;
  }
  float& distance = Global::CameraParam;
  if (const float scroll = qv::Input::MouseScroll(); scroll != 0) {
    // One frame moves at most 0.5 units, less when the step is smaller: distance 10, scroll 0.1
    // and dt 0.016 give goal 9.5 and step 0.4, so 9.6. Scrolling up goes nearer.
    const float goal = std::clamp(distance - 0.5f * Sign(scroll), nearest, kFarthest);
    distance = MoveTowards(distance, goal, std::fabs(scroll * dt * 250.0f));
  }
  // Two fingers count as a pinch only while there is no movement input, so walking with one finger
  // and touching with another does not zoom.
  if (qv::Input::touchCount() == 2 && Global::InputMoveInfo == qv::Vec3{}) {
    const qv::Touch a = qv::Input::GetTouch(0);
    const qv::Touch b = qv::Input::GetTouch(1);
    // Finger distance before this frame's movement. Growing from 200 to 210 asks for 0.9 units
    // nearer, and the step limit of 10 lets all of it through.
    const float prev = ((a.position - a.delta) - (b.position - b.delta)).Length();
    const float now = (a.position - b.position).Length();
    const float goal = std::clamp(distance + 0.9f * Sign(prev - now), nearest, kFarthest);
    distance = MoveTowards(distance, goal, std::fabs(prev - now));
  }

  float sx = 0;
  float sy = 0;
  if (m_camJitterTime > 0) {
    // Full strength until 0.3 s are left, then a linear fade to nothing, so the shake does not
    // break off.
    const float f = std::clamp(m_camJitterTime / 0.3f, 0.0f, 1.0f);
    const double t = qv::Time::time();
    const float pi = std::numbers::pi_v<float>;
    // 10 swings per second sideways against 12.5 up and down keep the shake from running along one
    // line. The offset is along the world axes and is used in the 3D view alone.
    sx = static_cast<float>(std::sin(t * pi * 20)) * m_camJitterPower * f;
    sy = static_cast<float>(std::sin(t * pi * 25)) * m_camJitterPower * f;
    m_camJitterTime -= dt;
  }

  const qv::Vec3 focus = target->position();
  qv::Vec3 desired;
  if (Global::CameraView_3D) {
    desired = focus + qv::Quat::Euler(Global::CameraAngle) * qv::Vec3{0, 0, -distance} + qv::Vec3{sx, sy, 0};
  } else {
    // The other view ignores pitch and has a fixed slope: distance 8 puts the eye 8 units behind
    // and 6 above the focus, 10 away in a straight line.
    desired =
        focus + (qv::Quat::Euler(0, Global::CameraAngle.y + 180.0f, 0) * qv::Vec3{0, 0.75f, 1}) * distance;
  }

  const qv::Vec3 eye = object()->position();
  if (m_IsEyeMovingEftStop) {
    m_IsEyeMovingEftStop = false;
  } else {
    const float jump = (desired - eye).Length();
    // The weight must be 0 for a new ease to start by distance. During an ease the gap stays large
    // for several frames, and restarting each time would hold the camera back.
    if (m_IsEyeMovingEftPlay || (m_CamEyeChangeValue == 0 && jump >= kEaseFrom && jump < kSnapFrom)) {
      m_IsEyeMovingEftPlay = false;
      m_CamEyeChangeValue = 1;
      m_CamEyeChangePos = eye;
    }
    if (m_CamEyeChangeValue > 0) m_CamEyeChangeValue = std::max(0.0f, m_CamEyeChangeValue - 2 * dt);
  }
  // The goal keeps moving with the player while the old place is fixed; at weight 0.25 the eye has
  // covered three quarters of the way.
  object()->SetPosition(desired * (1 - m_CamEyeChangeValue) + m_CamEyeChangePos * m_CamEyeChangeValue);

  if (m_IsLookMovingEftStop) {
    m_IsLookMovingEftStop = false;
  } else {
    const float jump = (focus - m_CamLookAtPos).Length();
    if (m_IsLookMovingEftPlay || (m_CamLookChangeValue == 0 && jump > kEaseFrom && jump < kSnapFrom)) {
      m_IsLookMovingEftPlay = false;
      m_CamLookChangeValue = 1;
      m_CamLookChangePos = m_CamLookAtPos;
    }
    if (m_CamLookChangeValue > 0) m_CamLookChangeValue = std::max(0.0f, m_CamLookChangeValue - 2 * dt);
  }
  m_CamLookAtPos = focus * (1 - m_CamLookChangeValue) + m_CamLookChangePos * m_CamLookChangeValue;
  object()->LookAt(m_CamLookAtPos);
}

void Game_Camera::Sweep(float dt) {
  qv::Object* target = Global::camTargetTransform.get();
  if (!target) target = PlayerCameraPoint();
  if (!target) return;
  float side = 0.75f;
  qv::Vec3& angle = Global::CameraAngle;
  if (m_MCETransValue > 0) {
    // Runs from 1 to 0 in about 1.33 s. Distance goes to 3, pitch to 0 and the sideways shift to
    // 0.75: at p = 0.5 a start distance of 9 has become 6.
    m_MCETransValue = std::max(0.0f, m_MCETransValue - 0.75f * dt);
    const float p = m_MCETransValue;
    Global::CameraParam = m_MCEZoominValue * p + 3 * (1 - p);
    angle.x = p * m_MCERotateValueX;
    // Adds up to about m_MCERotateValueY over the run, so the camera ends behind the character.
    angle.y += m_MCERotateValueY * dt * 0.75f;
    if (angle.y >= 360.0f) angle.y -= 360.0f;
    side = (1 - p) * 0.75f;
  }
  const qv::Vec3 focus = target->position();
  object()->SetPosition(focus + qv::Quat::Euler(angle) * qv::Vec3{0, 0, -Global::CameraParam} +
                        target->right() * side);
  object()->LookAt(focus + target->right() * side);
}

void Game_Camera::Look(float dt) {
  if (!m_ViewTargetObj) {
    m_ViewTargetObj = ZoneHooks::FindNpcById(m_ViewTargetID);
    // Time does not run until the character has been found; the camera holds its place meanwhile.
    if (!m_ViewTargetObj) return;
  }
  m_ViewTime -= dt;
  if (m_ViewTime >= 0) {
    object()->LookAt(m_ViewTargetObj->position());
    return;
  }
  // Back to follow before the quest check, so an effect that the check might start is not
  // overwritten here.
  m_EffectCameraType = 0;
  ZoneHooks::QuestProgressCheck("ViewNPC", m_ViewTargetID, 0, m_ViewTargetCount);
}

// ---- HideMesh ----

void HideMesh::Start() {
  collider = object()->GetComponent<qv::Collider>();
  // Collected once; renderers added to the obstacle later are not switched.
  for (qv::Renderer* r : object()->GetComponentsInChildren<qv::Renderer>(true)) renderers.push_back(r);
}

void HideMesh::Update() {
  if (!Global::MainCharObject) return;
  if (!target) {
    qv::Object* me = Global::MainCharObject.get();
    qv::Object* point = me->FindChild("T_Camera");
    target = point ? point : me;
  }
  if (!mainCam) mainCam = qv::Object::Find("Main Camera");
  qv::Collider* c = collider.get();
  if (!c || renderers.empty() || !mainCam || !target) return;
  const qv::Vec3 eye = mainCam->position();
  const qv::Vec3 goal = target->position();
  const qv::Bounds box = c->bounds();
  // An obstacle whose box encloses the camera or the player hides without a ray test.
  bool hidden = box.Contains(eye) || box.Contains(goal);
  const float distance = (goal - eye).Length();
  if (!hidden && distance > 0) {
    qv::RaycastHit hit;
    // The ray ends at the player, so an obstacle behind the player stays visible.
    hidden = c->Raycast(qv::Ray{eye, (goal - eye) * (1.0f / distance)}, &hit, distance);
  }
  for (const qv::Ref<qv::Renderer>& r : renderers) {
    // Set every frame, so the obstacle returns as soon as the view is free; renderers that are
    // gone are skipped.
    if (qv::Renderer* drawer = r.get()) drawer->SetEnabled(!hidden);
  }
}
