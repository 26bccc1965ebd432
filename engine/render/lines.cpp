/*
 * Stores the points of lines and trails, loads their fields and computes the boxes around them;
 * nothing is drawn here. A line's points come from its setters or from JSON, while a trail's come
 * from LateUpdate, which first ages out old points and then may record the object's position. Both
 * share LoadStyle for widths and colours and PointBox for bounds. Line points may be in object
 * space and are converted only when bounds are asked for, whereas trail points are stored in world
 * space.
 */
#include "engine/render/lines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/ui/fields.h"
#include "engine/world.h"

namespace qv {
namespace {

void LoadStyle(const FieldReader& r, LineStyle& s) {
  r.Float("startWidth", s.startWidth);
  r.Float("endWidth", s.endWidth);
  r.Colour("startColor", s.startColor);
  r.Colour("endColor", s.endColor);
}

// The box around world points, widened by the style's larger width; empty at `fallback` without points.
template <class Points, class ToWorld>
Bounds PointBox(const Points& points, const LineStyle& style, Vec3 fallback, ToWorld toWorld) {
  if (points.empty()) return Bounds(fallback, {});
  Vec3 first = toWorld(points.front());
  // The box starts at the first point rather than as a default box, which could pull an unrelated
  // position such as the origin into the result.
  Bounds b = Bounds::FromMinMax(first, first);
  for (const auto& p : points) b.Encapsulate(toWorld(p));
  // Widths are loaded without a sign check, so their absolute values are compared: widths 1 and -3
  // widen the box by 3, and a negative width cannot shrink it.
  b.Expand(std::max(std::fabs(style.startWidth), std::fabs(style.endWidth)));
  return b;
}

}  // namespace

// ---- LineRenderer ---------------------------------------------------------------------------

void LineRenderer::SetPositionCount(int count) {
  points_.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxPoints)));
}

Vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? points_[static_cast<std::size_t>(i)] : Vec3{};
}

void LineRenderer::SetPosition(int i, Vec3 p) {
  if (i < 0 || i >= positionCount()) {
    Log::Warning("LineRenderer on " + object()->Path() + ": point " + std::to_string(i) + " is outside its " +
                 std::to_string(positionCount()) + " points");
    return;
  }
  points_[static_cast<std::size_t>(i)] = p;
}

void LineRenderer::SetPositions(std::vector<Vec3> points) {
  if (points.size() > static_cast<std::size_t>(kMaxPoints)) points.resize(kMaxPoints);
  points_ = std::move(points);
}

Bounds LineRenderer::bounds() const {
  const Object* o = object();
  return PointBox(points_, style, o->position(),
                  [&](Vec3 p) { return useWorldSpace_ ? p : o->TransformPoint(p); });
}

void LineRenderer::LoadFields(const Json& fields) {
  Renderer::LoadFields(fields);
  FieldReader r(fields, this);
  r.Bool("useWorldSpace", useWorldSpace_);
  LoadStyle(r, style);
  if (const Json* list = r.Member("positions")) {
    if (!list->is_array()) {
      r.WrongType("positions", "an array of points");
      return;
    }
    // Points are gathered in a local list and moved in at the end, so a malformed entry halfway
    // through leaves the previous points untouched.
    std::vector<Vec3> points;
    for (const Json& e : *list) {
      if (points.size() >= static_cast<std::size_t>(kMaxPoints)) {
        r.Warn("positions", "has more than " + std::to_string(kMaxPoints) + " points; the rest was dropped");
        break;
      }
      // The zeros supply a missing third number: [4, 5] becomes (4, 5, 0).
      float f[3] = {0, 0, 0};
      if (!ReadNumbers(e, 2, 3, f)) {
        r.WrongType("positions", "an array of points");
        return;
      }
      points.push_back({f[0], f[1], f[2]});
    }
    points_ = std::move(points);
  }
}

// ---- TrailRenderer --------------------------------------------------------------------------

void TrailRenderer::SetTime(float seconds) {
  time_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

void TrailRenderer::SetMinVertexDistance(float d) {
  minVertexDistance_ = std::isfinite(d) && d > 0 ? d : 0.0f;
}

Vec3 TrailRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? points_[static_cast<std::size_t>(i)].position : Vec3{};
}

Bounds TrailRenderer::bounds() const {
  return PointBox(points_, style, object()->position(), [](const Point& p) { return p.position; });
}

void TrailRenderer::LoadFields(const Json& fields) {
  Renderer::LoadFields(fields);
  FieldReader r(fields, this);
  // Values pass through the setters instead of straight into the members, so a negative or
  // non-finite number in the data becomes 0 here too.
  float t = time_, d = minVertexDistance_;
  if (r.Float("time", t)) SetTime(t);
  if (r.Float("minVertexDistance", d)) SetMinVertexDistance(d);
  r.Bool("emitting", emitting_);
  LoadStyle(r, style);
}

void TrailRenderer::LateUpdate() {
  const double now = Time::time();
  // Ageing runs before the emitting check, so a trail that stopped emitting still fades. With a
  // time of 5, a point born at 10 is kept at 15 and goes once the clock passes it.
  std::erase_if(points_, [&](const Point& p) { return now - p.born > time_; });
  if (!emitting_) return;
  const Vec3 here = object()->position();
  // An object at rest adds nothing until its last point has aged out; then the list is empty and a
  // new point is recorded where it stands. With a minimum distance of 0 every emitting frame adds
  // a point.
  if (!points_.empty() && Vec3::Distance(points_.back().position, here) < minVertexDistance_) return;
  // Dropping the oldest point before adding keeps the list within kMaxPoints and in order of
  // birth.
  if (points_.size() >= static_cast<std::size_t>(kMaxPoints)) points_.erase(points_.begin());
  points_.push_back({here, now});
}

}  // namespace qv
