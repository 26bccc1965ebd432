#pragma once
// The promotion window: a level-20 item raised one grade for crystals of its grade or coupons, and
// gold.
#include "items/improvement/item_growth_window.h"

class Wnd_Promotion : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Promotion)
 public:
  static void Methods(qv::MethodTable<Wnd_Promotion>& m);
};
