#pragma once
// What the shop windows share: the price rules of entries and packages, the currency marks, the
// free-draw rule of the two free draws, the remaining-time text, the openers by template, and the
// one purchase rule of the boxes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/text/date_time.h"

struct InvenShopItem;
struct FreeGachaInfo;

namespace shop_kit {

// The nearest integer, a half going to the even neighbour.
std::int64_t RoundHalfEven(double value);
// An amount with digit groups and no decimals.
std::string N0(std::int64_t amount);

// A price at the ratio of the player's battle grade, rounded half to even.
std::int64_t BattleGradePrice(std::int64_t price);
// The entry's price for the player: "honor" and "mark" entries at the ratio of the player's battle
// or exploration grade, rounded half to even; any other at its table price.
std::int64_t GradePrice(const InvenShopItem& entry);
// The price text of a slot: the price in "N0"; a "cash" entry (table prices in won) followed by
// " 원" in Korean, " $ " and the whole dollars in English.
std::string SlotPriceText(const InvenShopItem& entry, std::int64_t price);
// A package price in won: "N0" in Korean, the whole dollars in English; and its unit ("원", "$").
std::string PackagePriceText(int won);
std::string PackageUnit();
// The price text of a box: store money as "15,000 원" in Korean, "15 $" (won div 1000) in English;
// any other currency its amount in "N0".
std::string BoxCashPriceText(std::int64_t won);
std::string BoxPriceText(const InvenShopItem& entry);
// The mark of a currency ("Icon/Mark/..."), empty for "cash" and for currencies without one.
std::string CurrencyMark(std::string_view currency);

// The free draws: the basic one (entry 0 of PlayerInfo::freeGacha) is free on another local day
// than its last one, or after 600 s with fewer than 3 taken; the advanced one shows its countdown
// for 86400 s, while a press takes it free on any other local day.
bool IsBasicDraw(const InvenShopItem& entry);
bool IsAdvancedDraw(const InvenShopItem& entry);
bool BasicFree(const FreeGachaInfo& last, const qv::DateTime& now);
bool AdvancedShownFree(const FreeGachaInfo& last, const qv::DateTime& now);
bool AdvancedFree(const FreeGachaInfo& last, const qv::DateTime& now);
// A press on this entry now takes a free draw.
bool FreeDrawNow(const InvenShopItem& entry, const qv::DateTime& now);
// The time left of a countdown: text 80663 (an hour or more), 80664 (a minute or more) or 80665,
// with its hours (0..23), minutes and seconds.
std::string TimeLeft(std::int64_t millisLeft);

// A window of the "ui" bundle under "Canvas_InGame" with that name, scale 1; nullptr (one
// warning) while the template or the canvas is missing.
qv::Object* OpenOnCanvas(std::string_view templ, std::string_view name);
// The tutorial blocker over one control: "Prefab/UIBlocker_Detail" with a hole there.
void PlaceBlocker(qv::Vec3 holePosition, qv::Vec2 holeSize);

// The inventory-shop entry; nullptr when the table or the entry is missing.
const InvenShopItem* Entry(int id);
// Buys one unit: a "cash" entry through the store (`IAPManager.PurchaseProduct(storeinappid, id as
// decimal text)`), any other through "invenshop" {id, 1}.
void Buy(const InvenShopItem& entry);

}  // namespace shop_kit
