/*
 * Fills the box from two table rows, the shop entry and the package row its value points to, and
 * buys that entry on a press. SetPackage finds both rows before it changes anything, then keeps a
 * copy of the entry and sets hasItem_. AZ_OnClickBuy works from that copy alone, so SetPackage
 * must have succeeded before a press can buy.
 */
#include "items/shop/wnd_popup_buy_package.h"

#include <string>
#include <tuple>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "items/shop/shop_kit.h"
#include "screen/notice_util.h"

namespace {

// The mark of an amount type; empty for any other type.
std::string_view AmountIcon(std::string_view type) {
  // The match is exact, capitals included. An empty result is what sends SetPackage on to its
  // "InvenExpand" and "Item" branches.
  if (type == "Gem") return "Icon/Mark/Icon_Gem.png";
  if (type == "Gold") return "Icon/Mark/Icon_Gold.png";
  if (type == "Trinium") return "Icon/Mark/Icon_Trinium.png";
  if (type == "SupportPoint") return "Icon/Mark/Icon_Support_Alice.png";
  return {};
}

}  // namespace

void Wnd_Popup_Buy_Package::Methods(qv::MethodTable<Wnd_Popup_Buy_Package>& m) {
  m.Add<&Wnd_Popup_Buy_Package::SetPackage>("SetPackage");
  m.Add<&Wnd_Popup_Buy_Package::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&Wnd_Popup_Buy_Package::AZ_OnClickClose>("AZ_OnClickClose");
}

void Wnd_Popup_Buy_Package::SetPackage(int shopId) {
  const InvenShopItem* entry = shop_kit::Entry(shopId);
  const Table_CashPackage* packages = TableInfo::CashPackage();
  // The condition groups as (entry && packages), so entry->value is not read through a null entry.
  const CashPackageInfo* row = entry && packages ? packages->Item(entry->value) : nullptr;
  if (!entry || !row) {
    qv::Log::Warning(
        "Wnd_Popup_Buy_Package: " + std::string(entry ? "the package of entry " : "no shop entry ") +
        std::to_string(shopId) + (entry ? " is missing" : "") + "; the box stays as it is");
    return;
  }
  // Reached only with both rows found: a failed call leaves an earlier entry in place and still
  // for sale.
  m_ShopItem = *entry;
  hasItem_ = true;
  qv::Object* root = object();
  notice_util::SetText(root, "Contents/Title_Text", Texts::Of(entry->name));
  notice_util::SetText(root, "Contents/Package_Description/Viewport/Content/Description",
                       Texts::Of(entry->desc));
  notice_util::SetPicture(root, "Contents/Item_Icon", "Icon/Item/" + entry->icon + ".png");
  notice_util::SetText(root, "Contents/Price", shop_kit::BoxCashPriceText(entry->price));
  notice_util::SetActive(root, "Contents/Price/Icon", false);
  static_assert(kPlaces <= std::tuple_size_v<decltype(row->types)>);
  for (int i = 0; i < kPlaces; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Places are numbered from 1 and the row's arrays from 0: i = 0 fills "ItemSlot_1" and i = 6
    // fills "ItemSlot_7".
    qv::Object* slot = root->FindChild(std::string(kSlots) + std::to_string(i + 1));
    if (!slot) continue;
    const std::string& type = row->types[at];
    const bool hasType = !type.empty();
    const int value = row->values[at];
    const int grade = row->grades[at];
    // The text "null" hides a place. An empty type or a zero value keeps it shown and skips the
    // filling below.
    slot->SetActive(type != "null");
    if (value == 0 || !hasType) continue;
    if (const std::string_view icon = AmountIcon(type); !icon.empty()) {
      notice_util::SetPicture(slot, "Icon_Item", icon);
      notice_util::SetText(slot, "Count", shop_kit::N0(value));
      notice_util::SetActive(slot, "Count", true);
    } else if (type == "InvenExpand") {
      notice_util::SetPicture(slot, "Icon_Item", "Icon/Item/Cash/Icon_Item_Inventory.png");
      notice_util::SetText(slot, "Count", "+" + shop_kit::N0(value));
      notice_util::SetActive(slot, "Count", true);
    } else if (type == "Item") {
      const Table_Item* items = TableInfo::Item();
      const ItemInfo* item = items ? items->Item(value) : nullptr;
      if (!item) {
        qv::Log::Warning("Wnd_Popup_Buy_Package: package item " + std::to_string(value) +
                         " is not in the item table");
        continue;
      }
      notice_util::SetPicture(slot, "Icon_Item",
                              "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, grade) + ".png");
      // A consumable's grade column carries its count: a grade of 5 is shown as "5". For other
      // items the same 5 picks the tier colour and the count is hidden.
      const bool stack = item->itemType == "Consumable";
      if (stack) notice_util::SetText(slot, "Count", shop_kit::N0(grade));
      notice_util::SetActive(slot, "Count", stack);
      if (!stack) notice_util::SetColor(slot, "Tier", Global::GetGradeColor(grade));
    }
  }
  Redrawn();
}

void Wnd_Popup_Buy_Package::AZ_OnClickBuy() {
  // hasItem_ is tested first, so a press on an unfilled box ends before TakePress is asked.
  if (!hasItem_ || !TakePress()) return;
  shop_kit::Buy(m_ShopItem);
  Close();
}

void Wnd_Popup_Buy_Package::AZ_OnClickClose() {
  if (!TakePress()) return;
  Close();
}
