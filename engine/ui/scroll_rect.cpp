/*
 * Moves a content rectangle inside a viewport according to a normalized position.
 * SetNormalizedPosition and DragBy work out the new position, ApplyToContent turns it into an
 * anchored position, and then the event fires. Offsets are added to base_, which is taken once
 * from where the content already sits.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/ui/fields.h"
#include "engine/ui/rect_transform.h"

namespace qv {
namespace {

Vec2 Clamp01(Vec2 p) {
  // NaN needs its own test: std::clamp would pass it through, since comparisons with it are false.
  auto c = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  return {c(p.x), c(p.y)};
}

}  // namespace

Object* ScrollRect::content() const {
  if (contentSet_) return content_.get();
  return object()->FindRelative(contentPath_);
}

void ScrollRect::SetContent(Object* content) {
  content_ = content;
  contentSet_ = true;
  haveBase_ = false;
  ApplyToContent();
}

Object* ScrollRect::viewport() const {
  Object* v = viewportPath_.empty() ? nullptr : object()->FindRelative(viewportPath_);
  return v ? v : object();
}

Vec2 ScrollRect::HiddenSize() const {
  auto* c = RectTransform::Of(content());
  auto* v = RectTransform::Of(viewport());
  if (!c || !v) return {};
  Vec2 d = c->size() - v->size();
  return {std::max(0.0f, d.x), std::max(0.0f, d.y)};
}

void ScrollRect::ApplyToContent() {
  auto* c = RectTransform::Of(content());
  if (!c) return;
  Vec2 hidden = HiddenSize();
  const Vec2 at = Clamp01(pos_);
  // With 300 hidden pixels and y at 0.25, the content sits 300 * 0.75 = 225 above its place at y =
  // 1.
  Vec2 offset{-hidden.x * at.x, hidden.y * (1 - at.y)};
  if (!haveBase_) {
    base_ = c->anchoredPosition() - offset;
    haveBase_ = true;
  }
  c->SetAnchoredPosition(base_ + offset);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  p = Clamp01(p);
  if (p == pos_) return;
  if (!haveBase_) ApplyToContent();  // remember where the content sits before it moves
  pos_ = p;
  ApplyToContent();
  onValueChanged.Invoke(pos_);
}

void ScrollRect::DragBy(Vec2 delta) {
  Vec2 hidden = HiddenSize();
  Vec2 p = pos_;
  // Dragging the content up shows what lies below it, towards 0.
  if (horizontal && hidden.x > 0) p.x -= delta.x / hidden.x;
  if (vertical && hidden.y > 0) p.y -= delta.y / hidden.y;
  velocity_ = delta;
  const bool past = vertical && hidden.y > 0 && p.y < 0;
  Vec2 kept = Clamp01(p);
  // With 200 hidden pixels, y at 0.1 and a drag of 40, p.y is -0.1. It is kept, while
  // ApplyToContent clamps it to 0 and leaves the content at its end.
  if (past) kept.y = p.y;
  if (kept == pos_) return;
  if (!haveBase_) ApplyToContent();
  pos_ = kept;
  ApplyToContent();
  onValueChanged.Invoke(pos_);
}

void ScrollRect::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.String("content", contentPath_);
  r.String("viewport", viewportPath_);
  r.Bool("horizontal", horizontal);
  r.Bool("vertical", vertical);
  if (Vec2 p; r.Vector2("normalizedPosition", p)) pos_ = Clamp01(p);
  r.Bindings("onValueChanged", onValueChanged.bindings);
}

}  // namespace qv
