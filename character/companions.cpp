/*
 * Reacts to animation states being entered and left, and drives a pet that trails its owner. The
 * state behaviours reach the character through the animator's object: they look up the weapon in
 * the ArmorEquip above it, move it between bones or hide it, and send messages upwards. PlayEffect
 * also keeps spawned objects between the two callbacks, so its entries and exits have to pair up
 * by state hash. Settings come in through LoadFields, which leaves the present value in place when
 * a field is absent.
 */
#include "character/companions.h"

#include <nlohmann/json.hpp>

#include "character/armor_equip.h"
#include "character/character_parts.h"
#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/json/json_access.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/layers.h"

namespace {

// Slot 0 is the weapon these behaviours handle. The result is null when no ArmorEquip is found
// above the animator or the slot is empty.
qv::Object* WeaponOf(qv::Animator& animator) {
  auto* equip = animator.object()->GetComponentInParent<ArmorEquip>();
  return equip ? equip->m_EquippedWeapon[0].get() : nullptr;
}

// Clearing the local place and turn after parenting makes the item sit exactly on the bone; its
// local scale is not reset. With either object missing, nothing moves.
void PutOnBone(qv::Object* item, qv::Object* bone) {
  if (!item || !bone) return;
  item->SetParent(bone, false);
  item->SetLocalPosition({});
  item->SetLocalRotation(qv::Quat::Identity());
}

}  // namespace

void SetWeaponParentBone::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetBool(fields, "isWearing")) isWearing = *v;
  if (auto v = qv::GetString(fields, "backSocketName")) backSocketName = *v;
}

// One instance does one half of the job: a state that draws the weapon on entry and puts it away
// on exit needs two behaviours with opposite isWearing.
void SetWeaponParentBone::OnStateEnter(qv::Animator& animator, std::string_view) {
  if (!isWearing) return;
  PutOnBone(WeaponOf(animator), ArmorEquip::FindBoneByName("WeaponSocket_R", animator.object()));
}

void SetWeaponParentBone::OnStateExit(qv::Animator& animator, std::string_view) {
  if (isWearing) return;
  PutOnBone(WeaponOf(animator), ArmorEquip::FindBoneByName(backSocketName, animator.object()));
}

void SwitchWeaponAndDigger::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetBool(fields, "isStart")) isStart = *v;
}

void SwitchWeaponAndDigger::OnStateEnter(qv::Animator& animator, std::string_view) {
  // The weapon is read afresh on each entry because another one may have been equipped since. Both
  // lookups come before the isStart test, since an instance that acts on exit relies on the
  // references taken here.
  weapon = WeaponOf(animator);
  if (!digger) digger = ArmorEquip::FindBoneByName("Equip_Hum_Digger", animator.object());
  if (!isStart) return;
  if (qv::Object* w = weapon.get()) w->SetActive(false);
  if (qv::Object* d = digger.get()) d->SetActive(true);
}

void SwitchWeaponAndDigger::OnStateExit(qv::Animator&, std::string_view) {
  if (isStart) return;
  if (qv::Object* w = weapon.get()) w->SetActive(true);
  if (qv::Object* d = digger.get()) d->SetActive(false);
}

void ChangeAttackIndex::OnStateEnter(qv::Animator& animator, std::string_view) {
  animator.SetBool("Weapon", true);
  const int index = animator.GetInteger("AttackIndex");
  // An index of 0 becomes 1, 1 becomes 2, 2 becomes 3, and 3 or more wraps to 1.
  animator.SetInteger("AttackIndex", index >= 3 ? 1 : index + 1);
}

void PlayerAnimatorController::OnStateEnter(qv::Animator& animator, std::string_view) {
  // EventReceiver binds this name: it sets the animator's weapon flag and, with a back bone
  // configured, moves the weapon to the drawn bone.
  if (animator.callbackState().IsTag("Skill")) animator.object()->SendMessageUpwards("SetWeaponState", true);
}

void PlayerAnimatorController::OnStateExit(qv::Animator& animator, std::string_view) {
  const qv::AnimatorStateInfo& state = animator.callbackState();
  if (state.IsTag("Skill")) animator.object()->SendMessageUpwards("OnSkillEnd", true);
  if (state.IsTag("StopMove")) animator.object()->SendMessageUpwards("AZ_OnEndAnimation");
}

void PlayEffect::LoadFields(const qv::Json& fields) {
  if (const qv::Json* list = qv::GetArray(fields, "fxObjects")) {
    fxObjectPaths.clear();
    // An entry that is not text becomes an empty path instead of being dropped, so the others keep
    // their index.
    for (const qv::Json& v : *list) fxObjectPaths.push_back(qv::AsString(v).value_or(""));
  }
}

// The stored target serves effects spawned later; the loop retargets those already alive and skips
// destroyed instances and ones without an EffectObject.
void PlayEffect::SetTarget(qv::Ref<qv::Object> trg) {
  targetTrans = trg;
  for (auto& [key, entry] : dictInstances) {
    for (const qv::Ref<qv::Object>& instance : entry.instances) {
      if (auto* fx = instance ? instance->GetComponent<EffectObject>() : nullptr) fx->target = trg;
    }
  }
}

void PlayEffect::OnStateEnter(qv::Animator& animator, std::string_view) {
  // Paths are resolved while the two lists differ in length. A template found neither in Resources
  // nor in the character bundle is still pushed as null, which keeps the indices aligned and stops
  // the search from being repeated on each entry.
  if (fxObjects.size() != fxObjectPaths.size()) {
    fxObjects.clear();
    for (const std::string& path : fxObjectPaths) {
      qv::Asset templ = path.empty() ? nullptr : qv::Resources::Load(path);
      if (!templ && !path.empty()) templ = Global::LoadPrefab("character", path);
      fxObjects.push_back(templ);
    }
  }
  if (fxObjects.empty()) return;
  const int key = animator.callbackState().fullPathHash;
  if (auto it = dictInstances.find(key); it != dictInstances.end()) {
    // A second entry before the exit only counts: enter, enter, exit, exit takes the count through
    // 1, 2, 1, 0, and the entry is dropped at 0.
    ++it->second.count;
    return;
  }
  qv::Object* character = animator.object();
  FxInstances entry;
  entry.instances.resize(fxObjects.size());
  for (std::size_t i = 0; i < fxObjects.size(); ++i) {
    if (!fxObjects[i]) continue;
    qv::Object* instance = qv::Assets::Instantiate(fxObjects[i]);
    if (!instance) continue;
    instance->SetPosition(character->position());
    instance->SetRotation(character->rotation());
    auto* fx = instance->GetComponent<EffectObject>();
    // Without an EffectObject the effect hangs on the character. With one, linkToParent decides
    // between moving with the character or bone and standing free at the character's scale. If the
    // named bone does not exist, the effect stays unparented with its own scale.
    if (!fx) {
      instance->SetParent(character);
      instance->SetLocalScale({1, 1, 1});
    } else {
      if (fx->parentObj.empty()) {
        if (fx->linkToParent) {
          instance->SetParent(character);
          instance->SetLocalScale({1, 1, 1});
        } else {
          instance->SetLocalScale(character->localScale());
        }
      } else if (qv::Object* bone = ArmorEquip::FindBoneByName(fx->parentObj, character)) {
        if (fx->linkToParent) {
          instance->SetParent(bone, false);
          instance->SetLocalPosition({});
          instance->SetLocalRotation(qv::Quat::Identity());
          instance->SetLocalScale({1, 1, 1});
        } else {
          instance->SetLocalScale(character->localScale());
        }
      }
      fx->owner = character;
      fx->target = targetTrans;
    }
    // Animators inside the effect, inactive ones included, take the state's speed, so a state set
    // to speed 2 has its effect play at speed 2.
    for (qv::Animator* inner : instance->GetComponentsInChildren<qv::Animator>(true))
      inner->SetSpeed(animator.callbackState().speed);
    // A null template or a failed instantiation leaves an empty reference at its index, which the
    // later loops skip.
    entry.instances[i] = instance;
  }
  entry.count = 1;
  dictInstances[key] = std::move(entry);
}

void PlayEffect::OnStateExit(qv::Animator& animator, std::string_view) {
  const int key = animator.callbackState().fullPathHash;
  auto it = dictInstances.find(key);
  if (it == dictInstances.end()) return;
  if (--it->second.count >= 1) return;
  for (const qv::Ref<qv::Object>& ref : it->second.instances) {
    qv::Object* instance = ref.get();
    if (!instance) continue;
    // An effect with both an EffectObject and an animator is not destroyed with the state; only
    // the reference to it is dropped.
    const bool endsItself =
        instance->GetComponent<EffectObject>() && instance->GetComponentInChildren<qv::Animator>(true);
    if (!endsItself) qv::Object::Destroy(instance);
  }
  dictInstances.erase(it);
}

void Pet_Object::Start() {
  qv::Object* owner = m_Owner.get();
  auto* agent = object()->GetComponent<qv::NavMeshAgent>();
  if (!owner || !agent) return;
  qv::NavMeshHit hit;
  // The search covers walkable points within 3 units of the pet's own place shifted by the owner's
  // forward direction. If it finds none, the pet stays where it is.
  if (qv::NavMesh::SamplePosition(object()->position() + owner->forward(), &hit, 3, qv::NavMesh::kAllAreas))
    agent->Warp(hit.position);
}

void Pet_Object::Update() {
  qv::Object* owner = m_Owner.get();
  auto* agent = object()->GetComponent<qv::NavMeshAgent>();
  if (!owner || !agent) return;
  // The goal is set anew each frame because the owner moves. SPEED comes from the agent's
  // velocity, so a pet that stands still reports 0.
  agent->SetDestination(owner->position());
  if (auto* animator = object()->GetComponentInChildren<qv::Animator>())
    animator->SetFloat("SPEED", agent->velocity().Length());
}

void Heli_Control::Start() {
  raycastMask = qv::LayerMask::GetMask({"HeliGround"});
}

void RegisterCharacterBehaviours() {
  qv::StateBehaviourRegistry::Register<SetWeaponParentBone>("SetWeaponParentBone");
  qv::StateBehaviourRegistry::Register<SwitchWeaponAndDigger>("SwitchWeaponAndDigger");
  qv::StateBehaviourRegistry::Register<ChangeAttackIndex>("ChangeAttackIndex");
  qv::StateBehaviourRegistry::Register<PlayerAnimatorController>("PlayerAnimatorController");
  qv::StateBehaviourRegistry::Register<PlayEffect>("PlayEffect");
}
