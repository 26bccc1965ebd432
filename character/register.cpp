/*
 * Plugs the character code into the engine and the network layer from one function. It registers
 * the component types first, then the behaviours and the world-sync and skill message handlers.
 * After that it gives the client socket two callbacks, one that works out a hit locally and one
 * that marks a pending NPC question. The named resets cover state that is static or shared and so
 * would outlive a single character: overlays, zone hooks, the pushed init data, the action panel
 * hooks and the skill save hooks.
 */
#include "character/register.h"

#include "character/armor_equip.h"
#include "character/auto/action_panel_hooks.h"
#include "character/auto/character_ai.h"
#include "character/auto/character_auto_combat.h"
#include "character/character_control.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/companions.h"
#include "character/death_effects.h"
#include "character/event_receiver.h"
#include "character/init_char_reader.h"
#include "character/skill_handlers.h"
#include "character/skill_save_hook.h"
#include "character/skills/character_skill_mgr.h"
#include "character/skills/deliveries.h"
#include "character/skills/projectiles.h"
#include "character/summon_capsule.h"
#include "character/world_sync_handlers.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "net/client_socket.h"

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
  qv::ComponentRegistry::Register<Character_AI>();
  qv::ComponentRegistry::Register<EffectObject>();
  qv::ComponentRegistry::Register<LineEffectObject>();
  qv::ComponentRegistry::Register<EffectMesh>();
  qv::ComponentRegistry::Register<FX_Helicopter_Attack_Hit>();
  qv::ComponentRegistry::Register<FX_Tank_Machinegun_Hit>();
  qv::ComponentRegistry::Register<Projectile>();
  qv::ComponentRegistry::Register<SpectorLauncher>();
  qv::ComponentRegistry::Register<Homing>();
  qv::ComponentRegistry::Register<Parabola>();
  qv::ComponentRegistry::Register<Following>();
  qv::ComponentRegistry::Register<Following_Basic>();
  qv::ComponentRegistry::Register<Following_FireStorm>();
  qv::ComponentRegistry::Register<SkillMgr_Chain>();
  qv::ComponentRegistry::Register<SkillMgr_DamageBall>();
  qv::ComponentRegistry::Register<SkillMgr_ShootFire>();
  qv::ComponentRegistry::Register<SkillMgr_ShootWeapon>();
  qv::ComponentRegistry::Register<SkillMgr_SpreadShot>();
  qv::ComponentRegistry::Register<Pet_Object>();
  qv::ComponentRegistry::Register<Heli_Control>();
  qv::ComponentRegistry::Register<CharacterTest>();
  qv::ComponentRegistry::Register<BillBoard>();
  qv::ComponentRegistry::Register<Object_SummonCapsule>();
  qv::ComponentRegistry::Register<CharBurnOut>();
  qv::ComponentRegistry::Register<Effect_SoulBall>();
  RegisterCharacterBehaviours();
  world_sync::Register();
  // The reset callbacks capture nothing and reach their state through static functions, so they
  // can run at any later time without holding a pointer to a character.
  qv::Resets::Add("character.overlay_templates", [] { Character_Manager::ResetOverlays(); });
  RegisterSkillHandlers();
  // The battle maps' hits are computed here, not by the server.
  ClientSocket::hooks().resolveSkillLocally = [](const std::string& attackerId, const std::string& targetId,
                                                 int skillId) {
    // The callee checks the map itself and returns unless it is 500200 or 500300, so this callback
    // may be invoked for a skill on any map.
    Character_SkillMgr::AZ_SkillResultInAIBattle(attackerId, targetId, skillId);
  };
  // A "findnpc" question holds automatic quest until its answer comes.
  ClientSocket::hooks().markFindNpcPending = [] {
    // The main character is looked up at each call rather than captured, because it can be absent
    // or replaced between two questions. Without it, or without its auto-combat component, nothing
    // is marked.
    qv::Object* main = Global::MainCharObject.get();
    if (auto* a = main ? main->GetComponent<Character_AutoCombat>() : nullptr)
      a->m_IsReceiveFindNPCPacket = true;
  };
  qv::Resets::Add("character.zone_hooks", [] { ZoneHooks::Reset(); });
  qv::Resets::Add("character.init_char_pushed", [] { init_char::ResetPushed(); });
  qv::Resets::Add("character.action_panel_hooks", [] { ActionPanelHooks::Reset(); });
  // Assigning an empty struct drops both callbacks. The save handlers test each one before calling
  // it, so an answer that arrives after the reset still shows its notice and merely informs no
  // window.
  qv::Resets::Add("character.skill_save_hooks", [] { SkillSaveHooks::Get() = {}; });
}
