#pragma once
// The package box ("Wnd_Popup_Buy_Package", "Prefab/Wnd/Wnd_Popup_Buy_Package"): a package entry's
// name, description, icon, price and its seven content places, and one purchase by the entry's
// currency. An entry or package row the tables lack keeps the box as the template has it, with one
// warning.
//
// By name: "SetPackage" (the shop entry id), "AZ_OnClickBuy", "AZ_OnClickClose".
#include "core/tables/item_tables.h"
#include "screen/window_kit.h"

class Wnd_Popup_Buy_Package : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Buy_Package)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Buy_Package>& m);
  static constexpr int kPlaces = 7;
  static constexpr const char* kSlots = "Contents/Package_Item_List/ScrollView/Viewport/Content/ItemSlot_";

  InvenShopItem m_ShopItem;

  void SetPackage(int shopId);
  void AZ_OnClickBuy();
  void AZ_OnClickClose();

 private:
  bool hasItem_ = false;
};
