#include "app/game_registry.h"

#include "app/app.h"
#include "core/register.h"
#include "screen/register_boxes.h"
#include "screen/register_notices.h"
#include "engine/anim/register.h"
#include "engine/ui/register.h"
#include "engine/world.h"

namespace qv::app {

void RegisterEverything() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiComponents();
  RegisterAnimAudioComponents();
  RegisterCoreComponents();
  RegisterScreenComponents();
  RegisterBoxComponents();
  // Until the launch scenes exist, the client opens an empty first scene.
  if (!SceneRegistry::Has(FirstSceneName()))
    SceneRegistry::Register(FirstSceneName(), [](std::string_view) {});
}

}  // namespace qv::app
