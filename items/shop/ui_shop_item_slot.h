#pragma once
// The older shop slot: the fields and operations of UI_Shop_ItemSlot with a card frame for draws,
// the draw's grade range, prices in the Korean form, fixed grade badges, no help and no package
// route; its question comes from "Wnd_Popup_Buy_Question". No window fills it, so in play it stays
// empty and its buy button only removes the tutorial blocker.
#include <optional>

#include "core/tables/item_tables.h"
#include "engine/object.h"
#include "items/shop/shop_kit.h"

class UI_Shop_Item_Slot : public qv::Component {
  QV_COMPONENT(UI_Shop_Item_Slot)
 public:
  static void Methods(qv::MethodTable<UI_Shop_Item_Slot>& m);
  static constexpr float kRefreshSeconds = 0.5f;

  int m_ItemID = 0;
  std::optional<InvenShopItem> m_ShopItem;
  float m_prevUpdateTime = 0;

  void AZ_SetShopItemInfo(const InvenShopItem& shopItem);
  void AZ_SetShopItemInfo(const ItemInfo& itemInfo);
  void AZ_SetShopItemRecord(qv::RecordPtr record);
  void AZ_OnClick_Buy();
  void RefreshFreeDraw();

  void Update() override;

 private:
  shop_kit::FreeRequestGate freeGate_;
};
