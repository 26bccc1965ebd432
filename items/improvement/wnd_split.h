#pragma once
// The dismantle window: an owned item (or part of a stack) broken into the materials of the item
// split table, for gold.
#include "items/improvement/item_growth_window.h"

class Wnd_Split : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Split)
 public:
  static void Methods(qv::MethodTable<Wnd_Split>& m);
};
