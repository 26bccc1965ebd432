#pragma once
// Transcript lines for the sign-in windows and screens: what the player sees open and close.
#include <string>
#include <string_view>

#include "engine/object.h"

class WindowLines {
 public:
  WindowLines() = delete;

  // "window <name> shown: <its shown texts>". Every occurrence of `secret` (an account id in an
  // input field) is masked.
  static void Shown(const qv::Object* window, std::string_view secret = {});
  // "window <name> hidden" / "window <name> closed".
  static void Hidden(std::string_view name);
  static void Closed(std::string_view name);
};
