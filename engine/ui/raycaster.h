#pragma once
// A canvas's pointer input: while this component is disabled, nothing on or below its object takes
// a pointer press (the key and back presses are not pointer input; code may still press controls).
//
// A full-screen backdrop takes the pointer from what is drawn beneath it: an active Image that
// takes raycasts, inside no group that blocks them, whose rectangle covers the whole screen (the
// rectangle of the root it hangs under), drawn after the control (a later sibling of the control
// or of one of its ancestors, or below such a sibling). A window with such a backdrop stops every
// tap on the screen under it, as a finger meets the window first.
#include "engine/object.h"

namespace qv {

class GraphicRaycaster : public Component {
  QV_COMPONENT(GraphicRaycaster)
 public:
  // False when `o` or an object above it holds a disabled raycaster.
  static bool AllowsPointer(const Object* o);
  // The backdrop drawn over `o` that takes its pointer presses; nullptr when none does.
  static const Object* CoveredBy(const Object* o);
};

}  // namespace qv
