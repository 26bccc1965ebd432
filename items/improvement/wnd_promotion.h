#pragma once
// The promotion window: a level-20 item (the target) raised one grade for trinium crystals of its
// grade or promotion coupons, and gold. It asks, plays "Crystal_Promotion" and sends
// "itempromotion" at the animation's event. "Wnd_Promotion" under "Canvas_InGame".
#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

class Wnd_Promotion : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Promotion)
 public:
  static constexpr const char* kShortcutBox = "Prefab/wnd/Wnd_Popup_ShortCut_Shop";
  static void Methods(qv::MethodTable<Wnd_Promotion>& m);

  MyItemInfoPtr m_SubItemInfo;  // the material stack found for the mode; none
  bool m_IsCrystalPromotion = true;

  // Draws target, price and material slot.
  void AZ_SetItemInfo(MyItemInfoPtr item) override;
  void AZ_SetSubItemInfo(MyItemInfoPtr stack);
  void AZ_OnToggleChanged(bool isOn);
  void AZ_OnClick_Promotion();
  qv::Sequence<> AZ_OnPromotionComplete();

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  void SetToggles(bool on);
  void SetButton(bool on);
  int redraws_ = 0;  // AZ_SetItemInfo calls, so a redraw during the request's wait is kept
};
