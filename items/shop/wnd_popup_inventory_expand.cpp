/*
 * Turns the slider's position into a number of inventory slots, shows the new size and the gem
 * price, and sends the request. The count is not stored: AZ_OnSliderChanged and AZ_OnClickExpand
 * both get it from SlotsAt, so the same position gives the same number on screen and in the
 * request. A lock shared by Open and AZ_OnClickExpand outlives the box and keeps a new one from
 * opening while a request is pending.
 */
#include "items/shop/wnd_popup_inventory_expand.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

// Null when either the child or its button component is missing, so callers test one pointer.
qv::Button* ButtonAt(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Button>() : nullptr;
}

}  // namespace

void Wnd_Popup_Inventory_Expand::Methods(qv::MethodTable<Wnd_Popup_Inventory_Expand>& m) {
  m.Add<&Wnd_Popup_Inventory_Expand::AZ_OnSliderChanged>("AZ_OnSliderChanged");
  m.Add<&Wnd_Popup_Inventory_Expand::AZ_OnClickArrowBtn>("AZ_OnClickArrowBtn");
  m.Add<&Wnd_Popup_Inventory_Expand::AZ_OnClickExpand>("AZ_OnClickExpand");
  m.Add<&Wnd_Popup_Inventory_Expand::AZ_OnClickClose>("AZ_OnClickClose");
}

int Wnd_Popup_Inventory_Expand::Remaining() {
  return std::max(0, Global::MAX_INVENTORY_COUNT - PlayerInfo::MaxInventory);
}

// Rounds down, so only a full 1.0 gives every slot: with 13 left, 0.5 gives 6 and 0.9999999 gives
// 12.
int Wnd_Popup_Inventory_Expand::SlotsAt(float value) {
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  return static_cast<int>(std::floor(static_cast<float>(Remaining()) * clamped));
}

// Both sizes start equal and the buy button is off, which matches a choice of 0 slots.
void Wnd_Popup_Inventory_Expand::Woken() {
  slider_ = Bind<qv::Slider>("Contents/Scroll/Slider");
  const std::string size = std::to_string(PlayerInfo::MaxInventory);
  notice_util::SetText(object(), "Contents/Text/Present_Count", size);
  notice_util::SetText(object(), "Contents/Text/Expand_Count", size);
  if (qv::Button* buy = ButtonAt(object(), "Contents/Btn_Buy")) buy->SetInteractable(false);
}

// With a size of 50 and 4 slots chosen, this shows 54 and a price of 40.
void Wnd_Popup_Inventory_Expand::AZ_OnSliderChanged(float value) {
  const int n = SlotsAt(value);
  notice_util::SetText(object(), "Contents/Text/Expand_Count", std::to_string(PlayerInfo::MaxInventory + n));
  notice_util::SetText(object(), "Contents/Btn_Buy/Array/Text", qv::Format("{0:N0}", {n * kGemsPerSlot}));
  if (qv::Button* buy = ButtonAt(object(), "Contents/Btn_Buy")) buy->SetInteractable(n > 0);
  Redrawn();
}

// With 13 slots left a step is 1/12, so the first press gives floor(13/12) = 1, the eleventh 11,
// and the twelfth reaches the end and gives 13.
void Wnd_Popup_Inventory_Expand::AZ_OnClickArrowBtn(int direction) {
  const int remaining = Remaining();
  // With 0 slots left the step below would come out as -1, so the method stops here.
  if (!slider_ || remaining == 0 || closing()) return;
  // One slot left: a press reaches the end (the step 1 / (R - 1) has no meaning there).
  const float step = remaining == 1 ? 1.0f : 1.0f / static_cast<float>(remaining - 1);
  float value = std::clamp(slider_->value() + static_cast<float>(direction) * step, 0.0f, 1.0f);
  // Single-precision steps fall a hair short of an end (13 slots: 12 presses reach 0.9999999); a
  // press within half a step of an end lands on it, so the last press buys every slot.
  if (value > 1.0f - step / 2) value = 1.0f;
  if (value < step / 2) value = 0.0f;
  slider_->SetValue(value);
}

namespace {
// Built at first use and kept for the whole run, so it is still there after the box has closed.
qv::screen::RequestLock& Expanding() {
  static qv::screen::RequestLock lock{{"inventoryexpand"}};
  return lock;
}
}  // namespace

Wnd_Popup_Inventory_Expand* Wnd_Popup_Inventory_Expand::Open() {
  if (Expanding().held()) return nullptr;
  return qv::screen::Open<Wnd_Popup_Inventory_Expand>(qv::screen::Source::Wnd(kTemplate), nullptr, kTemplate,
                                                      qv::screen::Policy::Once);
}

void Wnd_Popup_Inventory_Expand::AZ_OnClickExpand() {
  // A missing slider counts as position 0, which buys nothing.
  const int n = SlotsAt(slider_ ? slider_->value() : 0.0f);
  if (n <= 0 || !TakePress()) return;
  // Taken before the request is sent and the box closes, so Open refuses from this point on.
  Expanding().Take();
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqInventoryExpand(n);
  Close();
}

void Wnd_Popup_Inventory_Expand::AZ_OnClickClose() {
  if (!TakePress()) return;
  Close();
}
