// NPC_Object: identity, creation, the action dispatcher and the per-frame movement (paths,
// knock-back slides, airborne arcs, turning and leaning with the slope).
#include "world/npc/npc_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "world/npc/npc_links.h"

namespace {

constexpr float kFacingCosine = 0.15425145f;  // cos(30 rad): about 81.1°
// In degrees. cos(3.5° / 2) = 0.99953 lies between the two cosines below, so only angles close to
// the band's edge need the exact measurement.
constexpr float kTurnBand = 3.5f;
constexpr float kBeyondCosine = 0.9995f;   // cos(3.62° / 2): beyond the band
constexpr float kWithinCosine = 0.99957f;  // cos(3.36° / 2): within it
constexpr float kTargetTurnRate = 720;
constexpr float kFreeTurnRate = 180;
constexpr float kRotateAniFall = 20;
constexpr float kTiltRate = 50;
constexpr float kRadToDeg = 57.29578f;

int ParamId(std::string_view name) {
  return static_cast<int>(std::hash<std::string_view>{}(name)&0x7fffffff);
}

// Drops the height difference, so that facing a higher or lower point never pitches the yaw.
qv::Vec3 Flat(qv::Vec3 v) {
  return {v.x, 0, v.z};
}

using qv::SameBits;

// The limit is on the squared length: vectors shorter than about 1e-6 count as zero and give no
// direction to face.
bool IsZero(qv::Vec3 v) {
  return v.SqrLength() < 1e-12f;
}

// Returns the target itself once it is within maxDelta, so easing ends exactly there and never
// swings past it.
float MoveTowardsValue(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Every NPC_Object alive on this thread, in no particular order: a spawn asks whether any carries
// its key before it sweeps the scene's tagged objects for strays of that key, which nearly always
// find none.
std::vector<NPC_Object*>& LiveNpcs() {
  // One list per thread, so it needs no lock; an NPC has to be destroyed on the thread that made
  // it, or its slot would index another list.
  static thread_local std::vector<NPC_Object*> live;
  return live;
}

}  // namespace

NPC_Object::NPC_Object() {
  std::vector<NPC_Object*>& live = LiveNpcs();
  m_liveSlot = live.size();
  live.push_back(this);
}

// Removes itself in constant time: the last NPC takes over the freed slot and is told its new
// index before the list shrinks. When this NPC is the last one, both assignments change nothing.
NPC_Object::~NPC_Object() {
  std::vector<NPC_Object*>& live = LiveNpcs();
  live[m_liveSlot] = live.back();
  live[m_liveSlot]->m_liveSlot = m_liveSlot;
  live.pop_back();
}

bool NPC_Object::AnyCarriesKey(const std::string& key) {
  // The key is read now, not when the component was made: it is a plain field, set after creation.
  for (const NPC_Object* npc : LiveNpcs())
    if (npc->m_KeyID == key) return true;
  return false;
}

void NPC_Object::Methods(qv::MethodTable<NPC_Object>& m) {
  m.Add<&NPC_Object::AZ_OnHit>("AZ_OnHit");
  m.Add<&NPC_Object::AZ_OnRealize>("AZ_OnRealize");
  m.Add<&NPC_Object::AZ_SetNPCHp>("AZ_SetNPCHp",
                                  {"curHp", "damage", "critical", "attackerKeyId", "showHpFont"});
  m.Add<&NPC_Object::AZ_OnWhiteEft>("AZ_OnWhiteEft");
  m.Add<&NPC_Object::AZ_OnNPCRegen>("AZ_OnNPCRegen");
  m.Add<&NPC_Object::AZ_SetDie>("AZ_SetDie");
  // The same name is bound twice: a call with an effect record reaches the first, a call without
  // arguments the second.
  m.Add<&NPC_Object::OnAttackPointByName>("OnAttackPoint");
  m.Add<&NPC_Object::OnAttackPointNone>("OnAttackPoint");
  m.Add<&NPC_Object::AZ_OnHitEffectByName>("AZ_OnHitEffect");
  m.Add<&NPC_Object::OnProjectileHit>("OnProjectileHit");
  m.Add<&NPC_Object::OnBombHit>("OnBombHit");
  m.Add<&NPC_Object::OnDash>("OnDash");
  m.Add<&NPC_Object::OnDashEnd>("OnDashEnd");
  m.Add<&NPC_Object::AZ_CreateQuestMark>("AZ_CreateQuestMark");
  m.Add<&NPC_Object::AZ_HideNPCInfo>("AZ_HideNPCInfo");
}

// Walks the tagged objects and compares keys by kind, so the cost grows with the scene. An object
// named "NPC" without an NPC_Object is passed over.
qv::Object* FindObjectOfKey(const std::string& keyId) {
  if (keyId.empty()) return nullptr;
  for (qv::Object* o : qv::Object::FindAllWithTag("Object")) {
    const std::string& name = o->name();
    if (name == "MainCharacter" || name == "OtherCharacter") {
      if (npc_links::CharacterKey(o) == keyId) return o;
    } else if (name == "NPC") {
      if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_KeyID == keyId) return o;
    }
  }
  return nullptr;
}

std::string NPC_Object::DisplayName() const {
  return m_NPCInfo ? Texts::Of(m_NPCInfo->name) : std::string();
}

const std::string& NPC_Object::function() const {
  // A static string, so the returned reference stays valid when there is no row.
  static const std::string none;
  return m_NPCInfo ? m_NPCInfo->function : none;
}

qv::Animator* NPC_Object::animator() const {
  // Asked several times a frame; while the first animator found lives it stays the first.
  qv::Animator* a = m_keptAnimator.Get(m_animator);
  if (!a) {
    a = object()->GetComponent<qv::Animator>();
    m_animator = a;
  }
  // An animator without a controller is kept but not handed out, so callers need only a null check
  // and it becomes usable once it has a controller.
  return a && a->hasController() ? a : nullptr;
}

// While this holds, Update neither walks nor turns the NPC. The name is compared after the hash,
// so a hash collision cannot freeze it.
bool NPC_Object::InTaggedState() const {
  // Asked every frame: the tags' hashes first, the names only when one matches.
  static const int knuckBack = qv::AnimHash("KnuckBack");
  static const int skill = qv::AnimHash("Skill");
  qv::Animator* a = animator();
  if (!a) return false;
  const qv::AnimState* s = a->CurrentState(0);
  return s &&
         ((s->tagHash == knuckBack && s->tag == "KnuckBack") || (s->tagHash == skill && s->tag == "Skill"));
}

void NPC_Object::DisableCollider() {
  if (auto* c = object()->GetComponent<qv::Collider>()) c->SetEnabled(false);
}

// ---- Creation -------------------------------------------------------------------------------

void NPC_Object::Awake() {
  m_speedHash = ParamId("SPEED");
  m_TagKnuckBack = ParamId("KnuckBack");
  m_TagSkill = ParamId("Skill");
  m_visibilityId = qv::ShaderProperty::ToId("_Visibility");
}

// Needs m_Id set beforehand. With id 0 or no table row it stops here, and the NPC stays without
// widgets, flash materials and starting yaw.
void NPC_Object::Start() {
  if (m_Id == 0) return;
  const NPCInfo* row = TableInfo::NPC() ? TableInfo::NPC()->Item(m_Id) : nullptr;
  if (!row) return;
  m_NPCInfo = *row;
  AddFlashMaterials();
  StartSequence(AZ_CreateNPCInfo(), "AZ_CreateNPCInfo");
  // Read before the half turn is applied: m_YawRotation holds the yaw without it, and a model with
  // `root` set gets the 180° only on its object. Reading it afterwards would turn such a model
  // twice.
  m_YawRotation = object()->rotation();
  if (m_NPCInfo->root) object()->SetRotation(m_YawRotation * qv::Quat::AngleAxis(180, qv::Vec3::Up()));
}

// Takes a ground point and lifts it by the row's height: ground y 3 with height 1.5 places the
// model at 4.5. It fetches the row itself, since it may be called before Start has done so.
void NPC_Object::AZ_SetPosition(qv::Vec3 position) {
  if (!m_NPCInfo && TableInfo::NPC())
    if (const NPCInfo* row = TableInfo::NPC()->Item(m_Id)) m_NPCInfo = *row;
  const float height = m_NPCInfo ? m_NPCInfo->height : 0;
  object()->SetPosition(position + qv::Vec3{0, height, 0});
}

// ---- Actions and states ---------------------------------------------------------------------

void NPC_Object::AZ_OnAction(const PACKET_NPCACTION& action) {
  // Death is final: later actions are dropped, so none can overwrite the state.
  if (m_State == "Die") return;
  m_State = action.state;
  const std::string& s = action.state;
  if (s == "Move" || s == "Route") {
    if (qv::Animator* a = animator()) a->SetBool("Aggressive", false);
    AZ_StartMove(action);
  } else if (s == "Trace" || s == "Reach" || s == "Follow") {
    if (qv::Animator* a = animator()) a->SetBool("Aggressive", true);
    AZ_StartMove(action);
  } else if (s == "Knuckback") {
    AZ_Setknuckback(action.targetPos, action.speed, action.knockdown, action.knuckback, action.airborne);
  } else if (s == "Attack") {
    AZ_AttackObject(action);
  } else if (s == "Wait") {
  } else if (s == "Realize") {
    AZ_OnRealize(action.targetKeyId);
  } else {
    AZ_StartMove(action);  // "Pull", "Stun" and any other name
  }
}

void NPC_Object::AZ_OnState(const std::string& state, const std::string& attackerKeyId, int curHP) {
  (void)curHP;
  if (m_State == "Die") return;
  // Called before m_State becomes "Die", so on entry it still sees the state the NPC died in.
  if (state == "Die") AZ_SetDie(attackerKeyId);
  m_State = state;
}

// Replaces the current path and resets the walk along it; FollowPath does the moving from the next
// frames on. It also ends a knock-back slide, so the two do not both move the model.
void NPC_Object::AZ_StartMove(const PACKET_NPCACTION& action) {
  const float height = m_NPCInfo ? m_NPCInfo->height : 0;
  const qv::Vec3 position = object()->position();
  // Paths are kept at ground level: the height comes off here and FollowPath adds it again to each
  // corner.
  const qv::Vec3 ground = position - qv::Vec3{0, height, 0};
  std::vector<qv::Vec3> path;
  if (action.state == "Pull") {
    // A pull goes straight to its target and ignores the navigation mesh.
    path = {ground, action.targetPos};
  } else {
    qv::NavMeshHit hit;
    // Both ends are moved onto the mesh when it lies within height + 5 of them; otherwise the raw
    // point is tried.
    const qv::Vec3 start =
        qv::NavMesh::SamplePosition(ground, &hit, height + 5, qv::NavMesh::kAllAreas) ? hit.position : ground;
    const qv::Vec3 end =
        qv::NavMesh::SamplePosition(action.targetPos, &hit, height + 5, qv::NavMesh::kAllAreas)
            ? hit.position
            : action.targetPos;
    qv::NavMeshPath navPath;
    if (qv::NavMesh::CalculatePath(start, end, qv::NavMesh::kAllAreas, &navPath)) path = navPath.corners;
  }
  m_movePath = std::move(path);
  // Without a path the earlier one is already gone, so FollowPath has nothing to walk.
  if (m_movePath.empty()) return;
  m_cornerIndex = 0;
  m_MoveSpeed = action.speed;
  // Points from the goal back to the NPC, as it does in FollowPath and TurnAndTilt. For a pull the
  // first corner is the NPC's own ground point, so this is zero and the yaw is kept until
  // FollowPath heads for the next corner.
  m_TargetVector = Flat(position - m_movePath.front());
  m_IsKnuckback = false;
  if (qv::Animator* a = animator()) {
    // The animator has to leave the knock-back state, because Update does not walk the path while
    // that state plays.
    if (const qv::AnimState* s = a->CurrentState(0); s && s->tag == "KnuckBack") a->SetTrigger("IDLE01");
    a->SetFloat("SPEED", m_MoveSpeed);
  }
}

void NPC_Object::AZ_Setknuckback(qv::Vec3 targetPos, float speed, float knockdown, float knuckback,
                                 float airborne) {
  (void)knockdown;
  (void)knuckback;
  const qv::Vec3 position = object()->position();
  // A hit in mid-air does not restart the arc; otherwise m_AirborneStart would be taken from a
  // raised position and the NPC would end above the ground.
  if (airborne > 0 && !m_IsAirborne) {
    m_AirborneTime = 0;
    m_AirborneValue = airborne;
    m_AirborneHeight = 0;
    m_AirborneStart = position.y;
    m_IsAirborne = true;
  }
  // A slide under way keeps its target and speed; a further hit only fires the animation trigger
  // again.
  if (!m_IsKnuckback) {
    qv::NavMeshHit hit;
    // The slide ends where the ray meets the edge of the mesh, so an NPC is not pushed off
    // walkable ground.
    const qv::Vec3 end =
        qv::NavMesh::Raycast(position, targetPos, &hit, qv::NavMesh::kAllAreas) ? hit.position : targetPos;
    m_KnuckbackSpeed = speed;
    m_KnuckbackPos = end;
    m_KnuckbackStartPos = position;
    m_IsKnuckback = true;
  }
  if (qv::Animator* a = animator()) a->SetTrigger("KNUCKBACK");
}

void NPC_Object::AZ_OnRealize(const std::string& targetKeyId) {
  const std::string& fn = function();
  if (fn != "BossMob" && fn != "DungeonBoss")
    object()->BroadcastMessage("SetTrigger", std::string("ATKIDLE"));
  if (auto* a = object()->GetComponentInChildren<qv::Animator>(); a && a->hasController())
    a->SetBool("Aggressive", true);
  // Without a match the target becomes empty, and TurnAndTilt then faces the direction of movement
  // at the slower rate.
  m_targetUser = FindObjectOfKey(targetKeyId);
}

// ---- Per frame ------------------------------------------------------------------------------

void NPC_Object::Update() {
  // Runs ahead of the early return below, so the widgets are updated during knock-backs and skills
  // too.
  AZ_Update_ShowHideNPCInfo();
  const float dt = qv::Time::deltaTime();
  if (m_IsAirborne) {
    m_AirborneTime += dt;
    bool ends = false;
    if (m_AirborneTime >= 1) {
      m_AirborneTime = 1;
      ends = true;
    }
    const float t = m_AirborneTime;
    // The arc peaks at t = 0.3125 with 0.78 and is back at 0 by t = 0.625; the clamp holds it
    // there until t = 1. With m_AirborneValue 2 the NPC rises about 1.56. The last step has height
    // 0, which restores the starting y exactly.
    m_AirborneHeight = std::max(0.0f, 5 * t - 8 * t * t);
    qv::Vec3 p = object()->position();
    p.y = m_AirborneStart + m_AirborneHeight * m_AirborneValue;
    object()->SetPosition(p);
    if (ends) m_IsAirborne = false;
  }
  if (m_IsKnuckback) {
    const qv::Vec3 position = object()->position();
    const qv::Vec3 d0 = (m_KnuckbackPos - m_KnuckbackStartPos).Normalized();
    const qv::Vec3 d = (m_KnuckbackPos - position).Normalized();
    // The target is passed once the remaining direction no longer agrees with the original one. A
    // slide from 0 to 4 in steps of 1.5 reaches 4.5, and the next frame sets it back to 4.
    if (qv::Vec3::Dot(d0, d) <= 0) {
      object()->SetPosition(m_KnuckbackPos);
      m_IsKnuckback = false;
    } else {
      object()->SetPosition(position + d * (m_KnuckbackSpeed * dt));
    }
  }
  // The path is kept, so the walk resumes when the animation leaves the state.
  if (InTaggedState()) return;
  FollowPath();
  TurnAndTilt();
}

void NPC_Object::FollowPath() {
  // m_curHp starts at 0, so an NPC neither walks nor turns until its hit points have been set.
  if (m_movePath.empty() || m_State == "Die" || m_curHp == 0) return;
  const qv::Vec3 lift{0, m_NPCInfo ? m_NPCInfo->height : 0, 0};
  // The distance for this frame is spent across corners: with 1.0 to go and a corner 0.4 away, the
  // remaining 0.6 goes towards the next one, so speed does not drop at bends.
  float budget = m_MoveSpeed * qv::Time::deltaTime();
  qv::Vec3 position = object()->position();
  while (m_cornerIndex >= 0 && static_cast<std::size_t>(m_cornerIndex) < m_movePath.size()) {
    const qv::Vec3 goal = m_movePath[static_cast<std::size_t>(m_cornerIndex)] + lift;
    const float distance = qv::Vec3::Distance(position, goal);
    if (budget >= distance) {
      position = goal;
      object()->SetPosition(position);
      ++m_cornerIndex;
      budget -= distance;
      continue;
    }
    position = qv::Vec3::MoveTowards(position, goal, budget);
    qv::NavMeshHit hit;
    if (qv::NavMesh::SamplePosition(position, &hit, 2, qv::NavMesh::kAllAreas)) position = hit.position;
    object()->SetPosition(position);
    m_TargetVector = Flat(position - goal);
    return;
  }
  // The last corner is passed.
  const qv::Vec3 end = m_movePath.back() + lift;
  object()->SetPosition(end);
  m_movePath.clear();
  m_cornerIndex = 0;
  m_MoveSpeed = 0;
  if (qv::Animator* a = animator()) a->SetFloat("SPEED", 0);
  if (m_IsMemoryNpcAction) {
    // Cleared before the attack starts, so that a new action memorised during the call is not
    // wiped out. The copy protects the packet in the same way.
    m_IsMemoryNpcAction = false;
    PACKET_NPCACTION memorised = m_MemoryNpcAction;
    memorised.targetPos = end;
    AZ_AttackObject(memorised);
  }
}

void NPC_Object::ApplyYaw() {
  const bool halfTurn = m_NPCInfo && m_NPCInfo->root;
  object()->SetRotation(halfTurn ? m_YawRotation * qv::Quat::AngleAxis(180, qv::Vec3::Up()) : m_YawRotation);
}

// Compares bit for bit, so any change of direction recomputes the rotation. Callers rule out a
// zero direction first.
qv::Quat NPC_Object::FacingOf(qv::Vec3 direction) {
  TurnMemo& m = m_TurnMemo;
  if (!m.looked || !SameBits(m.direction, direction)) {
    m.facing = qv::Quat::LookRotation(direction);
    m.direction = direction;
    m.looked = true;
  }
  return m.facing;
}

bool NPC_Object::BeyondTurnBand(qv::Quat wanted) {
  TurnMemo& m = m_TurnMemo;
  // The yaw's unit is renewed only when the yaw changes; a change of `wanted` alone reuses it and
  // repeats just the comparison.
  const bool sameYaw = m.measured && SameBits(m.yaw, m_YawRotation);
  if (!sameYaw || !SameBits(m.wanted, wanted)) {
    if (!sameYaw) m.yawUnit = m_YawRotation.Normalized();
    // Angle(wanted, yaw) >= kTurnBand, asking acos only near the band's edge: below kBeyondCosine
    // the angle is at least 3.62°, above kWithinCosine at most 3.36°. d is Quat::AbsDot(wanted,
    // yaw) with the yaw's unit kept.
    const float d = std::min(std::fabs(qv::Quat::Dot(wanted.Normalized(), m.yawUnit)), 1.0f);
    m.beyond = d < kBeyondCosine   ? true
               : d > kWithinCosine ? false
                                   : qv::Quat::Angle(wanted, m_YawRotation) >= kTurnBand;
    m.wanted = wanted;
    m.yaw = m_YawRotation;
    m.measured = true;
  }
  return m.beyond;
}

void NPC_Object::TurnAndTilt() {
  if (!m_NPCInfo || !m_RotateStatic || m_State == "Die" || m_curHp == 0) return;
  const float dt = qv::Time::deltaTime();
  const qv::Vec3 position = object()->position();
  if (m_NPCInfo->function != "Obstacle") {
    // Starting from the yaw itself means that, with nothing to face, the angle is 0 and no turn
    // begins.
    qv::Quat wanted = m_YawRotation;
    float rate = kFreeTurnRate;
    if (qv::Object* target = m_targetUser.get()) {
      rate = kTargetTurnRate;
      const qv::Vec3 v = Flat(position - target->position());
      // Both vectors point towards the NPC, so they compare directly. At 40° apart the NPC faces
      // along its movement, and likewise beyond 90°, where the dot product is negative; at 85° the
      // cosine 0.087 is below kFacingCosine and it faces the target.
      const bool alongMove = qv::Vec3::Dot(m_TargetVector, v) < 0 ||
                             qv::Vec3::Dot(m_TargetVector.Normalized(), v.Normalized()) >= kFacingCosine;
      if (alongMove) {
        if (!IsZero(m_TargetVector)) wanted = FacingOf(m_TargetVector);
      } else if (!IsZero(v)) {
        wanted = qv::Quat::LookRotation(v);
      }
    } else if (!IsZero(m_TargetVector)) {
      wanted = FacingOf(m_TargetVector);
    }
    if (BeyondTurnBand(wanted)) {
      // A frame of 0.02 s turns at most 14.4° towards a target and 3.6° otherwise.
      m_YawRotation = qv::Quat::RotateTowards(m_YawRotation, wanted, rate * dt);
      ApplyYaw();
      // Turning on the spot borrows the run animation through SPEED. m_MoveSpeed stays 0, so
      // nothing moves along a path.
      if (m_MoveSpeed == 0 && m_RotateAniSpeed == 0) {
        m_RotateAniSpeed = m_NPCInfo->speedrun;
        if (qv::Animator* a = animator()) a->SetFloat("SPEED", m_RotateAniSpeed);
      }
    } else if (m_MoveSpeed != 0) {
      // While walking, SPEED belongs to the path, so the borrowed value is dropped without
      // touching the animator.
      m_RotateAniSpeed = 0;
    } else if (m_RotateAniSpeed > 0) {
      // Fades the borrowed speed out: a speedrun of 5 falls to 0 in 0.25 s.
      m_RotateAniSpeed = std::max(0.0f, m_RotateAniSpeed - kRotateAniFall * dt);
      if (qv::Animator* a = animator()) a->SetFloat("SPEED", m_RotateAniSpeed);
    }
  }
  if (!m_NPCInfo->incline) return;
  // The probes go along the yaw alone; the model takes only the tilted rotation, so one that
  // stands still keeps its pose and what was computed from it.
  const qv::Quat yawed = object()->WorldRotationFor(m_YawRotation);
  const qv::Vec3 forward = yawed * qv::Vec3::Forward();
  const qv::Vec3 right = yawed * qv::Vec3::Right();
  const std::uint64_t navRevision = qv::NavMesh::Revision();
  TiltProbe& last = m_TiltProbe;
  // The four mesh queries are repeated only when the model moved or turned, or when the mesh
  // itself changed.
  if (!last.measured || !SameBits(last.position, position) || !SameBits(last.forward, forward) ||
      !SameBits(last.right, right) || last.navRevision != navRevision) {
    // A probe that finds no mesh, or ground more than 2 above or below, returns the model's own
    // position, so a ledge does not count as a slope. If both probes of a pair do so, that angle
    // is 0.
    const auto probe = [&](qv::Vec3 offset) {
      qv::NavMeshHit hit;
      if (!qv::NavMesh::SamplePosition(position + offset, &hit, 10, qv::NavMesh::kAllAreas)) return position;
      return std::fabs(hit.position.y - position.y) > 2 ? position : hit.position;
    };
    const qv::Vec3 front = probe(forward);
    const qv::Vec3 back = probe(-forward);
    const qv::Vec3 rightPoint = probe(right);
    const qv::Vec3 left = probe(-right);
    // Pitch is positive when the front is lower, roll when the right side is lower. Points 2 apart
    // with the front 0.2 lower give atan2(0.2, 2), about 5.7°.
    last = {true,
            position,
            forward,
            right,
            navRevision,
            std::atan2(back.y - front.y, qv::Vec3::Distance(back, front)) * kRadToDeg,
            std::atan2(left.y - rightPoint.y, qv::Vec3::Distance(left, rightPoint)) * kRadToDeg};
  }
  float pitch = last.pitch;
  float roll = last.roll;
  // The first measurement is taken over at once, so a new NPC stands on its slope immediately.
  // Later changes ease at 50° a second: from 0° to 10° takes 0.2 s.
  if (m_ObjectPitch != kUnmeasured) pitch = MoveTowardsValue(m_ObjectPitch, pitch, kTiltRate * dt);
  if (m_ObjectRoll != kUnmeasured) roll = MoveTowardsValue(m_ObjectRoll, roll, kTiltRate * dt);
  m_ObjectPitch = pitch;
  m_ObjectRoll = roll;
  TiltPose& pose = m_TiltPose;
  const bool root = m_NPCInfo->root;
  if (!pose.composed || pose.root != root || !SameBits(pose.yaw, m_YawRotation) ||
      !SameBits(pose.pitch, pitch) || !SameBits(pose.roll, roll)) {
    qv::Quat rotation = m_YawRotation * qv::Quat::AngleAxis(pitch, qv::Vec3::Right()) *
                        qv::Quat::AngleAxis(roll, -qv::Vec3::Forward());
    // The half turn comes last, so pitch and roll are applied about the axes of the yaw that the
    // probes used; placed earlier, it would reverse the lean.
    if (root) rotation = rotation * qv::Quat::AngleAxis(180, qv::Vec3::Up());
    pose = {true, root, m_YawRotation, pitch, roll, rotation};
  }
  // Set even when composed alike: other code may have turned the model since.
  object()->SetRotation(pose.rotation);
}
