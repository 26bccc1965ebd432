/*
 * Tracks whether a particle system is playing, emitting or still has particles, without simulating
 * single particles. Play, Stop and Clear set the flags, Update advances the cycle and decides when
 * the last particles are gone, and isEmitting is derived from that state.
 */
#include "engine/render/particles.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/ui/fields.h"
#include "engine/world.h"

namespace qv {
namespace {
// Above zero because Update uses the duration as the divisor of fmod, which gives NaN for 0.
constexpr float kMinDuration = 0.05f;
}

void ParticleSystem::SetDuration(float seconds) {
  duration_ = std::isfinite(seconds) && seconds > kMinDuration ? seconds : kMinDuration;
}

void ParticleSystem::SetStartLifetime(float seconds) {
  startLifetime_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  // Inactive ones included, so a stop reaches a system shown again later.
  for (ParticleSystem* p : object()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    // A system already playing keeps its position in the cycle; Play does not restart it.
    if (p.playing_ || !p.isActiveAndEnabled()) return;
    p.playing_ = true;
    p.time_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& p) {
    p.playing_ = false;
    p.time_ = 0;
    // Without `clear`, existing particles stay and Update lets them run out over the start
    // lifetime.
    if (clear) p.hasParticles_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p.hasParticles_ = false; });
}

bool ParticleSystem::isEmitting() const {
  return playing_ && emissionEnabled_ && (loop_ || time_ < duration_);
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  // Sampled before the clock moves, so the frame that finishes the cycle still emits. With
  // duration 1, lifetime 0.5 and steps of 0.2, a one-shot at 0.9 emits once more and is clamped to
  // 1; the next frames count 0.2, 0.4 and 0.6, and the third clears the particles and ends
  // playback.
  const bool emitted = isEmitting();
  if (playing_) {
    time_ += dt;
    if (loop_)
      time_ = std::fmod(time_, duration_);
    else if (time_ > duration_)
      time_ = duration_;
  }
  if (emitted) {
    hasParticles_ = true;
    sinceEmission_ = 0;
    return;
  }
  sinceEmission_ += dt;
  if (hasParticles_ && sinceEmission_ >= startLifetime_) hasParticles_ = false;
  // A one-cycle system ends once its cycle is over and its particles are gone.
  if (playing_ && !loop_ && time_ >= duration_ && !hasParticles_) playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
  Stop(false, true);
}

void ParticleSystem::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  float f = 0;
  if (r.Float("duration", f)) SetDuration(f);
  if (r.Float("startLifetime", f)) SetStartLifetime(f);
  r.Bool("loop", loop_);
  r.Bool("playOnAwake", playOnAwake_);
  r.Bool("emission", emissionEnabled_);
}

}  // namespace qv
