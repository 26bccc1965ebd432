#pragma once
// The purchase confirmation ("Wnd_Popup_Buy_Question", from "Prefab/Wnd/Wnd_Popup_Buy_Question_N" or
// the slots' older "Prefab/Wnd/Wnd_Popup_Buy_Question"): the entry's name, icon, price and
// description, and one unit bought after Buy. The purchase is made exactly once as the box goes after
// Buy: at the end of its closing clip, 0.5 s after the press, or when it is destroyed earlier,
// whichever comes first. Cancel, or the back key destroying the box, buys nothing.
//
// By name: "SetShopItem" (the entry as its record), "OnBuyClick", "OnCancelClick".
#include "core/tables/item_tables.h"
#include "screen/window_kit.h"

class Wnd_Popup_BuyQuestion : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_BuyQuestion)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_BuyQuestion>& m);
  static constexpr float kCloseSeconds = 0.5f;

  InvenShopItem m_ShopItem;
  bool m_IsBuy = false;

  void SetShopItem(const InvenShopItem& shopItem);
  void SetShopItemRecord(qv::RecordPtr shopItem);
  void OnBuyClick();
  void OnCancelClick();
  // 0.5 s after either button: the box goes, whatever its clip does.
  void Finish();

 protected:
  void Destroyed() override;

 private:
  void Leave();
  bool hasItem_ = false;
  bool bought_ = false;
};
