// The skill operations of Character_Object: the start, the hit moment with its deliveries, the end,
// the temporary weapon and the hit callbacks of explosions, bombs and projectiles.
#include <cmath>
#include <nlohmann/json.hpp>

#include "character/armor_equip.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/event_receiver.h"
#include "character/skills/character_skill_mgr.h"
#include "character/skills/deliveries.h"
#include "character/skills/projectiles.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/world.h"

namespace {

// Index into PlayerInfo::options; the value there is read as a percentage.
constexpr int kAttackFasterOption = 15;
constexpr int kLevelUpSkillId = 1000000;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Aims at the target's "Target" child and not at its root. Without an aim or without that child
// nothing is sent, so the receivers keep whatever target they had.
void BroadcastAim(qv::Object* model, qv::Object* aim) {
  if (!aim) return;
  if (qv::Object* bone = aim->FindChild("Target"))
    model->BroadcastMessage("SetTarget", qv::Ref<qv::Object>(bone));
}

// The first entry of a list that has one (an empty list counts as none).
qv::Object* FirstOf(const SkillTargetList& list) {
  return (list && !list->empty()) ? list->front().Obj.get() : nullptr;
}

}  // namespace

// Begins a skill: copies its row, stores the start time and place, starts the animation, turns
// towards a target and swaps the weapon if the row asks for it. No hit is dealt here; that is the
// work of OnAttackPoint, which reads the copied row. An unknown id returns before any state
// changes.
void Character_Object::OnSkillStart(int skillId) {
  const SkillInfo* row = Character_SkillMgr::Row(skillId);
  if (!row) return;
  qv::Object* model = object();
  const bool local = IsLocalPlayer();
  m_ActionAtkToIdle = kCombatToIdleSeconds;
  m_NowSkillInfo = *row;
  // A "BackAttack" search is centred on this place instead of on where the caster stands when the
  // hit lands, so it must be taken before the skill moves the model.
  m_SkillStartPos = model->position();
  m_SkillDurationTime = row->time;
  m_SkillProcess = SkillProcess::Start;
  m_SkillStartTime = static_cast<float>(qv::Time::time());

  float speed = row->anispeed;
  // The options belong to the local player, so other characters play at the row's own speed. An
  // option of 20 turns 1.5 into 1.8.
  if (local) speed *= 1 + PlayerInfo::options[kAttackFasterOption] / 100.0f;
  Model("SetSkillSpeed", speed);
  const std::string trigger = "SKILL_" + std::to_string(row->id);
  Model("SetTrigger", trigger);
  // Only some vehicles carry a turret.
  if (qv::Object* turret = m_TopTurret.get()) turret->SendMessage("SetTrigger", trigger);
  // Tells the first reported hit of this skill from the later ones; it is cleared once an attack
  // point or a hit callback has used it.
  m_FirstAtkPoint = true;

  auto* autoCombat = model->GetComponent<Character_AutoCombat>();
  if (row->movetype == 0 && local && autoCombat) autoCombat->AZ_StopAutoMove(false);

  if (row->autorotation == 1) {
    // The aim is sought in three steps, each used only when the one before finds nothing: the
    // skill's own area, then the best-aligned target within the view cone, then the closest one.
    qv::Object* aim = FirstOf(Character_SkillMgr::GetSkillTargetInfo(model, m_KeyID, m_Alliance, *row,
                                                                     m_SkillStartPos, row->rangemax));
    qv::Vec3 aimPoint = aim ? aim->position() : qv::Vec3::Zero();
    if (!aim) {
      SkillTargetList view;
      aimPoint = Character_SkillMgr::GetPlayerViewTargetPos(model, m_KeyID, m_Alliance, *row, view);
      aim = FirstOf(view);
      if (!aim) aimPoint = Character_SkillMgr::GetClosestTargetPos(model, m_KeyID, m_Alliance, *row, aim);
    }
    BroadcastAim(model, aim);
    // A zero point means that no target was found, and the character keeps its heading. The
    // direction runs from the target to the caster because a model's front is its reversed forward
    // axis.
    if (aimPoint.x != 0 || aimPoint.y != 0 || aimPoint.z != 0)
      AZ_SetRotateDirection(model->position() - aimPoint);
  }

  if (Contains(row->actionprefab, "ChangeWeapon") && row->actionitemid != 0) {
    if (auto* dresser = model->GetComponentInChildren<ArmorEquip>(true)) {
      // An item id of -1 equips item 0 in the right hand, while 0 in the row means no weapon
      // change at all.
      if (row->actionitemid == -1) {
        dresser->EquipWeapon(0, "WeaponSocket_R", 1, 1, 1, Global::WeaponEquip::DualRight, true);
      } else {
        dresser->EquipWeapon(row->actionitemid, "WeaponSocket_R", 1, 1, 1, Global::WeaponEquip::DualRight,
                             true);
        if (Contains(row->actionprefab, "Dual")) {
          dresser->EquipWeapon(row->actionitemid, "WeaponSocket_L", 1, 1, 1, Global::WeaponEquip::DualLeft,
                               true);
        }
      }
      // The delay is a share of the skill's duration: a time of 2 with an interval of 0.5 restores
      // the weapon after one second.
      StartSequence(AZ_DestroyChangeWeapon(row->time * row->rangeinterval, row->actiontype),
                    "AZ_DestroyChangeWeapon");
    }
  }

  if (local) {
    // Only the local player announces the skill, so a character shown on behalf of someone else
    // does not send it a second time.
    if (auto* network = model->GetComponent<Character_Network>()) network->AZ_TotalActionBroadcast(row->id);
    if (autoCombat) autoCombat->m_WhenAutoCombatHitCount = 0;
  }
}

// Puts the character's own weapon back after the delay. The string is taken by value because the
// coroutine goes on after the caller's argument may be gone, and the weapon fields are read after
// the wait, so a weapon changed meanwhile is the one restored.
qv::Sequence<> Character_Object::AZ_DestroyChangeWeapon(float delayTime, std::string actionType) {
  co_await qv::Seconds(delayTime);
  auto* dresser = object()->GetComponentInChildren<ArmorEquip>(true);
  if (!dresser) co_return;
  if (Contains(actionType, "Dual"))
    dresser->EquipWeapon(0, "WeaponSocket_L", 1, 1, 1, Global::WeaponEquip::Single, true);
  dresser->EquipWeapon(m_WeaponItemID, "WeaponSocket_R", m_WeaponItemGrade, m_WeaponItemLevel,
                       m_WeaponItemIntension, Global::WeaponEquip::Single, true);
}

// Runs at the animation's hit moment and chooses by the action type. "Warp" moves the caster, the
// delivery types create an object that carries the row and effect onwards, and every type not
// named here is applied at once through AZ_ApplySkillActionType. Whichever branch runs, the
// process then moves on to AfterAttackPoint.
void Character_Object::OnAttackPoint(const qv::Asset& effect) {
  qv::Object* model = object();
  if (auto* receiver = model->GetComponent<EventReceiver>()) receiver->SetTarget({});
  const SkillInfo& row = m_NowSkillInfo;
  const std::string& type = row.actiontype;
  const qv::Vec3 front = Character_SkillMgr::Front(model);
  if (type == "Warp") {
    qv::Vec3 move{front.x, 0, front.z};
    // The height is dropped before normalising, so a tilted front still covers the full distance:
    // (0.6, 0.5, 0) becomes (1, 0, 0), and a dash distance of 5 moves five units.
    move = move.Normalized() * row.dashdistance;
    const qv::Vec3 goal = model->position() + move;
    qv::NavMeshHit hit;
    if (auto* agent = m_NavMeshAgent.get()) {
      // The ray returns true when the edge of the walkable area lies in the way; the warp then
      // ends at that edge instead of beyond it.
      agent->Warp(qv::NavMesh::Raycast(model->position(), goal, &hit, qv::NavMesh::kAllAreas) ? hit.position
                                                                                              : goal);
    } else if (qv::NavMesh::SamplePosition(goal, &hit, row.dashdistance, 1)) {
      // Without an agent the caster moves only if a walkable point lies within the dash distance
      // of the goal; otherwise it stays where it is.
      model->SetPosition(hit.position);
    }
  } else if (type == "Chain") {
    qv::Object* chain = qv::Object::Create("SkillChainMgr");
    auto* c = chain->AddComponent<SkillMgr_Chain>();
    c->Setup(m_KeyID, m_Alliance, row, effect);
    c->m_CenterPos = model->position();
  } else if (type == "DamageBall" || type == "ShootWeapon" || type == "ShootFire") {
    const qv::Asset templ = Global::LoadPrefab("character", row.actionprefab);
    qv::Object* obj = Character_SkillMgr::SpawnAt(templ, model->position(), model->rotation(),
                                                  type == "DamageBall" ? "DamageBall" : "ShootWeapon");
    // A template that cannot be loaded or spawned yields null. No delivery is made then, but the
    // skill still advances below.
    if (obj) {
      SkillDelivery* d = nullptr;
      if (type == "DamageBall") {
        d = obj->AddComponent<SkillMgr_DamageBall>();
      } else if (type == "ShootWeapon") {
        d = obj->AddComponent<SkillMgr_ShootWeapon>();
      } else {
        d = obj->AddComponent<SkillMgr_ShootFire>();
      }
      d->Setup(m_KeyID, m_Alliance, row, effect);
      // The delivery takes over the flag as it is now, because this method clears the character's
      // own at the end.
      d->m_isFirstAttack = m_FirstAtkPoint;
    }
  } else if (type == "HomingMissile") {
    qv::Object* aim = FirstOf(Character_SkillMgr::GetSkillTargetInfo(model, m_KeyID, m_Alliance, row,
                                                                     m_SkillStartPos, row.rangemax));
    if (!aim) {
      SkillTargetList view;
      Character_SkillMgr::GetPlayerViewTargetPos(model, m_KeyID, m_Alliance, row, view);
      aim = FirstOf(view);
    }
    // This branch only hands the target to the model's receivers and creates no object itself.
    BroadcastAim(model, aim);
  } else if (type == "SpreadShot") {
    qv::Object* fan = qv::Object::Create("SpreadShot");
    auto* s = fan->AddComponent<SkillMgr_SpreadShot>();
    s->Setup(m_KeyID, m_Alliance, row, effect);
    s->m_ParentObj = qv::Ref<qv::Object>(model);
  } else if (type == "Cannon") {
    // Without an effect there is nothing to fire.
    if (qv::Object* shell = effect ? qv::Assets::Instantiate(effect) : nullptr) {
      // The shell starts at the bone its effect names, or at the caster's own place when the model
      // has no such bone.
      if (auto* fx = shell->GetComponent<EffectObject>()) {
        qv::Object* bone = ArmorEquip::FindBoneByName(fx->parentObj, model);
        const qv::Object* at = bone ? bone : model;
        shell->SetPosition(at->position());
        shell->SetRotation(at->rotation());
      }
      if (auto* arc = shell->GetComponent<Parabola>()) {
        arc->shooter = qv::Ref<qv::Object>(model);
        // The callback holds a Ref and tests it before use, since the shell can still be in flight
        // when its caster is gone.
        arc->onHit = [self = qv::Ref<Character_Object>(this)](qv::Object* bomb) {
          if (self) self->OnBombHit(qv::Ref<qv::Object>(bomb));
        };
      }
    }
  } else {
    qv::Object* acting = model;
    // The turret's place and direction replace the model's for the search and the effect; a form
    // without a turret falls back to the model.
    if (m_TopTurret && type == "General_Top") acting = m_TopTurret.get();
    if (row.actionprefab == "HitPointObjectRangeMax") {
      m_SkillStartPos = m_SkillStartPos + model->forward() * row.rangemax;  // behind the caster
    }
    Character_SkillMgr::AZ_ApplySkillActionType(acting, m_KeyID, m_Alliance, row, m_SkillStartPos, effect,
                                                m_FirstAtkPoint);
    if (Contains(type, "Effects")) {
      const qv::Asset templ = Global::LoadPrefab("character", row.actionprefab);
      const qv::Vec3 actFront = Character_SkillMgr::Front(acting);
      // The effect is placed halfway along the range: a maximum range of 8 puts it four units in
      // front.
      Character_SkillMgr::SpawnAt(templ, acting->position() + actFront * (row.rangemax * 0.5f),
                                  qv::Quat::LookRotation(acting->forward()));
    }
  }
  // NowCanMoveControl reads this stage: a skill of movetype 2 gives 0 before the attack point and
  // 5 after it.
  m_SkillProcess = SkillProcess::AfterAttackPoint;
  m_FirstAtkPoint = false;
}

void Character_Object::OnSkillEnd(bool fromAnimation) {
  // An end reported by the animation too soon after the start is ignored, so an event left over
  // from the previous clip does not stop the new skill. A call with false skips this test.
  if (fromAnimation && qv::Time::time() - m_SkillStartTime <= kSkillEndGuard) return;
  qv::Object* model = object();
  // A forced move, such as a push, is left to run its course; only movement of the character's own
  // is stopped.
  if (!m_IsForceMove && m_IsCharMove) {
    AZ_SetStopMove();
    if (IsLocalPlayer()) {
      if (auto* autoCombat = model->GetComponent<Character_AutoCombat>()) autoCombat->AZ_StopAutoMove(false);
    }
  }
  m_SkillDashDistance = 0;
  // A non-zero dash speed means a dash is still running, so its path and the speed shown by the
  // animation are cleared with it.
  if (m_SkillDashSpeed != 0) {
    m_SkillDashSpeed = 0;
    if (auto* agent = m_NavMeshAgent.get()) agent->ResetPath();
    Model("SetSpeed", 0.0f);
    if (m_TransformID != 0) {
      if (auto* a = animator()) a->SetInteger("Direction", 0);
      if (IsVehicleForm()) Model("SetVehicleRun", false);
    }
  }
  if (m_NowSkillInfo.id == kLevelUpSkillId && m_CharState == CharState::Idle) Model("SetWeaponState", false);
  // NowCanYouUseSkill refuses every skill until this is None again, so each path past the guard
  // has to reach this line.
  m_SkillProcess = SkillProcess::None;
}

// Deals the blast of a "Pull_Arround" skill and ignores other types. The search centre lies the
// maximum range in front of the caster, and the hit range, not the maximum range, serves as the
// radius.
void Character_Object::OnExplode(const qv::Asset& effect) {
  if (m_NowSkillInfo.actiontype != "Pull_Arround") return;
  // A copy, so the whole loop works with one row even if a message it sends changes
  // m_NowSkillInfo.
  const SkillInfo row = m_NowSkillInfo;
  const SkillTargetList targets = Character_SkillMgr::GetSkillTargetInfo(object(), m_KeyID, m_Alliance, row,
                                                                         m_SkillStartPos, row.hitrange);
  if (targets) {
    for (const SkillTarget& t : *targets) {
      qv::Object* target = t.Obj.get();
      if (!target) continue;
      Character_SkillMgr::SendHit(target, m_KeyID);
      if (effect) {
        qv::Object* at = target->FindDeep("Target");
        Character_SkillMgr::SpawnAt(effect, (at ? at : target)->position(), qv::Quat());
      }
      Character_SkillMgr::ReportHit(m_KeyID, t.KeyID, row.id, m_FirstAtkPoint);
      // Cleared inside the loop: with three targets the reports carry true, false, false.
      // AZ_ApplySkillActionType, by contrast, gives all its targets the same flag.
      m_FirstAtkPoint = false;
    }
  }
  if (row.targettype == "Enemy") Character_SkillMgr::ShakeCamera();
}

// Hits what surrounds the bomb. The bomb takes the caster's place in the search, so distances and
// directions are measured from it, while key and alliance remain those of the character that fired
// it.
void Character_Object::OnBombHit(qv::Ref<qv::Object> bomb) {
  qv::Object* at = bomb.get();
  if (!at) return;
  const SkillInfo row = m_NowSkillInfo;
  const SkillTargetList targets =
      Character_SkillMgr::GetSkillTargetInfo(at, m_KeyID, m_Alliance, row, m_SkillStartPos, row.hitrange);
  if (targets) {
    for (const SkillTarget& t : *targets) {
      // SendHit skips a target that no longer exists; the report after it needs only the key and
      // is sent regardless.
      Character_SkillMgr::SendHit(t.Obj.get(), m_KeyID);
      Character_SkillMgr::ReportHit(m_KeyID, t.KeyID, row.id, m_FirstAtkPoint);
      m_FirstAtkPoint = false;
    }
  }
  if (IsLocalPlayer() && row.targettype == "Enemy") Character_SkillMgr::ShakeCamera();
}

// Judges a single projectile contact for the local player. The object struck may be a part deep
// inside a model, so its owner is found first and then tested by name, life, map, party and
// alliance. The camera shakes before these tests, so even a wall causes it.
void Character_Object::OnProjectileHit(qv::Ref<qv::Object> hit) {
  if (!IsLocalPlayer()) return;
  Character_SkillMgr::ShakeCamera();
  qv::Object* obj = hit.get();
  qv::Object* owner = nullptr;
  // The nearest ancestor with an Animator, the struck object itself included, counts as the
  // character's root.
  for (qv::Object* o = obj; o; o = o->parent()) {
    if (o->GetComponent<qv::Animator>()) {
      owner = o;
      break;
    }
  }
  if (!owner || owner->tag() != "Object" || owner->name() == "MainCharacter") return;
  std::string key;
  if (owner->name() == "OtherCharacter") {
    const auto* other = owner->GetComponentInParent<Character_Object>();
    if (!other || !other->m_Live) return;
    const bool generalMap = Global::mapInfo && Global::mapInfo->type == "General";
    const int map = Global::mapInfo ? Global::mapInfo->id : 0;
    // On these three maps everyone fights everyone, so sharing an alliance does not protect; being
    // in the same party still does, as it is tested first.
    const bool freeForAll = map == 500100 || map == 500200 || map == 500300;
    if (generalMap || Global::IsPartyMember(other->m_UserID)) return;
    if (!freeForAll && other->m_Alliance == m_Alliance) return;
    key = other->m_KeyID;
  } else if (owner->name() == "NPC") {
    if (ZoneHooks::NpcDead(owner)) return;
    key = ZoneHooks::NpcKey(owner);
  } else {
    return;
  }
  // The message starts at the part that was struck and climbs, so receivers between it and the
  // root get it as well.
  obj->SendMessageUpwards("AZ_OnHit", m_KeyID);
  Character_SkillMgr::ReportHit(m_KeyID, key, m_NowSkillInfo.id, m_FirstAtkPoint);
  m_FirstAtkPoint = false;
}

void Character_Object::AZ_OnHitEffectByName(qv::RecordPtr effect) {
  // A record holding another type gives null here and is ignored.
  if (const qv::Asset* a = effect.As<qv::Asset>()) AZ_OnHitEffect(*a);
}
