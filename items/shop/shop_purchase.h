#pragma once
// The one purchase rule of the shop's boxes: an entry of currency "cash" goes through the store
// (`IAPManager.PurchaseProduct(storeinappid, id as decimal text)`), any other through "invenshop"
// {id, 1}; and the price texts they share.
#include <string>
#include <string_view>

struct InvenShopItem;

namespace shop_purchase {

// The inventory-shop entry; nullptr when the table or the entry is missing.
const InvenShopItem* Entry(int id);
// Buys one unit of the entry by its currency.
void Buy(const InvenShopItem& entry);
// Store money: "15,000 원" in Korean, "15 $" (whole dollars: won div 1000) in English.
std::string CashPrice(int price);
// The entry's price: store money as above, any other currency its amount in "N0".
std::string Price(const InvenShopItem& entry);
// The mark of a currency, "Icon/Mark/…"; empty for one without a mark of its own ("cash", unknown).
std::string_view CurrencyIcon(std::string_view currency);

}  // namespace shop_purchase
