#include "core/register.h"

#include "core/sound/generator_sound.h"
#include "core/sound/sound_source.h"
#include "core/tables/localize.h"
#include "engine/component_registry.h"

void RegisterCoreComponents() {
  qv::ComponentRegistry::Register<GeneratorSound>();
  qv::ComponentRegistry::Register<Sound_Source>();
  RegisterLocalize();
}
