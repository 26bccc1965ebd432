#include "world/npc/register_npc.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_manager.h"
#include "world/npc/npc_object.h"
#include "world/npc/ui_npc_mark.h"

void RegisterNpc() {
  qv::ComponentRegistry::Register<NPC_Manager>();
  qv::ComponentRegistry::Register<NPC_Object>();
  qv::ComponentRegistry::Register<UI_NpcMark>();
  qv::Resets::Add("world.npc_links", [] { npc_links::targetPanelKeys() = {}; });
}
