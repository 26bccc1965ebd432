/*
 * Turns the item handlers' requests into lookups, window openings and calls by method name on
 * scene objects. Calls to a window under the in-game canvas go through qv::screen::CallInGame with
 * its path, while CallOnObject reaches objects outside it by their name. Several values travel as
 * one JSON object wrapped by ShareJson, so the key spellings are part of the agreement with the
 * receiver. No state is kept here: worn items are read from PlayerInfo and rows from TableInfo at
 * the moment of the call.
 */
#include "items/handlers/screen_calls.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/text/format.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "world/item_manager.h"

namespace screen_calls {

namespace {

// A scene object's method by name, several values as one object.
void CallOnObject(std::string_view object, std::string_view method, const nlohmann::ordered_json& args,
                  qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt(object, method, qv::ShareJson(args), site);
}

}  // namespace

void DestroyInCanvas(std::string_view path) {
  if (qv::Object* o = qv::screen::InGame(path)) qv::Object::Destroy(o);
}

const ItemInfo* ItemRow(int id) {
  const Table_Item* table = TableInfo::Item();
  return table ? table->Item(id) : nullptr;
}

float WornPower(int equipPos) {
  // The range is checked before the cast, since a negative position would become a huge index as
  // size_t.
  if (equipPos < 0 || equipPos >= Global::kEquipPosCount) return 0;
  const MyItemInfoPtr& worn = PlayerInfo::Equipments[static_cast<std::size_t>(equipPos)];
  // An empty slot and a worn item whose point 0 is zero both give 0, so the caller can't tell them
  // apart.
  return worn ? worn->GetPoint(0) : 0;
}

void ShortMessage(const std::string& text) {
  qv::Object* canvas = qv::screen::InGame();
  qv::Object* box =
      canvas ? qv::screen::OpenObject(qv::screen::Source::Wnd("Popup_Message"), canvas) : nullptr;
  if (box) notice_util::SetText(box, "Text", text);
}

void PurchaseToast(const std::string& name) {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  qv::Object* toast = qv::screen::OpenObject(qv::screen::Source::Wnd("Popup_Purchase_Notify"), canvas,
                                             "Popup_Purchase_Notify");
  if (!toast) return;
  notice_util::SetText(toast, "Text", qv::Format(Texts::Get(80537), {name}));
  // The trigger comes after the text, so the animation starts with the name already in place.
  if (auto* animator = toast->GetComponent<qv::Animator>()) animator->SetTrigger("Notify");
}

void CloseWindow(qv::Object* window) {
  if (!window) return;
  // The kit's own closing takes precedence, even when the window also has an animator. A window
  // with neither component is left as it is.
  if (auto* kit = window->GetComponent<qv::screen::Window>()) {
    kit->Close();
  } else if (auto* animator = window->GetComponent<qv::Animator>()) {
    animator->SetTrigger("Disappear");
  }
}

void Call(std::string_view path, std::string_view method, qv::CallSite site) {
  // The site is handed on explicitly, because the header's default argument is evaluated at the
  // caller and so stands for the handler's line, not this one.
  qv::screen::CallInGame(path, method, {}, site);
}

void Call(std::string_view path, std::string_view method, const nlohmann::ordered_json& args,
          qv::CallSite site) {
  qv::screen::CallInGame(path, method, qv::ShareJson(args), site);
}

void CallWithText(std::string_view path, std::string_view method, const std::string& text,
                  qv::CallSite site) {
  // The separate name matters: a std::string given to Call would convert implicitly to a JSON
  // value and go through ShareJson instead of arriving as plain text.
  qv::screen::CallInGame(path, method, text, site);
}

void ShowMenuGrid() {
  qv::Object* menu = qv::screen::InGame("MenuLink");
  if (!menu) return;
  menu->SetActive(true);
  if (auto* animator = menu->GetComponent<qv::Animator>()) animator->SetTrigger("Appear");
}

void RedrawFrame() {
  screen_calls::Call("PlayerInfo", "AZ_SetPlayerInfo");
}

void RedrawGoods() {
  screen_calls::Call("Wnd_MyGoods", "AZ_SetGoodsInfo");
}

void RedrawInventory(bool shownOnly) {
  Item_Manager::RedrawInventoryWindow(shownOnly);
}

void RedrawEquipment(bool shownOnly) {
  Item_Manager::RedrawEquipmentWindow(shownOnly);
}

void RedrawCostume() {
  screen_calls::Call("Wnd_Costume", "AZ_SetEquipItemInfo");
  screen_calls::Call("Wnd_Costume", "AZ_SetInventoryItem");
}

void AddItem(const MyItemInfo& item) {
  // Each inner pair starts with a string, so nlohmann builds an object from this list and not an
  // array of arrays.
  CallOnObject("ItemManager", "AZ_OnAddItem",
               {{"ItemKeyID", item.keyId},
                {"ItemID", item.ID},
                {"ItemCount", item.Count},
                {"ItemGrade", item.Grade},
                {"notice", true}});
}

void RemoveItem(const std::string& keyId, int foundIndex) {
  // The "ItemID" member carries foundIndex here, whereas AddItem puts the item's ID under the same
  // key.
  CallOnObject("ItemManager", "AZ_OnRemoveItem", {{"ItemKeyID", keyId}, {"ItemID", foundIndex}});
}

void UpdateItem(const MyItemInfo& item, int prevCount) {
  // isAdded is true only for a growing count: from 5 to 7 it is true, from 5 to 3 or unchanged at
  // 5 it is false.
  CallOnObject("ItemManager", "AZ_OnUpdateItem",
               {{"ItemKeyID", item.keyId},
                {"itemID", item.ID},
                {"ItemCount", item.Count},
                {"ItemGrade", item.Grade},
                {"prevCount", prevCount},
                {"isAdded", item.Count > prevCount}});
}

void QuestCheck(std::string_view condition, int targetId, int subTargetId, int count) {
  CallOnObject("QuestSystem", "AZ_QuestProgressCheck",
               {{"progresscondition", condition},
                {"TargetID", targetId},
                {"SubTargetID", subTargetId},
                {"Count", count}});
}

void Equip(const MyItemInfoPtr& item) {
  // The record is built from the address of this local copy, which ends with the function. A
  // receiver that needs the item later must copy the pointer, not keep the address.
  MyItemInfoPtr held = item;
  if (qv::Object* m = qv::Object::Find("CharacterManager"))
    m->SendMessage("AZ_EquipItem", qv::RecordPtr::Of(&held));
}

void UnEquip(const MyItemInfoPtr& item) {
  MyItemInfoPtr held = item;
  if (qv::Object* m = qv::Object::Find("CharacterManager"))
    m->SendMessage("AZ_UnEquipItem", qv::RecordPtr::Of(&held));
}

void OpenReceivedItems(const nlohmann::ordered_json& list, std::string_view questType) {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  qv::Object* window =
      qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Package_Item"), canvas, "Wnd_Package_Item");
  if (!window) return;
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  args["m_PackageQuestType"] = std::string(questType);
  // The list goes in uncut, so keeping it within the window's places is up to the caller.
  args["list"] = list;
  window->SendMessage("AZ_SetItems", qv::ShareJson(args));
}

}  // namespace screen_calls
