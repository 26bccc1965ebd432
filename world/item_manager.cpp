/*
 * Brings the in-game screen in line after an inventory entry was added, removed or changed: it
 * redraws windows, passes the change to the potion and energy slots and shows toasts. The handlers
 * do not touch the inventory themselves. AZ_OnRemoveItem reads PlayerInfo::Inventory to decide
 * which quick buttons stay usable, so the entry must be gone from it before the call.
 */
#include "world/item_manager.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/ui/controls.h"
#include "screen/in_game.h"
#include "screen/popup_get_item.h"
#include "screen/ui_notice_group.h"
#include "world/zone_entry.h"

namespace {

using Json = nlohmann::ordered_json;

struct QuickButton {
  std::string_view subType;
  std::string_view path;
};
// The position in this table is also the index into held in AZ_OnRemoveItem. A new row is picked
// up there and in IsTransformItem without further changes.
constexpr QuickButton kQuickButtons[] = {
    {"Helicopter", "MechanicInfo/Btn_Quick_Spector"},
    {"Tank", "MechanicInfo/Btn_Quick_Tank"},
    {"Robot", "MechanicInfo/Btn_Quick_Robot"},
};

// nullptr stands for a missing table as well as an unknown id.
const ItemInfo* ItemRecord(int id) {
  const Table_Item* items = TableInfo::Item();
  return items ? items->Item(id) : nullptr;
}

// The sub type counts for consumables alone; another item type with sub type "Tank" is no
// transform item.
bool IsTransformItem(const ItemInfo& item) {
  if (item.itemType != "Consumable") return false;
  for (const QuickButton& b : kQuickButtons) {
    if (item.subType == b.subType) return true;
  }
  return false;
}

void CallInGame(std::string_view path, std::string_view method, const Json& args,
                qv::CallSite site = qv::CallSite::current()) {
  // site is a default argument, so it is taken where CallInGame is called and names the handler,
  // not this helper.
  qv::screen::CallInGame(path, method, qv::ShareJson(args), site);
}

// Has no limit on the number of toasts, unlike the path in AZ_OnAddItem.
void Toast(int itemId, int count, int grade) {
  if (qv::Object* group = qv::screen::InGame("NoticeGroupBeforeMenu"))
    Popup_Get_Item::Create(group, itemId, count, grade);
}

Json Slot(const std::string& key, int itemId, int count) {
  Json args = Json::object();
  args["ItemKeyID"] = key;
  args["ItemID"] = itemId;
  args["ItemCount"] = count;
  return args;
}

}  // namespace

// With shownOnly a window that exists but is hidden is left as it is.
void Item_Manager::RedrawInventoryWindow(bool shownOnly) {
  qv::Object* window = qv::screen::InGame("Wnd_Inventory");
  if (!window || (shownOnly && !window->activeInHierarchy())) return;
  Json filter = Json::object();
  // The text "null", not a JSON null.
  filter["SubType"] = "null";
  filter["Class"] = 0;
  filter["Grade"] = 0;
  filter["Level"] = 0;
  filter["ItemID"] = 0;
  window->SendMessage("AZ_SetInventoryItem", qv::ShareJson(filter));
}

void Item_Manager::RedrawEquipmentWindow(bool shownOnly) {
  qv::Object* window = qv::screen::InGame("Wnd_Equipment");
  if (window && (!shownOnly || window->activeInHierarchy())) window->SendMessage("AZ_SetEquipItemInfo");
}

void Item_Manager::Methods(qv::MethodTable<Item_Manager>& m) {
  m.Add<&Item_Manager::AZ_OnAddItem>("AZ_OnAddItem",
                                     {"ItemKeyID", "ItemID", "ItemCount", "ItemGrade", "notice"});
  m.Add<&Item_Manager::AZ_OnRemoveItem>("AZ_OnRemoveItem", {"ItemKeyID", "ItemID"});
  m.Add<&Item_Manager::AZ_OnUpdateItem>(
      "AZ_OnUpdateItem", {"ItemKeyID", "itemID", "ItemCount", "ItemGrade", "prevCount", "isAdded"});
}

void Item_Manager::AZ_OnAddItem(const std::string& ItemKeyID, int ItemID, int ItemCount, int ItemGrade,
                                bool notice) {
  // Redrawn before the lookup, so the windows are current even when the item is not in the table.
  RedrawInventoryWindow();
  RedrawEquipmentWindow();
  const ItemInfo* item = ItemRecord(ItemID);
  if (!item) {
    UI_NoticeGroup::PostNormal(std::to_string(ItemID) + " 테이블에 없는 아이템이 들어왔습니다.", 3, 3.5f);
    return;
  }
  // Hands the new entry's key to the transform buttons, so they know which item to use.
  if (IsTransformItem(*item)) {
    Json args = Json::object();
    args["SubType"] = item->subType;
    args["KeyID"] = ItemKeyID;
    args["ItemID"] = ItemID;
    CallInGame("MechanicInfo", "AZ_SetTransformInfo", args);
  }
  if (!notice) return;
  qv::Object* group = qv::screen::InGame("NoticeGroupBeforeMenu");
  // Keeps a burst of items from flooding the group. With exactly kToastChildLimit children one
  // more toast is still made; beyond that it is left out.
  if (group && group->children().size() <= kToastChildLimit)
    Popup_Get_Item::Create(group, ItemID, ItemCount, ItemGrade);
}

void Item_Manager::AZ_OnRemoveItem(const std::string& ItemKeyID, int) {
  RedrawInventoryWindow();
  // The removed item may have been one of several of its kind, so the whole inventory is searched
  // again: with two "Tank" entries and one removed, held[1] stays true and the button stays
  // usable.
  bool held[std::size(kQuickButtons)] = {};
  for (const MyItemInfoPtr& owned : PlayerInfo::Inventory) {
    const ItemInfo* item = owned ? ItemRecord(owned->ID) : nullptr;
    if (!item || item->itemType != "Consumable") continue;  // rows the table lacks are skipped
    for (std::size_t i = 0; i < std::size(kQuickButtons); ++i) {
      if (item->subType == kQuickButtons[i].subType) held[i] = true;
    }
  }
  for (std::size_t i = 0; i < std::size(kQuickButtons); ++i) {
    // This method switches buttons off and never on; a kind that is still held is left untouched.
    if (held[i]) continue;
    qv::Object* button = qv::screen::InGame(kQuickButtons[i].path);
    if (!button) continue;
    if (auto* b = button->GetComponent<qv::Button>()) b->SetInteractable(false);
    // The trigger matches the look to the state set above; each of the two components is optional.
    if (auto* animator = button->GetComponent<qv::Animator>()) animator->SetTrigger("Disabled");
  }
  if (qv::Object* potion = qv::screen::InGame("MainMenu/Potion"))
    potion->SendMessage("AZ_HPPotionRemove", ItemKeyID);
  qv::screen::CallInGame("MainMenu/EnergyPack", "AZ_RemoveItem", ItemKeyID);
  if (qv::Object* detail = qv::screen::InGame("Wnd_ItemDetail_Inventory"))
    detail->SendMessage("AZ_OnRemoveItem", ItemKeyID);
  if (qv::Object* intension = qv::screen::InGame("Wnd_Intension"))
    intension->SendMessage("AZ_OnRemoveItem", ItemKeyID);
}

void Item_Manager::AZ_OnUpdateItem(const std::string& ItemKeyID, int itemID, int ItemCount, int ItemGrade,
                                   int prevCount, bool isAdded) {
  RedrawInventoryWindow();
  RedrawEquipmentWindow();
  if (qv::Object* costume = qv::screen::InGame("Wnd_Costume")) {
    costume->SendMessage("AZ_SetEquipItemInfo");
    costume->SendMessage("AZ_SetInventoryItem");
  }
  // ItemCount is the new total, so the toast shows the difference: from 10 to 12 it says 2. A
  // change that is not a gain shows none.
  if (isAdded) Toast(itemID, ItemCount - prevCount, ItemGrade);
  // The slots receive the new total, not the difference.
  CallInGame("MainMenu/Potion", "AZ_HPUpdateItem", Slot(ItemKeyID, itemID, ItemCount));
  CallInGame("MainMenu/EnergyPack", "AZ_UpdateItem", Slot(ItemKeyID, itemID, ItemCount));
  if (qv::Object* intension = qv::screen::InGame("Wnd_Intension"))
    intension->SendMessage("AZ_OnUpdateItem", ItemKeyID);
}
