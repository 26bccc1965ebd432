#pragma once
// Registers the animation and audio component types with the component registry.

namespace qv {

// Animator, AudioSource, AudioListener; their shared state (behaviour types, the controller loader,
// clips, the listener) joins the reset registry. Safe to call more than once.
void RegisterAnimAudioComponents();

}  // namespace qv
