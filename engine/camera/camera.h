#pragma once
// Cameras as projections only: nothing is drawn. Screen points are pixels of the display
// (Display::width() × height()) from the lower left corner; a camera looks along its object's
// forward axis with its up axis up.
//
// Template fields: fieldOfView (vertical, degrees), nearClipPlane, farClipPlane, orthographic,
// orthographicSize (half the view height), depth, cullingMask (a number, or an array of layer
// names).
#include <limits>

#include "engine/object.h"
#include "engine/physics/geometry.h"
#include "engine/physics/layers.h"

namespace qv {

class RectTransform;

class Camera : public Component {
  QV_COMPONENT(Camera)
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float depth = 0;
  int cullingMask = kAllLayers;

  // The first enabled camera on an active object tagged "MainCamera", in creation order.
  static Camera* main();

  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;
  // x, y in pixels; z the distance in front of the camera (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // x, y from 0 to 1 across the view; z as above.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // From the near plane through the screen point (x, y in pixels).
  Ray ScreenPointToRay(Vec3 screen) const;
  // The world point at distance screen.z in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  void LoadFields(const Json& fields) override;

 private:
  // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
  Vec2 HalfExtent() const;
  // A screen point on the view plane at distance 1 (perspective) or in world units (orthographic).
  Vec2 ViewPoint(Vec3 screen) const;

  // The tangent of half the field of view, kept with the field it was taken of.
  mutable float tanField_ = 0;
  mutable float tanOf_ = std::numeric_limits<float>::quiet_NaN();
};

// Screen conversions for screen rectangles, with the camera that films the canvas, or none for a
// canvas drawn over the screen (then world x, y are pixels).
Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
// The point of the rectangle's plane under the screen point, in the rectangle's local space;
// false when the view ray runs along the plane or the rectangle is missing.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* camera,
                                        Vec2* local);

// Scene lighting values that cameras would use: fog on, its colour and its linear distances.
struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static void Reset() {
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogStartDistance = 0;
    fogEndDistance = 300;
  }
};

}  // namespace qv
