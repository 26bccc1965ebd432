#pragma once
// Every widget in one include, and what a screen shows as text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_controls.h"

namespace qv {

struct Widgets {
  // Non-empty texts of the enabled Text components under `root` on active objects, depth first in
  // sibling order (an object's own texts before its children's).
  static std::vector<std::string> ShownTexts(const Object* root);
  static std::string ShownText(const Object* root, std::string_view separator = " ");
};

}  // namespace qv
