/*
 * Turns messages and animation clip events that arrive by method name into actions on a model:
 * animator parameters, effects, sounds, shots and calls to the character above it. Clip events
 * carry template names, so the ByName methods resolve a name to an asset and hand it to the method
 * that does the work. SetTarget stores m_Target, which effects, shots and hits started later read.
 * A shot reports back through HitRelay to ProjectileHit, which passes the hit up the hierarchy.
 */
#include "character/event_receiver.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "character/armor_equip.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/companions.h"
#include "character/skills/projectiles.h"
#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/json/json_access.h"
#include "engine/log.h"

namespace {

// Text without a slash comes back whole, "a/b/Slash" gives "Slash", and text that ends in a slash
// gives an empty name.
std::string AfterLastSlash(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The size test has to come first: for a text shorter than the ending, the unsigned subtraction
// would wrap around.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// The strings are the names that senders use, and some differ from the C++ names. SetTarget and
// AttackPoint are each bound twice, so that a message with an argument and one without can both be
// answered.
void EventReceiver::Methods(qv::MethodTable<EventReceiver>& m) {
  m.Add<&EventReceiver::SetTrigger>("SetTrigger");
  m.Add<&EventReceiver::SetSkill>("SetSkill");
  m.Add<&EventReceiver::SetSpeed>("SetSpeed");
  m.Add<&EventReceiver::SetSkillSpeed>("SetSkillSpeed");
  m.Add<&EventReceiver::SetWeaponState>("SetWeaponState");
  m.Add<&EventReceiver::SetTarget>("SetTarget");
  m.Add<&EventReceiver::ClearTarget>("SetTarget");
  m.Add<&EventReceiver::PlayEffectByName>("PlayEffect");
  m.Add<&EventReceiver::PlayTrail>("PlayTrail");
  m.Add<&EventReceiver::PlaySound>("PlaySound");
  m.Add<&EventReceiver::AttackPointByName>("AttackPoint");
  m.Add<&EventReceiver::AttackPointNone>("AttackPoint");
  m.Add<&EventReceiver::Collect>("Collect");
  m.Add<&EventReceiver::ExplodeByName>("Explode");
  m.Add<&EventReceiver::ProjectileByName>("Projectile");
  m.Add<&EventReceiver::HomingByName>("Homing");
  m.Add<&EventReceiver::ProjectileHit>("ProjectileHit");
  m.Add<&EventReceiver::Hit>("Hit");
  m.Add<&EventReceiver::Dash>("Dash");
  m.Add<&EventReceiver::DashEnd>("DashEnd");
}

void EventReceiver::LoadFields(const qv::Json& fields) {
  if (auto bone = qv::GetString(fields, "m_WeaponBackBone")) m_WeaponBackBone = *bone;
}

void EventReceiver::Start() {
  auto* animator = object()->GetComponent<qv::Animator>();
  const qv::AnimatorController* controller = animator ? animator->controller() : nullptr;
  if (!controller) return;
  const std::string& tag = object()->tag();
  const std::string folder =
      (tag == "Monster" || tag == "NPC") ? "Assets/Data/npc/Effects/" : "Assets/Data/character/Effects/";
  for (const qv::AnimLayer& layer : controller->layers) {
    for (const qv::AnimState& state : layer.states) {
      for (const qv::AnimEvent& ev : state.events) {
        if (ev.method != "PlayEffect" && ev.method != "PlayTrail") continue;
        const auto* text = std::get_if<std::string>(&ev.arg);
        if (!text) continue;
        const std::string name = AfterLastSlash(*text);
        // The key is the last path part, the same one PlayTrail looks up. Because emplace keeps
        // the first entry, a name used by several clips is registered once and an asset already
        // present is not replaced. On a Monster, "Hand/Slash" gives the key "Slash" and the path
        // "Assets/Data/npc/Effects/Slash".
        m_TrailRegistry.emplace(name, qv::Asset());
        m_TrailPaths.emplace(name, folder + name);
      }
    }
  }
}

bool EventReceiver::OnPlayerModel() const {
  return object()->GetComponentInParent<Character_Object>() != nullptr;
}

// The kind of model picks the bundle tried first and the other one is the fallback, so a monster
// can use a character's effect and the reverse. An empty path gives an empty asset without a
// warning; a path found in neither bundle is reported once.
qv::Asset EventReceiver::ResolveTemplate(const std::string& path) const {
  if (path.empty()) return {};
  const bool player = OnPlayerModel();
  qv::Asset a = Global::LoadPrefab(player ? "character" : "npc", path);
  if (!a) a = Global::LoadPrefab(player ? "npc" : "character", path);
  if (!a) {
    qv::Log::WarnOnce("clip event template " + path,
                      "clip event template \"" + path + "\" is in no bundle; the event does nothing");
  }
  return a;
}

// ---- Model messages ----

void EventReceiver::SetTrigger(const std::string& trigger) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger(trigger);
}

// Skill 12 fires the trigger "SKILL_12", so the controller needs a trigger of that form for each
// skill.
void EventReceiver::SetSkill(int skillId) {
  SetTrigger("SKILL_" + std::to_string(skillId));
}

void EventReceiver::SetSpeed(float speed) {
  // A speed within 0.00001 of the last one is dropped, which spares the animator repeated writes.
  // Magnitude and sign are stored apart: -2 gives Speed 2 and Backward true.
  if (std::fabs(speed - prevSpeed) < 1e-5f) return;
  if (auto* animator = object()->GetComponent<qv::Animator>()) {
    animator->SetFloat("Speed", std::fabs(speed));
    animator->SetBool("Backward", speed < 0);
  }
  prevSpeed = speed;
}

void EventReceiver::SetSkillSpeed(float skillSpeed) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetFloat("SkillSpeed", skillSpeed);
}

void EventReceiver::SetWeaponState(bool weapon) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetBool(kWeaponParameter, weapon);
  // The animator flag above is set in any case; the weapon object itself moves only on models with
  // a back bone configured.
  if (m_WeaponBackBone.empty()) return;
  auto* dresser = object()->GetComponentInParent<ArmorEquip>();
  qv::Object* held = dresser ? dresser->m_EquippedWeapon[0].get() : nullptr;
  if (!held) return;
  qv::Object* bone =
      ArmorEquip::FindBoneByName(weapon ? kDrawnBone : std::string_view(m_WeaponBackBone), object());
  // When the wanted bone is missing, the weapon stays on its present parent.
  if (!bone) return;
  held->SetParent(bone, false);
  held->SetLocalPosition({0, 0, 0});
  held->SetLocalRotation(qv::Quat());
}

void EventReceiver::SetTarget(qv::Ref<qv::Object> target) {
  m_Target = target;
  if (auto* animator = object()->GetComponent<qv::Animator>()) {
    // The leading :: picks the state behaviour class, since plain PlayEffect means this class's
    // own method here. Through it, effects that states have already spawned are retargeted as
    // well.
    for (const auto& behaviour : animator->GetBehaviours<::PlayEffect>()) behaviour->SetTarget(target);
  }
}

// ---- Clip events ----

qv::Object* EventReceiver::PlayEffect(const qv::Asset& templ) {
  if (!templ) return nullptr;
  // Templates whose name ends in "SkillLine" appear only on player models; on others the event
  // ends here.
  if (EndsWith(templ->stem(), "SkillLine") && !OnPlayerModel()) return nullptr;
  qv::Object* fx = qv::Assets::Instantiate(templ);
  if (!fx) return nullptr;
  auto* effect = fx->GetComponent<EffectObject>();
  qv::Object* parent = nullptr;
  // An effect without an EffectObject hangs on the model. A linked one hangs on its named bone, or
  // on the model if that bone is missing. An unlinked one gets no parent.
  if (!effect) {
    parent = object();
  } else if (effect->linkToParent) {
    parent = ArmorEquip::FindBoneByName(effect->parentObj, object());
    if (!parent) parent = object();
  }
  if (parent) {
    fx->SetParent(parent, false);
    fx->SetLocalPosition(qv::Vec3::Zero());
    fx->SetLocalRotation(qv::Quat());
    fx->SetLocalScale(qv::Vec3::One());
  } else {
    // A free effect copies the model's place, turn and scale once and does not follow it
    // afterwards.
    fx->SetPosition(object()->position());
    fx->SetRotation(object()->rotation());
    fx->SetLocalScale(object()->localScale());
  }
  if (effect) {
    effect->owner = qv::Ref<qv::Object>(object());
    // The effect gets the target of this moment; a later SetTarget does not reach effects started
    // here.
    effect->target = m_Target;
  }
  return fx;
}

void EventReceiver::PlayEffectByName(const std::string& templ) {
  PlayEffect(ResolveTemplate(templ));
}

void EventReceiver::PlayTrail(const std::string& objPath) {
  const std::size_t slash = objPath.rfind('/');
  // "Arm/Hand/Slash" splits into the name "Slash" and the bone path "Arm/Hand/", whose closing
  // slash is trimmed before the child lookup.
  const std::string name = slash == std::string::npos ? objPath : objPath.substr(slash + 1);
  const std::string bonePath = slash == std::string::npos ? std::string() : objPath.substr(0, slash + 1);
  auto it = m_TrailRegistry.find(name);
  // A name that is not registered, or is registered with an empty asset, ends the event without a
  // trail.
  if (it == m_TrailRegistry.end() || !it->second) return;
  std::string trimmed = bonePath;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  qv::Object* bone = trimmed.empty() ? nullptr : object()->FindChild(trimmed);
  // With no bone path, or one that matches no child, the trail hangs on the model itself.
  if (!bone) bone = object();
  qv::Object* trail = qv::Assets::Instantiate(it->second, bone);
  if (!trail) return;
  trail->SetLocalPosition(qv::Vec3::Zero());
  trail->SetLocalRotation(qv::Quat());
  trail->SetLocalScale(qv::Vec3::One());
}

void EventReceiver::PlaySound(const std::string& sound) {
  qv::AudioClipPtr clip = qv::AudioClips::Find(sound);
  if (!clip) return;
  auto* source = object()->GetComponent<qv::AudioSource>();
  // The source is added with the first sound found and reused after that. PlayOneShot lets sounds
  // overlap, and the volume option is read on each call, so a change applies from the next sound
  // on.
  if (!source) source = object()->AddComponent<qv::AudioSource>();
  source->PlayOneShot(clip, Global::OptionEffectVolume);
}

// A character above is called directly, and the message is sent upwards as well. An empty effect
// goes out as a message without an argument.
void EventReceiver::AttackPoint(const qv::Asset& effect) {
  if (auto* character = object()->GetComponentInParent<Character_Object>()) character->OnAttackPoint(effect);
  // A monster above answers by name, when there is one.
  qv::Asset shared = effect;
  if (shared) {
    object()->SendMessageUpwards("OnAttackPoint", qv::RecordPtr::Of(&shared));
  } else {
    object()->SendMessageUpwards("OnAttackPoint");
  }
}

void EventReceiver::AttackPointByName(const std::string& effect) {
  // A name that resolves to nothing still reports the attack point, only with an empty effect.
  AttackPoint(ResolveTemplate(effect));
}

void EventReceiver::Collect() {
  // Collect, Explode, Dash and DashEnd need a Character_Object above the model and do nothing on
  // other models.
  if (auto* character = object()->GetComponentInParent<Character_Object>()) character->OnCollect();
}

void EventReceiver::Explode(const qv::Asset& effect) {
  if (auto* character = object()->GetComponentInParent<Character_Object>()) character->OnExplode(effect);
}

void EventReceiver::ExplodeByName(const std::string& effect) {
  Explode(ResolveTemplate(effect));
}

std::function<void(qv::Object* hit)> EventReceiver::HitRelay() {
  // The relay holds a Ref instead of the bare pointer because a shot can outlive its shooter; a
  // hit after that is ignored.
  return [self = qv::Ref<EventReceiver>(this)](qv::Object* hit) {
    if (self) self->ProjectileHit(qv::Ref<qv::Object>(hit));
  };
}

qv::Object* EventReceiver::Projectile(const qv::Asset& templ) {
  if (!templ) return nullptr;
  qv::Object* shot = qv::Assets::Instantiate(templ);
  if (!shot) return nullptr;
  auto* effect = shot->GetComponent<EffectObject>();
  qv::Object* bone = effect ? ArmorEquip::FindBoneByName(effect->parentObj, object()) : nullptr;
  // The shot starts on the bone its EffectObject names. Without an EffectObject or that bone, it
  // starts one unit above the model's origin with the model's rotation.
  if (bone) {
    shot->SetPosition(bone->position());
    shot->SetRotation(bone->rotation());
  } else {
    shot->SetPosition(object()->position() + qv::Vec3::Up());
    shot->SetRotation(object()->rotation());
  }
  if (auto* flight = shot->GetComponent<::Projectile>()) {
    const qv::Vec3 from = shot->position();
    if (qv::Object* target = m_Target.get()) {
      // The aim lies twice as far away as the target, so the path leads through it: from (0, 1, 0)
      // with the target at (0, 1, 5) the aim is (0, 1, 10). This point is fixed at launch and does
      // not follow a moving target.
      flight->target = from + (target->position() - from) * 2.0f;
    } else {
      flight->target = from + object()->forward() * -kStraightShotReach;
    }
    flight->onHit = HitRelay();
    flight->shooter = qv::Ref<qv::Object>(object());
  }
  return shot;
}

void EventReceiver::ProjectileByName(const std::string& templ) {
  Projectile(ResolveTemplate(templ));
}

qv::Object* EventReceiver::Homing(const qv::Asset& templ) {
  if (!templ) return nullptr;
  qv::Object* missile = qv::Assets::Instantiate(templ);
  if (!missile) return nullptr;
  auto* effect = missile->GetComponent<EffectObject>();
  qv::Object* bone = effect ? ArmorEquip::FindBoneByName(effect->parentObj, object()) : nullptr;
  // A bone the model lacks starts the missile where a model without one would.
  const qv::Object* base = bone ? bone : object();
  missile->SetPosition(bone ? bone->position() : object()->position() + qv::Vec3::Up());
  // The half turn about the model's up axis makes the missile start out facing the opposite way
  // from its base.
  missile->SetRotation(qv::Quat::AngleAxis(180, object()->up()) * base->rotation());
  if (auto* flight = missile->GetComponent<::Homing>()) {
    // Unlike Projectile, the flight gets the target reference itself and not a point, so the
    // target's place can be read during flight. Without a target the reference is empty.
    flight->target = m_Target;
    flight->onHit = HitRelay();
    flight->shooter = qv::Ref<qv::Object>(object());
  }
  return missile;
}

void EventReceiver::HomingByName(const std::string& templ) {
  Homing(ResolveTemplate(templ));
}

void EventReceiver::ProjectileHit(qv::Ref<qv::Object> hit) {
  // An empty reference, such as one to an object destroyed in the meantime, is not passed up.
  if (!hit) return;
  object()->SendMessageUpwards("OnProjectileHit", hit);
}

void EventReceiver::Hit(const std::string& templ) {
  qv::Object* target = m_Target.get();
  // The target is tested first, so without one the template is not even looked up. The effect is
  // left where the target stands now and gets no parent to follow.
  if (!target) return;
  const qv::Asset a = ResolveTemplate(templ);
  if (!a) return;
  if (qv::Object* fx = qv::Assets::Instantiate(a)) fx->SetPosition(target->position());
}

void EventReceiver::Dash() {
  if (auto* character = object()->GetComponentInParent<Character_Object>()) character->OnDash();
}

void EventReceiver::DashEnd() {
  if (auto* character = object()->GetComponentInParent<Character_Object>()) character->OnDashEnd();
}
