/*
 * Flies skill and monster shots frame by frame and reports what they strike. Each Update first
 * adds the frame time to m_Age through Expired and stops if that ended the object; the Projectile
 * and Following families then move in a virtual Step, while Homing and Parabola move in Update
 * itself. Shooter and callbacks are not read from the template fields, so outside code has to set
 * them. Projectile learns of contacts through its trigger, Parabola and Following_Basic by
 * sweeping the path just flown, and Homing by distance alone.
 */
#include "character/skills/projectiles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/world.h"

namespace {

// A squared distance, compared with SqrLength to spare the root: 0.1 means about 0.32 units from
// the target.
constexpr float kArrivalSqr = 0.1f;

// With no map loaded the id is 0, so the alliance rules apply.
bool FreeForAllMap() {
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  return map == 500100 || map == 500200 || map == 500300;
}

// `none` comes back for anything that is not a character. Stops passes -1 for the shooter and -2
// for the object hit, so two unknowns differ and a monster's shot still stops at a wall.
int CharacterAlliance(qv::Object* obj, int none) {
  if (!obj) return none;
  if (obj->name() == "MainCharacter") return PlayerInfo::Alliance;
  if (obj->name() == "OtherCharacter") {
    const auto* c = obj->GetComponentInParent<Character_Object>();
    return c ? c->m_Alliance : none;
  }
  return none;
}

// A near-zero direction gives no heading, so the old rotation is kept.
void Face(qv::Object* obj, qv::Vec3 direction) {
  if (direction.SqrLength() > 1e-9f) obj->SetRotation(qv::Quat::LookRotation(direction));
}

// Ends a delivery that outlived kMaxDeliveryLifetime; true when it did.
bool Expired(qv::Component& c, float& age) {
  // The age belongs to the caller's component and grows once per call, so call this once a frame
  // and return at once when it gives true.
  age += qv::Time::deltaTime();
  if (age < kMaxDeliveryLifetime) return false;
  qv::Object::Destroy(c.object());
  return true;
}

}  // namespace

namespace projectiles {

qv::Asset LoadHitEffect(const qv::Json& fields) {
  const auto path = qv::GetString(fields, "hitEffect");
  if (!path || path->empty()) return {};
  // The "character" bundle wins when both bundles have the path.
  qv::Asset a = Global::LoadPrefab("character", *path);
  return a ? a : Global::LoadPrefab("npc", *path);
}

void SpawnHitEffect(const qv::Asset& effect, qv::Vec3 position, qv::Quat rotation) {
  if (!effect) return;
  if (qv::Object* fx = qv::Assets::Instantiate(effect)) {
    fx->SetPosition(position);
    fx->SetRotation(rotation);
  }
}

}  // namespace projectiles

// ---- Projectile ----

void Projectile::Methods(qv::MethodTable<Projectile>& m) {
  m.Add<&Projectile::OnTriggerEnter>("OnTriggerEnter");
}

void Projectile::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "speed")) speed = *v;
  hitEffect = projectiles::LoadHitEffect(fields);
}

void Projectile::Awake() {
  // A collider or body already on the template is kept with its own settings; only a missing one
  // is added. The added body is kinematic and without gravity, so that Step alone moves the shot.
  if (!object()->GetComponent<qv::SphereCollider>()) {
    auto* sphere = object()->AddComponent<qv::SphereCollider>();
    sphere->SetRadius(1);
    sphere->SetTrigger(true);
  }
  if (!object()->GetComponent<qv::Rigidbody>()) {
    auto* body = object()->AddComponent<qv::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
  }
}

void Projectile::Start() {
  FirstRun();
}

void Projectile::FirstRun() {
  // Detached, so that the launcher's later movement does not carry the shot along.
  object()->SetParent(nullptr, true);
}

void Projectile::Update() {
  if (Expired(*this, m_Age)) return;
  Step(qv::Time::deltaTime());
}

void Projectile::Step(float dt) {
  const qv::Vec3 pos = object()->position();
  // Reaching the target point ends the shot silently: neither the hit effect nor onHit runs, as
  // those belong to OnTriggerEnter.
  if ((target - pos).SqrLength() <= kArrivalSqr) {
    qv::Object::Destroy(object());
    return;
  }
  object()->SetPosition(qv::Vec3::MoveTowards(pos, target, speed * dt));
  // Uses the position before the move, so the direction is still valid when this step lands
  // exactly on the target.
  Face(object(), target - pos);
}

// The tests run from narrow to general: the shooter and doors are passed through, then the local
// player's shot passes any NPC whose table row is missing or not a "Monster". What remains is
// decided by alliance: a shooter of alliance 1 flies through another character of alliance 1 on a
// normal map, but hits that character on a free-for-all map.
bool Projectile::Stops(qv::Object* other) const {
  if (!other) return false;
  qv::Object* shot = shooter.get();
  if (other == shot || other->tag() == "Door") return false;
  if (shot && shot->name() == "MainCharacter" && other->name() == "NPC") {
    const Table_NPC* table = TableInfo::NPC();
    const NPCInfo* row = table ? table->Item(ZoneHooks::NpcId(other)) : nullptr;
    if (!row || row->type != "Monster") return false;
  }
  const int shooterAlliance = CharacterAlliance(shot, -1);
  const int hitAlliance = CharacterAlliance(other, -2);
  return FreeForAllMap() || shooterAlliance != hitAlliance;
}

void Projectile::OnTriggerEnter(qv::Ref<qv::Object> other) {
  qv::Object* hit = other.get();
  // The destroyed check keeps a second contact from repeating the effect and onHit once the first
  // has ended the shot.
  if (!Stops(hit) || object()->destroyed()) return;
  projectiles::SpawnHitEffect(hitEffect, object()->position(), object()->rotation());
  if (onHit) onHit(hit);
  qv::Object::Destroy(object());
}

// ---- SpectorLauncher ----

void SpectorLauncher::Methods(qv::MethodTable<SpectorLauncher>& m) {
  // Takes over Projectile's entries, so OnTriggerEnter is found by name on this type too.
  m.Inherit<Projectile>();
}

void SpectorLauncher::LoadFields(const qv::Json& fields) {
  Projectile::LoadFields(fields);
  if (auto v = qv::GetFloat(fields, "m_StartAngle")) m_StartAngle = *v;
  if (auto v = qv::GetFloat(fields, "m_StartRoll")) m_StartRoll = *v;
  if (auto v = qv::GetFloat(fields, "m_AngularSpeed")) m_AngularSpeed = *v;
}

void SpectorLauncher::FirstRun() {
  Projectile::FirstRun();
  qv::Object* o = object();
  const qv::Quat start = o->rotation();
  // Both rotations are built from the launch rotation, so it must be read before SetRotation. With
  // m_StartAngle 60 and no roll the shot starts 60 degrees to the side and turns towards 60 / 10 +
  // 180 = 186, a turn of 126 degrees that takes 1.4 s at 90 degrees a second.
  m_TargetRot = start * qv::Quat::AngleAxis(m_StartAngle / 10 + 180, qv::Vec3::Up());
  o->SetRotation(start * qv::Quat::AngleAxis(m_StartAngle, qv::Vec3::Up()) *
                 qv::Quat::AngleAxis(m_StartRoll, qv::Vec3::Forward()));
}

void SpectorLauncher::Step(float dt) {
  qv::Object* o = object();
  if ((target - o->position()).SqrLength() <= kArrivalSqr) {
    qv::Object::Destroy(o);
    return;
  }
  // Turns first, then flies along the new heading while sinking by 5% of its speed. The target
  // does not steer it; it only ends the flight when the shot comes close enough, otherwise a hit
  // or the lifetime does.
  o->SetRotation(qv::Quat::RotateTowards(o->rotation(), m_TargetRot, m_AngularSpeed * dt));
  o->SetPosition(o->position() + (o->forward() + qv::Vec3(0, -0.05f, 0)) * (speed * dt));
}

// ---- Homing ----

void Homing::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "speed")) speed = *v;
  hitEffect = projectiles::LoadHitEffect(fields);
}

void Homing::Awake() {
  object()->SetParent(nullptr, true);
  startTime = qv::Time::time();
  // Radians per second for the two sines in Update; random rates and signs make missiles launched
  // together weave differently.
  coeff1 = qv::Random::Range(-15.0f, 15.0f);
  coeff2 = qv::Random::Range(-7.0f, 7.0f);
}

void Homing::Start() {
  // From here on origPos is the missile's path without the wobble, and the three axes stay those
  // of the launch.
  origPos = object()->position();
  m_Forward = object()->forward();
  m_Right = object()->right();
  m_Up = object()->up();
}

void Homing::Update() {
  if (Expired(*this, m_Age)) return;
  const float dt = qv::Time::deltaTime();
  const float t = static_cast<float>(qv::Time::time() - startTime);
  qv::Object* o = object();
  qv::Object* aim = target.get();
  if (!aim) {
    // Without a target (from the launch or lost in flight) it flies straight and ends after 3 s.
    m_LostFor += dt;
    if (m_LostFor >= kNoTargetSeconds) {
      qv::Object::Destroy(o);
      return;
    }
    o->SetPosition(o->position() + m_Forward * (speed * dt));
    return;
  }
  const qv::Vec3 aimPos = aim->position();
  const float d = qv::Vec3::Distance(origPos, aimPos);
  // Measured from the unwobbled path, so the weave cannot delay the hit. It also keeps d above 1
  // for the division below.
  if (d <= 1) {
    projectiles::SpawnHitEffect(hitEffect, aimPos, qv::Quat());
    if (shooter && onHit) onHit(aim);
    qv::Object::Destroy(o);
    return;
  }
  origToTarget = (aimPos - origPos) * (1.0f / d);
  // Over the first second the course blends from the launch heading to the target's direction: at
  // t = 0.5 it is half of each.
  origPos = origPos + qv::Vec3::Lerp(m_Forward, origToTarget, std::clamp(t, 0.0f, 1.0f)) * (speed * dt);
  // The weave shrinks on approach so that the missile closes in cleanly: 5 units from d = 21
  // upwards, 2 at d = 9, 0 at d = 1. The vertical part is half as large.
  const float wobble = std::clamp((d - 1) * 0.25f, 0.0f, 5.0f);
  const qv::Vec3 next =
      origPos + (m_Right * std::sin(t * coeff1) + m_Up * (std::sin(t * coeff2) * 0.5f)) * wobble;
  // Must come before SetPosition, since the heading is the difference from the old place.
  Face(o, next - o->position());
  o->SetPosition(next);
}

// ---- Parabola ----

void Parabola::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "m_ForwardSpeed")) m_ForwardSpeed = *v;
  if (auto v = qv::GetFloat(fields, "m_UpSpeed")) m_UpSpeed = *v;
  if (auto v = qv::GetFloat(fields, "m_InitialYaw")) m_InitialYaw = *v;
  hitEffect = projectiles::LoadHitEffect(fields);
}

// Computed from the launch values instead of summed per frame, so the frame rate does not change
// the arc. With the defaults it peaks after 8 / 30 = 0.27 s, about 1.07 units up, and is back at
// launch height after 0.53 s.
qv::Vec3 Parabola::PositionAt(float t) const {
  return m_InitialPos + m_InitialForward * (m_ForwardSpeed * t) +
         qv::Vec3::Up() * (m_UpSpeed * t - kGravity * t * t / 2);
}

void Parabola::Start() {
  qv::Object* o = object();
  m_InitialPos = o->position();
  // The yaw turns about the world's up axis, so any upward or downward tilt of the launch heading
  // remains.
  m_InitialForward = qv::Quat::AngleAxis(m_InitialYaw, qv::Vec3::Up()) * o->forward();
  m_StartTime = qv::Time::time();
  o->SetParent(nullptr, true);
}

void Parabola::Update() {
  if (Expired(*this, m_Age)) return;
  qv::Object* o = object();
  const qv::Vec3 old = o->position();
  const qv::Vec3 next = PositionAt(static_cast<float>(qv::Time::time() - m_StartTime));
  Face(o, next - old);
  o->SetPosition(next);
  const qv::Vec3 step = next - old;
  const float length = step.Length();
  // Without movement there is nothing to sweep, and the division below would be by zero.
  if (length <= 0) return;
  // Sweeps the whole stretch of this frame, so a fast bomb does not jump over a thin collider. The
  // bomb itself and the local player are skipped.
  for (const qv::RaycastHit& hit : qv::Physics::RaycastAll(old, step * (1.0f / length), length)) {
    qv::Object* other = hit.object();
    if (!other || other == o || other->name() == "MainCharacter") continue;
    projectiles::SpawnHitEffect(hitEffect, hit.point, qv::Quat());
    if (onHit) onHit(o);
    qv::Object::Destroy(o);
    return;
  }
}

// ---- Following ----

void Following::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "speed")) speed = *v;
  // Anything but an array of exactly three numbers leaves the target as it was.
  if (auto it = fields.find("target"); it != fields.end() && it->is_array() && it->size() == 3) {
    const auto& a = *it;
    if (a[0].is_number() && a[1].is_number() && a[2].is_number()) {
      target = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
    }
  }
}

void Following::Start() {
  FirstRun();
}

void Following::FirstRun() {
  object()->SetParent(nullptr, true);
}

void Following::Update() {
  if (Expired(*this, m_Age)) return;
  Step(qv::Time::deltaTime());
}

void Following::Step(float dt) {
  qv::Object* o = object();
  // Close to the target it snaps onto the point and rests there until the lifetime ends it.
  if ((target - o->position()).SqrLength() > kArrivalSqr) {
    o->SetPosition(qv::Vec3::MoveTowards(o->position(), target, speed * dt));
  } else {
    o->SetPosition(target);
  }
}

void Following_Basic::FirstRun() {
  Following::FirstRun();
  toTarget = target - object()->position();
  // The sideways axis of the flight, which needs the target set before the first run. A level path
  // gives length 1, a vertical one gives zero and so no weave.
  cross = qv::Vec3::Cross(toTarget.Normalized(), qv::Vec3::Up());
  startTime = qv::Time::time();
}

// Speed grows before the move: from 1 it reaches 31 after half a second. Arrival is tested before
// the sweep, so on the arriving step onDisappear runs and onHit does not. Each callback runs
// before Reach hides the effect.
bool Following_Basic::Advance(qv::Vec3& from, float dt) {
  speed += kAcceleration * dt;
  const qv::Vec3 prev = from;
  from = qv::Vec3::MoveTowards(from, target, speed * dt);
  if ((target - from).SqrLength() <= kArrivalSqr) {
    if (onDisappear) onDisappear();
    Reach();
    return true;
  }
  const qv::Vec3 dir = (from - prev).Normalized();
  qv::RaycastHit hit;
  // The sweep starts from the place before the move and covers the full step, so obstacles between
  // two frames are found.
  if (dir.SqrLength() > 0 && qv::Physics::SphereCast(prev, kSweepRadius, dir, &hit, speed * dt)) {
    if (onHit) onHit(hit.object());
    Reach();
    return true;
  }
  return false;
}

void Following_Basic::Step(float dt) {
  // After Reach the object stays until its lifetime ends, and this check keeps the callbacks from
  // firing again.
  if (isReached) return;
  qv::Vec3 pos = object()->position();
  Advance(pos, dt);
  object()->SetPosition(pos);
}

void Following_FireStorm::FirstRun() {
  Following_Basic::FirstRun();
  centerPos = object()->position();
}

void Following_FireStorm::Step(float dt) {
  if (isReached) return;
  // Only the centre advances and is swept; the weave is added afterwards, so it does not build up
  // in the path. The sine makes 5 swings a second: at 0.05 s it is 1 and the offset is 0.15 units.
  Advance(centerPos, dt);
  const float wave = static_cast<float>(std::sin((qv::Time::time() - startTime) * 3.14159265358979 * 10));
  object()->SetPosition(centerPos + cross * (wave * 0.15f));
}
