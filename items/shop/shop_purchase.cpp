/*
 * Decides by an entry's currency string how it is paid for and how its price reads. Callers look a
 * row up with Entry, label it with Price and CurrencyIcon, then hand the same row to Buy; no state
 * is kept between these calls.
 */
#include "items/shop/shop_purchase.h"

#include <string>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "items/shop/iap_manager.h"
#include "net/client_socket.h"

namespace shop_purchase {
namespace {

std::string N0(std::int64_t amount) {
  return qv::Format("{0:N0}", {amount});
}

}  // namespace

const InvenShopItem* Entry(int id) {
  const Table_InvenShop* shop = TableInfo::InvenShop();
  return shop ? shop->Item(id) : nullptr;
}

void Buy(const InvenShopItem& entry) {
  if (entry.currency == "cash") {
    IAPManager* iap = IAPManager::Find();
    if (!iap) {
      qv::Log::Warning("shop: no IAPManager; entry " + std::to_string(entry.id) + " is not bought");
      return;
    }
    iap->PurchaseProduct(entry.storeinappid, std::to_string(entry.id));
    return;
  }
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqInvenShop(entry.id, 1);
}

std::string CashPrice(int price) {
  // Integer division drops the remainder in the dollar form: 15000 gives "15 $", and 15900 gives
  // "15 $" as well.
  return Global::LanguageNo == 1 ? N0(price / 1000) + " $" : N0(price) + " 원";
}

std::string Price(const InvenShopItem& entry) {
  return entry.currency == "cash" ? CashPrice(entry.price) : N0(entry.price);
}

// The views point at string literals, so a caller may keep them after the call.
std::string_view CurrencyIcon(std::string_view currency) {
  if (currency == "gem") return "Icon/Mark/Icon_Gem.png";
  if (currency == "mark") return "Icon/Mark/Mark_ExploreBadge.png";
  if (currency == "honor") return "Icon/Mark/Mark_WinnerBadge.png";
  if (currency == "gold") return "Icon/Mark/Icon_Gold.png";
  if (currency == "mileage") return "Icon/Mark/Icon_Emerald.png";
  return {};
}

}  // namespace shop_purchase
