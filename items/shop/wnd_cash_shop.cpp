/*
 * Closes the cash-shop window by bringing the menu grid back before destroying the window's
 * object.
 */
#include "items/shop/wnd_cash_shop.h"

#include "items/handlers/screen_calls.h"

void Wnd_CashShop::Methods(qv::MethodTable<Wnd_CashShop>& m) {
  BaseMethods(m);
  m.Add<&Wnd_CashShop::AZ_OnClick_Close>("AZ_OnClick_Close");
}

void Wnd_CashShop::AZ_OnClick_Close() {
  screen_calls::ShowMenuGrid();
  qv::Object::Destroy(object());
}
