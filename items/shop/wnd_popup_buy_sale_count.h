#pragma once
// The count box "Wnd_Popup_Buy_Sale_Count": how many to buy (a plain item for gold, or an
// inventory-shop entry), to sell or to dismantle, with a slider and arrows, the running total and
// whether it can be paid. It sends "itembuy", "invenshop" or "itemsell" itself; a dismantling goes
// back to "Wnd_Split" ("AZ_SetSplitCount"), which sends it.
// Openers: "SetBuyItem" (item id), "SetShopItem" (an InvenShopItem record), "SetSellItem" and
// "SetSplitItem" ({keyId, itemId}).
#include <cstdint>
#include <optional>
#include <string>

#include "core/player_records.h"
#include "core/tables/item_tables.h"
#include "engine/math.h"
#include "screen/window_kit.h"

class Wnd_Popup_Buy_Sale_Count : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Buy_Sale_Count)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Buy_Sale_Count>& m);
  enum class Mode { Buy = 0, Sale = 1, Split = 2 };
  enum class ShopMode { Item = 0, Sale = 1, InvenShop = 2, Split = 3 };
  static constexpr int kBuyMax = 100;
  static constexpr qv::Color kPriceColor = qv::Color::FromBytes(230, 228, 190, 255);
  static constexpr qv::Color kShortColor = qv::Color::FromBytes(255, 0, 0, 255);

  std::optional<InvenShopItem> m_ShopItem;
  std::optional<ItemInfo> m_ItemInfo;
  std::string m_keyId;
  Mode m_Mode = Mode::Buy;
  ShopMode m_ShopMode = ShopMode::Item;
  int m_Count = 1;
  int m_MaxCount = 1;

  void SetBuyItem(int itemId);
  void SetShopItem(const InvenShopItem& shopItem);
  void SetSellItem(const std::string& keyId, int itemId);
  void SetSplitItem(const std::string& keyId, int itemId);
  void SetShopItem(int itemId, Mode mode, ShopMode shopMode, int grade);
  void AZ_OnChangeSlider(float value);
  void AZ_OnClickArrow(int delta);
  void AZ_OnClickBuy();
  void AZ_OnClickSale();
  void AZ_OnClickSplit();
  void AZ_OnClickCancel();

  // The total of the count chosen, and whether the mode's button takes it.
  std::int64_t Total() const;
  bool Affordable() const;
  // The amount the buy is judged against: the entry's own currency (none for "cash"), gold for a
  // plain item; nullopt when nothing limits it.
  std::optional<std::int64_t> Held() const;

 private:
  void SetShopRecord(qv::RecordPtr record);
  void SetSlider(float value);
  void Redraw();
  std::string Sentence(int count, std::int64_t total, int endText) const;
  std::int64_t UnitSplitPrice() const;

  MyItemInfoPtr stack_;  // the owned stack sold or dismantled
  int grade_ = 0;        // the item's grade: the table's for consumables, else the stack's
  bool splitRule_ = false;
};
