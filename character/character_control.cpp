/*
 * Moves the local character by the stick each frame, then counts down the movement lock and the
 * mining timer. Start launches a sequence that looks up the sibling components, and until the
 * needed ones are found the steps return early. The stick is handled before the lock countdown, so
 * a lock that expires in a frame still blocks movement in that frame. Speed, yaw and character
 * state live in Character_Object.
 */
#include "character/character_control.h"

#include <cmath>

#include "character/auto/character_auto_combat.h"
#include "character/canvas_calls.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/json/json_access.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"

namespace {

// The first run: the three sibling components, asked again at the end of every frame until all
// are there.
qv::Sequence<> FetchSiblings(qv::Ref<Character_Control> self) {
  // The reference is resolved again after every wait, so the loop ends once the component is gone.
  while (Character_Control* c = self.get()) {
    c->m_ScriptCharObj = c->object()->GetComponent<Character_Object>();
    c->m_ScriptCharNet = c->object()->GetComponent<Character_Network>();
    c->m_ScriptAutoCombat = c->object()->GetComponent<Character_AutoCombat>();
    if (c->m_ScriptCharObj && c->m_ScriptCharNet && c->m_ScriptAutoCombat) co_return;
    co_await qv::EndOfFrame{};
  }
}

}  // namespace

void Character_Control::Methods(qv::MethodTable<Character_Control>& m) {
  m.Add<&Character_Control::AZ_SetStopMoveAction>("AZ_SetStopMoveAction");
  m.Add<&Character_Control::AZ_OnEndAnimation>("AZ_OnEndAnimation");
}

void Character_Control::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "m_TriniumMiningSpeed")) m_TriniumMiningSpeed = *v;
  if (auto v = qv::GetFloat(fields, "m_TriniumMiningTime")) m_TriniumMiningTime = *v;
}

void Character_Control::AZ_SetStopMoveAction(float stopTime) {
  m_StopMoveAction = true;
  m_StopMoveStartTime = stopTime;
}

void Character_Control::AZ_OnEndAnimation() {
  m_StopMoveAction = false;
  m_StopMoveStartTime = 0;
}

void Character_Control::Start() {
  StartSequence(FetchSiblings(this), "Character_Control.Fetch");
}

void Character_Control::Update() {
  const float dt = qv::Time::deltaTime();
  JoystickStep(dt);
  if (m_StopMoveAction) {
    m_StopMoveStartTime -= dt;
    if (m_StopMoveStartTime <= 0) AZ_OnEndAnimation();
  }
  MiningTick(dt);
}

void Character_Control::JoystickStep(float dt) {
  Character_Object* c = m_ScriptCharObj.get();
  Character_Network* net = m_ScriptCharNet.get();
  if (!c || !net) return;
  if (qv::Object* reward = qv::screen::InGame("Wnd_Popup_Reward_Item"); reward && reward->activeInHierarchy())
    return;
  if (ZoneHooks::IsShowDialogBox()) return;
  const SkillInfo* skill = c->m_NowSkillInfo.id != 0 ? &c->m_NowSkillInfo : nullptr;
  if (Character_SkillMgr::NowCanMoveControl(*c, static_cast<int>(c->m_SkillProcess), skill) != 0) return;
  if (c->m_IsForceMove || m_StopMoveAction) return;

  const qv::Vec3 input = Global::InputMoveInfo;
  const float x = input.x, z = input.z;
  // Backward only when the stick points more back than sideways: x 0.5, z -1 gives 0.5 and backs
  // up, x 1, z -0.5 gives 2 and counts as forward. Testing z first avoids dividing by zero.
  const float sign = (z < 0 && std::fabs(x / z) < 1) ? -1.0f : 1.0f;
  qv::Vec3 forward{0, 0, 1}, right{1, 0, 0};
  if (qv::Camera* cam = qv::Camera::main()) {
    const qv::Vec3 f = cam->object()->forward();
    // Flattening and normalising again keeps a tilted camera from weakening forward against
    // sideways input.
    forward = qv::Vec3{f.x, 0, f.z}.Normalized();
    right = cam->object()->right();
  }
  const qv::Vec3 direction = (right * x + forward * z).Normalized();
  net->m_NetworkVecMove = direction;
  auto* autoCombat = m_ScriptAutoCombat.get();
  const bool autoMove = autoCombat && autoCombat->m_AutoMove;
  qv::Object* obj = c->object();

  if (direction.Length() > 0) {
    // Other states are first left for Idle and the frame ends there; movement can begin on a later
    // one.
    if (c->m_CharState != CharState::Idle && c->m_CharState != CharState::Combat) {
      c->AZ_SetCharacterState(CharState::Idle);
      return;
    }
    if (Global::IsAutoQuest || autoMove) Character_AutoCombat::StopAutoQuest();
    if (Global::IsAutoCombat) Character_AutoCombat::StopAutoCombat();
    if (autoCombat) autoCombat->m_WhenAutoCombatHitCount = 0;
    c->m_IsRotateDirection = false;
    if (c->m_CurSpeed == 0 || (c->m_CurSpeed > 0) != (sign > 0)) {
      c->m_CurSpeed = sign * c->m_OrigSpeed;
      if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) agent->speed = c->m_CurSpeed * 0.5f;
      c->Model("SetSpeed", sign * c->m_OrigSpeed);
      if (c->IsVehicleForm()) c->Model("SetVehicleRun", true);
    }
    // Backing up, m_CurSpeed is negative and step points against the stick; the factor -0.75 turns
    // it round. Speed -4 and dt 0.1 give a step of -0.4 and a move of 0.3 along the stick.
    const qv::Vec3 step = direction * c->m_CurSpeed * dt;
    const qv::Vec3 move = sign > 0 ? step : step * -kBackwardFactor;
    if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) {
      agent->Move(move);
    } else {
      const qv::Vec3 next = obj->position() + move;
      if (qv::Physics::Raycast(next, qv::Vec3{0, -1, 0}, nullptr, qv::Physics::kInfinity, c->m_raycastMask))
        obj->SetPosition(next);
    }
    // The yaw looks against step: opposite to travel going forward, along it when backing up.
    // Pulling the stick from forward to straight back therefore keeps the same yaw.
    const qv::Vec3 face{-step.x, 0, -step.z};
    if (face.Length() > 0) {
      c->m_YawRotation = qv::Quat::RotateTowards(c->m_YawRotation, qv::Quat::LookRotation(face.Normalized()),
                                                 kTurnDegreesPerSecond * dt);
      obj->SetRotation(c->m_YawRotation);
    }
    if (Global::CameraView_3D && Global::CameraRotateValue == 0) {
      // fmod keeps the sign of its first operand, so a negative yaw is lifted by 360: -10 becomes
      // 350.
      float yaw = std::fmod(Global::CameraAngle.y + x * kCameraSwingDegreesPerSecond * dt, 360.0f);
      Global::CameraAngle.y = yaw < 0 ? yaw + 360 : yaw;
    }
    m_IsTouchPadMove = true;
    return;
  }
  // The flag makes this stop run once after release, and mining or an automatic move is left
  // undisturbed.
  if (c->m_CharState != CharState::TriniumMining && c->m_CharState != CharState::ProgressBar && !autoMove &&
      m_IsTouchPadMove) {
    m_IsTouchPadMove = false;
    c->m_CurSpeed = 0;
    c->Model("SetSpeed", 0.0f);
    if (c->m_TransformID != 0) {
      if (c->IsVehicleForm()) c->Model("SetVehicleRun", false);
      if (qv::Animator* a = c->animator()) a->SetInteger("Direction", 0);
    }
  }
}

void Character_Control::MiningTick(float dt) {
  Character_Object* c = m_ScriptCharObj.get();
  if (!c || c->m_CharState != CharState::TriniumMining) return;
  m_TriniumMiningTime -= dt;
  if (m_TriniumMiningTime > 0) return;
  // A higher option value shortens the period: speed 2 with an option of 25 gives 2 / 1.25 = 1.6
  // seconds.
  m_TriniumMiningTime =
      m_TriniumMiningSpeed /
      (1 + 0.01f * PlayerInfo::options[static_cast<std::size_t>(Global::ItemOptions::TriniumSpeed)]);
  // Looked up before the request: once the key finds nothing, collecting ends and nothing is sent.
  if (!ZoneHooks::FindNpcByKey(c->m_CollectTriniumKeyID)) {
    c->AZ_SetCollect(nullptr);
    return;
  }
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqCollect(c->m_CollectTriniumKeyID);
}
