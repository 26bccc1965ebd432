#pragma once
// Particle systems as markers: no particle exists, but the system keeps the play state a real one
// would have (playing, emitting, particles still alive) and advances it with game time.
#include "engine/render/renderer.h"

namespace qv {

class ParticleSystem : public Component {
  QV_COMPONENT(ParticleSystem)
 public:
  // Length of one emission cycle in seconds (at least 0.05).
  float duration() const { return duration_; }
  void SetDuration(float seconds);
  // A looping system emits until stopped; another stops emitting after one cycle and stops playing
  // once its last particles died.
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  // Seconds a particle lives (at least 0).
  float startLifetime() const { return startLifetime_; }
  void SetStartLifetime(float seconds);
  // Starts whenever its object becomes active.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  // Emission on or off; a playing system with emission off keeps playing and emits nothing.
  bool emissionEnabled() const { return emissionEnabled_; }
  void SetEmissionEnabled(bool v) { emissionEnabled_ = v; }

  // The calls reach the particle systems below too unless withChildren is false.
  // Starts from the beginning of a cycle; a playing system goes on.
  void Play(bool withChildren = true);
  // Stops emitting; particles already out live on unless clear is true.
  void Stop(bool withChildren = true, bool clear = false);
  // Removes the particles; emission goes on where it was.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const;
  // Neither playing nor any particle left.
  bool isStopped() const { return !playing_ && !hasParticles_; }
  // Playing, or particles left.
  bool IsAlive() const { return playing_ || hasParticles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Fields: "duration", "loop", "startLifetime", "playOnAwake", "emission" (bool).
  void LoadFields(const Json& fields) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  template <class Fn>
  void ForEach(bool withChildren, Fn fn);

  float duration_ = 5;
  float startLifetime_ = 5;
  bool loop_ = true;
  bool playOnAwake_ = true;
  bool emissionEnabled_ = true;
  bool playing_ = false;
  bool hasParticles_ = false;
  float time_ = 0;
  float sinceEmission_ = 0;  // seconds since the last particle came out
};

// The drawer of a particle system's particles.
class ParticleSystemRenderer : public Renderer {
  QV_COMPONENT(ParticleSystemRenderer)
 public:
  RendererKind kind() const override { return RendererKind::Particles; }
};

}  // namespace qv
