/*
 * Shows a toast for a gained item, stacks it against the toasts still alive and removes it on a
 * timer. Create opens the window and fills in the item; Woken adds the stack offset and delay,
 * Started applies the position and starts Leave, which waits, triggers the exit animation and
 * destroys the object. Woken has to come before Started, which reads the offsets it changed.
 * Toasts share no list: they recognise each other as siblings with the same name.
 */
#include "screen/popup_get_item.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

// Where the first toast of a burst sits, and how each later one steps and waits.
constexpr float kOriginX = 330;
constexpr float kOriginY = 184;
constexpr float kStackStep = 20;
constexpr float kStackDelay = 0.5f;
constexpr float kShowTime = 2;
constexpr float kDisappearTime = 0.5f;

}  // namespace

Popup_Get_Item* Popup_Get_Item::Create(qv::Object* noticeGroupBeforeMenu, int itemId, int itemCount,
                                       int itemGrade) {
  if (!noticeGroupBeforeMenu) return nullptr;
  // Each toast places and names itself when it wakes.
  auto* popup = qv::screen::Open<Popup_Get_Item>(qv::screen::Source::Wnd(kTemplate), noticeGroupBeforeMenu,
                                                 {}, qv::screen::Policy::New, qv::screen::Place::Own);
  if (popup) popup->SetItemInfo(itemId, itemCount, itemGrade);
  return popup;
}

void Popup_Get_Item::LoadFields(const qv::Json& fields) {
  qv::FieldReader r(fields, this);
  r.Float("m_WndPosX", m_WndPosX);
  r.Float("m_WndPosY", m_WndPosY);
  r.Float("m_DelayTime", m_DelayTime);
}

void Popup_Get_Item::Woken() {
  qv::Object* self = object();
  if (qv::Object* parent = self->parent()) {
    for (qv::Object* sibling : parent->children()) {
      // Counts only live toasts. With zero template values and two of them present, the new one
      // gets offsets of 40 and 40 and a delay of 1 s, so it sits at (370, 224) and begins to leave
      // after 3 s instead of 2.
      if (sibling == self || sibling->destroyed() || sibling->name() != kName) continue;
      m_WndPosX += kStackStep;
      m_WndPosY += kStackStep;
      m_DelayTime += kStackDelay;
    }
  }
  // From here on later toasts count this one, since they match siblings by this name.
  self->SetName(std::string(kName));
  // Older toasts draw over the new one.
  self->SetAsFirstSibling();
}

void Popup_Get_Item::SetItemInfo(int itemId, int itemCount, int itemGrade) {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* item = items ? items->Item(itemId) : nullptr;
  // An unknown id only logs: the widgets stay as they were and no notice line is emitted.
  if (!item) {
    qv::Log::Warning("item toast: item " + std::to_string(itemId) + " is not in the item table");
    return;
  }
  qv::Object* self = object();
  notice_util::SetPicture(self, "Content/ItemSlot/Icon_Item",
                          "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, 1) + ".png");
  if (qv::Object* tier = self->FindChild("Content/ItemSlot/Tier")) {
    if (auto* image = tier->GetComponent<qv::Image>()) image->SetColor(Global::GetGradeColor(itemGrade));
  }
  const std::string line = qv::Format("{0} x{1:N0}", Texts::Of(item->name), itemCount);
  // Label and transcript get the same string, so the record matches what is shown.
  notice_util::SetText(self, "Content/ItemName", line);
  qv::Transcript::Emit("notice", line);
}

void Popup_Get_Item::Started() {
  // The origin is added only here, so m_WndPosX and m_WndPosY hold just the template's offset plus
  // the stack steps.
  notice_util::SetAnchoredPosition(object(), {m_WndPosX + kOriginX, m_WndPosY + kOriginY});
  object()->SetLocalScale({1, 1, 1});
  StartSequence(Leave(), "Leave");
}

qv::Sequence<> Popup_Get_Item::Leave() {
  co_await qv::Seconds(m_DelayTime + kShowTime);
  if (qv::Object* content = object()->FindChild("Content")) {
    auto* animator = content->GetComponent<qv::Animator>();
    // The trigger needs an enabled animator with a controller; otherwise the toast stays still for
    // the last wait and is destroyed all the same.
    if (animator && animator->isActiveAndEnabled() && animator->hasController())
      animator->SetTrigger("Disappear");
  }
  // Leaves the exit animation 0.5 s to play before the object goes, so a lone toast with no
  // template delay lasts about 2.5 s.
  co_await qv::Seconds(kDisappearTime);
  qv::Object::Destroy(object());
}
