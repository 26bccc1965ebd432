/*
 * Opens the shop's package and confirmation boxes and fills them in the same call, and registers
 * the box types with the hooks and resets that belong to them. Both openers return nullptr when
 * the window could not be opened.
 */
#include "items/shop/shop_boxes.h"

#include "character/zone_hooks.h"
#include "engine/component_registry.h"
#include "engine/resets.h"
#include "items/shop/wnd_popup_ad.h"
#include "items/shop/wnd_popup_buy_package.h"
#include "items/shop/wnd_popup_buy_question.h"
#include "items/shop/wnd_popup_jump_lv.h"

namespace shop_boxes {

Wnd_Popup_Buy_Package* OpenPackage(int shopId) {
  auto* box =
      qv::screen::Open<Wnd_Popup_Buy_Package>(qv::screen::Source::Wnd("Wnd_Popup_Buy_Package"), nullptr,
                                              "Wnd_Popup_Buy_Package", qv::screen::Policy::Reuse);
  if (box) box->SetPackage(shopId);
  return box;
}

// Both templates open under the same object name, so code that looks the box up by name need not
// know which was used.
Wnd_Popup_BuyQuestion* OpenConfirmation(const InvenShopItem& entry, bool older) {
  auto* box = qv::screen::Open<Wnd_Popup_BuyQuestion>(
      qv::screen::Source::Wnd(older ? "Wnd_Popup_Buy_Question" : "Wnd_Popup_Buy_Question_N"), nullptr,
      "Wnd_Popup_Buy_Question", qv::screen::Policy::Reuse);
  if (box) box->SetShopItem(entry);
  return box;
}

void Register() {
  qv::ComponentRegistry::Register<Wnd_Popup_BuyQuestion>();
  qv::ComponentRegistry::Register<Wnd_Popup_Buy_Package>();
  qv::ComponentRegistry::Register<Wnd_Popup_JumpLv>();
  qv::ComponentRegistry::Register<Wnd_Popup_AD>();
  // The hooks read the static flags at each call, so they report the current state and not that of
  // registration.
  ZoneHooks::Get().adPopupShown = [] { return Wnd_Popup_AD::m_isShown; };
  ZoneHooks::Get().jumpLvPopupShown = [] { return Wnd_Popup_JumpLv::m_isShown; };
  // The flags are static and outlive their windows, so they need this explicit reset.
  qv::Resets::Add("items.shop_offers", [] {
    Wnd_Popup_AD::m_isShown = false;
    Wnd_Popup_JumpLv::m_isShown = false;
  });
}

}  // namespace shop_boxes
