#pragma once
// Screen rectangles and simple layouts. A rectangle's anchored position is the offset of its pivot
// from its anchor reference point in the parent rectangle; it is read from and written to the
// object's local position, so both views always agree. Changing a rectangle's size, pivot or
// anchors keeps the anchored positions of everything below it, as the game expects.
//
// Template fields: RectTransform {anchoredPosition [x,y(,z)], sizeDelta, pivot, anchorMin, anchorMax};
// VerticalLayoutGroup / HorizontalLayoutGroup {padding [l,r,t,b] or {left,right,top,bottom},
// spacing, childAlignment}; GridLayoutGroup {padding, spacing [x,y], cellSize, childAlignment,
// constraint "Flexible"|"FixedColumnCount"|"FixedRowCount", constraintCount};
// ContentSizeFitter {horizontalFit, verticalFit: "Unconstrained"|"MinSize"|"PreferredSize" or bool}.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace qv {

class FieldReader;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
const std::vector<std::string_view>& TextAnchorNames();

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower left corner
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};

class RectTransform : public Component {
  QV_COMPONENT(RectTransform)
 public:
  static RectTransform* Of(const Object* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  Vec3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vec3 p);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 p);
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 a) { SetAnchors(a, anchorMax_); }
  void SetAnchorMax(Vec2 a) { SetAnchors(anchorMin_, a); }
  void SetAnchors(Vec2 min, Vec2 max);

  // Width and height: the parent's size times the anchor spread, plus the size delta.
  Vec2 size() const;
  // In local space, the pivot at the origin.
  Rect rect() const;
  // Sets the size delta so that the rectangle gets this width and height.
  void SetSize(Vec2 size);
  void SetWidth(float w) { SetSize({w, size().y}); }
  void SetHeight(float h) { SetSize({size().x, h}); }

  // Conversions between world points and this rectangle's local plane.
  Vec2 WorldToLocalPoint(Vec3 world) const;
  // The object's world position and forward axis (the normal of its plane), as its position() and
  // forward() give them.
  Vec3 worldPosition() const { return CurrentPlacement().position; }
  Vec3 worldForward() const { return CurrentPlacement().forward; }
  Vec3 LocalToWorldPoint(Vec2 local) const;
  // A number that changes whenever the world plane and steps the conversions above read may have
  // changed: a point converted at one value converts the same while it holds. Never the same for
  // two rectangles.
  std::uint64_t placementGeneration() const { return CurrentPlacement().generation; }
  bool ContainsWorldPoint(Vec3 world) const { return rect().Contains(WorldToLocalPoint(world)); }

  void LoadFields(const Json& fields) override;
  void Awake() override;

 private:
  Vec2 ParentSize() const;
  Vec2 AnchorReference() const;
  template <class F>
  void KeepAnchoredPositions(F&& change);

  // The object's world plane and the steps from world to its local space (the root's first), kept
  // while nothing on its way to the root changed (transform stamps): screen widgets map points
  // into one panel many times a frame.
  struct Placement {
    struct Step {
      Quat inverse;
      Vec3 position, scale;
    };
    bool kept = false;
    std::uint64_t clock = 0;       // Object::transformClock() when taken
    std::uint64_t generation = 0;  // from placementGenerations_, at each taking
    Vec3 position, forward;
    std::vector<Step> steps;
  };
  const Placement& CurrentPlacement() const;
  mutable Placement placement_;
  static inline std::uint64_t placementGenerations_ = 0;  // main thread only, like every transform

  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  bool loadedPosition_ = false;  // a template position, applied again once the tree is complete
  Vec3 loadedAnchored_{};
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children with a rectangle, in sibling order.
class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Width and height that hold every child with the padding.
  virtual Vec2 PreferredSize() const = 0;
  virtual void Arrange() = 0;
  // The outermost layout rebuilds its subtree after the frame's updates.
  void LateUpdate() override;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  void LoadLayoutFields(const FieldReader& r);
  Vec2 InnerSize() const;  // own size less the padding
  // Puts a child's top left corner at (x, y) measured right and down from this rectangle's top left.
  void Place(RectTransform* child, float x, float y) const;
  float AlignX() const { return static_cast<int>(childAlignment) % 3 * 0.5f; }
  float AlignY() const { return static_cast<int>(childAlignment) / 3 * 0.5f; }
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  Vec2 PreferredSize() const override;
  void Arrange() override;
  void LoadFields(const Json& fields) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  QV_COMPONENT(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  QV_COMPONENT(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Fills rows from the top left; every child gets the cell size.
class GridLayoutGroup : public LayoutGroup {
  QV_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  Vec2 PreferredSize() const override;
  void Arrange() override;
  void LoadFields(const Json& fields) override;
  // Columns and rows for `count` children at the current width.
  std::pair<int, int> ColumnsAndRows(int count) const;
};

// Sizes its rectangle to its layout's preferred size, or without a layout to the box around its
// active children.
class ContentSizeFitter : public Component {
  QV_COMPONENT(ContentSizeFitter)
 public:
  bool horizontalFit = false;
  bool verticalFit = false;
  void Fit();
  void LateUpdate() override;
  void LoadFields(const Json& fields) override;
};

struct LayoutRebuilder {
  // Sizes (fitters, bottom up) and then places (layouts, top down) everything under `root` now.
  static void ForceRebuild(Object* root);
};

}  // namespace qv
