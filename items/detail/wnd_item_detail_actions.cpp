// The item detail popup's buttons and its two tutorial focus steps.
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "hud/ui_blocker.h"
#include "items/detail/wnd_item_detail.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_combine.h"
#include "items/inventory/wnd_inventory.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"

namespace {

// The hole passed to the blocker with the target's position: kEquipHole for the equip button,
// kButtonHole for a button named by the caller.
constexpr qv::Vec2 kEquipHole{180, 94};
constexpr qv::Vec2 kButtonHole{260, 90};

void RemoveBlocker() {
  screen_calls::DestroyInCanvas("UIBlocker");
}

// A window of the canvas, named after itself (the open one, brought to the front); nullptr (one
// warning) without its template.
qv::Object* OpenOnCanvas(std::string_view name) {
  qv::Object* canvas = qv::screen::InGame();
  return canvas
             ? qv::screen::OpenObject(qv::screen::Source::Wnd(name), canvas, name, qv::screen::Policy::Reuse)
             : nullptr;
}

// A position outside 0 to kEquipPosCount - 1 gives an empty view, which the equip and unequip
// actions read as "no slot" and stop on.
std::string_view SlotName(int equipPos) {
  if (equipPos < 0 || equipPos >= Global::kEquipPosCount) return {};
  return Global::kEquipWireNames[static_cast<std::size_t>(equipPos)];
}

}  // namespace

// The improvement openers call this last, because this popup is one of the two and its
// m_MyItemInfo is read until then.
void Wnd_ItemDetail::CloseBoth() {
  screen_calls::DestroyInCanvas(kInventoryName);
  screen_calls::DestroyInCanvas(kEquipmentName);
}

// The refusals come before TakePress, so a press that cannot equip leaves the popup usable; the
// blocker goes even then. Nothing is moved here: the piece changes place by request only.
void Wnd_ItemDetail::AZ_OnClick_Equipment() {
  RemoveBlocker();
  if (!m_MyItemInfo) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  if (!row) return;
  const std::string_view to = SlotName(row->equipPos);
  if (to.empty()) return;
  // A piece of class 0 fits every class, as the offer and automatic equipping treat it.
  const bool classBound = row->itemType == "Weapon" || row->itemType == "Armor";
  // A weapon with cls 2 is refused to a player of class 1, while cls 0 passes. Types other than
  // Weapon and Armor skip this check.
  if (classBound && row->cls != 0 && row->cls != PlayerInfo::Class) return;
  if (!TakePress()) return;
  // The source list follows the open window: the costume list while Wnd_Costume is on screen, the
  // main inventory otherwise.
  const char* from = qv::screen::InGame("Wnd_Costume") ? "costumeInven" : "inventory";
  ClientSocket::GetInstance()->ReqItemMove(m_MyItemInfo->keyId, from, to);
  screen_calls::DestroyInCanvas(kEquipmentName);
  qv::Object::Destroy(object());
}

void Wnd_ItemDetail::AZ_OnClick_ClearEquip() {
  if (!m_MyItemInfo) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  // A missing row gives an empty name too, so past the next check `row` is known to be non-null
  // and can be read below.
  const std::string_view from = row ? SlotName(row->equipPos) : std::string_view();
  if (from.empty()) return;
  // Costumes and pets too need room in the main inventory.
  if (static_cast<int>(PlayerInfo::Inventory.size()) >= PlayerInfo::MaxInventory) {
    screen_calls::ShortMessage(kNoSpace);
    return;
  }
  if (!TakePress()) return;
  const char* to = "inventory";
  // A costume returns to "pets" from the pet position and to "costumeInven" from any other.
  if (row->itemType == "Costume")
    to = row->equipPos == Global::Index(Global::EquipPos::Pet) ? "pets" : "costumeInven";
  ClientSocket::GetInstance()->ReqItemMove(m_MyItemInfo->keyId, from, to);
  qv::Object::Destroy(object());
}

void Wnd_ItemDetail::AZ_OnClick_Use() {
  if (!m_MyItemInfo) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  // A portal item sends no use request, it only opens the map. An item without a table row falls
  // through to the ordinary use.
  if (row && row->subType == "Portal") {
    if (!TakePress()) return;
    OpenOnCanvas("Wnd_Map");
    qv::Object::Destroy(object());
    return;
  }
  // One of a stack leaves the popup open for the next use.
  const bool last = m_MyItemInfo->Count <= 1;
  // With Count 3 the press is not taken, so the request goes out and the button keeps working.
  // With Count 1 the press is taken first, and the popup closes after the request.
  if (last && !TakePress()) return;
  ClientSocket::GetInstance()->ReqItemUse(m_MyItemInfo->keyId);
  if (last) qv::Object::Destroy(object());
}

// Sends no sale itself: the count window is handed the item's key and id. No press is taken, so
// the button works again afterwards.
void Wnd_ItemDetail::AZ_OnClick_Sell() {
  if (!m_MyItemInfo) return;
  qv::Object* count = OpenOnCanvas("Wnd_Popup_Buy_Sale_Count");
  if (!count) return;
  count->SendMessage("SetSellItem",
                     qv::ShareJson(qv::Json{{"keyId", m_MyItemInfo->keyId}, {"itemId", m_MyItemInfo->ID}}));
}

// Locking needs a quest numbered kLockQuest or higher in the list: 10020239 is passed over,
// 10020240 is enough. The request asks for the opposite of the present state; Locked itself is not
// changed here.
void Wnd_ItemDetail::AZ_OnClick_Lock() {
  if (!m_MyItemInfo) return;
  for (const MyQuestInfo& quest : PlayerInfo::QuestList) {
    if (quest.QuestID < kLockQuest) continue;
    ClientSocket::GetInstance()->ReqItemLock(m_MyItemInfo->keyId, !m_MyItemInfo->Locked);
    return;
  }
  // Without such a quest the notice names the one required; if its table row is missing, the name
  // is empty and the notice still appears.
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* quest = quests ? quests->Item(kLockQuest) : nullptr;
  const std::string name = quest ? Texts::Of(quest->name) : std::string();
  if (UI_NoticeGroup* notices = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    notices->AZ_SetNoticeInfo(3, qv::Format(Texts::Get(80626), name), "", 0, 0, 3.5f, "");
}

void Wnd_ItemDetail::AZ_OnClick_Combine() {
  if (!m_MyItemInfo || !TakePress()) return;
  // The open inventory goes first because OpenOnCanvas reuses a window that is already there.
  screen_calls::DestroyInCanvas("Wnd_Inventory");
  qv::Object* craft = OpenOnCanvas("Wnd_Combine");
  if (craft) {
    if (auto* c = craft->GetComponent<Wnd_Combine>()) c->m_MyItemId = m_MyItemInfo->ID;
  }
  if (qv::Object* inventory = OpenOnCanvas("Wnd_Inventory"))
    if (auto* w = inventory->GetComponent<Wnd_Inventory>()) w->AZ_SetTapInfo("Consumable");
  // Opening the inventory brought it to the front, so the craft window is raised over it again.
  if (craft) craft->SetAsLastSibling();
  qv::Object::Destroy(object());
}

// The improvement openers' shared steps: the blocker, the other five windows, the new one with the
// item, and both popups closed. The inventory steps are each opener's own.
void Wnd_ItemDetail::OpenImprovement(std::string_view name, bool removesBlocker) {
  if (removesBlocker) RemoveBlocker();
  for (const char* other : kImprovementWindows)
    if (name != other) screen_calls::DestroyInCanvas(other);
  if (qv::Object* window = OpenOnCanvas(name)) {
    // Fusion takes the item through its own method, as its first item; the other five windows get
    // it by message.
    if (name == "Wnd_Fusion") {
      if (auto* fusion = window->GetComponent<Wnd_Fusion>()) fusion->AZ_SetFusionItem1(m_MyItemInfo);
    } else {
      MyItemInfoPtr held = m_MyItemInfo;
      window->SendMessage("AZ_SetItemInfo", qv::RecordPtr::Of(&held));
    }
  }
}

// The inventory beside an improvement window lists only the shown item's type; `openTab` also
// turns it to that type's tab.
void Wnd_ItemDetail::ShowOnlyItsType(bool openTab) {
  // Callers must have checked m_MyItemInfo, which is read below without a test. With no inventory
  // open there is nothing to filter.
  auto* inventory = qv::screen::InGameComponent<Wnd_Inventory>("Wnd_Inventory");
  if (!inventory) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  const std::string type = row ? row->itemType : std::string();
  inventory->Az_SetTapType(type);
  if (openTab) inventory->AZ_SetTapInfo(type);
}

void Wnd_ItemDetail::AZ_OnClick_Upgrade() {
  if (!m_MyItemInfo || !TakePress()) return;
  // The list is global and outlives the windows, so it is emptied before the new one opens;
  // entries from earlier use would otherwise remain.
  Global::UpgradeItemList.clear();
  OpenImprovement("Wnd_Upgrade", true);
  ShowOnlyItsType(true);
  CloseBoth();
}

void Wnd_ItemDetail::AZ_OnClick_Intension() {
  if (!m_MyItemInfo || !TakePress()) return;
  Global::UpgradeItemList.clear();
  OpenImprovement("Wnd_Intension", true);
  ShowOnlyItsType(true);
  CloseBoth();
}

// Unlike Upgrade and Intension, this leaves UpgradeItemList alone and does not switch the
// inventory's tab.
void Wnd_ItemDetail::AZ_OnClick_Fusion() {
  if (!m_MyItemInfo || !TakePress()) return;
  OpenImprovement("Wnd_Fusion", true);
  ShowOnlyItsType(false);
  CloseBoth();
}

// The blocker and the inventory are left as they are, as in AZ_OnClick_OptionChange.
void Wnd_ItemDetail::AZ_OnClick_Promotion() {
  if (!m_MyItemInfo || !TakePress()) return;
  OpenImprovement("Wnd_Promotion", false);
  CloseBoth();
}

void Wnd_ItemDetail::AZ_OnClick_OptionChange() {
  if (!m_MyItemInfo || !TakePress()) return;
  OpenImprovement("Wnd_OptionChange", false);
  CloseBoth();
}

void Wnd_ItemDetail::AZ_OnClick_Split() {
  if (!m_MyItemInfo || !TakePress()) return;
  OpenImprovement("Wnd_Split", true);
  if (auto* inventory = qv::screen::InGameComponent<Wnd_Inventory>("Wnd_Inventory"))
    inventory->AZ_SetInventoryItem("null", 0, 0, 0, 0);
  CloseBoth();
}

// Works as a toggle: a press hides the visible tip, the next fills it again from the item's first
// option and shows it. Without an option row the tip stays hidden.
void Wnd_ItemDetail::AZ_OnClick_Innate_Option() {
  qv::Object* tip = object()->FindChild("Innate_Options_Tip");
  if (!tip || !m_MyItemInfo) return;
  if (tip->activeSelf()) {
    tip->SetActive(false);
    return;
  }
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  const Table_ItemOption* options = TableInfo::ItemOption();
  const Table_ItemOptionInfo* option = row && options ? options->Item(row->optionId[0]) : nullptr;
  if (!option) return;
  notice_util::SetText(tip, "Name", Texts::Of(option->name));
  notice_util::SetText(tip, "Description", qv::Format(Texts::Of(option->desc), {row->optionValue[0]}));
  tip->SetActive(true);
}

qv::Sequence<> Wnd_ItemDetail::Focus(std::string path, qv::Vec2 hole) {
  qv::Object* target = object()->FindChild(path);
  if (!target) co_return;
  // A hidden target is switched on first, and its position is read only at the end of that frame,
  // when the blocker is placed. `path` is taken by value because the sequence can outlive the
  // caller's string.
  target->SetActive(true);
  co_await qv::EndOfFrame{};
  UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail");
  if (blocker) blocker->AZ_SetBlockerInfoDetail(target->position(), hole);
}

qv::Sequence<> Wnd_ItemDetail::AZ_FocusForEquipBtn() {
  // A named local: temporaries in a co_await expression are not safe with every compiler.
  std::string path = "BtnGroup/Bottom/Btn_Equip";
  co_await Focus(std::move(path), kEquipHole);
}

qv::Sequence<> Wnd_ItemDetail::AZ_FocusForItemDetailBtn(std::string BtnName) {
  co_await Focus(std::move(BtnName), kButtonHole);
}
