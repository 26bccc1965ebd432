/*
 * Moves a float, an angle or a vector toward a target with a spring, one step per call. The
 * SmoothDamp and SmoothDampAngle forms all end in the Damp template, which handles both types
 * through the Finite, Magnitude and Dot overloads. The caller owns the velocity and must pass the
 * same variable back on each step, since nothing is stored here. The forms without deltaTime read
 * the current world's clock, so they need a current world.
 */
#include "engine/smooth_damp.h"

#include <cmath>

#include "engine/world.h"

namespace qv {
namespace {

constexpr float kMinSmoothTime = 0.0001f;

float FrameTime() {
  return World::Current()->clock().deltaTime;
}

float SafeSmoothTime(float t) {
  return std::isfinite(t) && t > kMinSmoothTime ? t : kMinSmoothTime;
}

float SafeMaxSpeed(float s) {
  if (std::isnan(s)) return kNoSpeedLimit;
  return s < 0 ? 0.0f : s;
}

bool Finite(float v) {
  return std::isfinite(v);
}
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Magnitude(float v) {
  return std::fabs(v);
}
float Magnitude(Vec3 v) {
  return v.Length();
}
float Dot(float a, float b) {
  return a * b;
}
float Dot(Vec3 a, Vec3 b) {
  return Vec3::Dot(a, b);
}

// The spring's decay over one step: a cheap, accurate stand-in for exp(-omega * dt).
float Decay(float omega, float dt) {
  // With smoothTime 0.5 and deltaTime 0.25, omega is 4 and x is 1, giving 1 / 2.715 = 0.3683
  // against exp(-1) = 0.3679.
  float x = omega * dt;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// One step for floats and vectors alike.
template <class T>
T Damp(T current, T target, T& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // The negated comparison also catches NaN. Returning before velocity is touched lets motion
  // resume after a paused frame.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
  if (!Finite(velocity)) velocity = T{};
  // A non-finite target holds current in place, while a non-finite current, checked next, jumps to
  // the target.
  if (!Finite(target)) {
    velocity = T{};
    return current;
  }
  if (!Finite(current)) {
    velocity = T{};
    return target;
  }
  smoothTime = SafeSmoothTime(smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega, deltaTime);
  const T originalTarget = target;
  const float maxChange = SafeMaxSpeed(maxSpeed) * smoothTime;
  T change = current - target;
  const float length = Magnitude(change);
  // Caps the speed by shortening the distance: maxSpeed 10 and smoothTime 0.5 allow 5 units, so a
  // move from 0 to 20 chases 5 in this step.
  if (length > maxChange && length > 0) change = change * (maxChange / length);
  target = current - change;
  const T temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  T out = target + (change + temp) * decay;
  // Never past the target.
  if (Dot(originalTarget - current, out - originalTarget) > 0) {
    // The test needs originalTarget because target may have been pulled closer by the cap.
    out = originalTarget;
    velocity = T{};
  }
  return out;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  return Damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

float DeltaAngle(float current, float target) {
  if (!std::isfinite(current) || !std::isfinite(target)) return 0;
  // fmod leaves d strictly between -360 and 360, so one correction is enough: 350 to 10 gives
  // -340, then 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  // Re-aims at the nearest equivalent angle, so 350 to 10 is damped as 350 to 370.
  if (std::isfinite(current) && std::isfinite(target)) target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
  return SmoothDampAngle(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  return Damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

}  // namespace qv
