#include "modes/register.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "modes/achievement_handlers.h"
#include "modes/adventure/wnd_adventure.h"
#include "modes/adventure_handlers.h"
#include "modes/attend_handler.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle_handlers.h"
#include "modes/wnd_achievement.h"
#include "modes/wnd_event_roll_book.h"

void RegisterModes() {
  achievement_handlers::Register();
  adventure_handlers::Register();
  attend_handler::Register();
  battle_handlers::Register();
  qv::ComponentRegistry::Register<NetObj_BattleCharInfo>();
  qv::ComponentRegistry::Register<Wnd_Achievement>();
  qv::ComponentRegistry::Register<Wnd_Adventure>();
  qv::ComponentRegistry::Register<UI_AchievementEntry>();
  qv::ComponentRegistry::Register<Wnd_Event_RollBook>();
  qv::Resets::Add("modes.roll_book", [] { Wnd_Event_RollBook::isShown = false; });
  ZoneHooks::Get().rollBookShown = [] { return Wnd_Event_RollBook::isShown; };
}
