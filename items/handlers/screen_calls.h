#pragma once
// What the item handlers reach on the zone's screen and beside it, each skipped when its receiver
// is absent: windows by their path under "Canvas_InGame", the item manager, the quest system and
// the character manager (which dresses the local character and the preview with an item).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "core/player_records.h"
#include "engine/object.h"

struct ItemInfo;

namespace screen_calls {

// Destroys the child of "Canvas_InGame" at path, when there is one.
void DestroyInCanvas(std::string_view path);
// The item table's row; nullptr when the table or the row is missing.
const ItemInfo* ItemRow(int id);

// The power of the item the player wears at `equipPos`; 0 for an empty or unknown position.
float WornPower(int equipPos);
// The short message "Prefab/Wnd/Popup_Message" under the canvas, which removes itself.
void ShortMessage(const std::string& text);
// The purchase toast "Prefab/Wnd/Popup_Purchase_Notify" under the canvas with text 80537 and the
// name; it plays "Notify" and removes itself.
void PurchaseToast(const std::string& name);
// Closes a window: a kit window by its own closing, anything else by its "Disappear" trigger.
void CloseWindow(qv::Object* window);

// Calls `method` by name on the window at `path`, when there is one.
void Call(std::string_view path, std::string_view method, qv::CallSite site = qv::CallSite::current());
void Call(std::string_view path, std::string_view method, const nlohmann::ordered_json& args,
          qv::CallSite site = qv::CallSite::current());
void CallWithText(std::string_view path, std::string_view method, const std::string& text,
                  qv::CallSite site = qv::CallSite::current());

// The menu grid "MenuLink" shown again, with its "Appear" animation.
void ShowMenuGrid();

// The player frame, the goods window, the inventory (no filter) and equipment windows.
void RedrawFrame();
void RedrawGoods();
void RedrawInventory(bool shownOnly = false);
void RedrawEquipment(bool shownOnly = false);
// The costume window's slots, then its list.
void RedrawCostume();

void AddItem(const MyItemInfo& item);
void RemoveItem(const std::string& keyId, int foundIndex);
void UpdateItem(const MyItemInfo& item, int prevCount);
void QuestCheck(std::string_view condition, int targetId, int subTargetId, int count);
// "AZ_EquipItem" / "AZ_UnEquipItem" on "CharacterManager" with the item as its record.
void Equip(const MyItemInfoPtr& item);
void UnEquip(const MyItemInfoPtr& item);

// The received-items window with `list` (at most its 10 places) and the quest condition reported
// when it closes (empty: none).
void OpenReceivedItems(const nlohmann::ordered_json& list, std::string_view questType);

}  // namespace screen_calls
