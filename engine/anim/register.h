#pragma once
// Registers the animation and audio component types with the component registry.

namespace qv {

// Animator, AudioSource, AudioListener. Safe to call more than once.
void RegisterAnimAudioComponents();

}  // namespace qv
