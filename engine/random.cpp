#include "engine/random.h"

#include <mutex>
#include <random>

namespace qv {

void Rng::Seed(std::uint32_t seed) {
  // Spread one word over the state; the multiplier is the usual one for this purpose. The state is
  // never all zero because s_[1] = s_[0] * k + 1 and s_[2] = s_[1] * k + 1 cannot both be 0.
  s_[0] = seed;
  for (int i = 1; i < 4; ++i) s_[i] = s_[i - 1] * 1812433253u + 1u;
}

std::uint32_t Rng::NextU32() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Multiply-and-reject: unbiased for any span.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float Rng::Value() {
  // 23 bits over 2^23 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 9) / 8388607.0f;
}

float Rng::Range(float min, float max) {
  const float t = Value();
  float v = min + (max - min) * t;
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  if (v < lo) v = lo;  // rounding may step just outside
  if (v > hi) v = hi;
  return v;
}

Vec2 Rng::InsideUnitCircle() {
  for (;;) {
    float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
    if (x * x + y * y <= 1) return {x, y};
  }
}

Vec3 Rng::InsideUnitSphere() {
  for (;;) {
    float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
    if (x * x + y * y + z * z <= 1) return {x, y, z};
  }
}

namespace {

struct Shared {
  std::mutex mutex;
  Rng rng{std::random_device{}()};
};

Shared& State() {
  static Shared shared;
  return shared;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
  std::lock_guard lock(State().mutex);
  State().rng.Seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  std::lock_guard lock(State().mutex);
  return State().rng.Range(minInclusive, maxExclusive);
}

float Random::Range(float min, float max) {
  std::lock_guard lock(State().mutex);
  return State().rng.Range(min, max);
}

float Random::Value() {
  std::lock_guard lock(State().mutex);
  return State().rng.Value();
}

std::uint32_t Random::NextU32() {
  std::lock_guard lock(State().mutex);
  return State().rng.NextU32();
}

Vec2 Random::InsideUnitCircle() {
  std::lock_guard lock(State().mutex);
  return State().rng.InsideUnitCircle();
}

Vec3 Random::InsideUnitSphere() {
  std::lock_guard lock(State().mutex);
  return State().rng.InsideUnitSphere();
}

}  // namespace qv
