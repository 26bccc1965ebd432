/*
 * Finds a child by path, then its component, and skips the write when either is missing, so
 * callers need no checks of their own for optional widgets. Pictures take one more step: UiSprite
 * asks the "ui" bundle for the asset, and its full name becomes the sprite.
 */
#include "screen/notice_util.h"

#include "core/global.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace notice_util {

bool OnNoticeFreeMap() {
  // With no map info the answer is false, so notices are not held back; the check also guards the
  // read of the id below.
  if (!Global::mapInfo) return false;
  const int id = Global::mapInfo->id;
  return id == 500100 || id == 500200 || id == 500300;
}

void SetText(qv::Object* root, std::string_view path, const std::string& text) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* label = o ? o->GetComponent<qv::Text>() : nullptr) label->SetText(text);
}

std::string GetText(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  auto* label = o ? o->GetComponent<qv::Text>() : nullptr;
  // A missing label and an empty one both give an empty string, so the caller can't tell them
  // apart.
  return label ? label->text() : std::string();
}

void SetActive(qv::Object* root, std::string_view path, bool active) {
  if (qv::Object* o = root ? root->FindChild(path) : nullptr) o->SetActive(active);
}

void SetColor(qv::Object* root, std::string_view path, qv::Color color) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (!o) return;
  // Both components are tried, so an object that has a text and an image gets the colour on both.
  if (auto* text = o->GetComponent<qv::Text>()) text->SetColor(color);
  if (auto* image = o->GetComponent<qv::Image>()) image->SetColor(color);
}

std::string UiSprite(std::string_view picture) {
  qv::Asset asset = Global::LoadAsset("ui", picture);
  return asset ? asset->name() : std::string();
}

void SetPicture(qv::Object* root, std::string_view path, std::string_view picture) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetSprite(UiSprite(picture));
}

void SetAnchoredPosition(qv::Object* obj, qv::Vec2 position) {
  if (!obj) return;
  if (auto* rect = qv::RectTransform::Of(obj)) {
    rect->SetAnchoredPosition(position);
  } else {
    // This fallback also sets z to 0, so any depth the object had is lost.
    obj->SetLocalPosition({position.x, position.y, 0});
  }
}

}  // namespace notice_util
