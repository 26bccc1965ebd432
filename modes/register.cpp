/*
 * Connects the game modes to the rest of the program in one call. RegisterModes first has the four
 * handler groups register themselves, then enters the windows and components in the component
 * registry. Along the way it fills two hooks, through which the HUD and the zone code ask about
 * the brawl clock and the roll book, and adds a reset for the roll book's shown flag.
 */
#include "modes/register.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "hud/hud_util.h"
#include "modes/achievement_handlers.h"
#include "modes/adventure/ui_btn_event_map.h"
#include "modes/adventure/ui_catacomb_scroll.h"
#include "modes/adventure/ui_trinium_raid.h"
#include "modes/adventure/ui_trinium_raid_notice.h"
#include "modes/adventure/wnd_adventure.h"
#include "modes/adventure/wnd_catacomb.h"
#include "modes/adventure/wnd_clear.h"
#include "modes/adventure/wnd_event_map.h"
#include "modes/adventure/wnd_tr_enter.h"
#include "modes/adventure/wnd_tw_stat.h"
#include "modes/adventure_handlers.h"
#include "modes/attend_handler.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle/ui_dual_user_info.h"
#include "modes/battle/ui_list_battle_ranking.h"
#include "modes/battle/ui_pvp_ranking.h"
#include "modes/battle/ui_pvp_result.h"
#include "modes/battle/ui_pvp_time_attack.h"
#include "modes/battle/ui_vs_mode.h"
#include "modes/battle/ui_vs_result.h"
#include "modes/battle/wnd_battle.h"
#include "modes/battle/wnd_battle_reward_list.h"
#include "modes/battle/wnd_training_center.h"
#include "modes/battle_handlers.h"
#include "modes/wnd_achievement.h"
#include "modes/wnd_event_roll_book.h"
#include "screen/in_game.h"

void RegisterModes() {
  achievement_handlers::Register();
  adventure_handlers::Register();
  attend_handler::Register();
  battle_handlers::Register();
  // Components are entered by type, the battle ones first; a new component of these modes needs
  // its own line.
  qv::ComponentRegistry::Register<NetObj_BattleCharInfo>();
  qv::ComponentRegistry::Register<Wnd_TrainingCenter>();
  qv::ComponentRegistry::Register<Wnd_Battle>();
  qv::ComponentRegistry::Register<Wnd_Battle_RewardList>();
  qv::ComponentRegistry::Register<UI_ListBattleRanking>();
  qv::ComponentRegistry::Register<UI_DualUserInfo>();
  qv::ComponentRegistry::Register<UI_VSMode>();
  qv::ComponentRegistry::Register<UI_PVP_TimeAttack>();
  qv::ComponentRegistry::Register<UI_VSResult>();
  qv::ComponentRegistry::Register<UI_PVP_Ranking>();
  qv::ComponentRegistry::Register<UI_PVP_Result>();
  // The brawl's revival box waits while the match clock runs.
  hud_util::HudQueries::Hooks().brawlClockRunning = [] {
    auto* clock = qv::screen::InGameComponent<UI_PVP_TimeAttack>(UI_PVP_TimeAttack::kName);
    // A missing clock counts as running, so the box also waits while the clock object does not
    // exist yet. Once there is one, its m_IsTimeAttack decides.
    return !clock || clock->m_IsTimeAttack;
  };
  qv::ComponentRegistry::Register<Wnd_Achievement>();
  qv::ComponentRegistry::Register<Wnd_Adventure>();
  qv::ComponentRegistry::Register<Wnd_EventMap>();
  qv::ComponentRegistry::Register<Wnd_ClearEventMap>();
  qv::ComponentRegistry::Register<UI_BtnEventMap>();
  qv::ComponentRegistry::Register<Wnd_Catacomb>();
  qv::ComponentRegistry::Register<UI_CatacombScroll>();
  qv::ComponentRegistry::Register<Wnd_EnterTriniumMine>();
  qv::ComponentRegistry::Register<UI_TriniumRaid>();
  qv::ComponentRegistry::Register<UI_TriniumRaidNotice>();
  qv::ComponentRegistry::Register<UI_TWStatBtn>();
  qv::ComponentRegistry::Register<Wnd_TW_Stat>();
  qv::ComponentRegistry::Register<Wnd_TriniumRaidRewardList>();
  qv::ComponentRegistry::Register<UI_AchievementEntry>();
  qv::ComponentRegistry::Register<Wnd_Event_RollBook>();
  // isShown is a static member and outlives the window that set it; without this reset the book
  // would still count as shown afterwards.
  qv::Resets::Add("modes.roll_book", [] { Wnd_Event_RollBook::isShown = false; });
  // The lambda reads the flag at each call, so the zone code sees its current value rather than
  // the one at registration.
  ZoneHooks::Get().rollBookShown = [] { return Wnd_Event_RollBook::isShown; };
}
