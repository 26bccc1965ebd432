#pragma once
// The one list of controls the press sweep (tests/e2e/test_press_sweep.cpp) lets off its two rules
// (two presses one frame apart send one request of a type until its answer, and leave at most one
// window or box of a name open), each with why; and the controls it does not press at all, because
// their press ends the stay in the zone or the run itself.
//
// A path is the control's object path, "*" matching any run of characters.
#include <string_view>

#include "support/allowed_drops.h"

namespace testsupport {

enum class PressRule {
  Twice,      // a second request or window is what the second press means
  Unpressed,  // the sweep leaves it alone
};

struct AllowedPress {
  std::string_view path;
  PressRule rule;
  std::string_view why;
};

inline constexpr AllowedPress kAllowedPresses[] = {
    {"Canvas_InGame/Wnd_Mail/Mail/Btn_Refresh", PressRule::Twice, "Refresh asks again by design"},
};

inline const AllowedPress* AllowedPressOf(std::string_view path) {
  for (const AllowedPress& a : kAllowedPresses)
    if (GlobMatch(a.path, path)) return &a;
  return nullptr;
}

}  // namespace testsupport
