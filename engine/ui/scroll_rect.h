#pragma once
// A scrolling view: a content rectangle moved inside a viewport. The normalized position runs from
// (0, 0) at the bottom left to (1, 1) at the top right of the content; (0, 1) shows its top left.
//
// Template fields: ScrollRect {content (path, default "Viewport/Content"), viewport (path, default
// "Viewport", else itself), horizontal, vertical, normalizedPosition [x, y], onValueChanged}.
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/events.h"

namespace qv {

class ScrollRect : public Component {
  QV_COMPONENT(ScrollRect)
 public:
  UiEvent<Vec2> onValueChanged{this, "onValueChanged"};
  bool horizontal = true;
  bool vertical = true;

  Object* content() const;
  void SetContent(Object* content);
  Object* viewport() const;

  Vec2 normalizedPosition() const { return pos_; }
  // Each axis clamped to 0..1; fires when the position changed.
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return pos_.x; }
  float verticalNormalizedPosition() const { return pos_.y; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, pos_.y}); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({pos_.x, y}); }
  // A pointer drag by `delta` pixels along the enabled axes; nothing moves on an axis where the
  // content fits inside the viewport. Pulled past the end of the content, the vertical position
  // goes below 0 (the content stays at its end) until it is set again, so a list can tell a pull
  // for more from a scroll to its last row.
  void DragBy(Vec2 delta);
  // The drag's movement, in pixels of the last drag; StopMovement ends it.
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  // Content size beyond the viewport, per axis (never negative).
  Vec2 HiddenSize() const;

  void LoadFields(const Json& fields) override;
  void Awake() override { ApplyToContent(); }

 private:
  void ApplyToContent();
  Vec2 pos_{0, 1};  // y below 0 after a pull past the end
  Vec2 velocity_{};
  std::string contentPath_ = "Viewport/Content";
  std::string viewportPath_ = "Viewport";
  Ref<Object> content_;
  bool contentSet_ = false;  // set from code; the path no longer applies
  bool haveBase_ = false;
  Vec2 base_{};  // the content's anchored position at (0, 1)
};

}  // namespace qv
