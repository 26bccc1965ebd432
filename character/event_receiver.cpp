#include "character/event_receiver.h"

#include <nlohmann/json.hpp>

#include "character/armor_equip.h"
#include "engine/anim/animator.h"
#include "engine/json/json_access.h"

void EventReceiver::Methods(qv::MethodTable<EventReceiver>& m) {
  m.Add<&EventReceiver::SetTrigger>("SetTrigger");
  m.Add<&EventReceiver::SetWeaponState>("SetWeaponState");
}

void EventReceiver::LoadFields(const qv::Json& fields) {
  if (auto bone = qv::GetString(fields, "m_WeaponBackBone")) m_WeaponBackBone = *bone;
}

void EventReceiver::SetTrigger(const std::string& trigger) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger(trigger);
}

void EventReceiver::SetWeaponState(bool weapon) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetBool(kWeaponParameter, weapon);
  if (m_WeaponBackBone.empty()) return;
  auto* dresser = object()->GetComponentInParent<ArmorEquip>();
  qv::Object* held = dresser ? dresser->m_EquippedWeapon[0].get() : nullptr;
  if (!held) return;
  qv::Object* bone =
      ArmorEquip::FindBoneByName(weapon ? kDrawnBone : std::string_view(m_WeaponBackBone), object());
  if (!bone) return;
  held->SetParent(bone, false);
  held->SetLocalPosition({0, 0, 0});
  held->SetLocalRotation(qv::Quat());
}
