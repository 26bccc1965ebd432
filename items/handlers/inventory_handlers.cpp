/*
 * Applies the server's inventory messages to PlayerInfo and then brings the screen into line. Each
 * handler takes its payload by value, reads what it needs, tests the payload for faults and
 * changes state after that, so a bad message leaves the lists as they were. Items are shared
 * handles that sit in a list or in a slot of Equipments, and the keyId is what finds them. The
 * helpers at the top search, move and take off items; screen_calls passes the change on to
 * windows, quests and the character.
 */
#include "items/handlers/inventory_handlers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "items/handlers/item_record.h"
#include "items/handlers/screen_calls.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "settings/auto_options.h"

namespace inventory_handlers {

namespace {

using qv::net::Payload;
using EquipPos = Global::EquipPos;

// New items come with options but without intension and lock, so a fresh record keeps its own
// defaults for those two. OnTriniumUpdate uses this set as well, which leaves the stored Intension
// and Locked untouched.
constexpr item_record::Fields kNewItem{.intension = false, .lock = false, .options = true};
constexpr item_record::Fields kWholeItem{};
constexpr item_record::Fields kPetItem{.intension = true, .lock = true, .options = false};

// The in-game canvas stands for being in a zone; the handlers ask this before they call into
// windows or the character.
bool InZone() {
  return qv::screen::InGame() != nullptr;
}

// Gives the index of the first record with the key, or -1. Null entries are skipped, so the lists
// may hold them.
int IndexOf(const std::vector<MyItemInfoPtr>& list, const std::string& key) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->keyId == key) return static_cast<int>(i);
  return -1;
}

// The result is an index into Equipments, which is also the item's equip position, or -1 when the
// key is not worn.
int SlotOf(const std::string& key) {
  for (std::size_t i = 0; i < PlayerInfo::Equipments.size(); ++i)
    if (PlayerInfo::Equipments[i] && PlayerInfo::Equipments[i]->keyId == key) return static_cast<int>(i);
  return -1;
}

// Returns a reference into Equipments: assigning to it changes what is worn.
MyItemInfoPtr& Slot(EquipPos pos) {
  return PlayerInfo::Equipments[Global::Index(pos)];
}

constexpr std::string_view kPotionSlot = "MainMenu/Potion";
constexpr std::string_view kEnergyPackSlot = "MainMenu/EnergyPack";

Json SlotArgs(const MyItemInfo& item) {
  return {{"ItemKeyID", item.keyId}, {"ItemID", item.ID}, {"ItemCount", item.Count}};
}

// "result" true and the message an object; a false or malformed result is ignored.
bool Succeeded(Payload& p) {
  // A missing or mistyped "result" marks the payload as faulty, so the last line tests both the
  // payload and the value.
  if (!p.ExpectObject()) return false;
  const bool result = p.Bool("result");
  return p && result;
}

// A new item worth wearing: usable by this class and stronger than what its slot holds.
void OfferIfStronger(const MyItemInfoPtr& item) {
  // Listed items leave here at once, so they light no "new" mark either.
  if (std::ranges::find(kNoOfferItems, item->ID) != std::end(kNoOfferItems)) return;
  const ItemInfo* row = screen_calls::ItemRow(item->ID);
  // A row class of 0 fits every class; any other must equal the player's.
  if (!row || (row->cls != 0 && row->cls != PlayerInfo::Class)) return;
  if (row->itemType != "Armor" && row->itemType != "Weapon" && row->itemType != "Accessory") return;
  // The bounds are checked here because equipPos indexes Equipments just below.
  if (row->subType == "Abrasive" || row->equipPos < 0 || row->equipPos >= Global::kEquipPosCount) return;
  const MyItemInfoPtr& worn = PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)];
  // An empty slot takes any piece. Otherwise the new one must have more points: 121 beats a worn
  // 120, while another 120 brings no offer.
  if (!worn || worn->GetPoint(0) < item->GetPoint(0)) {
    qv::Object* canvas = qv::screen::InGame();
    if (qv::Object* offer = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Auto_Equip"), canvas)) {
      if (auto* rect = qv::RectTransform::Of(offer)) rect->SetAnchoredPosition({348, -88});
      MyItemInfoPtr held = item;
      // The type wrapped here must be the one SetItemRecord asks for, MyItemInfoPtr; with another
      // type the window logs a warning and shows no item.
      offer->SendMessage("SetItemInfo", qv::RecordPtr::Of(&held));
    }
    if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find())
      side->AZ_OnSideNotice(50, "NewItem", Texts::Get(kTextNewItem));
  }
  // Reached by each wearable piece that passed the filters, also one weaker than what is worn.
  if (qv::Object* mark = qv::screen::InGame("MainMenu/Menu/Btn_Quick_Inven/Icon_New")) mark->SetActive(true);
}

// Redraws everything a move can touch. OnItemMove calls it even when no item changed place, so the
// windows then show the unchanged state again.
void RefreshAfterMove() {
  screen_calls::RedrawFrame();
  screen_calls::RedrawInventory(true);
  screen_calls::RedrawEquipment(true);
  screen_calls::RedrawCostume();
  screen_calls::Call("MainMenu/Btn_Quick_Vehicle", "AZ_SetIcon");
}

// After an item entered its slot: the quick slots, the dressing and the vehicle quest.
void Equipped(EquipPos pos, const MyItemInfoPtr& item) {
  // The slot must already hold the item when this runs; MoveIntoSlot assigns it before the call.
  if (pos == EquipPos::Potion) screen_calls::Call(kPotionSlot, "AZ_SetPotion", SlotArgs(*item));
  if (pos == EquipPos::EnergyPack) {
    screen_calls::Call(kEnergyPackSlot, "AZ_SetEnergyPack", SlotArgs(*item));
    // Asked here rather than by the slot, which misses the call while a window hides it; the local
    // state waits for the server's answer.
    if (AutoOptions::EnergyPackAuto) ClientSocket::GetInstance()->ReqEnergyPack(true);
  }
  screen_calls::Equip(item);
  if (pos == EquipPos::Vehicle) screen_calls::QuestCheck("EquipVehicle", 0, 0, 1);
}

// From a list into a slot; what the slot held goes back to the end of that list.
bool MoveIntoSlot(std::vector<MyItemInfoPtr>& list, const std::string& key, std::optional<EquipPos> pos) {
  // With the list A, B, C and W in the slot, moving B leaves A, C, W in the list and B in the
  // slot. An unknown key or a missing position changes nothing.
  const int index = IndexOf(list, key);
  if (index < 0 || !pos) return false;
  // Copied before the erase, which destroys the list's own handle and shifts the entries after it.
  MyItemInfoPtr item = list[static_cast<std::size_t>(index)];
  list.erase(list.begin() + index);
  MyItemInfoPtr& slot = Slot(*pos);
  if (slot) list.push_back(slot);
  slot = item;
  Equipped(*pos, item);
  return true;
}

void TakeOff(const std::string& key, std::optional<EquipPos> pos) {
  if (!pos) return;
  MyItemInfoPtr& slot = Slot(*pos);
  // The slot must still hold the named item; an answer about another key must not strip what is
  // worn now.
  if (!slot || slot->keyId != key) return;
  // This second handle keeps the record alive after the slot is cleared, for the UnEquip call at
  // the end.
  MyItemInfoPtr item = slot;
  // A pet is always in PetInfo; it goes into no other list.
  if (*pos != EquipPos::Pet) {
    // Costumes go back to their own list; an item without a table row goes to the ordinary
    // inventory.
    const ItemInfo* row = screen_calls::ItemRow(item->ID);
    (row && row->itemType == "Costume" ? PlayerInfo::CostumeInven : PlayerInfo::Inventory).push_back(item);
  }
  slot = nullptr;
  if (*pos == EquipPos::Potion) screen_calls::CallWithText(kPotionSlot, "AZ_HPPotionRemove", key);
  if (*pos == EquipPos::EnergyPack) screen_calls::CallWithText(kEnergyPackSlot, "AZ_RemoveItem", key);
  screen_calls::UnEquip(item);
}

}  // namespace

// Ties each message name to its handler. A handler left out here is not reached through the
// catalog, and the names must match what the server sends letter by letter.
void Register() {
  MessageCatalog::Register("itemadd", &OnItemAdd);
  MessageCatalog::Register("itemremove", &OnItemRemove);
  MessageCatalog::Register("itemupdate", &OnItemUpdate);
  MessageCatalog::Register("itemmove", &OnItemMove);
  MessageCatalog::Register("petinfo", &OnPetInfo);
  MessageCatalog::Register("triniumadd", &OnTriniumAdd);
  MessageCatalog::Register("triniumremove", &OnTriniumRemove);
  MessageCatalog::Register("triniumupdate", &OnTriniumUpdate);
  MessageCatalog::Register("costumeadd", &OnCostumeAdd);
  MessageCatalog::Register("costumeremove", &OnCostumeRemove);
  MessageCatalog::Register("intensionsolution", &OnIntensionSolution);
  MessageCatalog::Register("energypack", &OnEnergyPack);
  MessageCatalog::Register("collect", &OnCollect);
}

// Adds a new item to the inventory, or replaces the record when the inventory or a slot already
// has its key. A replaced item counts as an update: no quest check and no offer follow.
void OnItemAdd(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  MyItemInfoPtr item = item_record::Make(p.Object("item"), kNewItem);
  if (!item) return;
  // One key, one record: an add of a key the player already holds replaces that record where it is,
  // so the server's one "itemremove" of the key leaves nothing behind.
  MyItemInfoPtr* held = nullptr;
  if (const int i = IndexOf(PlayerInfo::Inventory, item->keyId); i >= 0) {
    held = &PlayerInfo::Inventory[static_cast<std::size_t>(i)];
  } else if (const int s = SlotOf(item->keyId); s >= 0) {
    held = &PlayerInfo::Equipments[static_cast<std::size_t>(s)];
  }
  if (held) {
    qv::Log::Warning("itemadd: an item of a key already held; it replaces that record");
    // Taken before the assignment, since the old record is no longer reachable through this handle
    // afterwards.
    const int prevCount = (*held)->Count;
    *held = item;
    PlayerInfo::CalcOptions();
    if (InZone()) screen_calls::UpdateItem(*item, prevCount);
    return;
  }
  PlayerInfo::Inventory.push_back(item);
  // The list is complete by now; everything below needs the in-game canvas, and OfferIfStronger
  // uses it without a test of its own.
  if (!InZone()) return;
  screen_calls::AddItem(*item);
  screen_calls::QuestCheck("GetItem", 0, item->ID, 1);
  OfferIfStronger(item);
  AutoOptions::CheckItems();
}

// Looks in the inventory first and in the worn slots after that. The screen is told even when the
// key was found in neither place, then with -1.
void OnItemRemove(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  const std::string key = p.String("keyId");
  if (!p) return;
  int found = IndexOf(PlayerInfo::Inventory, key);
  MyItemInfoPtr worn;
  if (found >= 0) {
    PlayerInfo::Inventory.erase(PlayerInfo::Inventory.begin() + found);
  } else if ((found = SlotOf(key)) >= 0) {
    // Kept for UnEquip, which runs after the slot has been emptied.
    worn = PlayerInfo::Equipments[static_cast<std::size_t>(found)];
    PlayerInfo::Equipments[static_cast<std::size_t>(found)] = nullptr;
  }
  if (!InZone()) return;
  if (worn) screen_calls::UnEquip(worn);
  // The index is the place in the inventory, or the equip position when the item was worn.
  screen_calls::RemoveItem(key, found);
}

// Updates a record where it stands, searching inventory, slots and costumes in that order. An
// unknown key is dropped without adding anything.
void OnItemUpdate(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  Payload record = p.Object("item");
  const std::string key = record.String("keyId");
  if (!p) return;
  MyItemInfoPtr item;
  if (const int i = IndexOf(PlayerInfo::Inventory, key); i >= 0) {
    item = PlayerInfo::Inventory[static_cast<std::size_t>(i)];
  } else if (const int s = SlotOf(key); s >= 0) {
    item = PlayerInfo::Equipments[static_cast<std::size_t>(s)];
  } else if (const int c = IndexOf(PlayerInfo::CostumeInven, key); c >= 0) {
    item = PlayerInfo::CostumeInven[static_cast<std::size_t>(c)];
  }
  if (!item) return;
  // Read would overwrite the count: for a stack going from 5 to 8 this keeps the 5 that UpdateItem
  // needs for comparison.
  const int prevCount = item->Count;
  // The list and this handle share one record, so writing through it updates the owner too;
  // nothing has to be put back.
  if (!item_record::Read(record, kWholeItem, *item)) return;
  PlayerInfo::CalcOptions();
  if (!InZone()) return;
  screen_calls::UpdateItem(*item, prevCount);
  screen_calls::QuestCheck("GetItem", 0, item->ID, 1);
  // An open detail window must draw again from the changed record; there is one for the inventory
  // and one for the equipment.
  screen_calls::Call("Wnd_ItemDetail_Inventory", "AZ_ResetItemInfo");
  screen_calls::Call("Wnd_ItemDetail_Equipment", "AZ_ResetItemInfo");
}

// Sorts the move by its source: two lists feed a slot through MoveIntoSlot, a pet is put on from
// PetInfo, and any other source is read as the name of a slot to empty.
void OnItemMove(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  const std::string key = p.String("keyId");
  const std::string from = p.String("from");
  const std::string to = p.String("to");
  if (!p) return;
  // Empty when the destination is no equip position. That does not matter when taking off, where
  // the position comes from "from".
  const std::optional<EquipPos> target = Global::EquipPosOfWire(to);
  if (from == "inventory") {
    MoveIntoSlot(PlayerInfo::Inventory, key, target);
  } else if (from == "costumeInven") {
    MoveIntoSlot(PlayerInfo::CostumeInven, key, target);
  } else if (from == "pets") {
    auto pet = std::ranges::find_if(PlayerInfo::PetInfo,
                                    [&](const MyPetInfo& m) { return m.Item && m.Item->keyId == key; });
    if (pet != PlayerInfo::PetInfo.end() && target) {
      // The slot shares the record with PetInfo, which keeps its entry. A pet worn before is
      // therefore just replaced and goes back to no list.
      Slot(*target) = pet->Item;
      screen_calls::Equip(pet->Item);
    }
  } else {
    // A source name that is no equip position gives an empty value, on which TakeOff does nothing.
    TakeOff(key, Global::EquipPosOfWire(from));
  }
  RefreshAfterMove();
  // While transformed the option totals stay those of the form.
  if (PlayerInfo::TransformId == 0) PlayerInfo::CalcOptions();
}

// Replaces the whole pet list. It is built aside, so one bad entry among many leaves the old list
// complete.
void OnPetInfo(ClientSocket&, Payload p) {
  std::vector<MyPetInfo> pets;
  for (Payload entry : p.Elements(kMaxPets)) {
    MyPetInfo pet;
    pet.Item = item_record::Make(entry.Object("item"), kPetItem);
    const std::string expire = entry.String("expire");
    // The entry is tested before the date is parsed, so a missing "expire" is not reported a
    // second time as a bad date.
    if (!pet.Item || !entry) return;
    const std::optional<qv::DateTime> when = qv::ParseDateTime(expire, qv::Culture::EnUs());
    if (!when) {
      // The text was present but is no date, which the reader cannot know; the fault is raised by
      // hand so that the message is reported like other malformed ones.
      entry.Fault("expire", "date text");
      return;
    }
    pet.Expire = *when;
    pets.push_back(std::move(pet));
  }
  if (!p) return;
  PlayerInfo::PetInfo = std::move(pets);
  // The list is stored in any case; the redraw and ApplySettings run while the costume window is
  // open.
  if (!qv::screen::InGame("Wnd_Costume")) return;
  screen_calls::RedrawCostume();
  AutoOptions::ApplySettings();
}

void OnTriniumAdd(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  MyItemInfoPtr item = item_record::Make(p.Object("trinium"), kNewItem);
  if (!item) return;
  PlayerInfo::TriniumInven.push_back(item);
  if (InZone()) screen_calls::AddItem(*item);
}

void OnTriniumRemove(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  const std::string key = p.String("keyId");
  if (!p) return;
  // May be -1 for an unknown key. Nothing is erased then, but the screen is still told.
  const int found = IndexOf(PlayerInfo::TriniumInven, key);
  if (found >= 0) PlayerInfo::TriniumInven.erase(PlayerInfo::TriniumInven.begin() + found);
  if (InZone()) screen_calls::RemoveItem(key, found);
}

void OnTriniumUpdate(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  Payload record = p.Object("trinium");
  const std::string key = record.String("keyId");
  if (!p) return;
  const int found = IndexOf(PlayerInfo::TriniumInven, key);
  if (found < 0) return;
  // A reference to the stored record: Read changes it in place and so keeps its position in the
  // list.
  MyItemInfo& item = *PlayerInfo::TriniumInven[static_cast<std::size_t>(found)];
  const int prevCount = item.Count;
  if (!item_record::Read(record, kNewItem, item)) return;
  PlayerInfo::CalcOptions();
  if (InZone()) screen_calls::UpdateItem(item, prevCount);
}

void OnCostumeAdd(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  MyItemInfoPtr item = item_record::Make(p.Object("costume"), kNewItem);
  if (!item) return;
  PlayerInfo::CostumeInven.push_back(item);
  if (InZone()) screen_calls::AddItem(*item);
}

void OnCostumeRemove(ClientSocket&, Payload p) {
  // Without its result and key the message says nothing to act on.
  if (!p.json().is_object() || !p.Has("result") || !p.Has("keyId")) return;
  if (!Succeeded(p)) return;
  const std::string key = p.String("keyId");
  if (!p) return;
  // List and slots are searched one after the other, not as alternatives as in OnItemRemove, so a
  // key found in both is cleared from both.
  int found = IndexOf(PlayerInfo::CostumeInven, key);
  if (found >= 0) PlayerInfo::CostumeInven.erase(PlayerInfo::CostumeInven.begin() + found);
  MyItemInfoPtr worn;
  if (const int s = SlotOf(key); s >= 0) {
    worn = PlayerInfo::Equipments[static_cast<std::size_t>(s)];
    PlayerInfo::Equipments[static_cast<std::size_t>(s)] = nullptr;
  }
  if (!InZone()) return;
  if (worn) screen_calls::UnEquip(worn);
  // This is the index in CostumeInven; a costume that was worn and not in the list gives -1.
  screen_calls::RemoveItem(key, found);
  screen_calls::RedrawCostume();
}

// Carries no "result", hence the bare object test in place of Succeeded.
void OnIntensionSolution(ClientSocket&, Payload p) {
  if (!p.ExpectObject()) return;
  const int solution = p.Int("solution");
  if (!p) return;
  PlayerInfo::IntensionSolution = solution;
  screen_calls::Call("Wnd_Intension", "AZ_OnSolutionChange");
}

void OnEnergyPack(ClientSocket&, Payload p) {
  if (!p.ExpectObject()) return;
  const bool on = p.Bool("on");
  if (!p) return;
  // The switch is kept whether the slot is shown or not; a hidden slot draws it when shown again.
  Global::IsEnergyPackOn = on;
  if (qv::Object* pack = qv::screen::InGame(kEnergyPackSlot)) pack->SendMessage("AZ_SetState", on);
}

// Reads the gain and the new total: "amount" is what floats over the character, "charTrinium"
// replaces the stored balance and is not added to it.
void OnCollect(ClientSocket&, Payload p) {
  if (!Succeeded(p)) return;
  const int amount = p.Int("amount");
  const int trinium = p.Int("charTrinium");
  if (!p) return;
  PlayerInfo::Trinium = trinium;
  if (!InZone()) return;
  // A gain of 0 or less shows nothing over the character, while the balance display below still
  // appears.
  if (amount >= 1)
    if (qv::Object* me = Global::MainCharObject.get())
      if (auto* overlay = me->GetComponent<Character_UI>()) overlay->AZ_OnRespCollect(amount);
  screen_calls::RedrawGoods();
  qv::Object* canvas = qv::screen::InGame();
  qv::Asset templ = Global::LoadPrefab("ui", "Prefab/Current_Have");
  qv::Object* shown = templ ? qv::Assets::Instantiate(templ, canvas, "currentTrinium") : nullptr;
  if (!shown) return;
  if (auto* rect = qv::RectTransform::Of(shown)) rect->SetAnchoredPosition({-350, -280});
  if (qv::Object* label = shown->FindChild("Text"))
    if (auto* text = label->GetComponent<qv::Text>()) {
      // Widened before the addition: 2,000,000,000 and 500,000,000 together would not fit an int.
      const std::int64_t total = static_cast<std::int64_t>(PlayerInfo::Trinium) + PlayerInfo::BindTrinium;
      // If formatting fails, the label shows a lone space rather than stale text from the prefab.
      text->SetText(" " + qv::FormatValue(total, "N0").value_or(""));
      text->SetColor(qv::Color::FromBytes(138, 220, 248, 255));
    }
  if (qv::Object* icon = shown->FindChild("Icon"))
    if (auto* image = icon->GetComponent<qv::Image>()) image->SetSprite("Icon/Mark/Icon_Trinium.png");
  shown->SetAsLastSibling();
  // The delayed call removes the display after two seconds; each collection creates its own copy.
  qv::Object::Destroy(shown, 2);
}

}  // namespace inventory_handlers
