/*
 * Shows one shop entry for confirmation and puts the purchase off until the box is destroyed.
 * OnBuyClick only marks the answer in m_IsBuy; it and OnCancelClick share Leave, which starts the
 * closing and schedules Finish to destroy the object. Destroyed then reads the marks and buys, so
 * an earlier destruction during closing takes the same path.
 */
#include "items/shop/wnd_popup_buy_question.h"

#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "items/handlers/screen_calls.h"
#include "items/shop/shop_kit.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

void Wnd_Popup_BuyQuestion::Methods(qv::MethodTable<Wnd_Popup_BuyQuestion>& m) {
  // The name "SetShopItem" leads to the record version, which checks the type and passes the entry
  // on to the typed one.
  m.Add<&Wnd_Popup_BuyQuestion::SetShopItemRecord>("SetShopItem");
  m.Add<&Wnd_Popup_BuyQuestion::OnBuyClick>("OnBuyClick");
  m.Add<&Wnd_Popup_BuyQuestion::OnCancelClick>("OnCancelClick");
  // Leave invokes this one by its name, so it must stay registered.
  m.Add<&Wnd_Popup_BuyQuestion::Finish>("Finish");
}

void Wnd_Popup_BuyQuestion::SetShopItemRecord(qv::RecordPtr shopItem) {
  const InvenShopItem* entry = shopItem.As<InvenShopItem>();
  if (!entry) {
    qv::Log::Warning("Wnd_Popup_BuyQuestion.SetShopItem: the argument is not a shop entry");
    return;
  }
  SetShopItem(*entry);
}

void Wnd_Popup_BuyQuestion::SetShopItem(const InvenShopItem& shopItem) {
  m_ShopItem = shopItem;
  hasItem_ = true;
  qv::Object* root = object();
  notice_util::SetText(root, "Contents/Title_Text", Texts::Of(m_ShopItem.name));
  notice_util::SetPicture(root, "Contents/Item_Icon", "Icon/Item/" + m_ShopItem.icon + ".png");
  notice_util::SetText(root, "Contents/Price", shop_kit::BoxPriceText(m_ShopItem));
  const bool cash = m_ShopItem.currency == "cash";
  notice_util::SetActive(root, "Contents/Price/Icon", !cash);
  if (const std::string icon = shop_kit::CurrencyMark(m_ShopItem.currency); !icon.empty())
    notice_util::SetPicture(root, "Contents/Price/Icon", icon);
  // Only the battle grade's discount shows here; "Contents/Price" keeps the table price.
  const std::int64_t shown =
      m_ShopItem.currency == "honor" ? shop_kit::BattleGradePrice(m_ShopItem.price) : m_ShopItem.price;
  // The description is a format text: its first argument is the count, fixed at 1 here, its second
  // the amount.
  notice_util::SetText(root, "Contents/Item_Text", qv::Format(Texts::Of(m_ShopItem.desc), {1, shown}));
  Redrawn();
}

void Wnd_Popup_BuyQuestion::OnBuyClick() {
  if (!TakePress()) return;
  if (qv::Object* canvas = qv::screen::InGame())
    if (qv::Object* blocker = canvas->FindChild("UIBlocker")) qv::Object::Destroy(blocker);
  // Set before Leave, so that Destroyed finds it however soon the box goes.
  m_IsBuy = true;
  Leave();
}

void Wnd_Popup_BuyQuestion::OnCancelClick() {
  if (!TakePress()) return;
  Leave();
}

void Wnd_Popup_BuyQuestion::Leave() {
  Close();
  Invoke("Finish", kCloseSeconds);
}

void Wnd_Popup_BuyQuestion::Finish() {
  qv::Object::Destroy(object());
}

void Wnd_Popup_BuyQuestion::Destroyed() {
  if (!closing()) return;  // the back key: nothing bought
  // bought_ is set before the call, so a second pass through here cannot buy again.
  if (m_IsBuy && hasItem_ && !bought_) {
    bought_ = true;
    shop_kit::Buy(m_ShopItem);
  }
  // Cancel gets here as well as Buy, since both close through Leave.
  if (qv::Object* canvas = qv::screen::InGame()) screen_calls::CloseWindow(canvas->FindChild("Wnd_Popup_AD"));
}
