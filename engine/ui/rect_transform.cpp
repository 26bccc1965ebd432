/*
 * Computes rectangles from anchors, pivot and size delta, converts points between world and local
 * space, and runs the layouts and fitters that size and place children. The object's local
 * position is the one stored position; anchored positions are derived from it and the parent's
 * rectangle, so a change of shape has to write them back for the whole subtree. Layout work runs
 * late in the frame, started by the outermost layout or fitter: one pass sizes from the leaves up,
 * a second places from the root down.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/ui/fields.h"

namespace qv {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

// Lists a parent before its descendants, which KeepAnchoredPositions relies on when it writes
// positions back. Inactive objects are included.
void CollectRects(Object* o, std::vector<RectTransform*>& out) {
  if (auto* rt = RectTransform::Of(o)) out.push_back(rt);
  for (Object* c : o->children()) CollectRects(c, out);
}

// Lets a nested layout or fitter leave the rebuild to one further up, so that a subtree is not
// rebuilt once per nested layout.
bool HasLayoutAbove(const Object* o) {
  for (Object* p = o->parent(); p; p = p->parent()) {
    for (Component* c : p->components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (dynamic_cast<LayoutGroup*>(c) || dynamic_cast<ContentSizeFitter*>(c)) return true;
    }
  }
  return false;
}

template <class T>
T* EnabledOn(const Object* o) {
  for (T* t : o->GetComponents<T>())
    if (t->enabled()) return t;
  return nullptr;
}

}  // namespace

// The order must match the TextAnchor values, since callers cast the index they read straight to
// the enum.
const std::vector<std::string_view>& TextAnchorNames() {
  static const std::vector<std::string_view> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
  return names;
}

// ---- RectTransform -----------------------------------------------------------------------

Vec2 RectTransform::ParentSize() const {
  const RectTransform* p = Of(object()->parent());
  return p ? p->size() : Vec2{};
}

// With a parent 1280 wide, anchors from 0 to 1 and a size delta of -40, the width is 1280 * 1 - 40
// = 1240. Equal anchors cancel the parent's share, and without a parent rectangle the size is the
// size delta alone.
Vec2 RectTransform::size() const {
  return Mul(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

// The pivot is the origin, so a 100 x 40 rectangle with its pivot at the centre starts at (-50,
// -20).
Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The pivot picks a point between the two anchors, which is then mapped into the parent's
// rectangle. For a parent 200 wide with a central pivot, anchors 0 to 1 and pivot 0.5 give -100 +
// 200 * 0.5 = 0. The result is in the parent's local space, like the local position it is compared
// with.
Vec2 RectTransform::AnchorReference() const {
  const RectTransform* p = Of(object()->parent());
  if (!p) return {};
  Rect pr = p->rect();
  Vec2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return Vec2{pr.x, pr.y} + Mul(Vec2{pr.width, pr.height}, anchor);
}

Vec2 RectTransform::anchoredPosition() const {
  Vec3 lp = object()->localPosition();
  return Vec2{lp.x, lp.y} - AnchorReference();
}

Vec3 RectTransform::anchoredPosition3D() const {
  Vec2 a = anchoredPosition();
  return {a.x, a.y, object()->localPosition().z};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  SetAnchoredPosition3D({p.x, p.y, object()->localPosition().z});
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
  Vec2 ref = AnchorReference();
  object()->SetLocalPosition({ref.x + p.x, ref.y + p.y, p.z});
}

// Anchored positions are not stored, so `change` would silently shift them by moving the reference
// points. They are read for this rectangle and all below it before the change, then written back
// against the new shape. `change` must not add or remove objects in the subtree, as the collected
// pointers are used again afterwards.
template <class F>
void RectTransform::KeepAnchoredPositions(F&& change) {
  std::vector<RectTransform*> rects;
  CollectRects(object(), rects);
  std::vector<Vec3> kept;
  kept.reserve(rects.size());
  for (RectTransform* r : rects) kept.push_back(r->anchoredPosition3D());
  change();
  // Parents first: a child's reference point depends only on its parent's rectangle.
  for (std::size_t i = 0; i < rects.size(); ++i) rects[i]->SetAnchoredPosition3D(kept[i]);
}

void RectTransform::SetSizeDelta(Vec2 s) {
  // An unchanged value returns early and spares the walk over the subtree.
  if (s == sizeDelta_) return;
  KeepAnchoredPositions([&] { sizeDelta_ = s; });
}

void RectTransform::SetPivot(Vec2 p) {
  if (p == pivot_) return;
  KeepAnchoredPositions([&] { pivot_ = p; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  KeepAnchoredPositions([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

void RectTransform::SetSize(Vec2 s) {
  SetSizeDelta(s - Mul(ParentSize(), anchorMax_ - anchorMin_));
}

// Reuses the kept placement while no object from here to the root has a transform stamp later than
// the clock noted when it was taken. The check still climbs the ancestors at each call, but skips
// the matrix-like work of inverting rotations. The returned reference is to the member itself, so
// a later call may overwrite what it shows.
const RectTransform::Placement& RectTransform::CurrentPlacement() const {
  Placement& pl = placement_;
  const Object* o = object();
  bool fresh = pl.kept;
  for (const Object* p = o; fresh && p; p = p->parent()) fresh = p->transformStamp() <= pl.clock;
  if (fresh) return pl;
  pl.kept = true;
  pl.clock = Object::transformClock();
  pl.generation = ++placementGenerations_;
  pl.position = o->position();
  pl.forward = o->forward();
  pl.steps.clear();
  for (const Object* p = o; p; p = p->parent())
    pl.steps.push_back({p->localRotation().Inverse(), p->localPosition(), p->localScale()});
  // Gathered from this object upwards, but a world point must pass through the root's step first.
  std::reverse(pl.steps.begin(), pl.steps.end());
  return pl;
}

// Each step undoes position, then rotation, then scale. An axis scaled to 0 yields 0 instead of a
// division by zero, and the final depth is dropped.
Vec2 RectTransform::WorldToLocalPoint(Vec3 world) const {
  // Object::InverseTransformPoint step by step, from the root down.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  Vec3 l = world;
  for (const Placement::Step& s : CurrentPlacement().steps) {
    const Vec3 d = s.inverse * (l - s.position);
    l = {div(d.x, s.scale.x), div(d.y, s.scale.y), div(d.z, s.scale.z)};
  }
  return {l.x, l.y};
}

Vec3 RectTransform::LocalToWorldPoint(Vec2 local) const {
  return object()->TransformPoint({local.x, local.y, 0});
}

// Anchors, pivot and size are applied before the position, because they decide the reference point
// and the rectangle it is measured from.
void RectTransform::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  Vec2 v;
  if (r.Vector2("anchorMin", v)) SetAnchorMin(v);
  if (r.Vector2("anchorMax", v)) SetAnchorMax(v);
  if (r.Vector2("pivot", v)) SetPivot(v);
  if (r.Vector2("sizeDelta", v)) SetSizeDelta(v);
  Vec3 a = anchoredPosition3D();
  if (r.Vector3("anchoredPosition", a)) {
    // A two-number position says nothing about depth, so the object's present z is kept.
    if (const Json* m = r.Member("anchoredPosition"); m && m->size() < 3) a.z = object()->localPosition().z;
    loadedPosition_ = true;
    loadedAnchored_ = a;
    SetAnchoredPosition3D(a);
  }
}

void RectTransform::Awake() {
  // The parent's fields may have been set after ours; place again against the finished tree.
  if (loadedPosition_) SetAnchoredPosition3D(loadedAnchored_);
  // Cleared so that a later call cannot put the rectangle back at its template position.
  loadedPosition_ = false;
}

// ---- layouts -----------------------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Object* c : object()->children())
    if (c->activeSelf() && !c->destroyed())
      if (auto* rt = RectTransform::Of(c)) out.push_back(rt);
  return out;
}

// Padding comes as four numbers or as named sides; an entry that is missing or not a number leaves
// that side as it was.
void LayoutGroup::LoadLayoutFields(const FieldReader& r) {
  if (const Json* p = r.Member("padding")) {
    if (p->is_array() && p->size() == 4) {
      float* dst[4] = {&padding.left, &padding.right, &padding.top, &padding.bottom};
      for (std::size_t i = 0; i < 4; ++i) *dst[i] = AsFloat((*p)[i]).value_or(*dst[i]);
    } else if (p->is_object()) {
      padding.left = GetFloat(*p, "left").value_or(padding.left);
      padding.right = GetFloat(*p, "right").value_or(padding.right);
      padding.top = GetFloat(*p, "top").value_or(padding.top);
      padding.bottom = GetFloat(*p, "bottom").value_or(padding.bottom);
    } else {
      r.WrongType("padding", "[left, right, top, bottom]");
    }
  }
  int a = static_cast<int>(childAlignment);
  if (r.Enum("childAlignment", TextAnchorNames(), a)) childAlignment = static_cast<TextAnchor>(a);
}

Vec2 LayoutGroup::InnerSize() const {
  const RectTransform* rt = RectTransform::Of(object());
  Vec2 s = rt ? rt->size() : Vec2{};
  return {s.x - padding.left - padding.right, s.y - padding.top - padding.bottom};
}

// Turns a distance down from the top into local space, where y grows upwards, and adds the child's
// pivot offset. In a 200 x 100 parent with a central pivot, a centred 40 x 20 child at (10, 5)
// lands at x = -100 + 10 + 20 = -70 and y = 50 - 5 - 10 = 35. It writes the local position
// directly, so the child's anchors play no part.
void LayoutGroup::Place(RectTransform* child, float x, float y) const {
  const RectTransform* rt = RectTransform::Of(object());
  Rect pr = rt ? rt->rect() : Rect{};
  Vec2 cs = child->size();
  Vec2 cp = child->pivot();
  Vec3 lp = child->object()->localPosition();
  child->object()->SetLocalPosition({pr.x + x + cp.x * cs.x, pr.yMax() - y - (1 - cp.y) * cs.y, lp.z});
}

void LayoutGroup::LateUpdate() {
  if (!HasLayoutAbove(object())) LayoutRebuilder::ForceRebuild(object());
}

// Sizes add up along the layout's direction and the largest counts across it. Gaps lie only
// between children: three of 30 with a spacing of 5 need 90 + 10 = 100.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  auto kids = LayoutChildren();
  float along = 0, across = 0;
  for (RectTransform* c : kids) {
    Vec2 s = c->size();
    along += vertical_ ? s.y : s.x;
    across = std::max(across, vertical_ ? s.x : s.y);
  }
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  Vec2 content = vertical_ ? Vec2{across, along} : Vec2{along, across};
  return {content.x + padding.left + padding.right, content.y + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  auto kids = LayoutChildren();
  Vec2 inner = InnerSize();
  Vec2 pref = PreferredSize();
  Vec2 content{pref.x - padding.left - padding.right, pref.y - padding.top - padding.bottom};
  // The spare room is shared out by the alignment factor of 0, 0.5 or 1. When the children need
  // more than the inner size this turns negative, and a centred row overhangs both ends equally.
  float cursor = vertical_ ? padding.top + AlignY() * (inner.y - content.y)
                           : padding.left + AlignX() * (inner.x - content.x);
  for (RectTransform* c : kids) {
    Vec2 s = c->size();
    if (vertical_) {
      // Across the direction each child is aligned by its own size, not by the widest one.
      Place(c, padding.left + AlignX() * (inner.x - s.x), cursor);
      cursor += s.y + spacing;
    } else {
      Place(c, cursor, padding.top + AlignY() * (inner.y - s.y));
      cursor += s.x + spacing;
    }
  }
}

void HorizontalOrVerticalLayoutGroup::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadLayoutFields(r);
  r.Float("spacing", spacing);
}

// The column count leads and rows follow by rounding up: seven children with three fixed rows give
// (7 + 2) / 3 = 3 columns, then 3 rows.
std::pair<int, int> GridLayoutGroup::ColumnsAndRows(int count) const {
  if (count <= 0) return {0, 0};
  const int fixed = std::max(1, constraintCount);
  int cols = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    cols = (count + fixed - 1) / fixed;
  } else {
    // n columns need n cells but n - 1 gaps, so one gap is added to the width before dividing: 320
    // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding
    // from losing a column that just fits.
    float step = cellSize.x + spacing.x;
    float fit =
        step > 0 ? std::floor((InnerSize().x + spacing.x + 0.001f) / step) : static_cast<float>(count);
    cols = static_cast<int>(std::clamp(fit, 1.0f, static_cast<float>(count)));
  }
  // Never more columns than children, so a short row is aligned by what it really holds.
  cols = std::clamp(cols, 1, count);
  return {cols, (count + cols - 1) / cols};
}

Vec2 GridLayoutGroup::PreferredSize() const {
  auto [cols, rows] = ColumnsAndRows(static_cast<int>(LayoutChildren().size()));
  auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
  return {span(cols, cellSize.x, spacing.x) + padding.left + padding.right,
          span(rows, cellSize.y, spacing.y) + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
  auto kids = LayoutChildren();
  auto [cols, rows] = ColumnsAndRows(static_cast<int>(kids.size()));
  // No children means no columns, and the division below needs at least one.
  if (cols == 0) return;
  Vec2 inner = InnerSize();
  Vec2 pref = PreferredSize();
  float startX = padding.left + AlignX() * (inner.x - (pref.x - padding.left - padding.right));
  float startY = padding.top + AlignY() * (inner.y - (pref.y - padding.top - padding.bottom));
  for (std::size_t i = 0; i < kids.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    // Sized before placing, because Place reads the child's size to find its pivot.
    kids[i]->SetSize(cellSize);
    Place(kids[i], startX + col * (cellSize.x + spacing.x), startY + row * (cellSize.y + spacing.y));
  }
}

void GridLayoutGroup::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadLayoutFields(r);
  r.Vector2("cellSize", cellSize);
  r.Vector2("spacing", spacing);
  int c = static_cast<int>(constraint);
  if (r.Enum("constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, c))
    constraint = static_cast<Constraint>(c);
  r.Int("constraintCount", constraintCount);
}

// ---- fitter and rebuild ------------------------------------------------------------------

void ContentSizeFitter::Fit() {
  // An axis that is not fitted keeps its present size; with neither fitted, or no rectangle,
  // nothing is touched.
  RectTransform* rt = RectTransform::Of(object());
  if (!rt || (!horizontalFit && !verticalFit)) return;
  Vec2 want;
  if (LayoutGroup* g = EnabledOn<LayoutGroup>(object())) {
    want = g->PreferredSize();
  } else {
    // The box around the active children's rectangles, in this object's plane.
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (Object* c : object()->children()) {
      RectTransform* cr = RectTransform::Of(c);
      if (!cr || !c->activeSelf()) continue;
      Rect r = cr->rect();
      Vec3 p = c->localPosition();
      float ax = p.x + r.x, ay = p.y + r.y;
      // The first child sets the box outright; starting from zeros would stretch it to the origin.
      // Children spanning 10 to 50 and 30 to 90 give a width of 80.
      x0 = any ? std::min(x0, ax) : ax;
      y0 = any ? std::min(y0, ay) : ay;
      x1 = any ? std::max(x1, ax + r.width) : ax + r.width;
      y1 = any ? std::max(y1, ay + r.height) : ay + r.height;
      any = true;
    }
    want = {x1 - x0, y1 - y0};
  }
  Vec2 now = rt->size();
  rt->SetSize({horizontalFit ? want.x : now.x, verticalFit ? want.y : now.y});
}

// An enabled layout on the same object starts the rebuild itself, and that rebuild runs this
// fitter too.
void ContentSizeFitter::LateUpdate() {
  if (!EnabledOn<LayoutGroup>(object()) && !HasLayoutAbove(object())) LayoutRebuilder::ForceRebuild(object());
}

void ContentSizeFitter::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  // A boolean is taken as it is. Of the named modes, "MinSize" and "PreferredSize" both switch the
  // fit on, with no difference between them.
  auto fit = [&](std::string_view key, bool& out) {
    const Json* m = r.Member(key);
    if (!m) return;
    int mode = 0;
    if (m->is_boolean()) {
      out = m->get<bool>();
    } else if (r.Enum(key, {"Unconstrained", "MinSize", "PreferredSize"}, mode)) {
      out = mode != 0;
    }
  };
  fit("horizontalFit", horizontalFit);
  fit("verticalFit", verticalFit);
}

namespace {

// Children go first because a fitter measures their sizes, which their own fitters may still
// change.
void FitPass(Object* o) {
  for (Object* c : o->children())
    if (c->activeSelf() && !c->destroyed()) FitPass(c);
  if (auto* f = EnabledOn<ContentSizeFitter>(o)) f->Fit();
}

// The parent goes first because a grid resizes its children, and a nested layout must arrange
// itself within its final size.
void ArrangePass(Object* o) {
  if (auto* g = EnabledOn<LayoutGroup>(o)) g->Arrange();
  for (Object* c : o->children())
    if (c->activeSelf() && !c->destroyed()) ArrangePass(c);
}

}  // namespace

void LayoutRebuilder::ForceRebuild(Object* root) {
  if (!root || root->destroyed()) return;
  // Fitting has to finish before placing starts, since alignment and offsets are computed from the
  // sizes it leaves.
  FitPass(root);
  ArrangePass(root);
}

}  // namespace qv
