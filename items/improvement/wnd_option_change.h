#pragma once
// The option change window: re-rolls an item's unfixed options for gold and gems or a coupon.
#include "items/improvement/item_growth_window.h"

class Wnd_OptionChange : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_OptionChange)
 public:
  static void Methods(qv::MethodTable<Wnd_OptionChange>& m);
  // Redraws with the item it shows.
  void AZ_ResetItemInfo() { ++m_Redraws; }
  int m_Redraws = 0;
};
