/*
 * Holds the rules the shop's slots and boxes share: price rounding and price texts, free draws and
 * their countdown, and which box or request a tap on a buy button leads to. Prices and free draws
 * are worked out from the shop entry together with the player's state in PlayerInfo and the
 * settings in Global. RouteBuy picks the next step for a tap, and Buy carries out a confirmed
 * purchase, through the store for cash and through the game server otherwise.
 */
#include "items/shop/shop_kit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/global.h"
#include "core/local_day.h"
#include "core/player_info.h"
#include "core/tables/item_tables.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/shop/iap_manager.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace shop_kit {
namespace {

constexpr int kBasicLimit = 3;
constexpr std::int64_t kMillisPerSecond = 1000;

// A grade outside the table gives 1.0, which leaves the price unchanged, instead of reading past
// the array.
template <std::size_t N>
float RatioAt(const std::array<float, N>& ratios, int grade) {
  return grade >= 0 && static_cast<std::size_t>(grade) < N ? ratios[static_cast<std::size_t>(grade)] : 1.0f;
}

std::int64_t ElapsedMillis(const FreeGachaInfo& last, const qv::DateTime& now) {
  return qv::MillisBetween(last.time, now);
}

}  // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested before the cast,
// since converting a double that does not fit is undefined in C++. The largest int64 becomes 2^63
// as a double, one above the real limit, so the test has to be >= and not >.
std::int64_t RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
  if (r >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::string N0(std::int64_t amount) {
  return qv::Format("{0:N0}", {amount});
}

// With a price of 5 and a ratio of 0.5 the product is 2.5, which rounds to 2.
std::int64_t BattleGradePrice(std::int64_t price) {
  return RoundHalfEven(static_cast<double>(price) *
                       static_cast<double>(RatioAt(Global::BattleGradeSaleRatio, PlayerInfo::BattleGrade())));
}

// The discount follows the currency: "honor" uses the battle grade, "mark" the explore grade, and
// other currencies keep the listed price.
std::int64_t GradePrice(const InvenShopItem& entry) {
  if (entry.currency == "honor") return BattleGradePrice(entry.price);
  if (entry.currency == "mark")
    return RoundHalfEven(entry.price * static_cast<double>(RatioAt(Global::ExploreGradeSaleRatio,
                                                                   PlayerInfo::ExploreGrade())));
  return entry.price;
}

std::string KoreanSlotPriceText(const InvenShopItem& entry, std::int64_t price) {
  return N0(price) + (entry.currency == "cash" ? " 원" : "");
}

// A cash price is kept in won, and outside language 0 it is shown as thousands: 5000 becomes " $
// 5". The integer division drops the remainder.
std::string SlotPriceText(const InvenShopItem& entry, std::int64_t price) {
  if (Global::LanguageNo == 0) return KoreanSlotPriceText(entry, price);
  if (entry.currency == "cash") return " $ " + N0(price / 1000);
  return N0(price);
}

// Returns the number alone; the sign comes separately from PackageUnit, which tests the same
// language number so that the two agree.
std::string PackagePriceText(int won) {
  if (Global::LanguageNo == 0) return N0(won);
  return N0(static_cast<std::int64_t>(std::floor(static_cast<float>(won) / 1000.0f)));
}

std::string PackageUnit() {
  return Global::LanguageNo == 0 ? "원" : "$";
}

std::string BoxCashPriceText(std::int64_t won) {
  return Global::LanguageNo == 1 ? N0(won / 1000) + " $" : N0(won) + " 원";
}

std::string BoxPriceText(const InvenShopItem& entry) {
  return entry.currency == "cash" ? BoxCashPriceText(entry.price) : N0(entry.price);
}

// "cash" and unknown currencies have no picture and give an empty path.
std::string CurrencyMark(std::string_view currency) {
  if (currency == "gem") return "Icon/Mark/Icon_Gem.png";
  if (currency == "mark") return "Icon/Mark/Mark_ExploreBadge.png";
  if (currency == "honor") return "Icon/Mark/Mark_WinnerBadge.png";
  if (currency == "gold") return "Icon/Mark/Icon_Gold.png";
  if (currency == "mileage") return "Icon/Mark/Icon_Emerald.png";
  return {};
}

bool IsBasicDraw(const InvenShopItem& entry) {
  return entry.type == "Gacha" && entry.value == Global::FreeGachaBasicID;
}

bool IsAdvancedDraw(const InvenShopItem& entry) {
  return entry.type == "Gacha" && entry.value == Global::FreeGachaAdvanceID;
}

// The day is tested first because the stored count belongs to the day of the last draw: three
// draws yesterday must not block today. On the same day the wait has to be over by more than the
// exact period, and fewer than three draws taken.
bool BasicFree(const FreeGachaInfo& last, const qv::DateTime& now) {
  if (!local_day::SameDay(last.time, now)) return true;
  return ElapsedMillis(last, now) > Global::FreeGachaBasicTime * kMillisPerSecond && last.count < kBasicLimit;
}

bool AdvancedShownFree(const FreeGachaInfo& last, const qv::DateTime& now) {
  return ElapsedMillis(last, now) > Global::FreeGachaAdvanceTime * kMillisPerSecond;
}

bool AdvancedFree(const FreeGachaInfo& last, const qv::DateTime& now) {
  return !local_day::SameDay(last.time, now);
}

// Slot 0 of freeGacha is the basic draw and slot 1 the advanced one; an entry that is neither is
// never free.
bool FreeDrawNow(const InvenShopItem& entry, const qv::DateTime& now) {
  if (IsBasicDraw(entry)) return BasicFree(PlayerInfo::freeGacha[0], now);
  if (IsAdvancedDraw(entry)) return AdvancedFree(PlayerInfo::freeGacha[1], now);
  return false;
}

// Time that has already run out counts as 0. For 3725000 ms there are 3725 seconds, so h, m, s are
// 1, 2, 5 and text 80663 is taken; 59 seconds take 80665. All three values are passed each time,
// so the texts must number them in this order.
std::string TimeLeft(std::int64_t millisLeft) {
  const std::int64_t seconds = millisLeft > 0 ? millisLeft / kMillisPerSecond : 0;
  const std::int64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  const int id = seconds >= 3600 ? 80663 : seconds >= 60 ? 80664 : 80665;
  return qv::Format(Texts::Get(id), {h, m, s});
}

// After the third basic draw, waiting no longer frees one on the same day, so a fixed text
// replaces the countdown.
std::string DrawTimeText(bool basic, const FreeGachaInfo& last, const qv::DateTime& now) {
  if (basic && last.count >= kBasicLimit) return Texts::Get(80667);
  const std::int64_t period = basic ? Global::FreeGachaBasicTime : Global::FreeGachaAdvanceTime;
  return TimeLeft(period * kMillisPerSecond - ElapsedMillis(last, now));
}

// Sets the visibility of the time and icon in both cases, so a slot can switch between free and
// paid. The free face leaves the old time text in place, since its object is hidden.
void ShowDrawFace(qv::Object* slot, bool free, const std::string& timeText, int price) {
  notice_util::SetActive(slot, "Time", !free);
  notice_util::SetActive(slot, "Btn_Buy/Array/Icon", !free);
  if (free) {
    notice_util::SetText(slot, "Btn_Buy/Array/Text", Texts::Get(80666));
    return;
  }
  notice_util::SetText(slot, "Time", timeText);
  ShowMark(slot, "Icon/Mark/Icon_Gem.png");
  notice_util::SetText(slot, "Btn_Buy/Array/Text", N0(price));
}

// Stops repeated taps from sending the free request again before the draw records change. A
// changed record lets the next request through at once; otherwise kSeconds must pass. A refused
// call stores nothing, so tapping on does not lengthen the wait.
bool FreeRequestGate::Take(float now) {
  const auto& draws = PlayerInfo::freeGacha;
  const bool sameDraws =
      std::equal(with_.begin(), with_.end(), draws.begin(),
                 [](const auto& a, const auto& b) { return a.time == b.time && a.count == b.count; });
  if (at_ && now - *at_ < kSeconds && sameDraws) return false;
  at_ = now;
  with_ = draws;
  return true;
}

qv::Object* OpenOnCanvas(std::string_view templ, std::string_view name) {
  qv::Object* canvas = qv::screen::InGame();
  qv::Object* window =
      qv::screen::OpenObject(qv::screen::Source::Wnd(templ), canvas, name, qv::screen::Policy::Reuse);
  if (window) window->SetLocalScale({1, 1, 1});
  return window;
}

void PlaceBlocker(qv::Vec3 holePosition, qv::Vec2 holeSize) {
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(holePosition, holeSize);
}

// Without a shop entry, itemId is a plain item to buy by count, and 0 does nothing. With one, the
// order of the tests decides: a free draw is requested directly, a consumable other than a vehicle
// asks for a count, a package opens its own box if packages is set, and everything else gets the
// confirmation named by question.
void RouteBuy(int itemId, const std::optional<InvenShopItem>& shopItem, FreeRequestGate& gate, bool packages,
              std::string_view question) {
  screen_calls::DestroyInCanvas("UIBlocker");
  if (!shopItem) {
    if (itemId == 0) return;
    if (qv::Object* box = OpenOnCanvas("Wnd_Popup_Buy_Sale_Count", "Wnd_Popup_Buy_Sale_Count"))
      box->SendMessage("SetBuyItem", itemId);
    return;
  }
  InvenShopItem entry = *shopItem;  // the boxes take the record while the call runs
  if (FreeDrawNow(entry, qv::WallClock::NowLocal())) {
    if (gate.Take(static_cast<float>(qv::Time::time())))
      ClientSocket::GetInstance()->ReqInvenShop(entry.id, 1);
    // Returns even when the gate refuses, so a quick second tap does not fall through to the box
    // for a paid draw.
    return;
  }
  // The value is an item id only for type "Item"; a "Gacha" entry keeps its draw id there, so it
  // must not be looked up as an item.
  const ItemInfo* item = entry.type == "Item" ? screen_calls::ItemRow(entry.value) : nullptr;
  if (item && item->itemType == "Consumable" && item->subType != "Vehicle") {
    if (qv::Object* box = OpenOnCanvas("Wnd_Popup_Buy_Sale_Count", "Wnd_Popup_Buy_Sale_Count"))
      box->SendMessage("SetShopItem", qv::RecordPtr::Of(&entry));
  } else if (packages && entry.type == "Package") {
    if (qv::Object* box = OpenOnCanvas("Wnd_Popup_Buy_Package", "Wnd_Popup_Buy_Package"))
      box->SendMessage("SetPackage", entry.id);
  } else if (qv::Object* box = OpenOnCanvas(question, "Wnd_Popup_Buy_Question")) {
    box->SendMessage("SetShopItem", qv::RecordPtr::Of(&entry));
  }
}

void WarnNotARecord(const char* who) {
  qv::Log::Warning(std::string(who) +
                   ".AZ_SetShopItemInfo: the argument is neither a shop entry nor an item");
}

void ShowMark(qv::Object* slot, std::string_view picture) {
  notice_util::SetActive(slot, "Btn_Buy/Array/Icon", true);
  notice_util::SetPicture(slot, "Btn_Buy/Array/Icon", picture);
}

// Gives nullptr while the shop table is absent, so callers have to test the result.
const InvenShopItem* Entry(int id) {
  const Table_InvenShop* shop = TableInfo::InvenShop();
  return shop ? shop->Item(id) : nullptr;
}

// For cash the entry id travels as the purchase payload, and this call only starts the payment;
// the outcome arrives later in IAPManager. Other currencies ask the server for one unit.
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

}  // namespace shop_kit
