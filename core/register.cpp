/*
 * Registers the layer's component types under their names and adds its resets to the engine's
 * reset registry. The lambdas only describe the resets; registering them clears nothing yet.
 */
#include "core/register.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/sound/sound_source.h"
#include "core/tables/localize.h"
#include "core/tables/table_info.h"
#include "engine/component_registry.h"
#include "engine/resets.h"

void RegisterCoreComponents() {
  qv::ComponentRegistry::Register<GeneratorSound>();
  qv::ComponentRegistry::Register<Sound_Source>();
  RegisterLocalize();
  // Global reads the device's language: the platform's reset is registered before this one.
  qv::Resets::Add("core.global", [] { Global::Reset(); });
  qv::Resets::Add("core.asset_bundles", [] { Global::CloseAssetBundles(); });
  // This puts back only PlayerInfo's own fields; the settings in Global belong to "core.global".
  qv::Resets::Add("core.player_info", [] { PlayerInfo::Reset(); });
  qv::Resets::Add("core.tables", [] { TableInfo::Reset(); });
}
