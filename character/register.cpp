#include "character/register.h"

#include "character/armor_equip.h"
#include "character/event_receiver.h"
#include "engine/component_registry.h"

void RegisterCharacterComponents() {
  qv::ComponentRegistry::Register<ArmorEquip>();
  qv::ComponentRegistry::Register<EventReceiver>();
}
