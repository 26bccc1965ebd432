/*
 * Registers four component types, adds a reset for the target-panel keys and fills the ZoneHooks
 * slots through which other code reaches NPCs. The hook lambdas ask for the manager at call time,
 * so they answer null while none exists.
 */
#include "world/npc/register_npc.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_manager.h"
#include "world/npc/npc_object.h"
#include "world/npc/ui_npc_mark.h"
#include "world/npc/wnd_map.h"

void RegisterNpc() {
  qv::ComponentRegistry::Register<NPC_Manager>();
  qv::ComponentRegistry::Register<NPC_Object>();
  qv::ComponentRegistry::Register<UI_NpcMark>();
  qv::ComponentRegistry::Register<Wnd_Map>();
  qv::Resets::Add("world.npc_links", [] { npc_links::targetPanelKeys() = {}; });
  ZoneHooks& hooks = ZoneHooks::Get();
  hooks.findNpcByKey = [](const std::string& keyId) -> qv::Object* {
    NPC_Manager* m = NPC_Manager::Instance();
    return m ? m->AZ_GetNPCGameObjectFromKeyID(keyId) : nullptr;
  };
  hooks.findNpcById = [](int npcId) -> qv::Object* {
    NPC_Manager* m = NPC_Manager::Instance();
    return m ? m->AZ_GetNPCGameObjectFromID(npcId) : nullptr;
  };
  // Folds a null object and a missing component into one null result. The hooks copy it by value
  // because they outlive this function.
  const auto npcOf = [](qv::Object* o) { return o ? o->GetComponent<NPC_Object>() : nullptr; };
  ZoneHooks::SetNpcFacts([npcOf](qv::Object* o) -> const NpcCombatFacts* { return npcOf(o); });
  hooks.npcSkill = [npcOf](qv::Object* o) {
    const NPC_Object* n = npcOf(o);
    return n ? n->m_nowSkillNo : 0;
  };
}
