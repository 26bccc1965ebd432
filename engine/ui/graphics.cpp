#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ui/fields.h"

namespace qv {
namespace {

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
    t.width = BigEndian(p + 16, 4) & 0x7FFFFFFF;
    t.height = BigEndian(p + 20, 4) & 0x7FFFFFFF;
  } else if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
    // Walk the segments to the first start-of-frame marker.
    std::size_t i = 2;
    while (i + 9 < n && p[i] == 0xFF) {
      const unsigned char marker = p[i + 1];
      const std::size_t len = static_cast<std::size_t>(BigEndian(p + i + 2, 2));
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        t.height = BigEndian(p + i + 5, 2);
        t.width = BigEndian(p + i + 7, 2);
        break;
      }
      if (len < 2) break;
      i += 2 + len;
    }
  }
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

bool CanvasGroup::AllowsRaycasts(const Object* o) {
  bool ok = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

float CanvasGroup::EffectiveAlpha(const Object* o) {
  float a = 1;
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
