/*
 * Builds the item list of the inventory window from PlayerInfo and handles its tabs, icon sizes,
 * automatic equipping and tutorial focus. Tab, sub-tab and icon-size changes first store their
 * state, then end in AZ_SetInventoryItem, which filters by m_Tab_ItemType, m_SubTabItemType and
 * whichever improvement window is open at that moment. The result goes to the one grid that the
 * size toggle selects, so a size switch has to list again. Setting a toggle from code raises the
 * same change event as a tap, and some setters use that detour to reach the click handlers.
 */
#include "items/inventory/wnd_inventory.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/prefs.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_upgrade.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items/shop/wnd_popup_inventory_expand.h"
#include "items/shop/wnd_sale_filter.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group_side.h"

namespace {

using Json = nlohmann::ordered_json;

// Sends the tutorial key by message name, so without a QuestSystem object the call does nothing
// and callers need no check of their own.
void GuideTo(std::string_view eventKey) {
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(Json{{"eventKey", eventKey}}));
}

// Which improvement window decides the list.
enum class Narrow { None, Upgrade, Promotion, Fusion, Combine, Intension, Split };

// The first open window in this order wins: with Wnd_Promotion and Wnd_Split both open the result
// is Promotion. The answer is looked up on each call and not stored, so a list built before a
// window opened has to be built again.
Narrow Deciding() {
  if (qv::screen::InGame("Wnd_Upgrade")) return Narrow::Upgrade;
  if (qv::screen::InGame("Wnd_Promotion")) return Narrow::Promotion;
  if (qv::screen::InGame("Wnd_Fusion")) return Narrow::Fusion;
  if (qv::screen::InGame("Wnd_Combine")) return Narrow::Combine;
  if (qv::screen::InGame("Wnd_Intension")) return Narrow::Intension;
  if (qv::screen::InGame("Wnd_Split")) return Narrow::Split;
  return Narrow::None;
}

// The item being worked on, which the listing leaves out so that it can't be picked as its own
// material. Null when the window has no item yet or is of a kind without a target here.
MyItemInfoPtr TargetOf(Narrow n) {
  if (n == Narrow::Upgrade)
    if (auto* w = qv::screen::InGameComponent<Wnd_Upgrade>("Wnd_Upgrade")) return w->m_MyItemInfo;
  if (n == Narrow::Promotion)
    if (auto* w = qv::screen::InGameComponent<Wnd_Promotion>("Wnd_Promotion")) return w->m_MyItemInfo;
  if (n == Narrow::Fusion)
    if (auto* w = qv::screen::InGameComponent<Wnd_Fusion>("Wnd_Fusion")) return w->m_FusionItem1;
  return nullptr;
}

// A wanted value below 1 accepts everything: Matches(0, 5) is true, Matches(3, 5) is false.
bool Matches(int want, int have) {
  return want < 1 || want == have;
}

}  // namespace

void Wnd_Inventory::Methods(qv::MethodTable<Wnd_Inventory>& m) {
  m.Add<&Wnd_Inventory::AZ_SetTapInfo>("AZ_SetTapInfo");
  m.Add<&Wnd_Inventory::Az_SetTapType>("Az_SetTapType");
  m.Add<&Wnd_Inventory::AZ_SetSubType>("AZ_SetSubType");
  // The parameter names let a caller pass the arguments by key; they have to stand in the order of
  // the C++ parameters.
  m.Add<&Wnd_Inventory::AZ_SetInventoryItem>("AZ_SetInventoryItem",
                                             {"SubType", "Class", "Grade", "Level", "ItemID"});
  m.Add<&Wnd_Inventory::AZ_SetEnableAllTabs>("AZ_SetEnableAllTabs");
  m.Add<&Wnd_Inventory::AZ_OnClick_TabType>("AZ_OnClick_TabType");
  m.Add<&Wnd_Inventory::AZ_OnClick_SubTabType>("AZ_OnClick_SubTabType");
  m.Add<&Wnd_Inventory::AZ_OnClick_IconSize>("AZ_OnClick_IconSize");
  m.Add<&Wnd_Inventory::AZ_OnClick_MassSell>("AZ_OnClick_MassSell");
  m.Add<&Wnd_Inventory::AZ_OnClick_AutoEquip>("AZ_OnClick_AutoEquip");
  m.Add<&Wnd_Inventory::AZ_OnClick_InventoryExpand>("AZ_OnClick_InventoryExpand");
  m.Add<&Wnd_Inventory::AZ_FocusForInventoryTab>("AZ_FocusForInventoryTab");
  m.Add<&Wnd_Inventory::AZ_FoucsInventoryItem>("AZ_FoucsInventoryItem",
                                               {"SubType", "Class", "Grade", "Level", "ItemID"});
}

void Wnd_Inventory::Woken() {
  Bind<qv::Object>("ItemGroup");
  Bind<qv::Object>("ItemGroup_Mini");
  Bind<qv::Toggle>("Btn_IconSize_Change");
}

// Restores the stored icon size. Without a stored preference the toggle and grids stay as the
// template has them.
void Wnd_Inventory::Started() {
  notice_util::SetAnchoredPosition(object(), {0, 0});
  object()->SetLocalScale({1, 1, 1});
  if (qv::Preferences::HasKey(kIconPreference)) {
    const bool large = qv::Preferences::GetInt(kIconPreference) == 1;
    // Set without notifying, because the change event would run the icon-size handler, which
    // writes the preference back and lists once more.
    if (auto* toggle = Bind<qv::Toggle>("Btn_IconSize_Change").get()) toggle->SetIsOnWithoutNotify(large);
    notice_util::SetActive(object(), "ItemGroup", large);
    notice_util::SetActive(object(), "ItemGroup_Mini", !large);
    // The first listing went to the template's grid.
    AZ_SetInventoryItem("null", 0, 0, 0, 0);
  }
  GuideTo("OpenInventory");
}

// Closing the inventory clears the side notice about new items. The InGame check covers a window
// destroyed together with its screen.
void Wnd_Inventory::Destroyed() {
  if (qv::screen::InGame())
    if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find()) side->AZ_RemoveNoticeSide("NewItem");
}

// Goes by the toggle and not by which grid is active. A missing toggle counts as on and gives the
// large grid; the result is null when the grid has no scroll component.
UI_InvenScroll* Wnd_Inventory::Grid() const {
  qv::Object* toggle = object()->FindChild("Btn_IconSize_Change");
  const auto* t = toggle ? toggle->GetComponent<qv::Toggle>() : nullptr;
  qv::Object* grid = object()->FindChild(t && !t->isOn() ? "ItemGroup_Mini" : "ItemGroup");
  return grid ? grid->GetComponent<UI_InvenScroll>() : nullptr;
}

// Scrolls the hidden grid too, so that a later size switch does not open a new list at an old
// offset.
void Wnd_Inventory::ScrollBothTop() {
  for (const char* name : {"ItemGroup", "ItemGroup_Mini"}) {
    qv::Object* grid = object()->FindChild(name);
    if (auto* scroll = grid ? grid->GetComponent<UI_InvenScroll>() : nullptr) scroll->ScrollTop();
  }
}

void Wnd_Inventory::SetTabUsable(std::string_view tab, bool usable) {
  qv::Object* o = object()->FindChild("Btn_Tab_" + std::string(tab));
  if (auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr) toggle->SetInteractable(usable);
}

void Wnd_Inventory::AZ_SetTapInfo(const std::string& TabType) {
  // The comparison has to come before the assignment below: choosing the current tab again keeps
  // the scroll position.
  if (TabType != m_Tab_ItemType) ScrollBothTop();
  m_Tab_ItemType = TabType;
  // Leaves just one tab usable while such a window works on one item type; for fusion that is the
  // tab being selected. Nothing in this method lifts the lock when the window closes:
  // AZ_SetEnableAllTabs does.
  if (qv::screen::InGame("Wnd_Trinium") && TabType == "Trinium") {
    for (const char* tab : kTabs) SetTabUsable(tab, std::string_view(tab) == "Trinium");
  } else if (qv::screen::InGame("Wnd_Combine") && TabType == "Consumable") {
    for (const char* tab : kTabs) SetTabUsable(tab, std::string_view(tab) == "Consumable");
  } else if (qv::screen::InGame("Wnd_Fusion")) {
    for (const char* tab : kTabs) SetTabUsable(tab, std::string_view(tab) == TabType);
  }
  // The enhancement and dismantle lists ignore m_SubTabItemType, so a sub-tab row would have no
  // effect there.
  const bool subTabs = TabType == "Consumable" && !qv::screen::InGame("Wnd_Promotion") &&
                       !qv::screen::InGame("Wnd_Intension") && !qv::screen::InGame("Wnd_Split");
  notice_util::SetActive(object(), "Sub_Tab", subTabs);
  // "null" and the zeros are the wildcards of the listing: just the tab, sub-tab and open window
  // filter.
  AZ_SetInventoryItem("null", 0, 0, 0, 0);
}

// Selects a tab from code. Switching the toggle on also moves the highlight, and its change event
// reaches AZ_SetTapInfo through AZ_OnClick_TabType. A toggle that is already on would raise no
// event, so that case, like a missing toggle, calls AZ_SetTapInfo directly.
void Wnd_Inventory::Az_SetTapType(const std::string& TabType) {
  qv::Object* o = object()->FindChild("Btn_Tab_" + TabType);
  auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr;
  if (!toggle || toggle->isOn()) {
    AZ_SetTapInfo(TabType);
  } else {
    toggle->SetIsOn(true);
  }
}

void Wnd_Inventory::AZ_SetSubType(const std::string& TabType) {
  qv::Object* o = object()->FindChild("Sub_Tab/Btn_Tab_" + TabType);
  auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr;
  // Same detour as in Az_SetTapType: the change event hands over to AZ_OnClick_SubTabType, which
  // stores the sub-tab and lists, so nothing more is done here.
  if (toggle && !toggle->isOn()) {
    toggle->SetIsOn(true);
    return;
  }
  m_SubTabItemType = TabType;
  if (qv::Object* grid = object()->FindChild("ItemGroup"))
    if (auto* scroll = grid->GetComponent<UI_InvenScroll>()) scroll->ScrollTop();
  AZ_SetInventoryItem("null", 0, 0, 0, 0);
}

// Each item has to pass the caller's filters, then the tab, then the rules of the deciding window.
// With Class 0, Grade 3 and Level 0, items of grade 3 pass for any class and level. Class and
// sub-type come from the item table, grade and level from the owned item.
void Wnd_Inventory::AZ_SetInventoryItem(const std::string& SubType, int Class, int Grade, int Level,
                                        int ItemID) {
  const Narrow narrow = Deciding();
  if (narrow != Narrow::None) ScrollBothTop();
  const MyItemInfoPtr target = TargetOf(narrow);
  const auto* fusion = qv::screen::InGameComponent<Wnd_Fusion>("Wnd_Fusion");
  // Without a first fusion item the grade is -1, which an item of grade 1 or higher never equals,
  // so the fusion list stays empty of them.
  const int fusionGrade = fusion && fusion->m_FusionItem1 ? fusion->m_FusionItem1->Grade : -1;
  const std::string& tab = m_Tab_ItemType;
  // Trinium crystals live in their own list, so the "All" tab, which reads Inventory, does not
  // include them.
  const std::vector<MyItemInfoPtr>& source =
      tab == "Trinium" ? PlayerInfo::TriniumInven : PlayerInfo::Inventory;
  static const std::vector<std::string_view> kOwnSubTabs = {"Potion", "Material", "Recipe"};
  std::vector<MyItemInfoPtr> list;
  for (const MyItemInfoPtr& item : source) {
    if (!item) continue;
    const ItemInfo* row = screen_calls::ItemRow(item->ID);
    // An item without a table row has no type to filter by and is left out.
    if (!row) continue;
    if (!Matches(ItemID, row->id) || (SubType != "null" && row->subType != SubType) ||
        !Matches(Class, row->cls) || !Matches(Grade, item->Grade) || !Matches(Level, item->Level))
      continue;
    if (tab != "All" && row->itemType != tab) continue;
    // Level 19 is dropped, level 20 stays; the loop over worn items below uses the same limit.
    if ((narrow == Narrow::Promotion || narrow == Narrow::Fusion) && item->Level < 20) continue;
    if (narrow == Narrow::Fusion && item->Grade != fusionGrade) continue;
    // Compares keyId, which names the single owned item, and not ID: a second copy of the target's
    // kind stays in the list.
    if (target && item->keyId == target->keyId) continue;
    if (narrow == Narrow::Combine && row->subType != "Recipe") continue;
    // On the consumable tab just the three enhancement helpers remain. On the other tabs abrasives
    // and accessories drop out and the rest stays.
    if (narrow == Narrow::Intension) {
      const bool kept =
          row->subType == "Solution" || row->subType == "DowngradeProtect" || row->subType == "CrashProtect";
      if ((tab == "Consumable" && !kept) || row->subType == "Abrasive" || row->itemType == "Accessory")
        continue;
    }
    if (narrow == Narrow::Split && row->splitId == 0) continue;
    // Crafting, enhancement and dismantling have narrowed the consumables by their own rules
    // above, so the sub-tab is not applied on top.
    if (tab == "Consumable" && narrow != Narrow::Combine && narrow != Narrow::Intension &&
        narrow != Narrow::Split) {
      const bool own = std::ranges::find(kOwnSubTabs, row->subType) != kOwnSubTabs.end();
      // "Other" takes whatever has no sub-tab of its own: a "Vehicle" is listed there, a "Potion"
      // is not.
      if (m_SubTabItemType == "Other" ? own : row->subType != m_SubTabItemType) continue;
    }
    list.push_back(item);
  }
  // Promotion also offers worn items of the tab's type, placed after those from the inventory.
  // They are not in PlayerInfo::Inventory, so the loop above can't find them.
  if (narrow == Narrow::Promotion) {
    for (const MyItemInfoPtr& worn : PlayerInfo::Equipments) {
      const ItemInfo* row = worn ? screen_calls::ItemRow(worn->ID) : nullptr;
      if (row && row->itemType == tab && worn->Level > 19 && !(target && worn->keyId == target->keyId))
        list.push_back(worn);
    }
  }
  if (UI_InvenScroll* grid = Grid()) grid->SetItemList(std::move(list));
  // Counts the whole inventory and not the filtered list: with 37 items and room for 50 it reads
  // "37/50" on a tab that shows five.
  notice_util::SetText(
      object(), "Btn_SlotAdd/Count",
      qv::Format("{0}/{1}", static_cast<int>(PlayerInfo::Inventory.size()), PlayerInfo::MaxInventory));
  // Mass sale and automatic equipping are blocked beside an improvement window, crafting excepted.
  const bool free = narrow == Narrow::None || narrow == Narrow::Combine;
  for (const char* button : {"Btn_AllSale", "Btn_AutoEquip"}) {
    qv::Object* o = object()->FindChild(button);
    if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(free);
  }
  if (narrow == Narrow::Upgrade || narrow == Narrow::Fusion) GuideTo("AfterUpgradeItemSort");
  Redrawn();
}

void Wnd_Inventory::AZ_SetEnableAllTabs() {
  for (const char* tab : kTabs) SetTabUsable(tab, true);
}

namespace {

// A tab toggle's change event also comes from the toggle its group turned off.
bool TurnedOff(qv::Object* window, const std::string& path) {
  // A missing toggle does not count as turned off, so the handlers still run for a name without a
  // toggle.
  qv::Object* o = window->FindChild(path);
  const auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr;
  return toggle && !toggle->isOn();
}

}  // namespace

void Wnd_Inventory::AZ_OnClick_TabType(const std::string& TabType) {
  if (TurnedOff(object(), "Btn_Tab_" + TabType)) return;
  // The tutorial cover goes before the upgrade check, so a tap ends the focus even when the tab
  // change itself is ignored.
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  if (qv::screen::InGame("Wnd_Upgrade")) return;
  AZ_SetTapInfo(TabType);
  if (TabType == "Consumable") GuideTo("TabConsumableItem");
}

void Wnd_Inventory::AZ_OnClick_SubTabType(const std::string& TabType) {
  // Choosing the current sub-tab again does nothing and so keeps the scroll position.
  if (TurnedOff(object(), "Sub_Tab/Btn_Tab_" + TabType) || TabType == m_SubTabItemType) return;
  m_SubTabItemType = TabType;
  ScrollBothTop();
  AZ_SetInventoryItem("null", 0, 0, 0, 0);
}

// The grid coming into view was hidden during earlier listings, which fill just the shown one, so
// it needs the list now. Large icons are stored as 1, small ones as 0, as Started reads them.
void Wnd_Inventory::AZ_OnClick_IconSize(bool isOn) {
  qv::Preferences::SetInt(kIconPreference, isOn ? 1 : 0);
  notice_util::SetActive(object(), "ItemGroup", isOn);
  notice_util::SetActive(object(), "ItemGroup_Mini", !isOn);
  AZ_SetInventoryItem("null", 0, 0, 0, 0);
}

void Wnd_Inventory::AZ_OnClick_MassSell() {
  if (qv::screen::InGame()) Wnd_Sale_Filter::Open();
}

void Wnd_Inventory::AZ_OnClick_InventoryExpand() {
  if (qv::screen::InGame()) Wnd_Popup_Inventory_Expand::Open();
}

std::vector<std::pair<std::string, std::string>> Wnd_Inventory::AutoEquipMoves() {
  std::array<float, Global::kEquipPosCount> best{};
  std::array<MyItemInfoPtr, Global::kEquipPosCount> choice{};
  // Starts from the worn item's power, or 0 for an empty position, so an empty position takes any
  // item with power above 0.
  for (std::size_t p = 0; p < best.size(); ++p)
    best[p] = PlayerInfo::Equipments[p] ? PlayerInfo::Equipments[p]->GetPoint(0) : 0;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory) {
    const ItemInfo* row = item ? screen_calls::ItemRow(item->ID) : nullptr;
    if (!row || (row->itemType != "Armor" && row->itemType != "Weapon" && row->itemType != "Accessory"))
      continue;
    // Class 0 fits every class. The range check has to stay ahead of the cast and the array access
    // below.
    if ((row->cls != 0 && row->cls != PlayerInfo::Class) || row->equipPos < 0 ||
        row->equipPos >= Global::kEquipPosCount)
      continue;
    const auto pos = static_cast<std::size_t>(row->equipPos);
    const float power = item->GetPoint(0);
    // Strictly greater, so equal power never causes a move. With 500 worn and 480, 620 and 620 in
    // the inventory, the first 620 is chosen.
    if (power > best[pos]) {
      best[pos] = power;
      choice[pos] = item;
    }
  }
  std::vector<std::pair<std::string, std::string>> moves;
  // At most one move for each position; positions where nothing beats the worn item give none.
  for (std::size_t p = 0; p < choice.size(); ++p)
    if (choice[p]) moves.emplace_back(choice[p]->keyId, std::string(Global::kEquipWireNames[p]));
  return moves;
}

void Wnd_Inventory::AZ_OnClick_AutoEquip() {
  // The moves go once until each is answered: a second press would move the same items again.
  static qv::screen::RequestLock equipping{{"itemmove"}};
  const auto moves = AutoEquipMoves();
  // The empty test comes first so that a press without moves doesn't take the lock. Three moves
  // take it for three answers.
  if (moves.empty() || !equipping.Take(static_cast<int>(moves.size()))) return;
  ClientSocket* socket = ClientSocket::GetInstance();
  for (const auto& [key, slot] : moves) socket->ReqItemMove(key, "inventory", slot);
}

void Wnd_Inventory::FocusAt(qv::Object* target, qv::Vec2 hole) {
  qv::Object* canvas = qv::screen::InGame();
  // One cover at a time: a focus already on screen stays and the new one is dropped.
  if (!canvas || !target || canvas->FindChild("UIBlocker")) return;
  qv::Asset templ = Global::LoadPrefab("ui", "Prefab/UIBlocker_Detail");
  // The instance name matters: the tab handler and the focus methods find the cover as
  // "UIBlocker".
  qv::Object* blocker = templ ? qv::Assets::Instantiate(templ, canvas, "UIBlocker") : nullptr;
  if (!blocker) return;
  blocker->SetLocalScale({1, 1, 1});
  blocker->SetLocalPosition({0, 0, 0});
  // Last among its siblings, so that it is drawn over the open windows.
  blocker->SetAsLastSibling();
  if (auto* b = blocker->GetComponent<UI_Blocker>()) b->AZ_SetBlockerInfoDetail(target->position(), hole);
}

void Wnd_Inventory::AZ_FocusForInventoryTab(const std::string& TabName) {
  // Expects the full child name, such as "Btn_Tab_Weapon"; no prefix is added here.
  FocusAt(object()->FindChild(TabName), {170, 115});
}

// Lists the matching items, then puts the tutorial cover around the first matching slot. SubType
// is taken by value because the sequence outlives the caller's string across its waits.
qv::Sequence<> Wnd_Inventory::AZ_FoucsInventoryItem(std::string SubType, int Class, int Grade, int Level,
                                                    int ItemID) {
  co_await qv::EndOfFrame{};
  AZ_SetInventoryItem(SubType, Class, Grade, Level, ItemID);
  // Gives the grid time to fill its slots; the loop below reads the items from the slot widgets.
  co_await qv::Seconds(0.5f);
  qv::Object* content = object()->FindChild("ItemGroup/Contents");
  if (!content) co_return;
  // Only the shown slots of the list: a hidden slot never gets an item.
  int i = 0;
  // Walks a copy of the children, so a change to the content can't upset the iteration.
  for (qv::Object* slot : std::vector<qv::Object*>(content->children())) {
    auto* widget = slot->activeSelf() ? slot->GetComponent<UI_ItemInven>() : nullptr;
    if (!widget || !widget->m_MyItemInfo) break;
    const MyItemInfo& item = *widget->m_MyItemInfo;
    const ItemInfo* row = screen_calls::ItemRow(item.ID);
    const bool match = row && (Class <= 0 || Class == row->cls) && (Grade <= 0 || Grade == item.Grade) &&
                       (Level <= 0 || Level == item.Level) && (ItemID <= 0 || ItemID == row->id) &&
                       row->subType == SubType;
    if (!match) {
      ++i;
      continue;
    }
    if (qv::screen::InGame("UIBlocker")) co_return;
    // Three slots to a row of 313: slot index 8 is in row 2, 626 is not above the limit, and
    // nothing scrolls. Index 9 is in row 3, 939 exceeds it, and the content moves to 626.
    if (static_cast<float>(i / 3) * kFocusRowStep > kFocusScrollLimit) {
      if (auto* rect = qv::RectTransform::Of(content)) rect->SetAnchoredPosition({0, kFocusScrollLimit});
      // The slot's position has to follow the scroll before FocusAt reads it.
      co_await qv::NextFrame{};
    }
    FocusAt(slot, {230, 320});
    co_return;
  }
}

void Wnd_MyGoods::Methods(qv::MethodTable<Wnd_MyGoods>& m) {
  m.Add<&Wnd_MyGoods::AZ_SetGoodsInfo>("AZ_SetGoodsInfo");
}

// Writes the amounts as they are now, so it has to be called again after a change; enabling the
// bar does so too. "N0" groups the digits and drops decimals.
void Wnd_MyGoods::AZ_SetGoodsInfo() {
  auto n0 = [](std::int64_t v) { return qv::FormatValue(v, "N0").value_or(""); };
  qv::Object* self = object();
  notice_util::SetText(self, "Btn_Trinium/Count", n0(PlayerInfo::Trinium));
  notice_util::SetText(self, "Btn_Bind_Trinium/Count", n0(PlayerInfo::BindTrinium));
  notice_util::SetText(self, "Btn_Gold/Count", n0(PlayerInfo::Gold));
  notice_util::SetText(self, "Btn_Bind_Gold/Count", n0(PlayerInfo::BindGold));
  notice_util::SetText(self, "Btn_Gem/Count", n0(PlayerInfo::Gem));
  notice_util::SetText(self, "Btn_Bind_Gem/Count", n0(PlayerInfo::BindGem));
}
