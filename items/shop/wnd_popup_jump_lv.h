#pragma once
// The level-jump offer ("Wnd_Popup_JumpLv", opened by the zone entry at most once per run for a
// character of level 15 or less outside the first map): three store packages, each button bound to
// its shop entry, not interactable from the level it would jump to.
//
// By name: "AZ_OnClickBuy" (the shop entry id), "AZ_OnClockClose".
#include "core/tables/item_tables.h"
#include "screen/window_kit.h"

class Wnd_Popup_JumpLv : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_JumpLv)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_JumpLv>& m);

  // Set when the offer first opens in this run; never cleared (reset "items.shop_offers").
  static inline bool m_isShown = false;
  InvenShopItem m_ShopItem;

  void AZ_OnClickBuy(int shopId);
  void AZ_OnClockClose();

 protected:
  void Woken() override;
};
