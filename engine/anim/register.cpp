/*
 * Registers the three component types and gives the reset registry two named callbacks, one for
 * the shared animation state and one for audio clips, their resolver, the listener and the start
 * observer.
 */
#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/resets.h"

namespace qv {

void RegisterAnimAudioComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<AudioSource>();
  ComponentRegistry::Register<AudioListener>();
  Resets::Add("engine.animation", [] {
    StateBehaviourRegistry::Clear();
    Animator::SetControllerLoader(nullptr);
  });
  Resets::Add("engine.audio", [] {
    AudioClips::Clear();
    AudioClips::SetResolver(nullptr);
    AudioListener::Reset();
    Audio::SetStartObserver({});
  });
}

}  // namespace qv
