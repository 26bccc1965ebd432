/*
 * Carries a skill's hits after the cast: objects that Setup fills first place themselves in Start,
 * then run either as a timed sequence or step by step in Update. Targets come from the area search
 * of Character_SkillMgr or, for the chain, from a list built once at the start. The shared Update
 * ages the object and destroys it at the lifetime cap, so an override calls it first and stops
 * when the object is gone. Casters and targets needed after a wait are held as Refs, because they
 * can vanish in between.
 */
#include "character/skills/deliveries.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/skills/character_skill_mgr.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/nav/nav_mesh.h"
#include "engine/random.h"
#include "engine/world.h"

namespace {

// Falls back to the given point when no mesh lies within `within`, so the result is always usable
// but not always on the mesh.
qv::Vec3 NearestOnArea(qv::Vec3 point, float within) {
  qv::NavMeshHit hit;
  return qv::NavMesh::SamplePosition(point, &hit, within, qv::NavMesh::kAllAreas) ? hit.position : point;
}

// The front pitched by `pitch` degrees (positive: up) about the object's right axis, then turned
// about the vertical by `yaw` degrees.
qv::Vec3 Tilted(const qv::Object* obj, float pitch, float yaw) {
  const qv::Vec3 front = Character_SkillMgr::Front(obj);
  const qv::Vec3 pitched = qv::Quat::AngleAxis(pitch, obj->right()) * front;
  // The turn about the vertical comes last and so keeps the elevation: a pitch of 30 stays 30
  // degrees above the ground whatever the yaw.
  return qv::Quat::AngleAxis(yaw, qv::Vec3::Up()) * pitched;
}

void SpawnAtTarget(const qv::Asset& effect, qv::Object* member) {
  if (!effect || !member) return;
  qv::Object* at = member->FindDeep("Target");
  Character_SkillMgr::SpawnAt(effect, (at ? at : member)->position(), qv::Quat());
}

// The key under which a chain member is reported. Names other than these two, "MainCharacter"
// included, give an empty key, as does an "OtherCharacter" without its component.
std::string MemberKey(qv::Object* member) {
  if (member->name() == "OtherCharacter") {
    const auto* c = member->GetComponent<Character_Object>();
    return c ? c->m_KeyID : std::string();
  }
  if (member->name() == "NPC") return ZoneHooks::NpcKey(member);
  return {};
}

}  // namespace

// ---- Shared ----

void SkillDelivery::Setup(const std::string& keyId, int alliance, const SkillInfo& skill,
                          const qv::Asset& hitEffect) {
  // Must run before Start, which reads the skill's ranges. The row is copied, so the delivery
  // keeps its own values; m_isFirstAttack is not set here and stays false unless the creator sets
  // it.
  m_KeyID = keyId;
  m_Alliance = alliance;
  m_SkillInfo = skill;
  m_HitEffect = hitEffect;
}

// The chain, the fire strike and the fan do not override this, so the cap also ends a sequence of
// theirs that has not finished.
void SkillDelivery::Update() {
  m_Age += qv::Time::deltaTime();
  if (m_Age >= kMaxDeliveryLifetime) qv::Object::Destroy(object());
}

bool SkillDelivery::LocalCaster() const {
  return m_KeyID == PlayerInfo::keyId;
}

// ---- Chain ----

void SkillMgr_Chain::Start() {
  StartSequence(AZ_ChainLink(), "AZ_ChainLink");
}

// Fixes the jump order before the first strike, each time taking the candidate nearest to the last
// one. With the caster at 0 and targets at 3, 5 and -4 on a line the order is 3, 5, -4: from 3,
// the target at 5 is 2 away and the one at -4 is 7 away.
qv::Sequence<> SkillMgr_Chain::AZ_ChainLink() {
  const std::vector<qv::Object*> candidates = qv::Object::FindAllWithTag("Object");
  qv::Object* caster = nullptr;
  for (qv::Object* o : candidates) {
    // An NPC is never taken for the caster, so a chain with an NPC's key finds none and ends
    // below.
    if (o->name() == "NPC") continue;
    const auto* c = o->GetComponent<Character_Object>();
    if (c && c->m_KeyID == m_KeyID) {
      caster = o;
      break;
    }
  }
  std::vector<qv::Object*> pool;
  if (caster) {
    for (qv::Object* o : candidates) {
      float radius = 1;
      if (Character_SkillMgr::GetSpecificTarget(PlayerInfo::keyId, PlayerInfo::Alliance, &m_SkillInfo, o,
                                                radius) != Character_SkillMgr::kNone) {
        pool.push_back(o);
      }
    }
  }
  // Also covers a missing caster, since the pool is filled only when one was found. Past this
  // point caster is not null and chain.front() exists.
  if (pool.empty()) {
    qv::Object::Destroy(object());
    co_return;
  }
  std::vector<qv::Ref<qv::Object>> chain;
  qv::Vec3 centre = caster->position();
  while (!pool.empty()) {
    auto nearest = std::min_element(pool.begin(), pool.end(), [&](qv::Object* a, qv::Object* b) {
      return (a->position() - centre).SqrLength() < (b->position() - centre).SqrLength();
    });
    chain.emplace_back(*nearest);
    // Read before the erase, which invalidates the iterator.
    centre = (*nearest)->position();
    pool.erase(nearest);
  }
  // The raw pointers hold only until the first wait; from there on the caster and the members are
  // reached through Refs.
  qv::Ref<qv::Object> casterRef(caster);
  if (qv::Object* bone = chain.front()->FindChild("Target")) {
    caster->BroadcastMessage("SetTarget", qv::Ref<qv::Object>(bone));
  }
  // The direction runs from the target to the caster because a model's front is its -forward.
  caster->SendMessage("AZ_SetRotateDirection", caster->position() - chain.front()->position());
  co_await qv::Seconds(kFirstWait);
  qv::Object* previous = nullptr;
  qv::Ref<qv::Object> previousRef;
  // A negative maxtargetcount is raised to 0 before the cast, which would otherwise turn it into a
  // huge count. With 0 the caster still turns and waits, but nothing is struck.
  const std::size_t count =
      std::min(chain.size(), static_cast<std::size_t>(std::max(m_SkillInfo.maxtargetcount, 0)));
  for (std::size_t i = 0; i < count; ++i) {
    qv::Object* member = chain[i].get();
    // A vanished member or the caster itself is passed over but still uses up one of the count.
    // The next jump is then measured from the last member struck.
    if (!member || member == casterRef.get()) continue;
    previous = previousRef.get();
    if (previous) {
      // Measured at the moment of the jump, not when the order was made. With a rangeinterval of
      // 8, a jump from 5 to -4 spans 9 and ends the whole chain. The first strike has no previous
      // member and no such limit.
      if (qv::Vec3::Distance(member->position(), previous->position()) > m_SkillInfo.rangeinterval) {
        qv::Object::Destroy(object());
        co_return;
      }
      if (qv::Object* bone = member->FindChild("Target")) {
        previous->SendMessage("SetTarget", qv::Ref<qv::Object>(bone));
        previous->BroadcastMessage("SetTrigger", std::string("ChainLightning"));
      }
    }
    Character_SkillMgr::SendHit(member, m_KeyID);
    SpawnAtTarget(m_HitEffect, member);
    Character_SkillMgr::ReportHit(m_KeyID, MemberKey(member), m_SkillInfo.id, i == 0);
    previousRef = chain[i];
    co_await qv::Seconds(kJumpWait);
  }
  qv::Object::Destroy(object());
}

// ---- Ball ----

void SkillMgr_DamageBall::Start() {
  qv::Object* o = object();
  // Half a turn makes the ball's own forward the front of a model with the same rotation; travel
  // and knock-back both use forward.
  o->SetRotation(qv::Quat::AngleAxis(180, qv::Vec3::Up()) * o->rotation());
  if (m_SkillInfo.id == 1202300 || m_SkillInfo.id == 1320510)
    o->SetPosition(o->position() + qv::Vec3(0, 1.5f, 0));
  o->SetPosition(o->position() + o->forward());
  m_MoveRange = m_SkillInfo.rangemax;
  // The first hit comes one full interval after the start, not at once.
  m_DamageIntervalTime = m_SkillInfo.rangeinterval;
  m_isFirstHit = true;
}

void SkillMgr_DamageBall::Update() {
  SkillDelivery::Update();
  // The shared step may just have destroyed the ball at its lifetime cap; it must not move or hit
  // after that.
  if (object()->destroyed()) return;
  const float dt = qv::Time::deltaTime();
  qv::Object* o = object();
  // dashdistance serves as speed in units per second: with 20 and a rangemax of 10 the ball
  // travels half a second, then rests a quarter second, still able to hit. With a rangemax of 0 or
  // less it never moves and only the lifetime cap removes it.
  if (m_MoveRange > 0) {
    const float step = m_SkillInfo.dashdistance * dt;
    o->SetPosition(o->position() + o->forward() * step);
    m_MoveRange -= step;
    if (m_MoveRange <= 0 && !m_Ending) {
      m_Ending = true;
      qv::Object::Destroy(o, 0.25f);
    }
  }
  m_DamageIntervalTime -= dt;
  if (m_DamageIntervalTime <= 0) {
    // Restarted in full, without carrying over the overshoot, so there is at most one hit round a
    // frame. At 0.03 seconds a frame, an interval of 0.1 fires on the fourth frame, after 0.12.
    m_DamageIntervalTime = m_SkillInfo.rangeinterval;
    HitAround();
  }
}

void SkillMgr_DamageBall::HitAround() {
  qv::Object* o = object();
  const SkillTargetList targets = Character_SkillMgr::GetSkillTargetInfo(o, m_KeyID, m_Alliance, m_SkillInfo,
                                                                         o->position(), m_SkillInfo.hitrange);
  if (!targets) return;
  for (const SkillTarget& t : *targets) {
    qv::Object* target = t.Obj.get();
    if (!target) continue;
    if (m_SkillInfo.targettype == "Enemy") Character_SkillMgr::SendHit(target, m_KeyID);
    Character_SkillMgr::SendHitEffect(target, m_HitEffect);
    Character_SkillMgr::ReportHit(m_KeyID, t.KeyID, m_SkillInfo.id, m_isFirstHit);
    // Cleared after the first report, so one report in the ball's whole life is marked as first,
    // not one per round.
    m_isFirstHit = false;
    if (!LocalCaster() || m_SkillInfo.knuckback <= 0) continue;
    const qv::Vec2 r = qv::Random::InsideUnitCircle();
    // The push follows the ball's travel, with up to 1 unit of scatter: a knuckback of 4 gives a
    // point 3 to 5 units from the target before it is moved onto the mesh.
    const qv::Vec3 point =
        NearestOnArea(target->position() + o->forward() * m_SkillInfo.knuckback + qv::Vec3(r.x, 0, r.y), 3);
    // Characters are hit and reported like NPCs but never pushed here.
    if (target->name() != "NPC" || Character_SkillMgr::IsStaticNpc(target)) continue;
    Character_SkillMgr::PushNpc(t.KeyID, point, 7, m_SkillInfo, true);
  }
}

// ---- Fire strike ----

void SkillMgr_ShootFire::Start() {
  qv::Object* o = object();
  const qv::Vec2 r = qv::Random::InsideUnitCircle();
  // rangeinterval is the scatter radius here: with a rangemax of 10 and a rangeinterval of 2 the
  // strike falls 8 to 12 units ahead.
  const qv::Vec3 point = o->position() + Character_SkillMgr::Front(o) * m_SkillInfo.rangemax +
                         qv::Vec3(r.x * m_SkillInfo.rangeinterval, 0, r.y * m_SkillInfo.rangeinterval);
  o->SetPosition(NearestOnArea(point, m_SkillInfo.rangemax));
  StartSequence(AZ_ShootFire(), "AZ_ShootFire");
}

qv::Sequence<> SkillMgr_ShootFire::AZ_ShootFire() {
  co_await qv::Seconds(0.5f);
  Character_SkillMgr::AZ_ApplySkillActionType(object(), m_KeyID, m_Alliance, m_SkillInfo,
                                              object()->position(), m_HitEffect, m_isFirstAttack);
  co_await qv::Seconds(1.0f);
  qv::Object::Destroy(object());
}

// ---- Thrown weapon ----

void SkillMgr_ShootWeapon::Start() {
  qv::Object* o = object();
  o->SetPosition(o->position() + qv::Vec3(0, 1.75f, 0) + Character_SkillMgr::Front(o) * 0.75f);
  m_MoveVec = Tilted(o, qv::Random::Range(20.0f, 45.0f), qv::Random::Range(-30.0f, 30.0f));
  m_ActionStep = 1;
  m_MoveDistance = m_SkillInfo.rangemax;
}

// Steps: 1 rises, 2 hangs, 3 dives, 4 has landed and does nothing more. m_MoveDistance is the
// distance left in steps 1 and 3 but the seconds left in step 2, so each change of step must load
// it anew.
void SkillMgr_ShootWeapon::Update() {
  SkillDelivery::Update();
  qv::Object* o = object();
  if (o->destroyed()) return;
  const float dt = qv::Time::deltaTime();
  switch (m_ActionStep) {
    case 1: {
      const qv::Vec3 move = m_MoveVec * (m_SkillInfo.dashspeed * dt);
      o->SetPosition(o->position() + move);
      m_MoveDistance -= move.Length();
      if (m_MoveDistance <= 0) {
        m_ActionStep = 2;
        m_MoveDistance = m_SkillInfo.rangeinterval;
      }
      break;
    }
    case 2:
      m_MoveDistance -= dt;
      if (m_MoveDistance <= 0) {
        // The negated pitch points 45 to 75 degrees below the horizontal.
        m_MoveVec = Tilted(o, -qv::Random::Range(45.0f, 75.0f), qv::Random::Range(-30.0f, 30.0f));
        qv::Vec3 aim = o->position() + m_MoveVec * m_SkillInfo.rangemax;
        qv::NavMeshHit hit;
        if (qv::NavMesh::SamplePosition(aim, &hit, 5, qv::NavMesh::kAllAreas)) aim = hit.position;
        // Direction and distance are taken again because moving the aim onto the mesh changes
        // both.
        m_MoveVec = (aim - o->position()).Normalized();
        m_MoveDistance = qv::Vec3::Distance(aim, o->position());
        m_ActionStep = 3;
      }
      break;
    case 3: {
      const qv::Vec3 move = m_MoveVec * (m_SkillInfo.dashspeed * 2 * dt);
      o->SetPosition(o->position() + move);
      m_MoveDistance -= move.Length();
      if (m_MoveDistance <= 0) {
        m_ActionStep = 4;
        // Passes no effect; the hit effect is spawned once at the landing point instead.
        Character_SkillMgr::AZ_ApplySkillActionType(o, m_KeyID, m_Alliance, m_SkillInfo, qv::Vec3::Zero(), {},
                                                    m_isFirstAttack);
        if (qv::Object* fx = Character_SkillMgr::SpawnAt(m_HitEffect, o->position(), qv::Quat())) {
          qv::Object::Destroy(fx, 2);
        }
        qv::Object::Destroy(o, 1);
      }
      break;
    }
    default:
      break;
  }
}

// ---- Bomb fan ----

void SkillMgr_SpreadShot::Methods(qv::MethodTable<SkillMgr_SpreadShot>& m) {
  m.Add<&SkillMgr_SpreadShot::OnBombHit>("OnBombHit");
}

void SkillMgr_SpreadShot::Start() {
  m_BombLeft = Global::LoadPrefab("character", "Effects/FX_Spector_Bomb_L");
  m_BombRight = Global::LoadPrefab("character", "Effects/FX_Spector_Bomb_R");
  // The creator must set m_ParentObj before Start; Setup does not.
  if (!m_ParentObj) {
    qv::Object::Destroy(object());
    return;
  }
  StartSequence(AZ_ShootSpreadFire(), "AZ_ShootSpreadFire");
}

// Throws ten left and right pairs 0.1 seconds apart, each pair 3 degrees wider and 3 slower than
// the one before. Bombs 6 and 7 form pair 3: yaw -9 and 9, forward speed 21. The last pair has 27
// degrees and speed 3.
qv::Sequence<> SkillMgr_SpreadShot::AZ_ShootSpreadFire() {
  co_await qv::EndOfFrame();
  const std::string key = m_KeyID;
  for (int i = 0; i < kBombCount; ++i) {
    // Looked up for each bomb, since the caster can vanish during a wait; the fan then stops
    // throwing and removes itself.
    qv::Object* caster = m_ParentObj.get();
    if (!caster) break;
    const qv::Asset& templ = (i % 2 == 0) ? m_BombLeft : m_BombRight;
    qv::Object* bomb = templ ? qv::Assets::Instantiate(templ) : nullptr;
    if (bomb) {
      const int pair = i / 2;
      if (auto* fx = bomb->GetComponent<EffectObject>()) {
        // The bomb's own effect names the bone it leaves from; without that bone it starts at the
        // caster's root.
        qv::Object* bone = ArmorEquip::FindBoneByName(fx->parentObj, caster);
        const qv::Object* at = bone ? bone : caster;
        const float yaw = static_cast<float>(pair * 3) * (i % 2 == 0 ? -1.0f : 1.0f);
        bomb->SetPosition(at->position());
        bomb->SetRotation(qv::Quat::AngleAxis(yaw, qv::Vec3::Up()) * at->rotation());
      }
      if (auto* arc = bomb->GetComponent<Parabola>()) {
        arc->m_ForwardSpeed = static_cast<float>(30 - 3 * pair);
        arc->m_UpSpeed = 10;
        arc->shooter = qv::Ref<qv::Object>(object());
        // The landing needs only the key and the caster's model: the fan may be gone by then.
        arc->onHit = [key, casterRef = m_ParentObj](qv::Object* landed) {
          qv::Object* casterObj = casterRef.get();
          // Bombs fly on every client, but a landing counts only where the caster is the local
          // player.
          if (key != PlayerInfo::keyId || !casterObj) return;
          if (auto* c = casterObj->GetComponent<Character_Object>())
            c->OnBombHit(qv::Ref<qv::Object>(landed));
        };
      }
    }
    if (i % 2 == 1) co_await qv::Seconds(0.1f);
  }
  qv::Object::Destroy(object());
}

// The message route to the same handler that the bombs' callback calls directly; unlike the
// callback, it needs the fan to exist still.
void SkillMgr_SpreadShot::OnBombHit(qv::Ref<qv::Object> bomb) {
  qv::Object* casterObj = m_ParentObj.get();
  if (!LocalCaster() || !casterObj) return;
  if (auto* c = casterObj->GetComponent<Character_Object>()) c->OnBombHit(bomb);
}
