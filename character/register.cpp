#include "character/register.h"

#include "character/armor_equip.h"
#include "character/character_control.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/companions.h"
#include "character/death_effects.h"
#include "character/event_receiver.h"
#include "character/summon_capsule.h"
#include "character/world_sync_handlers.h"
#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "engine/resets.h"

void RegisterCharacterComponents() {
  qv::ComponentRegistry::Register<ArmorEquip>();
  qv::ComponentRegistry::Register<EventReceiver>();
  qv::ComponentRegistry::Register<Character_Manager>();
  qv::ComponentRegistry::Register<Character_Object>();
  qv::ComponentRegistry::Register<Character_Network>();
  qv::ComponentRegistry::Register<Character_UI>();
  qv::ComponentRegistry::Register<Character_DecalEft>();
  qv::ComponentRegistry::Register<Character_Control>();
  qv::ComponentRegistry::Register<Character_AutoCombat>();
  qv::ComponentRegistry::Register<EffectObject>();
  qv::ComponentRegistry::Register<Pet_Object>();
  qv::ComponentRegistry::Register<Heli_Control>();
  qv::ComponentRegistry::Register<CharacterTest>();
  qv::ComponentRegistry::Register<BillBoard>();
  qv::ComponentRegistry::Register<Object_SummonCapsule>();
  qv::ComponentRegistry::Register<CharBurnOut>();
  qv::ComponentRegistry::Register<Effect_SoulBall>();
  RegisterCharacterBehaviours();
  world_sync::Register();
  qv::Resets::Add("character.overlay_templates", [] { Character_Manager::ResetOverlays(); });
  qv::Resets::Add("character.zone_hooks", [] { ZoneHooks::Reset(); });
}
