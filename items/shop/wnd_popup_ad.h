#pragma once
// The level-up package offer ("Wnd_Popup_AD", opened by the zone entry at most once per run for a
// character of level 15 or less outside the first map): its picture and fixed price label, and a buy
// button that opens the package box for entry 40010.
//
// By name: "AZ_OnClickBuy", "AZ_OnClockClose".
#include "screen/window_kit.h"

class Wnd_Popup_AD : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_AD)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_AD>& m);
  static constexpr int kPackage = 40010;

  // Set when an offer first opens in this run; never cleared (reset "items.shop_offers").
  static inline bool m_isShown = false;

  void AZ_OnClickBuy();
  void AZ_OnClockClose();

 protected:
  void Woken() override;
};
