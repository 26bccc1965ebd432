/*
 * Remembers the last seen size of its own rectangle and scrolls only when a later frame finds a
 * different one.
 */
#include "growth_social/social/ui_chat_list.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

void UI_ChatList::Start() {
  if (auto* rect = qv::RectTransform::Of(object())) size_ = rect->size();
}

void UI_ChatList::LateUpdate() {
  auto* rect = qv::RectTransform::Of(object());
  if (!rect) return;
  const qv::Vec2 size = rect->size();
  if (size == size_) return;
  // Stored before the parents are looked up, so one change is handled once even without a scroll
  // view.
  size_ = size;
  qv::Object* viewport = object()->parent();
  qv::Object* view = viewport ? viewport->parent() : nullptr;
  if (auto* scroll = view ? view->GetComponent<qv::ScrollRect>() : nullptr)
    scroll->SetVerticalNormalizedPosition(0);
}
