#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"

namespace qv {

void RegisterAnimAudioComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<AudioSource>();
  ComponentRegistry::Register<AudioListener>();
}

}  // namespace qv
