#pragma once
// Critically damped spring smoothing: a value follows a moving target without overshoot, its
// velocity carried by the caller from frame to frame. The forms without a frame time use this
// frame's game time step.
#include <limits>

#include "engine/math.h"

namespace qv {

constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// smoothTime: roughly the time to reach the target (at least 0.0001 s). maxSpeed caps the speed.
// A frame time of 0 or less (or not a number) leaves value and velocity as they are; a target or
// current that is not finite gives the target with the velocity reset.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = kNoSpeedLimit);

// Degrees: takes the short way round (350 to 10 goes up through 360); the result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed = kNoSpeedLimit);

// The speed cap applies to the length of the velocity.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed = kNoSpeedLimit);

// The signed shortest difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace qv
