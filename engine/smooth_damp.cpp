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

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The spring's decay over one step: a cheap, accurate stand-in for exp(-omega * dt).
float Decay(float omega, float dt) {
  float x = omega * dt;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
  if (!std::isfinite(velocity)) velocity = 0;
  if (!std::isfinite(target)) {
    velocity = 0;
    return current;
  }
  if (!std::isfinite(current)) {
    velocity = 0;
    return target;
  }
  smoothTime = SafeSmoothTime(smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega, deltaTime);
  const float originalTarget = target;
  const float maxChange = SafeMaxSpeed(maxSpeed) * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never past the target.
  if ((originalTarget - current > 0) == (out > originalTarget)) {
    out = originalTarget;
    velocity = 0;
  }
  return out;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

float DeltaAngle(float current, float target) {
  if (!std::isfinite(current) || !std::isfinite(target)) return 0;
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  if (std::isfinite(current) && std::isfinite(target)) target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
  return SmoothDampAngle(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
  if (!Finite(velocity)) velocity = {};
  if (!Finite(target)) {
    velocity = {};
    return current;
  }
  if (!Finite(current)) {
    velocity = {};
    return target;
  }
  smoothTime = SafeSmoothTime(smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega, deltaTime);
  const Vec3 originalTarget = target;
  const float maxChange = SafeMaxSpeed(maxSpeed) * smoothTime;
  Vec3 change = current - target;
  const float length = change.Length();
  if (length > maxChange && length > 0) change = change * (maxChange / length);
  target = current - change;
  const Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vec3 out = target + (change + temp) * decay;
  if (Vec3::Dot(originalTarget - current, out - originalTarget) > 0) {
    out = originalTarget;
    velocity = {};
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, FrameTime());
}

}  // namespace qv
