#pragma once
// Small steps the notice, toast and fade components share: writing widgets found by path (a
// missing child is skipped), pictures from the "ui" bundle, and the maps that show no notices.
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

namespace notice_util {

// The tower's duel maps, where no notice of any kind is shown.
bool OnNoticeFreeMap();

void SetText(qv::Object* root, std::string_view path, const std::string& text);
std::string GetText(qv::Object* root, std::string_view path);
void SetActive(qv::Object* root, std::string_view path, bool active);
// The colour of the text or image at `path`.
void SetColor(qv::Object* root, std::string_view path, qv::Color color);
// The image at `path` shows `picture` of the "ui" bundle; no sprite when the bundle lacks it.
void SetPicture(qv::Object* root, std::string_view path, std::string_view picture);
// Through the rectangle when there is one, else the local position.
void SetAnchoredPosition(qv::Object* obj, qv::Vec2 position);

// Sprite name of a "ui" bundle picture: its full asset name, or empty when the bundle lacks it.
std::string UiSprite(std::string_view picture);

}  // namespace notice_util
