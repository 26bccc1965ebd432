#pragma once
// The shop's boxes and offers: their openers under "Canvas_InGame" and their registration (the
// components, the zone entry's once-per-run hooks, the resets of the offers' flags).
struct InvenShopItem;
class Wnd_Popup_BuyQuestion;
class Wnd_Popup_Buy_Package;

namespace shop_boxes {

// "Prefab/Wnd/Wnd_Popup_Buy_Package" named "Wnd_Popup_Buy_Package", filled for the shop entry.
Wnd_Popup_Buy_Package* OpenPackage(int shopId);
// The confirmation "Wnd_Popup_Buy_Question" for the entry; `older` takes the slots' older template
// "Prefab/Wnd/Wnd_Popup_Buy_Question", else "Prefab/Wnd/Wnd_Popup_Buy_Question_N".
Wnd_Popup_BuyQuestion* OpenConfirmation(const InvenShopItem& entry, bool older = false);

void Register();

}  // namespace shop_boxes
