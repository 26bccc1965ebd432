#pragma once
// What the shop windows share: the price rules of entries and packages, the currency marks, the
// free-draw rule of the two free draws, the remaining-time text, the openers by template, and the
// one purchase rule of the boxes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/player_records.h"
#include "core/tables/item_tables.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/text/date_time.h"
#include "engine/value.h"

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
// The Korean form of that text, whatever the language.
std::string KoreanSlotPriceText(const InvenShopItem& entry, std::int64_t price);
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
// The "Time" text of a draw that is not free: the time left of its period since the last, or text
// 80667 for the basic draw with none left today.
std::string DrawTimeText(bool basic, const FreeGachaInfo& last, const qv::DateTime& now);
// A draw's face on a slot: free hides "Time" and the mark and puts text 80666 on the button; else
// "Time" reads `timeText`, the gem mark shows and the button the price in "N0".
void ShowDrawFace(qv::Object* slot, bool free, const std::string& timeText, int price);

// One free request at a time: after a request a slot asks no other until the free draws change or
// 5 s of game time pass, since a second one would be a paid draw without its box.
class FreeRequestGate {
 public:
  static constexpr float kSeconds = 5.0f;
  // True when a request may go out at game time `now`; it then counts as the one on its way.
  bool Take(float now);
  void Reset() { at_.reset(); }

 private:
  std::optional<float> at_;
  std::array<FreeGachaInfo, 2> with_{};
};

// A window of the "ui" bundle under "Canvas_InGame" with that name, scale 1 (the open one of that
// name, brought to the front); nullptr (one warning) while the template or the canvas is missing.
qv::Object* OpenOnCanvas(std::string_view templ, std::string_view name);
// The tutorial blocker over one control: "Prefab/UIBlocker_Detail" with a hole there.
void PlaceBlocker(qv::Vec3 holePosition, qv::Vec2 holeSize);

// A slot's buy button: the tutorial blocker goes; a plain item (`itemId`) opens the count box; a
// free draw goes out at once through `gate`; a consumable but a vehicle opens the count box, a
// package the package box when `packages`, anything else the question made from `question`.
void RouteBuy(int itemId, const std::optional<InvenShopItem>& entry, FreeRequestGate& gate, bool packages,
              std::string_view question);

// A slot filled by name: its `AZ_SetShopItemInfo` with the record's shop entry or plain item; one
// warning naming `who` for any other record.
void WarnNotARecord(const char* who);
template <class Slot>
void FillFromRecord(Slot& slot, qv::RecordPtr record, const char* who) {
  if (const InvenShopItem* entry = record.As<InvenShopItem>()) {
    slot.AZ_SetShopItemInfo(*entry);
  } else if (const ItemInfo* item = record.As<ItemInfo>()) {
    slot.AZ_SetShopItemInfo(*item);
  } else {
    WarnNotARecord(who);
  }
}
// Shows the currency mark `picture` on a slot's buy button.
void ShowMark(qv::Object* slot, std::string_view picture);

// The inventory-shop entry; nullptr when the table or the entry is missing.
const InvenShopItem* Entry(int id);
// Buys one unit: a "cash" entry through the store (`IAPManager.PurchaseProduct(storeinappid, id as
// decimal text)`), any other through "invenshop" {id, 1}.
void Buy(const InvenShopItem& entry);

}  // namespace shop_kit
