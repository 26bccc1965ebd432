/*
 * Deals a draw's items onto numbered cards and reveals them as they are tapped. SetItems fills the
 * slots and resets the count and the turned flags; OnClickCard uses both to turn a card once and
 * to end the reveal after the last one.
 */
#include "items/draw/ui_gacha.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/player_info.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "items/handlers/item_record.h"
#include "items/inventory/ui_item_inven.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSlotPosition = 1;

std::string CardPath(int number) {
  return "Card_Back_" + std::to_string(number);
}

void SetUsable(qv::Object* o, bool usable) {
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(usable);
}

}  // namespace

void UI_Gacha::Methods(qv::MethodTable<UI_Gacha>& m) {
  m.Add<&UI_Gacha::SetItems>("SetItems");
  m.Add<&UI_Gacha::OnClickCard>("OnClickCard");
}

void UI_Gacha::SetItems(qv::JsonPtr e) {
  const Json* items = e ? qv::GetArray(*e, "items") : nullptr;
  if (!items) {
    qv::Log::Warning("UI_Gacha: the draw has no item list; nothing shown");
    return;
  }
  if (items->size() > static_cast<std::size_t>(kMaxCards))
    qv::Log::Warning("UI_Gacha: " + std::to_string(items->size()) + " cards drawn; the first " +
                     std::to_string(kMaxCards) + " are shown");
  m_CardCount = static_cast<int>(std::min(items->size(), static_cast<std::size_t>(kMaxCards)));
  m_FlipCount = 0;
  // One flag per card, sized with m_CardCount, so index - 1 of an accepted card number stays
  // within it.
  turned_.assign(static_cast<std::size_t>(m_CardCount), false);
  for (int k = 0; k < m_CardCount; ++k) {
    const MyItemInfoPtr item = item_record::Make(
        qv::net::Payload("gacha", (*items)[static_cast<std::size_t>(k)]), {false, false, false});
    qv::Object* slot = object()->FindChild(CardPath(k + 1) + "/Btn_InvenItem");
    auto* widget = slot ? slot->GetComponent<UI_ItemInven>() : nullptr;
    // A malformed entry leaves its slot unfilled, but the card still counts and must be turned
    // like the others.
    if (item && widget) widget->AZ_SetInvenItemInfo(item, kSlotPosition, PlayerInfo::Sex);
  }
}

void UI_Gacha::OnClickCard(int index) {
  // A card outside the draw, or one already turned, changes nothing.
  if (index < 1 || index > m_CardCount || turned_[static_cast<std::size_t>(index - 1)]) return;
  turned_[static_cast<std::size_t>(index - 1)] = true;
  qv::Object* card = object()->FindChild(CardPath(index));
  if (card) {
    // Removing the button component, not the card, ends tapping while the card stays visible.
    if (auto* b = card->GetComponent<qv::Button>()) qv::Object::Destroy(b);
    notice_util::SetActive(card, "In", true);
    notice_util::SetActive(card, "Btn_InvenItem", true);
    // The revealed slot only displays the item, so its own button is switched off.
    SetUsable(card->FindChild("Btn_InvenItem"), false);
  }
  // Counted even when the card object is missing, so the reveal can still end. With 3 cards the
  // third turn starts the kEndDelay wait.
  if (++m_FlipCount == m_CardCount) qv::Object::Destroy(object(), kEndDelay);
}
