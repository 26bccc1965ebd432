#pragma once
// "ItemManager": tells the in-game screen that the player's items changed. The item handlers
// change PlayerInfo first and then call one of the three operations; the inventory loader of the
// zone entry calls AZ_OnAddItem for every item with notice false. They refresh the open item
// windows, keep the quick transformation buttons, the potion and energy-pack slots in step, show
// the get-item toasts and tell the detail and enhancement windows of a key that changed.
//
// The later item windows hear "AZ_OnRemoveItem" (key) on "Wnd_ItemDetail_Inventory" and
// "Wnd_Intension" and "AZ_OnUpdateItem" (key) on "Wnd_Intension", and act when they show that key.
#include <string>

#include "engine/object.h"

class Item_Manager : public qv::Component {
  QV_COMPONENT(Item_Manager)
 public:
  static void Methods(qv::MethodTable<Item_Manager>& m);

  // Toasts are made while "NoticeGroupBeforeMenu" has at most this many children.
  static constexpr std::size_t kToastChildLimit = 5;

  // By name: {"ItemKeyID", "ItemID", "ItemCount", "ItemGrade", "notice"}, {"ItemKeyID", "ItemID"} and
  // {"ItemKeyID", "itemID", "ItemCount", "ItemGrade", "prevCount", "isAdded"}.
  void AZ_OnAddItem(const std::string& ItemKeyID, int ItemID, int ItemCount, int ItemGrade, bool notice);
  void AZ_OnRemoveItem(const std::string& ItemKeyID, int ItemID);
  void AZ_OnUpdateItem(const std::string& ItemKeyID, int itemID, int ItemCount, int ItemGrade, int prevCount,
                       bool isAdded);

  // The inventory window's redraw with no filter (AZ_SetInventoryItem("null", 0, 0, 0, 0)) and the
  // equipment window's (AZ_SetEquipItemInfo), when the window exists (and, if asked, is shown).
  static void RedrawInventoryWindow(bool shownOnly = false);
  static void RedrawEquipmentWindow(bool shownOnly = false);
};
