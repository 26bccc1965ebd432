#pragma once
// What a screen shows: texts, pictures and groups that fade or lock a subtree. Values only.
//
// Template fields: Text {text, color, fontSize, alignment}; Image {sprite, color, fillAmount,
// raycastTarget}; RawImage {texture, color, width, height}; CanvasGroup {alpha, interactable,
// blocksRaycasts, ignoreParentGroups}.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace qv {

class Text : public Component {
  QV_COMPONENT(Text)
 public:
  static void Methods(MethodTable<Text>& m) { m.Add<&Text::SetText>("SetText"); }

  const std::string& text() const { return text_; }
  // Markup such as "<color=#ff0000>" is kept as it stands.
  void SetText(const std::string& text) { text_ = text; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

  void LoadFields(const Json& fields) override;

 private:
  std::string text_;
  Color color_ = Color::White();
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

class Image : public Component {
  QV_COMPONENT(Image)
 public:
  const std::string& sprite() const { return sprite_; }  // asset path or sprite name; "" for none
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = std::isfinite(f) ? Clamp01(f) : 0.0f; }
  bool raycastTarget = true;

  void LoadFields(const Json& fields) override;

 private:
  std::string sprite_;
  Color color_ = Color::White();
  float fillAmount_ = 1;
};

// A picture handed over at run time (a downloaded notice picture, for example).
struct Texture {
  std::string name;
  std::shared_ptr<const std::string> bytes;  // the encoded file, when there is one
  int width = 0;
  int height = 0;
  // Reads the size from a PNG or JPEG header; 0 x 0 for anything else.
  static Texture FromBytes(std::string name, std::string bytes);
};

class RawImage : public Component {
  QV_COMPONENT(RawImage)
 public:
  const Texture& texture() const { return texture_; }
  bool hasTexture() const { return !texture_.name.empty() || texture_.bytes; }
  void SetTexture(Texture t) { texture_ = std::move(t); }
  void ClearTexture() { texture_ = {}; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  void LoadFields(const Json& fields) override;

 private:
  Texture texture_;
  Color color_ = Color::White();
};

class CanvasGroup : public Component {
  QV_COMPONENT(CanvasGroup)
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = std::isfinite(a) ? Clamp01(a) : 1.0f; }
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Walks the enabled groups on `o` and its ancestors (up to one that ignores its parents).
  static bool AllowsInteraction(const Object* o);
  static bool AllowsRaycasts(const Object* o);
  static float EffectiveAlpha(const Object* o);

  void LoadFields(const Json& fields) override;

 private:
  float alpha_ = 1;
};

}  // namespace qv
