#pragma once
// Cameras as projections only: nothing is drawn. Screen points are pixels of the display
// (Display::width() × height()) from the lower left corner; a camera looks along its object's
// forward axis with its up axis up.
//
// Template fields: fieldOfView (vertical, degrees), nearClipPlane, farClipPlane, orthographic,
// orthographicSize (half the view height), depth, cullingMask (a number, or an array of layer
// names).
#include <cstdint>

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
  // A number that changes whenever what the mappings above read of the view may have changed (its
  // pose, projection fields and the display's size; nearClipPlane not included): a point mapped
  // at one value maps the same while it holds. Never the same for two cameras.
  std::uint64_t viewGeneration() const { return CurrentView().generation; }

  void LoadFields(const Json& fields) override;

 private:
  // What every mapping reads: the object's world pose and the view's extents, kept while nothing on
  // the object's way to the root moved (transform stamps), no projection field changed and the
  // display kept its size. The values are those the mapping would compute afresh.
  struct View {
    bool kept = false;
    std::uint64_t clock = 0;                              // Object::transformClock() when taken
    std::uint64_t generation = 0;                         // from viewGenerations_, at each taking
    std::uint32_t fieldOfView = 0, orthographicSize = 0;  // their bits
    bool orthographic = false;
    int width = 0, height = 0;
    Vec3 position;
    Quat rotation, inverse;
    Vec2 half;
    float pixelWidth = 0, pixelHeight = 0;
  };
  const View& CurrentView() const;
  mutable View view_;
  static inline std::uint64_t viewGenerations_ = 0;  // main thread only, like every transform
  // A screen point on the view plane at distance 1 (perspective) or in world units (orthographic).
  static Vec2 ViewPoint(const View& view, Vec3 screen);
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
