#pragma once
// Line and trail drawers: a line keeps the points it is given; a trail records where its object
// went, each point living `time` seconds of game time.
#include <cstddef>
#include <vector>

#include "engine/render/renderer.h"

namespace qv {

// Width and colour from the first point to the last.
struct LineStyle {
  float startWidth = 1;
  float endWidth = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool operator==(const LineStyle&) const = default;
};

class LineRenderer : public Renderer {
  QV_COMPONENT(LineRenderer)
 public:
  static constexpr int kMaxPoints = 4096;

  RendererKind kind() const override { return RendererKind::Line; }

  // Points are world positions, or positions in the object's space when false.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  // Clamped to 0..kMaxPoints; new points are (0, 0, 0).
  void SetPositionCount(int count);
  // (0, 0, 0) outside the list.
  Vec3 GetPosition(int i) const;
  // One warning and no change outside the list.
  void SetPosition(int i, Vec3 p);
  // At most kMaxPoints are kept.
  void SetPositions(std::vector<Vec3> points);
  const std::vector<Vec3>& positions() const { return points_; }

  LineStyle style;

  // Around the points, widened by the larger width.
  Bounds bounds() const override;
  // Fields: the drawer's, "positions", "useWorldSpace", "startWidth", "endWidth", "startColor",
  // "endColor".
  void LoadFields(const Json& fields) override;

 private:
  std::vector<Vec3> points_;
  bool useWorldSpace_ = true;
};

class TrailRenderer : public Renderer {
  QV_COMPONENT(TrailRenderer)
 public:
  static constexpr int kMaxPoints = 4096;

  RendererKind kind() const override { return RendererKind::Trail; }

  // Seconds a point lives; at least 0.
  float time() const { return time_; }
  void SetTime(float seconds);
  // While false no point is added; the old ones still age out.
  bool emitting() const { return emitting_; }
  void SetEmitting(bool v) { emitting_ = v; }
  // A new point needs this distance from the last one.
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d);

  // World positions, oldest first.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int i) const;  // (0, 0, 0) outside the list
  void Clear() { points_.clear(); }

  LineStyle style;

  Bounds bounds() const override;
  // Fields: the drawer's, "time", "emitting", "minVertexDistance", "startWidth", "endWidth",
  // "startColor", "endColor".
  void LoadFields(const Json& fields) override;
  // Records after everything moved this frame.
  void LateUpdate() override;

 private:
  struct Point {
    Vec3 position;
    double born = 0;
  };
  std::vector<Point> points_;
  float time_ = 5;
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
};

}  // namespace qv
