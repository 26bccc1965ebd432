#pragma once
// An 8-bit colour as the game stores it (skin, hair, guild and alliance colours), with the wire's
// one-integer form: red + 256 x green + 65536 x blue, alpha always 255.
#include <cstdint>

#include "engine/math.h"

struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color32&) const = default;

  // Bits above the third byte are ignored, so any number from the server gives a colour.
  static constexpr Color32 FromWire(std::int64_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF), 255};
  }
  constexpr int ToWire() const { return r + 256 * g + 65536 * b; }
  constexpr qv::Color ToColor() const { return qv::Color::FromBytes(r, g, b, a); }
};
