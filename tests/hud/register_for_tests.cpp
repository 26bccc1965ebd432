/*
 * Registers the components of the engine, the platform and the game's own modules for the HUD
 * tests, with the engine's groups first and the HUD last.
 */
#include "character/register.h"
#include "core/register.h"
#include "engine/anim/register.h"
#include "engine/physics/register.h"
#include "engine/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "hud/register.h"
#include "net/register.h"
#include "platform/register.h"
#include "screen/register_boxes.h"
#include "screen/register_notices.h"
#include "settings/register.h"
#include "support/test_main.h"
#include "world/npc/register_npc.h"
#include "world/quest/register_quest.h"
#include "world/register.h"

// The qualified name needs an earlier declaration from an included header, so a signature that
// differs from it does not compile.
void testsupport::RegisterForTests() {
  qv::RegisterEngine();
  qv::RegisterUiComponents();
  qv::RegisterAnimAudioComponents();
  qv::RegisterRenderComponents();
  qv::RegisterSpatialComponents();
  qv::platform::RegisterPlatform();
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
}
