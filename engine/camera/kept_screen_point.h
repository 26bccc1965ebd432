#pragma once
// A world point's place in a screen rectangle's plane as last mapped (light: held by widgets'
// components).
#include <cstdint>

#include "engine/math.h"

namespace qv {

class Camera;
class RectTransform;

// A world point's place in a screen rectangle's plane, seen by `camera` on a canvas filmed by
// `uiCamera` (WorldToScreenPoint, then ScreenPointToLocalPointInRectangle), kept for the next ask:
// widgets that follow a model ask every frame, and a model that stands under a still camera maps
// where it mapped. The answer is kept with the world point's bits, the generations of both views
// and of the rectangle's plane (each unique to its camera or rectangle, so a new one never
// matches) and the interface camera's near plane: all the mapping reads.
class KeptScreenPoint {
 public:
  // As ScreenPointToLocalPointInRectangle: false (local untouched) when the ray runs along the plane.
  bool Map(const Camera& camera, Vec3 world, const RectTransform& rect, const Camera* uiCamera, Vec2* local);

 private:
  bool kept_ = false;
  bool hit_ = false;
  std::uint32_t uiNear_ = 0;
  Vec3 world_;
  std::uint64_t view_ = 0, uiView_ = 0, plane_ = 0;
  Vec2 local_;
};

}  // namespace qv
