/*
 * Shows the worn costume items, the owned items of the chosen tab or the pet entries, and a
 * preview model of the player. Started fills slots and list and starts the model sequence; a tab
 * press stores the tab in m_Tab_ItemType, which AZ_SetInventoryItem reads to choose between pet
 * group and item grid. The pet entries bring their buttons in line with PlayerInfo in SetState,
 * run by a broadcast from the window and by their own timer. Equip and clear presses just send
 * move requests and leave PlayerInfo as it is. The focus methods lay a blocker with a hole over a
 * target or report quest progress instead.
 */
#include "items/costume/wnd_costume.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "hud/ui_blocker.h"
#include "items/equipment/preview_model.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items/inventory/wnd_inventory.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "settings/wnd_auto_options.h"

namespace {

constexpr qv::Vec2 kPetHole{204, 88};
constexpr qv::Vec2 kTabHole{374, 94};
constexpr qv::Vec2 kItemHole{230, 320};
constexpr float kRowStep = 313;
// Equals two row steps, 2 * 313, so AZ_FoucsInventoryItem scrolls for items from the fourth row
// on.
constexpr float kScrollLimit = 626;
// Has to agree with the last name in kCostumeTabs: 11 + 5 = 16.
constexpr int kPetPos = 16;

// The Global::EquipPos names of the costume positions, as the tabs pass them.
constexpr std::array<std::string_view, 6> kCostumeTabs{"Vehicle", "SuitCostume",   "Back",
                                                       "Helmet",  "WeaponCostume", "Pet"};

// Positions 11 to 16 pick a name by order, so 13 gives index 2, "Back". The range test keeps other
// positions from reading outside the array; they get an empty view.
std::string_view PositionName(int equipPos) {
  return equipPos >= 11 && equipPos <= 16 ? kCostumeTabs[static_cast<std::size_t>(equipPos - 11)]
                                          : std::string_view();
}

void QuestProgress(std::string_view condition) {
  screen_calls::QuestCheck(condition, 0, 0, 1);
}

}  // namespace

// ---- Wnd_Costume ----

void Wnd_Costume::Methods(qv::MethodTable<Wnd_Costume>& m) {
  m.Add<&Wnd_Costume::AZ_SetEquipItemInfo>("AZ_SetEquipItemInfo");
  m.Add<&Wnd_Costume::AZ_SetInventoryItem>("AZ_SetInventoryItem");
  m.Add<&Wnd_Costume::AZ_InitEquipItemInfo>("AZ_InitEquipItemInfo");
  m.Add<&Wnd_Costume::AZ_CreateEquipUIModel>("AZ_CreateEquipUIModel");
  m.Add<&Wnd_Costume::AZ_OnClickTabType>("AZ_OnClickTabType");
  m.Add<&Wnd_Costume::AZ_OnClick_GoToInventory>("AZ_OnClick_GoToInventory");
  m.Add<&Wnd_Costume::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Costume::AZ_FocusForCostumePet>("AZ_FocusForCostumePet");
  m.Add<&Wnd_Costume::AZ_FocusForCostumeTab>("AZ_FocusForCostumeTab");
  m.Add<&Wnd_Costume::AZ_FoucsInventoryItem>("AZ_FoucsInventoryItem",
                                             {"SubType", "Class", "Grade", "Level", "ItemID"});
}

void Wnd_Costume::Started() {
  notice_util::SetAnchoredPosition(object(), {0, 0});
  object()->SetLocalScale({1, 1, 1});
  AZ_SetEquipItemInfo();
  AZ_SetInventoryItem();
  // The model is built by a sequence, so the slots and the list are filled without waiting for it.
  StartSequence(AZ_CreateEquipUIModel(), "AZ_CreateEquipUIModel");
  if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) goods->SetActive(true);
  QuestProgress("OpenCostume");
}

void Wnd_Costume::Destroyed() {
  // Sequences are stopped before the model is destroyed, so a build still under way cannot store
  // new objects in the two members afterwards.
  StopAllSequences();
  screen_calls::DestroyInCanvas("Wnd_ItemDetail_Inventory");
  preview_model::Made{&m_CharObject, &m_CharViewCamera}.Destroy();
}

// Sets the slots back to empty, so that AZ_SetEquipItemInfo has to fill just the worn ones.
// Without this an item taken off would stay on show.
void Wnd_Costume::AZ_InitEquipItemInfo() {
  for (const Slot& s : kSlots) {
    qv::Object* slot = object()->FindChild(s.name);
    notice_util::SetActive(slot, "Info", false);
    notice_util::SetActive(slot, "Empty_Slot", true);
  }
}

void Wnd_Costume::AZ_SetEquipItemInfo() {
  AZ_InitEquipItemInfo();
  for (const MyItemInfoPtr& item : PlayerInfo::Equipments) {
    const ItemInfo* row = item ? screen_calls::ItemRow(item->ID) : nullptr;
    if (!row) continue;
    // The slot is found by the position in the item's table row, not by the index in Equipments.
    // Worn items whose position has no entry in kSlots are passed over.
    const auto slot =
        std::ranges::find_if(kSlots, [&](const Slot& s) { return s.equipPos == row->equipPos; });
    qv::Object* o = slot == kSlots.end() ? nullptr : object()->FindChild(slot->name);
    if (!o) continue;
    notice_util::SetActive(o, "Empty_Slot", false);
    notice_util::SetActive(o, "Info", true);
    qv::Object* info = o->FindChild("Info");
    if (auto* widget = info ? info->GetComponent<UI_ItemInven>() : nullptr)
      widget->AZ_SetInvenItemInfo(item, UI_ItemInven::Equipped, 0);
  }
  Redrawn();
}

// Keeps the order of CostumeInven and leaves out null entries and items without a table row. The
// tab "Back", for example, gets the items whose row has position 13.
std::vector<MyItemInfoPtr> Wnd_Costume::Listed(std::string_view tab) {
  std::vector<MyItemInfoPtr> out;
  for (const MyItemInfoPtr& item : PlayerInfo::CostumeInven) {
    const ItemInfo* row = item ? screen_calls::ItemRow(item->ID) : nullptr;
    if (row && PositionName(row->equipPos) == tab) out.push_back(item);
  }
  return out;
}

void Wnd_Costume::AZ_SetInventoryItem() {
  qv::Object* self = object();
  const bool pets = m_Tab_ItemType == "Pet";
  // Both groups are switched from the same flag, so one is shown while the other is hidden.
  notice_util::SetActive(self, kPetGroup, pets);
  notice_util::SetActive(self, kItemGroup, !pets);
  if (pets) {
    // The pet entries read PlayerInfo themselves, so the message carries no data, whereas the grid
    // is handed its list.
    if (qv::Object* group = self->FindChild(kPetGroup)) group->BroadcastMessage("SetState");
  } else if (qv::Object* grid = self->FindChild(kItemGroup)) {
    if (auto* scroll = grid->GetComponent<UI_InvenScroll>()) scroll->SetItemList(Listed(m_Tab_ItemType));
  }
  Redrawn();
}

qv::Sequence<> Wnd_Costume::AZ_CreateEquipUIModel() {
  // Named locals: temporaries in a co_await expression are not safe with every compiler.
  preview_model::Names names{kModelName, kCameraName, "Prefab/CharCamera"};
  // Holds the addresses of the two members, through which Destroyed later removes what was built.
  const preview_model::Made made{&m_CharObject, &m_CharViewCamera};
  co_await preview_model::Build(preview_model::PlayerRecord(), std::move(names), made);
}

void Wnd_Costume::AZ_OnClickTabType(const std::string& TabType) {
  screen_calls::DestroyInCanvas("UIBlocker");
  // Stored before the refresh, since AZ_SetInventoryItem takes the tab from this field.
  m_Tab_ItemType = TabType;
  AZ_SetInventoryItem();
  // Of the tabs, just this one is reported, and a missing QuestSystem object is passed over.
  if (TabType == "Vehicle")
    if (qv::Object* quests = qv::Object::Find("QuestSystem"))
      quests->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(qv::Json{{"eventKey", "TabVehicle"}}));
}

void Wnd_Costume::AZ_OnClick_GoToInventory() {
  if (!TakePress()) return;
  qv::Object* canvas = qv::screen::InGame();
  if (auto* inventory =
          qv::screen::Open<Wnd_Inventory>(qv::screen::Source::Wnd("Wnd_Inventory"), canvas, "Wnd_Inventory"))
    inventory->AZ_SetTapInfo("Armor");
  qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Equipment"), canvas, "Wnd_Equipment");
  // This way out leaves Wnd_MyGoods shown and does not call for the menu grid, unlike
  // AZ_OnClickClose.
  qv::Object::Destroy(object());
}

void Wnd_Costume::AZ_OnClickClose() {
  screen_calls::ShowMenuGrid();
  screen_calls::DestroyInCanvas("Wnd_ItemDetail_Inventory");
  screen_calls::DestroyInCanvas("Wnd_Inventory");
  if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) goods->SetActive(false);
  qv::Object::Destroy(object());
}

void Wnd_Costume::PlaceBlocker(qv::Object* target, qv::Vec2 hole) {
  // Tested before a blocker is placed, so a missing target leaves no blocker on the screen.
  if (!target) return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target->position(), hole);
}

// A visible target gets the blocker at once. If it is missing or hidden there is nothing to point
// at, and "EquipPet" is reported after a second instead.
qv::Sequence<> Wnd_Costume::AZ_FocusForCostumePet(std::string TabName) {
  qv::Object* target = object()->FindChild(TabName);
  if (target && target->activeInHierarchy()) {
    PlaceBlocker(target, kPetHole);
    co_return;
  }
  co_await qv::Seconds(1);
  QuestProgress("EquipPet");
}

void Wnd_Costume::AZ_FocusForCostumeTab(const std::string& TabName) {
  // With a vehicle already worn, the progress is reported and no tab is pointed out.
  if (PlayerInfo::Equipments[Global::Index(Global::EquipPos::Vehicle)]) {
    QuestProgress("EquipVehicle");
    return;
  }
  PlaceBlocker(object()->FindChild(TabName), kTabHole);
}

// Points out the first shown item that fits the filters. SubType is passed by value because it is
// read after the first wait, when a caller's string might be gone.
qv::Sequence<> Wnd_Costume::AZ_FoucsInventoryItem(std::string SubType, int Class, int Grade, int Level,
                                                  int ItemID) {
  // Lets the calls of the current frame finish, such as a refill of the grid, before the slots are
  // read.
  co_await qv::EndOfFrame{};
  const std::string contentPath = std::string(kItemGroup) + "/Contents";
  qv::Object* content = object()->FindChild(contentPath);
  if (!content) co_return;
  // Only the shown slots: a hidden slot never gets an item, so the walk ends there.
  const std::vector<qv::Object*> slots(content->children());
  for (std::size_t index = 0; index < slots.size(); ++index) {
    // Held as a Ref because the slot is used again after a wait; if it was destroyed meanwhile,
    // get() gives null.
    qv::Ref<qv::Object> slot = slots[index];
    if (!slot.get() || !slot->activeSelf()) co_return;
    auto* widget = slot->GetComponent<UI_ItemInven>();
    if (!widget || !widget->m_MyItemInfo) co_return;
    const MyItemInfo& item = *widget->m_MyItemInfo;
    const ItemInfo* row = screen_calls::ItemRow(item.ID);
    // Grade and level come from the owned item; class, id and subtype come from its table row. A
    // number of 0 or below matches anything, while the subtype has to be equal.
    const bool fits = row && (Class <= 0 || row->cls == Class) && (Grade <= 0 || item.Grade == Grade) &&
                      (Level <= 0 || item.Level == Level) && (ItemID <= 0 || row->id == ItemID) &&
                      row->subType == SubType;
    if (!fits) continue;
    // A blocker already on the screen is kept, and the search ends without scrolling.
    if (qv::screen::InGame("UIBlocker")) co_return;
    // Integer division gives the row, with three items to a row. Index 8 lies in row 2 at 2 * 313
    // = 626, which is not above the limit, so nothing scrolls. Index 9 lies in row 3 at 939, so
    // the grid is scrolled to 626.
    const float offset = static_cast<float>(index / 3) * kRowStep;
    if (offset > kScrollLimit) {
      if (auto* scroll = object()->FindChild(kItemGroup)->GetComponent<UI_InvenScroll>())
        scroll->SetOffset(kScrollLimit);
      // Another frame passes so that the position read below takes the scroll into account.
      co_await qv::EndOfFrame{};
      if (!slot.get()) co_return;
    }
    PlaceBlocker(slot.get(), kItemHole);
    co_return;
  }
}

// ---- UI_PetEntry ----

void UI_PetEntry::Methods(qv::MethodTable<UI_PetEntry>& m) {
  m.Add<&UI_PetEntry::SetState>("SetState");
  m.Add<&UI_PetEntry::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&UI_PetEntry::AZ_OnClickEquip>("AZ_OnClickEquip");
  m.Add<&UI_PetEntry::AZ_OnClickClear>("AZ_OnClickClear");
  m.Add<&UI_PetEntry::AZ_OnClickOptions>("AZ_OnClickOptions");
}

void UI_PetEntry::LoadFields(const qv::Json& fields) {
  // A field absent from the data leaves the member at its present value.
  if (auto id = qv::GetInt(fields, "m_ItemID")) m_ItemID = *id;
  if (auto shop = qv::GetInt(fields, "m_ShopID")) m_ShopID = *shop;
}

void UI_PetEntry::Start() {
  const ItemInfo* row = screen_calls::ItemRow(m_ItemID);
  notice_util::SetText(object(), "Name", row ? Texts::Of(row->name) : std::string());
}

void UI_PetEntry::Update() {
  const float now = static_cast<float>(qv::Time::time());
  // Refreshes once more than kRefreshSeconds have passed and not in each frame. This keeps the
  // time left current and picks up changes in PlayerInfo without a message.
  if (now - m_LastUpdateTime <= kRefreshSeconds) return;
  SetState();
  m_LastUpdateTime = now;
}

std::string UI_PetEntry::LeftText(std::int64_t millisLeft) {
  // A time already past counts as 0, and seconds are dropped. For 93780000 ms this gives 1563
  // minutes: 1563 / 1440 = 1 day, 26 % 24 = 2 hours and 1563 % 60 = 3 minutes.
  const std::int64_t minutes = std::max<std::int64_t>(0, millisLeft / 60000);
  return qv::Format(Texts::Get(80727), {minutes / (24 * 60), (minutes / 60) % 24, minutes % 60});
}

void UI_PetEntry::SetState() {
  // Frees the press taken by TakePress, so a request without effect blocks the buttons just until
  // the next refresh.
  pressed_ = false;
  qv::Object* self = object();
  const MyItemInfoPtr& worn = PlayerInfo::Equipments[kPetPos];
  const bool equipped = worn && worn->ID == m_ItemID;
  // Cleared before the search, so a pet no longer in PlayerInfo leaves no old record behind. The
  // first record with this item id is taken.
  m_PetInfo.reset();
  for (const MyPetInfo& pet : PlayerInfo::PetInfo)
    if (pet.Item && pet.Item->ID == m_ItemID) {
      m_PetInfo = pet;
      break;
    }
  // Without a record the time is hidden and the buttons are left untouched.
  if (!m_PetInfo) {
    notice_util::SetActive(self, "Useable_Time", false);
    return;
  }
  // The current time is local, so Expire has to be local time too for the difference to hold.
  const std::int64_t left = qv::MillisBetween(qv::WallClock::NowLocal(), m_PetInfo->Expire);
  const bool expired = left <= 0;
  notice_util::SetActive(self, "Useable_Time", !expired);
  // The three conditions exclude one another, so one button shows: buy once expired, else equip,
  // or clear if worn. Exactly 0 ms left counts as expired, and an expired pet offers the purchase
  // even while worn.
  notice_util::SetActive(self, "Btn_Group/Btn_Buy", expired);
  notice_util::SetActive(self, "Btn_Group/Btn_Equip", !expired && !equipped);
  notice_util::SetActive(self, "Btn_Group/Btn_Clear", !expired && equipped);
  if (qv::Object* options = self->FindChild("Btn_Group/Btn_PetOption"))
    if (auto* button = options->GetComponent<qv::Button>()) button->SetInteractable(!expired);
  notice_util::SetText(self, "Useable_Time", LeftText(left));
}

bool UI_PetEntry::TakePress() {
  if (pressed_) return false;
  pressed_ = true;
  return true;
}

void UI_PetEntry::AZ_OnClickBuy() {
  const Table_InvenShop* shop = TableInfo::InvenShop();
  const InvenShopItem* entry = shop ? shop->Item(m_ShopID) : nullptr;
  if (!entry) {
    qv::Log::Warning("UI_PetEntry: the inventory shop has no entry " + std::to_string(m_ShopID));
    return;
  }
  // Looks at the flag without setting it; the press is taken further down, once the question has
  // opened.
  if (pressed_) return;
  qv::Object* canvas = qv::screen::InGame();
  // One question: a second press while it asks opens nothing.
  qv::Object* question =
      canvas ? qv::screen::OpenObject({"ui", "Prefab/Wnd/Wnd_Popup_Buy_Question_N", ""}, canvas,
                                      "Wnd_Popup_Buy_Question", qv::screen::Policy::Once)
             : nullptr;
  if (!question || !TakePress()) return;
  // The question is given a pointer to a copy, so the shop table's own entry cannot be changed
  // through it.
  InvenShopItem held = *entry;
  question->SendMessage("SetShopItem", qv::RecordPtr::Of(&held));
}

void UI_PetEntry::AZ_OnClickEquip() {
  // The blocker goes and progress is reported before the tests, so both happen even if there is no
  // pet to equip.
  screen_calls::DestroyInCanvas("UIBlocker");
  QuestProgress("EquipPet");
  if (!m_PetInfo || !m_PetInfo->Item || !TakePress()) return;
  // Source and destination are the last two arguments; AZ_OnClickClear passes them the other way
  // round.
  ClientSocket::GetInstance()->ReqItemMove(m_PetInfo->Item->keyId, "pets", "pet");
}

void UI_PetEntry::AZ_OnClickClear() {
  // Goes by what is worn at the time of the press, not by m_PetInfo, which may date from the last
  // refresh.
  const MyItemInfoPtr& worn = PlayerInfo::Equipments[kPetPos];
  if (!worn || !TakePress()) return;
  ClientSocket::GetInstance()->ReqItemMove(worn->keyId, "pet", "pets");
}

void UI_PetEntry::AZ_OnClickOptions() {
  // Takes no press, so the entry's other buttons stay usable. Without the in-game canvas nothing
  // opens.
  if (qv::screen::InGame()) Wnd_AutoOptions::Open();
}
