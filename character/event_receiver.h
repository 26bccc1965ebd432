#pragma once
// EventReceiver: the component on a character or NPC model (the object with the animation state
// machine) that turns clip events into game actions and takes the model messages sent by name.
// This holds the two messages the preview models need; the rest of the clip events and messages
// join it with the combat code.
#include <string>
#include <string_view>

#include "engine/object.h"

class EventReceiver : public qv::Component {
  QV_COMPONENT(EventReceiver)
 public:
  static void Methods(qv::MethodTable<EventReceiver>& m);

  static constexpr std::string_view kDrawnBone = "WeaponSocket_R";
  static constexpr std::string_view kWeaponParameter = "Weapon";

  // Bone where the sheathed weapon hangs; set by the model template, empty on models without one.
  std::string m_WeaponBackBone;

  // "SetTrigger": fires the trigger on the model's animator.
  void SetTrigger(const std::string& trigger);
  // "SetWeaponState": bool "Weapon"; with a back bone set, the model's first weapon moves to
  // "WeaponSocket_R" (drawn) or to the back bone (sheathed) at the bone's origin. A model lacking
  // the bone keeps the weapon where it is.
  void SetWeaponState(bool weapon);

  // Fields: "m_WeaponBackBone".
  void LoadFields(const qv::Json& fields) override;
};
