/*
 * Compares the local player's character with what was last reported and sends an action when
 * something is due; for other characters it turns a received action into state, heading, skill and
 * movement calls on Character_Object. The m_Network fields hold the last reported state and
 * position, and both directions need the sibling Character_Object, which Start keeps looking for
 * until it appears.
 */
#include "character/character_network.h"

#include <cmath>

#include "character/character_object.h"
#include "core/player_info.h"
#include "engine/nav/nav_mesh.h"
#include "net/client_socket.h"

namespace {

// The component's first run: the sent state back at rest, then the sibling fetched, asked again
// at the end of every frame until it is there.
qv::Sequence<> FetchCharacter(qv::Ref<Character_Network> self) {
  if (Character_Network* n = self.get()) {
    n->m_NetworkCharState = CharState::Idle;
    n->m_NetworkCharPos = {};
    n->m_NetworkVecMove = {};
    n->m_NetSpeed = 0;
  }
  // The component is fetched anew on each pass, since it may be destroyed during the wait; the
  // loop then simply ends.
  while (Character_Network* n = self.get()) {
    n->m_ScriptCharObj = n->object()->GetComponent<Character_Object>();
    if (n->m_ScriptCharObj) co_return;
    co_await qv::EndOfFrame{};
  }
}

}  // namespace

void Character_Network::Start() {
  StartSequence(FetchCharacter(this), "Character_Network.Fetch");
}

void Character_Network::Update() {
  if (m_ScriptCharObj && m_KeyID == PlayerInfo::keyId) AZ_TotalActionBroadcast(0);
}

void Character_Network::AZ_TotalActionBroadcast(int skillId) {
  Character_Object* c = m_ScriptCharObj.get();
  if (!c) return;
  const CharState s = c->m_CharState;
  const qv::Vec3 p = c->object()->position();
  float dir = c->Yaw();
  qv::Object* turret = c->m_TopTurret.get();
  qv::Vec3 top = turret ? turret->forward() : qv::Vec3{};
  const float speed = c->m_CurSpeed + c->m_SkillDashSpeed;
  // A report that only changes the state or starts a skill aims at the current spot, so the copies
  // do not run ahead.
  qv::Vec3 target = p;
  bool due = false;
  // Yaw of the ordered heading in 0..360: a forward along negative x gives -90, reported as 270.
  auto orderedYaw = [c] {
    const qv::Vec3 f = c->m_RotateTargetDirection * qv::Vec3::Forward();
    float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    return yaw < 0 ? yaw + 360 : yaw;
  };

  if (s != m_NetworkCharState) {
    m_NetworkCharState = s;
    if (c->m_IsRotateDirection) dir = orderedYaw();
    due = true;
    m_NetSpeed = 0;
  }
  // Distance is measured from the last reported position. Walking along x from 0 in steps of 0.1,
  // the first report at 0.1 aims at 1.6, and the next goes out once 1.5 more units are covered.
  // Stopping at 1.0 reports 1.0 as the target, and the following frame finds distance 0 and rearms
  // the start report.
  const float d = qv::Vec3::Distance(m_NetworkCharPos, p);
  if (d == 0) {
    m_NetSpeed = 0;
  } else if (m_NetSpeed == 0) {
    m_NetSpeed = 1;
    m_NetworkCharPos = p;
    target = p + m_NetworkVecMove * kLead;
    due = true;
  } else if (speed != 0 && d >= kLead) {
    m_NetworkCharPos = p;
    target = p + m_NetworkVecMove * kLead;
    due = true;
  } else if (speed == 0) {
    m_NetworkCharPos = p;
    target = p;
    dir = c->Yaw();
    due = true;
  }
  if (skillId > 0) {
    if (turret) {
      top = turret->forward();
    } else {
      dir = c->m_IsRotateDirection ? orderedYaw() : c->Yaw();
    }
    due = true;
  }
  if (!due) return;
  PACKET_ACTION act;
  act.keyId = m_KeyID;
  act.charState = s;
  act.curPos = p;
  act.targetPos = target;
  act.charDirection = dir;
  act.topObjForword = top;
  act.speed = speed;
  act.skillID = skillId > 0 ? skillId : 0;
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqAction(act);
}

void Character_Network::AZ_NetRespAction(const PACKET_ACTION& act) {
  Character_Object* c = m_ScriptCharObj.get();
  if (!c) c = object()->GetComponent<Character_Object>();
  // The dead and those in a forced move ignore relayed actions.
  if (!c || !c->m_Live || c->m_IsForceMove) return;
  qv::Object* obj = c->object();
  if (act.charState != c->m_CharState) {
    c->AZ_SetCharacterState(act.charState);
    c->m_YawRotation = qv::Quat::Euler(0, act.charDirection, 0);
    obj->SetRotation(c->m_YawRotation);
  }
  if (act.skillID > 0) {
    obj->SetRotation(qv::Quat::Euler(0, act.charDirection, 0));
    if (qv::Object* turret = c->m_TopTurret.get()) {
      c->m_TopObjRotateVector = act.topObjForword;
      if (act.topObjForword.Length() > 0)
        turret->SetRotation(qv::Quat::LookRotation(act.topObjForword.Normalized()));
    }
    c->OnSkillStart(act.skillID);
  }
  const float e = qv::Vec3::Distance(act.curPos, obj->position());
  // During a skill, a tenth of the dash speed is tolerated: at dash speed 20, a gap of up to 2
  // units is left alone. Otherwise any difference starts a move.
  const bool move = c->SkillRunning() ? e > std::fabs(c->m_SkillDashSpeed / 10) : e != 0;
  if (!move) return;
  qv::Vec3 target = act.targetPos;
  qv::NavMeshHit hit;
  if (qv::NavMesh::SamplePosition(target, &hit, kSnapToArea, kWalkableAreaMask)) target = hit.position;
  // A stop report has speed 0, yet the copy must still reach the reported spot, so it walks there
  // at its own base speed.
  c->AZ_SetStartMove(target, act.speed != 0 ? act.speed : c->m_OrigSpeed, false);
}
