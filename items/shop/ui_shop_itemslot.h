#pragma once
// One thing for sale: an inventory-shop entry of the in-game shop ("Btn_Shop_ItemSlot"), or a plain
// item of an NPC's shop ("ShopItemIcon"). Shows picture, name, badges, the price with its currency
// mark and the free draws' countdowns; its buy button routes the purchase: a free draw goes out at
// once, consumables to the count box, packages to the package box, anything else to the purchase
// question. Filled by "AZ_SetShopItemInfo" with an InvenShopItem or an ItemInfo record.
#include <optional>

#include "core/player_records.h"
#include "core/tables/item_tables.h"
#include "engine/object.h"
#include "items/shop/shop_kit.h"

class UI_Shop_ItemSlot : public qv::Component {
  QV_COMPONENT(UI_Shop_ItemSlot)
 public:
  static void Methods(qv::MethodTable<UI_Shop_ItemSlot>& m);
  static constexpr float kRefreshSeconds = 0.5f;

  int m_ItemID = 0;
  std::optional<InvenShopItem> m_ShopItem;
  float m_prevUpdateTime = 0;

  void AZ_SetShopItemInfo(const InvenShopItem& shopItem);
  void AZ_SetShopItemInfo(const ItemInfo& itemInfo);
  void AZ_SetShopItemRecord(qv::RecordPtr record);
  void AZ_OnClick_Buy();
  void AZ_OnClickHelp();
  // The free-draw state drawn now, whatever the time since the last.
  void RefreshFreeDraw();

  void Update() override;

 private:
  shop_kit::FreeRequestGate freeGate_;
};
