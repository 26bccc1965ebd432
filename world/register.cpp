/*
 * Installs what the world code contributes to the program: components in the registry, protocol
 * handlers through zone_handlers, and two camera callbacks in ZoneHooks. The callbacks let code
 * that knows only ZoneHooks drive Game_Camera without including it.
 */
#include "world/register.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "world/canvas_in_game.h"
#include "world/game_camera.h"
#include "world/game_system.h"
#include "world/item_manager.h"
#include "world/joypad_control.h"
#include "world/map_props.h"
#include "world/system_temp_scene.h"
#include "world/zone_handlers.h"

void RegisterWorld() {
  using qv::ComponentRegistry;
  ComponentRegistry::Register<System_TempScene>();
  ComponentRegistry::Register<GameSystem>();
  ComponentRegistry::Register<Canvas_InGame>();
  ComponentRegistry::Register<Item_Manager>();
  ComponentRegistry::Register<CutscenePlay>();
  ComponentRegistry::Register<DoorOpen>();
  ComponentRegistry::Register<MapEventArea>();
  ComponentRegistry::Register<Tutorial_System>();
  ComponentRegistry::Register<Game_Camera>();
  ComponentRegistry::Register<HideMesh>();
  ComponentRegistry::Register<JoypadControl>();
  ComponentRegistry::Register<Interaction_TouchWorld>();
  zone_handlers::Register();

  ZoneHooks& hooks = ZoneHooks::Get();
  // The camera is looked up on every call, not captured, so no pointer to one can outlive its
  // scene. When Find returns null the call is simply dropped; the same holds for the hook below.
  hooks.AZ_SetCamTargetTransform = [](qv::Object* target, bool settingLookPos) {
    if (Game_Camera* camera = Game_Camera::Find()) camera->AZ_SetCamTargetTransform(target, settingLookPos);
  };
  hooks.AZ_SetCameraMovingPlayEft = [](bool isStop) {
    if (Game_Camera* camera = Game_Camera::Find()) camera->AZ_SetCameraMovingPlayEft(isStop);
  };
}
