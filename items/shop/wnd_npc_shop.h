#pragma once
// The shop of a non-player character, "NPCShop" ("Prefab/Wnd/Wnd_NPC_Shop_N"): the seller's
// portrait beside a row of the items of its shop-table row, one slot each ("ShopItemIcon"), every
// one bought for gold through the count box. While the main quest asks for a purchase there, the
// tutorial blocker frames the first item's buy button.
#include "screen/window_kit.h"

class Wnd_NPCShop : public qv::screen::Window {
  QV_COMPONENT(Wnd_NPCShop)
 public:
  static void Methods(qv::MethodTable<Wnd_NPCShop>& m);
  static constexpr float kSlotWidth = 500;
  static constexpr qv::Vec2 kBuyHole{546, 90};

  void AZ_SetShopInfo(int ShopID);
  void AZ_OnClick_Close();
};
