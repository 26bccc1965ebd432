#pragma once
// A cash-shop window with nothing but its close: the menu grid back, the window gone. Nothing
// opens it (the menu grid's cash-shop button opens "Wnd_Shop"); it has no template.
#include "screen/window_kit.h"

class Wnd_CashShop : public qv::screen::Window {
  QV_COMPONENT(Wnd_CashShop)
 public:
  static void Methods(qv::MethodTable<Wnd_CashShop>& m);
  void AZ_OnClick_Close();
};
