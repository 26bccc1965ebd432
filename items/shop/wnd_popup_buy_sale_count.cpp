/*
 * Lets the player pick a count for buying, selling or dismantling, and hands the result on. The
 * openers all end in the four-argument SetShopItem, which fixes the mode, the item row, the owned
 * stack and the largest count. From then on each change of count runs through AZ_OnChangeSlider,
 * which sets m_Count and calls Redraw; Redraw takes the sum from Total and the button's state from
 * Affordable. The action buttons ask Affordable again before they act. A filled m_ShopItem is what
 * makes a buy use the entry's price and currency instead of the item's own gold price.
 */
#include "items/shop/wnd_popup_buy_sale_count.h"

#include <algorithm>
#include <cmath>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/wnd_split.h"
#include "items/shop/shop_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

using Mode = Wnd_Popup_Buy_Sale_Count::Mode;
using ShopMode = Wnd_Popup_Buy_Sale_Count::ShopMode;

// What differs between the modes on screen. The button path serves twice: the opener shows that
// button and hides the other two, and Redraw enables or disables it.
struct ModeTexts {
  int title;
  int countLabel;
  const char* button;
};
// Buy leaves the switch for the last return, which also gives a result for a value outside the
// enum.
ModeTexts TextsOf(Mode mode) {
  switch (mode) {
    case Mode::Sale:
      return {80319, 80504, "Contents/Btn_Sale"};
    case Mode::Split:
      return {80167, 80506, "Contents/Btn_Split"};
    case Mode::Buy:
      break;
  }
  return {80318, 80321, "Contents/Btn_Buy"};
}

// Looks through the inventory first and the costumes second, skipping null places; the first stack
// with the key wins. An empty key or no match gives null, which later makes the largest count 0.
MyItemInfoPtr OwnedStack(const std::string& keyId) {
  if (keyId.empty()) return nullptr;
  for (const auto* list : {&PlayerInfo::Inventory, &PlayerInfo::CostumeInven})
    for (const MyItemInfoPtr& item : *list)
      if (item && item->keyId == keyId) return item;
  return nullptr;
}

// The negative test must come before the cast to an unsigned type. A grade outside the table gives
// 0, so the sale total is 0 and Affordable refuses it.
float SellRatio(int grade) {
  if (grade < 0 || static_cast<std::size_t>(grade) >= Global::ItemSellRatio.size()) return 0;
  return Global::ItemSellRatio[static_cast<std::size_t>(grade)];
}

}  // namespace

void Wnd_Popup_Buy_Sale_Count::Methods(qv::MethodTable<Wnd_Popup_Buy_Sale_Count>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Popup_Buy_Sale_Count::SetBuyItem>("SetBuyItem");
  // The name "SetShopItem" is bound to the record version, which unpacks the entry and calls the
  // typed overload.
  m.Add<&Wnd_Popup_Buy_Sale_Count::SetShopRecord>("SetShopItem");
  m.Add<&Wnd_Popup_Buy_Sale_Count::SetSellItem>("SetSellItem", {"keyId", "itemId"});
  m.Add<&Wnd_Popup_Buy_Sale_Count::SetSplitItem>("SetSplitItem", {"keyId", "itemId"});
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnChangeSlider>("AZ_OnChangeSlider");
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnClickArrow>("AZ_OnClickArrow");
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnClickSale>("AZ_OnClickSale");
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnClickSplit>("AZ_OnClickSplit");
  m.Add<&Wnd_Popup_Buy_Sale_Count::AZ_OnClickCancel>("AZ_OnClickCancel");
}

void Wnd_Popup_Buy_Sale_Count::SetShopRecord(qv::RecordPtr record) {
  if (const InvenShopItem* entry = record.As<InvenShopItem>()) {
    SetShopItem(*entry);
  } else {
    qv::Log::Warning("Wnd_Popup_Buy_Sale_Count.SetShopItem: the argument is not a shop entry");
  }
}

void Wnd_Popup_Buy_Sale_Count::SetBuyItem(int itemId) {
  m_ShopMode = ShopMode::Item;
  SetShopItem(itemId, Mode::Buy, ShopMode::Item, 1);
}

// The entry is stored before the shared opener runs, because that reads its price, currency and
// description. The entry's value is the item id, while its own id is kept for the request in
// AZ_OnClickBuy.
void Wnd_Popup_Buy_Sale_Count::SetShopItem(const InvenShopItem& shopItem) {
  m_ShopItem = shopItem;
  m_ShopMode = ShopMode::InvenShop;
  SetShopItem(shopItem.value, Mode::Buy, ShopMode::InvenShop, 1);
}

// m_keyId has to be set first: the shared opener finds the owned stack by it.
void Wnd_Popup_Buy_Sale_Count::SetSellItem(const std::string& keyId, int itemId) {
  m_keyId = keyId;
  m_ShopMode = ShopMode::Sale;
  SetShopItem(itemId, Mode::Sale, ShopMode::Item, 1);
}

void Wnd_Popup_Buy_Sale_Count::SetSplitItem(const std::string& keyId, int itemId) {
  m_keyId = keyId;
  m_ShopMode = ShopMode::Split;
  SetShopItem(itemId, Mode::Split, ShopMode::Split, 1);
}

// Sets up everything the later methods read, then draws by moving the slider. The order matters:
// m_ItemInfo, stack_, splitRule_ and m_MaxCount must be in place before the SetSlider call at the
// end.
void Wnd_Popup_Buy_Sale_Count::SetShopItem(int itemId, Mode mode, ShopMode /*shopMode*/, int grade) {
  qv::Object* self = object();
  m_Mode = mode;
  const ItemInfo* row = screen_calls::ItemRow(itemId);
  if (!row) {
    qv::Log::Warning("Wnd_Popup_Buy_Sale_Count: the item table has no item " + std::to_string(itemId) +
                     "; the box closes");
    qv::Object::Destroy(self);
    return;
  }
  // A copy, so Total and Redraw need no further table lookup.
  m_ItemInfo = *row;
  // Null when buying, and also when the key matches nothing owned; a sale or dismantling is then
  // refused by Affordable.
  stack_ = mode == Mode::Buy ? nullptr : OwnedStack(m_keyId);
  const int owned = stack_ ? stack_->Count : 0;
  // Without a stack there is no grade to read, so the table's is used then too.
  grade_ = row->itemType == "Consumable" || !stack_ ? row->grade : stack_->Grade;
  splitRule_ = mode == Mode::Split && stack_ && Wnd_Split::Rule(*stack_, *row) != nullptr;

  const ModeTexts texts = TextsOf(mode);
  notice_util::SetText(self, "Contents/Title_Text", Texts::Get(texts.title));
  notice_util::SetText(self, "Contents/Count", Texts::Get(texts.countLabel));
  // The string_view makes this a comparison of text; two plain char pointers would be compared by
  // address.
  for (const char* button : {"Contents/Btn_Buy", "Contents/Btn_Sale", "Contents/Btn_Split"})
    notice_util::SetActive(self, button, std::string_view(button) == texts.button);
  // A buy may go up to 100, the other modes up to what the stack holds. It must not be negative,
  // as it is the upper end of the clamps below.
  m_MaxCount = mode == Mode::Buy ? kBuyMax : std::max(owned, 0);

  std::string opening;
  if (mode == Mode::Buy && m_ShopItem) {
    opening = qv::Format(Texts::Of(m_ShopItem->desc), 1, m_ShopItem->price);
  } else if (mode == Mode::Buy) {
    opening = Sentence(1, row->price, 80503);
  } else if (mode == Mode::Sale) {
    opening = Sentence(
        1, static_cast<std::int64_t>(std::floor(static_cast<float>(row->sellPrice) * SellRatio(grade_))),
        80505);
  } else {
    opening = Sentence(1, UnitSplitPrice(), 80507);
  }
  notice_util::SetText(self, "Contents/Item_Text", opening);

  notice_util::SetPicture(self, "Contents/Item_Slot/Icon_Item",
                          "Icon/Item/" + row->GetIconName(PlayerInfo::Sex, grade_) + ".png");
  notice_util::SetColor(self, "Contents/Item_Slot/Tier", Global::GetGradeColor(grade));
  notice_util::SetActive(self, "Contents/Item_Slot/EA", false);
  notice_util::SetText(self, "Contents/Item_Name", Texts::Of(row->name));
  notice_util::SetText(self, "Contents/Keep_EA/Value", shop_kit::N0(owned));
  notice_util::SetText(self, "Contents/Count/Value", "0");
  notice_util::SetText(self, "Contents/Price/Value", "0");
  if (m_ShopItem) {
    const std::string& currency = m_ShopItem->currency;
    if (currency == "cash") {
      notice_util::SetActive(self, "Contents/Price/Icon", false);
    } else if (const std::string mark = shop_kit::CurrencyMark(currency); !mark.empty()) {
      notice_util::SetPicture(self, "Contents/Price/Icon", mark);
    }
    // These two currencies also show a grade badge beside the price.
    if (currency == "mark" || currency == "honor") {
      notice_util::SetActive(self, "Contents/Grade_Badge", true);
      notice_util::SetPicture(
          self, "Contents/Grade_Badge",
          currency == "mark" ? "Icon/Mark/Icon_ExploreGrade_1.png" : "Icon/Mark/Icon_BattleGrade_1.png");
    }
  }
  m_Count = 1;
  // The slider position decides the count, so 1 has to survive the trip: with a largest count of
  // 100 the slider gets 0.01, and 100 x 0.01 rounds back to 1. With a largest count of 0 the
  // slider gets 0 and m_Count becomes 0.
  SetSlider(m_MaxCount > 0 ? static_cast<float>(m_Count) / static_cast<float>(m_MaxCount) : 0.0f);
}

// A missing stack, item or rule gives 0, which makes the total 0 and keeps the button off.
std::int64_t Wnd_Popup_Buy_Sale_Count::UnitSplitPrice() const {
  if (!stack_ || !m_ItemInfo) return 0;
  const ItemSplitInfo* rule = Wnd_Split::Rule(*stack_, *m_ItemInfo);
  return rule ? rule->price : 0;
}

// Writes the name, the count and the coloured total with grouped digits. endText is the closing
// phrase and differs by mode: 80503 for a buy, 80505 for a sale, 80507 for a dismantling.
std::string Wnd_Popup_Buy_Sale_Count::Sentence(int count, std::int64_t total, int endText) const {
  return qv::Format("{0} {1} {2}{3} <color=#FFF79A>{4:N0}{5}</color>{6}",
                    m_ItemInfo ? Texts::Of(m_ItemInfo->name) : "", Texts::Get(80501), count,
                    Texts::Get(80502), total, Texts::Get(71006), Texts::Get(endText));
}

std::optional<std::int64_t> Wnd_Popup_Buy_Sale_Count::Held() const {
  if (!m_ShopItem) return PlayerInfo::GoldAmount();
  const std::string& c = m_ShopItem->currency;
  // No value here is not the same as 0: Affordable lets the buy through and Redraw keeps the
  // normal colour, where a 0 would block every priced entry.
  if (c == "cash") return std::nullopt;
  if (c == "gem") return PlayerInfo::GemAmount();
  if (c == "honor") return PlayerInfo::BattlePoint;
  if (c == "mark") return PlayerInfo::ExplorePoint;
  if (c == "mileage") return PlayerInfo::Mileage;
  // A currency not named above is judged against gold.
  return PlayerInfo::GoldAmount();
}

std::int64_t Wnd_Popup_Buy_Sale_Count::Total() const {
  if (!m_ItemInfo) return 0;
  // Widened first, so that the products below are worked out in 64 bits.
  const std::int64_t count = m_Count;
  switch (m_Mode) {
    case Mode::Buy:
      return (m_ShopItem ? m_ShopItem->price : m_ItemInfo->price) * count;
    // The whole stack is rounded down once, not unit by unit: 3 items at 15 with a ratio of 0.5
    // make 45 x 0.5 = 22.5, so 22, where rounding each unit would give 21.
    case Mode::Sale:
      // The integer product, then one single-precision multiplication, its fraction dropped.
      return static_cast<std::int64_t>(std::floor(static_cast<float>(m_ItemInfo->sellPrice * count) *
                                                  SellRatio(stack_ ? stack_->Grade : 0)));
    case Mode::Split:
      return UnitSplitPrice() * count;
  }
  return 0;
}

// A total of 0 is refused in each mode, which covers a count of 0. A sale then needs only its
// stack; a dismantling needs a rule and enough gold for its fee.
bool Wnd_Popup_Buy_Sale_Count::Affordable() const {
  const std::int64_t total = Total();
  if (total == 0) return false;
  switch (m_Mode) {
    case Mode::Buy: {
      const auto held = Held();
      return !held || total <= *held;
    }
    case Mode::Sale:
      return stack_ != nullptr;
    case Mode::Split:
      return splitRule_ && total <= PlayerInfo::GoldAmount();
  }
  return false;
}

// The slider is moved silently and the handler called directly, so the count is updated one time
// and even when the slider object is missing.
void Wnd_Popup_Buy_Sale_Count::SetSlider(float value) {
  if (qv::Object* o = object()->FindChild("Contents/Scroll/Slider"))
    if (auto* slider = o->GetComponent<qv::Slider>()) slider->SetValueWithoutNotify(value);
  AZ_OnChangeSlider(value);
}

void Wnd_Popup_Buy_Sale_Count::AZ_OnChangeSlider(float value) {
  // A slider value that is not finite counts as 0, as it could not be turned into a whole number.
  const double wanted = std::isfinite(value) ? static_cast<double>(m_MaxCount) * value : 0;
  m_Count = static_cast<int>(std::clamp<std::int64_t>(shop_kit::RoundHalfEven(wanted), 0, m_MaxCount));
  Redraw();
}

void Wnd_Popup_Buy_Sale_Count::Redraw() {
  if (!m_ItemInfo) return;
  qv::Object* self = object();
  const std::int64_t total = Total();
  notice_util::SetText(self, "Contents/Count/Value", shop_kit::N0(m_Count));
  notice_util::SetText(self, "Contents/Price/Value", shop_kit::N0(total));
  notice_util::SetActive(self, "Contents/Item_Text", total > 0);
  const char* button = TextsOf(m_Mode).button;
  if (qv::Object* o = self->FindChild(button))
    if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(Affordable());
  std::string description;
  if (m_Mode == Mode::Buy) {
    const auto held = Held();
    // Red only when there is a limit and the total is above it.
    notice_util::SetColor(self, "Contents/Price/Value", held && total > *held ? kShortColor : kPriceColor);
    if (m_ShopItem) {
      std::int64_t shown = total;
      if (m_ShopItem->currency == "honor") {
        const int grade = PlayerInfo::BattleGrade();
        const float ratio =
            grade >= 0 && static_cast<std::size_t>(grade) < Global::BattleGradeSaleRatio.size()
                ? Global::BattleGradeSaleRatio[static_cast<std::size_t>(grade)]
                : 1.0f;
        // The discount goes into the sentence alone: a total of 1,000 at a ratio of 0.95 reads
        // 950, while the price line and Affordable stay with 1,000. A grade outside the table
        // leaves the ratio at 1.
        shown = shop_kit::RoundHalfEven(static_cast<double>(total) * static_cast<double>(ratio));
      }
      description = qv::Format(Texts::Of(m_ShopItem->desc), m_Count, shown);
    } else {
      description = Sentence(m_Count, total, 80503);
    }
  } else {
    // A dismantling says so: its own ending, as at opening.
    description = Sentence(m_Count, total, m_Mode == Mode::Sale ? 80505 : 80507);
  }
  notice_util::SetText(self, "Contents/Item_Text", description);
  Redrawn();
}

// Moves by whole units, through the slider's fraction and back. From 7 of 100, a delta of 1 sets
// 0.08, which single precision holds slightly low; the rounding in AZ_OnChangeSlider still gives
// 8, where cutting off would give 7. The sum is made in 64 bits, so a large delta cannot overflow
// before the clamp.
void Wnd_Popup_Buy_Sale_Count::AZ_OnClickArrow(int delta) {
  const std::int64_t next = std::clamp<std::int64_t>(std::int64_t{m_Count} + delta, 0, m_MaxCount);
  SetSlider(m_MaxCount > 0 ? static_cast<float>(next) / static_cast<float>(m_MaxCount) : 0.0f);
}

void Wnd_Popup_Buy_Sale_Count::AZ_OnClickBuy() {
  // TakePress comes last, so it is asked only when the buy can really go ahead.
  if (m_Mode != Mode::Buy || !m_ItemInfo || !Affordable() || !TakePress()) return;
  if (m_ShopItem) {
    ClientSocket::GetInstance()->ReqInvenShop(m_ShopItem->id, m_Count);
  } else {
    ClientSocket::GetInstance()->ReqItemBuy(m_ItemInfo->id, m_Count);
  }
  Close();
}

void Wnd_Popup_Buy_Sale_Count::AZ_OnClickSale() {
  if (m_Mode != Mode::Sale || !Affordable() || !TakePress()) return;
  // A sale names the owned stack by its key, not by the item id.
  ClientSocket::GetInstance()->ReqItemSell(m_keyId, m_Count);
  Close();
}

void Wnd_Popup_Buy_Sale_Count::AZ_OnClickSplit() {
  if (m_Mode != Mode::Split || !Affordable() || !TakePress()) return;
  // Only the count is passed on. If "Wnd_Split" is not there nothing is sent, and this box closes
  // all the same.
  if (qv::Object* split = qv::screen::InGame("Wnd_Split")) split->SendMessage("AZ_SetSplitCount", m_Count);
  Close();
}

void Wnd_Popup_Buy_Sale_Count::AZ_OnClickCancel() {
  if (!TakePress()) return;
  Close();
}
