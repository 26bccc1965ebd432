#pragma once
// Random numbers from one seedable source. The generator (xorshift128) and the mapping to ranges are
// fixed here, so a seed gives the same sequence on every machine and compiler.
#include <cstdint>

#include "engine/math.h"

namespace qv {

// One independent stream; not thread-safe by itself.
class Rng {
 public:
  explicit Rng(std::uint32_t seed = 1) { Seed(seed); }
  void Seed(std::uint32_t seed);
  std::uint32_t NextU32();
  int Range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
  float Range(float min, float max);              // both ends included; either order
  float Value();                                  // [0, 1], both ends included
  // Uniform over the disc and the ball of radius 1 (rejection sampling, so a seed fixes them too).
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();

 private:
  std::uint32_t s_[4];
};

// The process-wide source the game draws from (thread-safe). Seeded from the machine at start;
// tests seed it.
class Random {
 public:
  static void Seed(std::uint32_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float min, float max);
  static float Value();
  static std::uint32_t NextU32();
  static Vec2 InsideUnitCircle();
  static Vec3 InsideUnitSphere();
};

}  // namespace qv
