/*
 * Loads the template fields of the screen graphics, reads picture sizes out of encoded bytes, and
 * answers whether a press can reach an object and how opaque its groups leave it. The group
 * questions share one upward walk, which a callback can stop early. The search for a covering
 * backdrop climbs from the control through its ancestors and looks a few levels down into each
 * sibling drawn later. These answers are worked out anew at each call, so they follow the tree as
 * it stands.
 */
#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ui/fields.h"
#include "engine/ui/rect_transform.h"

namespace qv {
namespace {

// `fn` returns false to end the walk. A disabled group is passed over together with its
// ignoreParentGroups flag. A group that ignores its parents is still handed to `fn` before the
// walk ends.
template <class F>
void ForEachGroup(const Object* o, F&& fn) {
  for (; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}

// How deep below a sibling drawn on top a backdrop is looked for: a window's own picture or its
// background child ("BG"), or the background of a panel it holds.
constexpr int kBackdropDepth = 2;

// The four corners of the screen in world space: the rectangle of the root `o` hangs under.
bool ScreenCorners(const Object* o, Vec3 (&corners)[4]) {
  while (o->parent()) o = o->parent();
  const RectTransform* screen = RectTransform::Of(o);
  if (!screen) return false;
  const Rect r = screen->rect();
  const Vec2 at[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
  for (int i = 0; i < 4; ++i) corners[i] = screen->LocalToWorldPoint(at[i]);
  return true;
}

// Taking the screen corners into the rectangle's own space lets a scaled or turned backdrop pass
// the same test as a plain one.
bool IsBackdrop(const Object* o, const Vec3 (&corners)[4]) {
  const Image* image = nullptr;
  for (const Image* i : o->GetComponents<Image>())
    if (!i->destroyed() && i->enabled() && i->raycastTarget) image = i;
  const RectTransform* rect = image ? RectTransform::Of(o) : nullptr;
  if (!rect || !CanvasGroup::AllowsRaycasts(o)) return false;
  // A rounding margin: a 1280 x 720 backdrop on a 1280 x 720 screen covers it.
  constexpr float kMargin = 0.5f;
  // The size grows by twice the margin because the corner has already moved by one: a centred 1280
  // wide rectangle runs from -640.5 to 640.5.
  Rect r = rect->rect();
  r.x -= kMargin;
  r.y -= kMargin;
  r.width += 2 * kMargin;
  r.height += 2 * kMargin;
  for (const Vec3& corner : corners)
    if (!r.Contains(rect->WorldToLocalPoint(corner))) return false;
  return true;
}

// Tests `o` itself before its children, so a depth of 2 reaches its grandchildren. An inactive
// object rules out its whole branch.
const Object* BackdropIn(const Object* o, const Vec3 (&corners)[4], int depth) {
  if (o->destroyed() || !o->activeInHierarchy()) return nullptr;
  if (IsBackdrop(o, corners)) return o;
  if (depth == 0) return nullptr;
  for (const Object* child : o->children())
    if (const Object* found = BackdropIn(child, corners, depth - 1)) return found;
  return nullptr;
}

int BigEndian(const unsigned char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void Text::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.String("text", text_);
  r.Colour("color", color_);
  // Read into a copy so that the value passes through the setter, which turns a negative size into
  // 0.
  if (int s = fontSize_; r.Int("fontSize", s)) SetFontSize(s);
  int a = static_cast<int>(alignment_);
  if (r.Enum("alignment", TextAnchorNames(), a)) alignment_ = static_cast<TextAnchor>(a);
}

void Image::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.String("sprite", sprite_);
  r.Colour("color", color_);
  if (float f = fillAmount_; r.Float("fillAmount", f)) SetFillAmount(f);
  r.Bool("raycastTarget", raycastTarget);
}

Texture Texture::FromBytes(std::string name, std::string bytes) {
  Texture t;
  t.name = std::move(name);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 24 && std::equal(kPng, kPng + 8, p)) {
    // A PNG header chunk follows the 8 signature bytes, its own length and type take 8 more, and
    // width and height come next. The mask keeps a size with the top bit set from turning
    // negative.
    t.width = BigEndian(p + 16, 4) & 0x7FFFFFFF;
    t.height = BigEndian(p + 20, 4) & 0x7FFFFFFF;
  } else if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
    // Walk the segments to the first start-of-frame marker.
    std::size_t i = 2;
    // The bound covers p[i + 8], the last byte read for the width.
    while (i + 9 < n && p[i] == 0xFF) {
      const unsigned char marker = p[i + 1];
      const std::size_t len = static_cast<std::size_t>(BigEndian(p + i + 2, 2));
      // C4, C8 and CC lie inside the marker range but do not start a frame.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        t.height = BigEndian(p + i + 5, 2);
        t.width = BigEndian(p + i + 7, 2);
        break;
      }
      // A segment's length counts its own two bytes, so a smaller one is malformed and the size
      // stays 0 x 0.
      if (len < 2) break;
      i += 2 + len;
    }
  }
  // Moved only now, since `p` points into `bytes` while the header is read.
  t.bytes = std::make_shared<const std::string>(std::move(bytes));
  return t;
}

void RawImage::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.String("texture", texture_.name);
  r.Int("width", texture_.width);
  r.Int("height", texture_.height);
  r.Colour("color", color_);
}

bool CanvasGroup::AllowsInteraction(const Object* o) {
  bool ok = true;
  // The assignment is also the return value: the first group that refuses sets the answer and
  // stops the walk.
  ForEachGroup(o, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool GraphicRaycaster::AllowsPointer(const Object* o) {
  for (; o; o = o->parent()) {
    for (const GraphicRaycaster* r : o->GetComponents<GraphicRaycaster>())
      if (!r->destroyed() && !r->enabled()) return false;
  }
  return true;
}

// Returns nullptr for a null object or when the root has no rectangle to measure the screen by.
const Object* GraphicRaycaster::CoveredBy(const Object* o) {
  Vec3 corners[4];
  if (!o || !ScreenCorners(o, corners)) return nullptr;
  for (const Object* a = o; a->parent(); a = a->parent()) {
    const std::vector<Object*>& siblings = a->parent()->children();
    auto later = std::find(siblings.begin(), siblings.end(), a);
    if (later == siblings.end()) continue;
    // Starts one past the ancestor itself, because only later siblings are drawn over it.
    for (++later; later != siblings.end(); ++later)
      if (const Object* backdrop = BackdropIn(*later, corners, kBackdropDepth)) return backdrop;
  }
  return nullptr;
}

bool CanvasGroup::AllowsRaycasts(const Object* o) {
  bool ok = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

float CanvasGroup::EffectiveAlpha(const Object* o) {
  float a = 1;
  // The callback never stops the walk, so alphas multiply: 0.5 inside 0.5 gives 0.25.
  ForEachGroup(o, [&](const CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

void CanvasGroup::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  if (float a = alpha_; r.Float("alpha", a)) SetAlpha(a);
  r.Bool("interactable", interactable);
  r.Bool("blocksRaycasts", blocksRaycasts);
  r.Bool("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace qv
