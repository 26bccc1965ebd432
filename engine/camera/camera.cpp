/*
 * Maps points between the world, the screen and the plane of a UI rectangle, and picks the camera
 * to do it with. CurrentView keeps the camera's pose and half view size until one of its inputs
 * changes, and the mapping methods work from that. World points are turned into camera space,
 * divided by depth when in perspective and scaled to pixels; ViewPoint undoes the scaling for the
 * way back. KeptScreenPoint chains both directions and keeps the last answer.
 */
#include "engine/camera/camera.h"
#include "engine/camera/filming.h"
#include "engine/camera/kept_screen_point.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/ui/fields.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace qv {

namespace {

Camera* FindMain() {
  auto enabledOn = [](const Object* o) -> Camera* {
    for (Component* c : o->components())
      if (auto* cam = dynamic_cast<Camera*>(c); cam && !cam->destroyed() && cam->enabled()) return cam;
    return nullptr;
  };
  // The first tagged object nearly always answers.
  Object* first = Object::FindWithTag("MainCamera");
  if (!first) return nullptr;
  // The first tagged object may hold no enabled camera; only then are the others searched, and the
  // first enabled camera found wins.
  if (Camera* c = enabledOn(first)) return c;
  for (Object* o : Object::FindAllWithTag("MainCamera"))
    if (Camera* c = enabledOn(o)) return c;
  return nullptr;
}

// Cameras below `o` (active objects only), in the order of the walk.
void CollectCameras(const Object* o, std::vector<Camera*>& out) {
  if (!o->activeInHierarchy()) return;
  for (Component* c : o->components())
    if (auto* cam = dynamic_cast<Camera*>(c); cam && !cam->destroyed() && cam->enabled()) out.push_back(cam);
  for (const Object* child : o->children()) CollectCameras(child, out);
}

}  // namespace

Camera* Camera::main() {
  // Asked for every frame by many widgets: the answer is kept while no tag, activation, enabled
  // flag, component or object changed anywhere (World::lookupClock).
  static thread_local std::uint64_t keptAt = ~std::uint64_t{0};
  static thread_local Ref<Camera> kept;
  const std::uint64_t now = World::lookupClock();
  if (keptAt == now) return kept.get();
  Camera* found = FindMain();
  kept = found;
  keptAt = now;
  return found;
}

// Of the enabled cameras whose mask holds the layer, the one with the greatest depth wins; on
// equal depth the first in the walk stays. A mask of 5 has bits 0 and 2, so it films layer 2 but
// not layer 1.
Camera* CameraFilming(int layer) {
  World* w = World::Current();
  if (!w || layer < 0 || layer > 31) return nullptr;
  std::vector<Camera*> cameras;
  for (const Object* root : w->Roots()) CollectCameras(root, cameras);
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    if ((static_cast<unsigned>(c->cullingMask) >> layer & 1u) == 0) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

float Camera::pixelWidth() const {
  return static_cast<float>(Display::width());
}

float Camera::pixelHeight() const {
  return static_cast<float>(Display::height());
}

float Camera::aspect() const {
  float h = pixelHeight();
  return h > 0 ? pixelWidth() / h : 1.0f;
}

const Camera::View& Camera::CurrentView() const {
  // Asked for every point mapped, by every widget that follows a model; the camera rarely moves
  // between two of them.
  View& v = view_;
  const Object* o = object();
  const int width = Display::width(), height = Display::height();
  // Floats are compared by their bits, so a NaN field equals itself and doesn't force a rebuild on
  // each call.
  bool fresh = v.kept && v.width == width && v.height == height && v.orthographic == orthographic &&
               v.fieldOfView == std::bit_cast<std::uint32_t>(fieldOfView) &&
               v.orthographicSize == std::bit_cast<std::uint32_t>(orthographicSize);
  // Moving an ancestor moves the camera as well, so the stamps are checked all the way up to the
  // root.
  for (const Object* p = o; fresh && p; p = p->parent()) fresh = p->transformStamp() <= v.clock;
  if (fresh) return v;
  v.kept = true;
  v.clock = Object::transformClock();
  // Each rebuild gets a new number, by which one view can be told from the next.
  v.generation = ++viewGenerations_;
  v.fieldOfView = std::bit_cast<std::uint32_t>(fieldOfView);
  v.orthographicSize = std::bit_cast<std::uint32_t>(orthographicSize);
  v.orthographic = orthographic;
  v.width = width;
  v.height = height;
  v.position = o->position();
  v.rotation = o->rotation();
  v.inverse = v.rotation.Inverse();
  v.pixelWidth = static_cast<float>(width);
  v.pixelHeight = static_cast<float>(height);
  // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * kDeg2Rad);
  const float aspect = v.pixelHeight > 0 ? v.pixelWidth / v.pixelHeight : 1.0f;
  v.half = {halfHeight * aspect, halfHeight};
  return v;
}

// With a half width of 1.026, a point 1.026 to the right at depth 2 has x / z = 0.513 and lands at
// 0.5 + 0.5 * 0.5 = 0.75. The returned z is the unchanged depth, negative behind the camera, so
// callers can tell such points apart.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const View& view = CurrentView();
  Vec3 v = view.inverse * (world - view.position);
  const Vec2 h = view.half;
  float x = v.x, y = v.y;
  if (!orthographic) {
    // A point in the camera's own plane has no projection; keep it finite.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    x /= z;
    y /= z;
  }
  auto half = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {0.5f + 0.5f * half(x, h.x), 0.5f + 0.5f * half(y, h.y), v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  const View& view = CurrentView();
  return {v.x * view.pixelWidth, v.y * view.pixelHeight, v.z};
}

// Pixel 1440 of 1920 becomes (0.75 * 2 - 1) * half width, the offset at distance 1 in perspective
// or in world units when orthographic. A screen without size gives 0 rather than a division by
// zero.
Vec2 Camera::ViewPoint(const View& view, Vec3 screen) {
  const Vec2 h = view.half;
  const float w = view.pixelWidth, ht = view.pixelHeight;
  return {w > 0 ? (screen.x / w * 2 - 1) * h.x : 0, ht > 0 ? (screen.y / ht * 2 - 1) * h.y : 0};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  const View& view = CurrentView();
  Vec2 v = ViewPoint(view, screen);
  const Quat rot = view.rotation;
  Ray ray;
  if (orthographic) {
    ray.origin = view.position + rot * Vec3{v.x, v.y, nearClipPlane};
    ray.direction = rot * Vec3::Forward();
  } else {
    Vec3 d{v.x, v.y, 1};
    // The direction has z = 1 here, so scaling it by the near distance puts the origin exactly on
    // the near plane. Normalizing first would pull origins away from the screen centre in front of
    // that plane.
    ray.origin = view.position + rot * (d * nearClipPlane);
    ray.direction = (rot * d).Normalized();
  }
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const View& view = CurrentView();
  Vec2 v = ViewPoint(view, screen);
  // screen.z is the depth along the camera's forward axis, not the distance to the point. In
  // perspective the offsets grow with it, so a z of 0 gives the camera's own position.
  float scale = orthographic ? 1.0f : screen.z;
  return view.position + view.rotation * Vec3{v.x * scale, v.y * scale, screen.z};
}

void Camera::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.Float("fieldOfView", fieldOfView);
  r.Float("nearClipPlane", nearClipPlane);
  r.Float("farClipPlane", farClipPlane);
  r.Bool("orthographic", orthographic);
  r.Float("orthographicSize", orthographicSize);
  r.Float("depth", depth);
  // The mask may be a list of layer names or a plain integer. Names on layers 0 and 5 give 1 | 32
  // = 33; a list that can't be read leaves the mask as it was.
  if (const Json* m = r.Member("cullingMask"); m && m->is_array()) {
    std::vector<std::string> names;
    if (r.Strings("cullingMask", names, 32)) {
      unsigned mask = 0;
      for (const std::string& n : names) {
        int layer = LayerMask::NameToLayer(n);
        if (layer < 0) {
          r.Warn("cullingMask", "names the unknown layer '" + n + "', left out");
          continue;
        }
        mask |= 1u << layer;
      }
      cullingMask = static_cast<int>(mask);
    }
  } else {
    r.Int("cullingMask", cullingMask);
  }
}

Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world) {
  // Without a camera, world units are taken as screen pixels.
  if (!camera) return {world.x, world.y};
  Vec3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* camera,
                                        Vec2* local) {
  if (!rect) return false;
  const Vec3 at = rect->worldPosition();
  Vec3 origin, dir;
  if (camera) {
    Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    origin = ray.origin;
    dir = ray.direction;
  } else {
    // Without a camera the ray starts one unit before the rectangle's position and runs along z.
    // For an unrotated rectangle at z = 5 it starts at 4 and meets the plane at t = 1.
    origin = {screen.x, screen.y, at.z - 1};
    dir = Vec3::Forward();
  }
  // Where the view ray meets the rectangle's plane.
  Vec3 n = rect->worldForward();
  float denom = Vec3::Dot(dir, n);
  // A ray parallel to the plane has no single meeting point; local is then left untouched.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vec3::Dot(at - origin, n) / denom;
  Vec2 p = rect->WorldToLocalPoint(origin + dir * t);
  if (local) *local = p;
  return true;
}

bool KeptScreenPoint::Map(const Camera& camera, Vec3 world, const RectTransform& rect, const Camera* uiCamera,
                          Vec2* local) {
  const std::uint64_t view = camera.viewGeneration();
  const std::uint64_t uiView = uiCamera ? uiCamera->viewGeneration() : 0;
  // The near plane is compared on its own because CurrentView doesn't watch it, yet it moves the
  // origin of the UI camera's ray.
  const std::uint32_t uiNear = uiCamera ? std::bit_cast<std::uint32_t>(uiCamera->nearClipPlane) : 0;
  const std::uint64_t plane = rect.placementGeneration();
  if (!kept_ || view_ != view || uiView_ != uiView || uiNear_ != uiNear || plane_ != plane ||
      !SameBits(world_, world)) {
    const Vec3 screen = camera.WorldToScreenPoint(world);
    // A miss is kept like a hit, so a point that can't be mapped isn't worked out again until an
    // input changes.
    hit_ = ScreenPointToLocalPointInRectangle(&rect, {screen.x, screen.y}, uiCamera, &local_);
    kept_ = true;
    world_ = world;
    view_ = view;
    uiView_ = uiView;
    uiNear_ = uiNear;
    plane_ = plane;
  }
  if (hit_ && local) *local = local_;
  return hit_;
}

}  // namespace qv
