/*
 * Runs the register function of each layer, from the engine up to the launch layer, in one fixed
 * order.
 */
#include "app/game_registry.h"

#include "character/register.h"
#include "core/register.h"
#include "engine/anim/register.h"
#include "engine/physics/register.h"
#include "engine/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "growth_social/register.h"
#include "hud/register.h"
#include "items/register.h"
#include "launch/register.h"
#include "modes/register.h"
#include "net/register.h"
#include "platform/register.h"
#include "screen/register_boxes.h"
#include "screen/register_notices.h"
#include "settings/register.h"
#include "world/npc/register_npc.h"
#include "world/quest/register_quest.h"
#include "world/register.h"

namespace qv::app {

// Run calls this once the input is installed and before it loads the build settings, the platform
// and the first scene. A new layer's call belongs after those of the layers it builds on, since
// its position here is also its turn in a reset.
void RegisterEverything() {
  // Lowest layer first: the reset registry runs its entries in this order.
  RegisterEngine();
  RegisterUiComponents();
  RegisterAnimAudioComponents();
  RegisterRenderComponents();
  RegisterSpatialComponents();
  platform::RegisterPlatform();
  RegisterCoreComponents();
  RegisterNet();
  RegisterScreenComponents();
  RegisterBoxComponents();
  RegisterSettings();
  RegisterCharacterComponents();
  RegisterNpc();
  RegisterWorld();
  RegisterQuest();
  RegisterHud();
  RegisterItems();
  RegisterGrowthSocial();
  RegisterModes();
  RegisterLaunch();
}

}  // namespace qv::app
