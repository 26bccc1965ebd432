#include "hud/register.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "hud/local_character.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_player_info.h"
#include "hud/ui_target_hp.h"

void RegisterHud() {
  qv::ComponentRegistry::Register<SkillButtonEffect>();
  qv::ComponentRegistry::Register<UI_ActionBtn>();
  qv::ComponentRegistry::Register<UI_PlayerInfo>();
  qv::ComponentRegistry::Register<UI_ExpInfo>();
  qv::ComponentRegistry::Register<UI_LevelUp>();
  qv::ComponentRegistry::Register<UI_TargetHP>();
  qv::ComponentRegistry::Register<UI_NpcDamage>();
  qv::ComponentRegistry::Register<UI_FontEffect>();
  qv::Resets::Add("hud.local_character", [] { LocalCharacter::Reset(); });
}
