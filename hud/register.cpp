/*
 * Connects the HUD to the rest of the program: component types by name, the local character's
 * hooks, and the callbacks through which zone and NPC code reach the screen. FillLocalCharacter
 * turns each question into a component lookup on the object it is given. RegisterHud installs
 * everything once and also adds reset entries that empty the static state and, for the character's
 * hooks, fill it again.
 */
#include "hud/register.h"

#include "character/armor_equip.h"
#include "character/character_control.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "hud/combat_links.h"
#include "hud/death_boxes.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_blocker.h"
#include "hud/ui_buff_gauge.h"
#include "hud/ui_main_menu.h"
#include "hud/ui_menu_link.h"
#include "hud/ui_minimap.h"
#include "hud/ui_player_info.h"
#include "hud/ui_slots.h"
#include "hud/ui_small_widgets.h"
#include "hud/ui_target_hp.h"
#include "hud/ui_vehicle_mechanic.h"
#include "hud/wnd_exit_menu.h"
#include "hud/wnd_info_guide.h"
#include "world/npc/npc_links.h"
#include "world/zone_handlers.h"

namespace {

// Looks the component up at each call, so the hooks hold no component pointer that a changed
// character could leave dangling.
template <class T>
T* Of(qv::Object* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

// The local character's answers from its own components; what it lacks answers as LocalCharacter's
// defaults do.
void FillLocalCharacter() {
  // Assigns only the hooks named below. canUseSkill, autoMoveTarget, autoMoveCheckTime,
  // startAutoMove, stopAutoMove, delayAutoSkill and setQuestStandStart keep what they hold, which
  // right after a Reset is nothing.
  LocalCharacter& h = LocalCharacter::Hooks();
  h.alive = [](qv::Object* o) {
    auto* c = Of<Character_Object>(o);
    // Only a present component with m_Live false answers no; a character without one counts as
    // alive.
    return !c || c->m_Live;
  };
  h.moveLocked = [](qv::Object* o) {
    auto* c = Of<Character_Control>(o);
    return c && c->m_StopMoveAction;
  };
  h.skillRunning = [](qv::Object* o) {
    auto* c = Of<Character_Object>(o);
    return c && c->SkillRunning();
  };
  h.autoMove = [](qv::Object* o) {
    auto* c = Of<Character_AutoCombat>(o);
    return c && c->m_AutoMove;
  };
  h.flightHeight = [](qv::Object* o) {
    auto* c = Of<Character_Object>(o);
    return c ? c->m_FlightHeightValue : 0.0f;
  };
  h.riding = [](qv::Object* o) {
    auto* c = Of<ArmorEquip>(o);
    return c && c->IsRiding();
  };
  // Once filled, this goes by the component's presence: a character without ArmorEquip answers
  // false, while the empty hook answers true.
  h.hasArmorEquip = [](qv::Object* o) { return Of<ArmorEquip>(o) != nullptr; };
  h.state = [](qv::Object* o) {
    auto* c = Of<Character_Object>(o);
    // The state crosses the hook as a plain int and setState casts it back, so CharState and
    // LocalCharacter::State must agree on their numbers.
    return c ? static_cast<int>(c->m_CharState) : static_cast<int>(LocalCharacter::Idle);
  };
  h.setState = [](qv::Object* o, int state) {
    if (auto* c = Of<Character_Object>(o)) c->AZ_SetCharacterState(static_cast<CharState>(state));
  };
  h.speed = [](qv::Object* o) {
    auto* c = Of<Character_Object>(o);
    return c ? c->m_CurSpeed : 0.0f;
  };
  h.lockMove = [](qv::Object* o, float seconds) {
    if (auto* c = Of<Character_Control>(o)) c->AZ_SetStopMoveAction(seconds);
  };
}

}  // namespace

void RegisterHud() {
  qv::ComponentRegistry::Register<SkillButtonEffect>();
  qv::ComponentRegistry::Register<UI_ActionBtn>();
  qv::ComponentRegistry::Register<UI_PlayerInfo>();
  qv::ComponentRegistry::Register<UI_ExpInfo>();
  qv::ComponentRegistry::Register<UI_LevelUp>();
  qv::ComponentRegistry::Register<UI_TargetHP>();
  qv::ComponentRegistry::Register<UI_NpcDamage>();
  qv::ComponentRegistry::Register<UI_FontEffect>();
  qv::ComponentRegistry::Register<UI_HealingPotion>();
  qv::ComponentRegistry::Register<UI_EnergyPack>();
  qv::ComponentRegistry::Register<UI_MainMenu>();
  qv::ComponentRegistry::Register<UI_MenuLink>();
  qv::ComponentRegistry::Register<UI_Blocker>();
  qv::ComponentRegistry::Register<UI_BlockerHole>();
  qv::ComponentRegistry::Register<Wnd_ExitMenu>();
  qv::ComponentRegistry::Register<Wnd_Help>();
  qv::ComponentRegistry::Register<UI_PopupFail>();
  qv::ComponentRegistry::Register<Wnd_Popup_Regen>();
  qv::ComponentRegistry::Register<UI_BtnVehicle>();
  qv::ComponentRegistry::Register<UI_MechanicInfo>();
  qv::ComponentRegistry::Register<UI_Buff>();
  qv::ComponentRegistry::Register<UI_MachanicTime>();
  qv::ComponentRegistry::Register<UI_ProgressBar>();
  qv::ComponentRegistry::Register<UI_Minimap>();
  qv::ComponentRegistry::Register<UI_ListMovePortalEntry>();
  qv::ComponentRegistry::Register<UI_EventMenu>();
  qv::ComponentRegistry::Register<Popup_Google>();
  qv::ComponentRegistry::Register<UI_QuestParty>();
  qv::ComponentRegistry::Register<UI_PhoneInfo>();
  qv::ComponentRegistry::Register<UI_ChangeView>();
  qv::ComponentRegistry::Register<UI_RotateCamera>();
  qv::ComponentRegistry::Register<UI_CharacterView>();
  qv::ComponentRegistry::Register<UI_HeightControl>();
  qv::ComponentRegistry::Register<UI_BtnScript>();
  qv::ComponentRegistry::Register<Wnd_GameInfoGuide>();
  qv::ComponentRegistry::Register<UI_ListGuideRecipeEntry>();
  qv::ComponentRegistry::Register<UI_BtnRecipeInfo>();
  qv::Resets::Add("hud.local_character", [] {
    // The order counts: Reset empties all the character's hooks, so the fill has to come after it,
    // or the questions would fall back to their defaults from then on.
    LocalCharacter::Reset();
    FillLocalCharacter();
    LinkCombatToScreen();
  });
  qv::Resets::Add("hud.queries", [] { hud_util::HudQueries::Reset(); });
  qv::Resets::Add("hud.minimap", [] { UI_Minimap::m_MiniMapLocalInfo().clear(); });
  // Done here as well, so the hooks answer whether or not a reset has run yet.
  FillLocalCharacter();
  zone_handlers::regenRefused() = &death_boxes::OnRegenRefused;
  zone_handlers::progressShown() = [](int level, int exp, std::int64_t gold, bool levelUp) {
    // The frame is looked up when progress arrives, not at registration. The result tells the
    // caller whether there was a frame to show it; on false nothing was started.
    UI_PlayerInfo* frame = UI_PlayerInfo::Find();
    if (frame) frame->BeginLevelUp(level, exp, gold, levelUp);
    return frame != nullptr;
  };
  npc_links::targetPanelKeys() = [](qv::Object* panel) {
    // A null panel, or one without UI_TargetHP, yields default keys.
    const auto* bars = panel ? panel->GetComponent<UI_TargetHP>() : nullptr;
    return bars ? npc_links::TargetPanelKeys{bars->m_BossTargetKeyID, bars->m_NormalTargetKeyID}
                : npc_links::TargetPanelKeys{};
  };
  LinkCombatToScreen();
}
