#pragma once
// What the growth windows share: the price colours, amounts in "N0", the short message and the
// shortage box by text id, the quest system's event keys, the tutorial blocker over one control,
// and the item head (icon, name, level, grade, reinforcement, tier) that most of them draw.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/player_records.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

struct ItemInfo;

namespace growth_kit {

inline constexpr qv::Color kPrice = qv::Color::FromBytes(254, 246, 182, 255);
inline constexpr qv::Color kShort = qv::Color::FromBytes(255, 37, 0, 255);
inline constexpr qv::Color kOtherClassName = qv::Color::FromBytes(126, 126, 126, 255);

// The price colour: short when the player has less than is needed.
inline qv::Color PriceColour(std::int64_t need, std::int64_t have) {
  return have < need ? kShort : kPrice;
}
// An amount with digit groups and no decimals.
std::string N0(std::int64_t amount);
// An item of another class than the player's (class 0 fits every class).
bool OtherClass(const ItemInfo& row);

// The item table's row; nullptr when the table or the row is missing.
const ItemInfo* Row(int id);

// The short message "Prefab/wnd/Popup_Message" with the text of that id.
void Message(int textId);
// The shortage box "Wnd_Popup_Confirm" with the text of that id.
void Shortage(int textId);
// An event key for the quest system's guidance ("AZ_ShowFxFocusInDetail").
void GuideEvent(std::string_view eventKey);
// A counted quest condition ("AZ_QuestProgressCheck").
void QuestCheck(std::string_view condition);
// The main quest's id (the quest system's first slot); 0 outside a zone.
int MainQuest();
// The closing of a window beside the inventory: the inventory back on the tab of the item's type,
// the equipment window redrawn, the item slots free again.
void BackToInventory(const MyItemInfoPtr& item);
// The closing of a window opened from the menu grid: the grid shown again, the inventory (and the
// equipment window, when asked) closed, the item slots free again.
void BackToMenuGrid(bool equipment);
// The tutorial blocker "UIBlocker" under "Canvas_InGame", when there is one.
bool BlockerShown();
void RemoveBlocker();

// Shows the control at `path` below `window`, waits for the end of the frame, then places the
// tutorial blocker with a hole of `hole` over it.
qv::Sequence<> FocusOn(qv::Ref<qv::Object> window, std::string path, qv::Vec2 hole);

// The item card (item_card.h) below root at prefix ("Slot_InvenItem/") in the colour of `grade`,
// its icon tinted for another class, with the item's level and "+N".
void DrawHead(qv::Object* root, std::string_view prefix, const MyItemInfo& item, const ItemInfo& row,
              int grade);

}  // namespace growth_kit
