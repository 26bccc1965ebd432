#pragma once
// A canvas's pointer input: while this component is disabled, nothing on or below its object takes
// a pointer press (the key and back presses are not pointer input; code may still press controls).
#include "engine/object.h"

namespace qv {

class GraphicRaycaster : public Component {
  QV_COMPONENT(GraphicRaycaster)
 public:
  // False when `o` or an object above it holds a disabled raycaster.
  static bool AllowsPointer(const Object* o);
};

}  // namespace qv
