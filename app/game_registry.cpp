#include "app/game_registry.h"

#include "core/register.h"
#include "engine/anim/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "launch/register.h"
#include "screen/register_boxes.h"
#include "screen/register_notices.h"

namespace qv::app {

void RegisterEverything() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiComponents();
  RegisterAnimAudioComponents();
  RegisterRenderComponents();
  RegisterCoreComponents();
  RegisterScreenComponents();
  RegisterBoxComponents();
  RegisterLaunch();
}

}  // namespace qv::app
