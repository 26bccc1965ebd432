/*
 * Shared steps for the growth windows, mostly short calls into screen_calls, the text table and
 * the quest system. A window uses them while open for texts, prices and guidance, and when closing
 * for the way back to the inventory or the menu grid. Both ways back end by clearing
 * Global::IsEffectShow, so a window that closes in the middle of an effect does not leave that
 * flag set. FocusOn alone runs across frames.
 */
#include "items/improvement/growth_kit.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "hud/ui_blocker.h"
#include "items/equipment/wnd_equipment.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/item_card.h"
#include "items/inventory/wnd_inventory.h"
#include "screen/failure_forms.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "world/quest/quest_system.h"

namespace growth_kit {

std::string N0(std::int64_t amount) {
  return qv::Format("{0:N0}", {amount});
}

bool OtherClass(const ItemInfo& row) {
  return row.cls != 0 && row.cls != PlayerInfo::Class;
}

const ItemInfo* Row(int id) {
  return screen_calls::ItemRow(id);
}

void Message(int textId) {
  screen_calls::ShortMessage(Texts::Get(textId));
}

void Shortage(int textId) {
  failure_forms::ChargeBox(textId);
}

void GuideEvent(std::string_view eventKey) {
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_ShowFxFocusInDetail",
                        qv::ShareJson(nlohmann::ordered_json{{"eventKey", eventKey}}));
}

void QuestCheck(std::string_view condition) {
  screen_calls::QuestCheck(condition, 0, 0, 1);
}

int MainQuest() {
  const Quest_System* quests = Quest_System::Find();
  return quests ? quests->m_QuestID[0] : 0;
}

// Without an item, or with one that has no table row, the inventory gets an empty type. Each
// window is looked up on its own, so a closed one is skipped and the flag is still cleared.
void BackToInventory(const MyItemInfoPtr& item) {
  const ItemInfo* row = item ? Row(item->ID) : nullptr;
  if (auto* inventory = qv::screen::InGameComponent<Wnd_Inventory>("Wnd_Inventory"))
    inventory->AZ_SetTapInfo(row ? row->itemType : std::string());
  if (auto* equipment = qv::screen::InGameComponent<Wnd_Equipment>("Wnd_Equipment"))
    equipment->AZ_SetEquipItemInfo();
  Global::IsEffectShow = false;
}

void BackToMenuGrid(bool equipment) {
  screen_calls::ShowMenuGrid();
  screen_calls::DestroyInCanvas("Wnd_Inventory");
  if (equipment) screen_calls::DestroyInCanvas("Wnd_Equipment");
  Global::IsEffectShow = false;
}

bool BlockerShown() {
  return qv::screen::InGame("UIBlocker") != nullptr;
}

void RemoveBlocker() {
  screen_calls::DestroyInCanvas("UIBlocker");
}

// The path is taken by value and the window as a Ref because the sequence goes on after the caller
// has returned.
qv::Sequence<> FocusOn(qv::Ref<qv::Object> window, std::string path, qv::Vec2 hole) {
  qv::Object* w = window.get();
  qv::Object* target = w ? w->FindChild(path) : nullptr;
  if (!target) co_return;
  target->SetActive(true);
  co_await qv::EndOfFrame{};
  // Looked up again after the wait: the window or the control may have been destroyed in the
  // meantime, and the earlier pointer would then dangle.
  target = window ? window->FindChild(path) : nullptr;
  if (!target) co_return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target->position(), hole);
}

void DrawHead(qv::Object* root, std::string_view prefix, const MyItemInfo& item, const ItemInfo& row,
              int grade) {
  item_card::Fill(root, prefix, row, grade, true);
  item_card::SetLevel(root, prefix, item.Level);
  notice_util::SetText(root, std::string(prefix) + "ItemUpgrade", item_card::UpgradeText(item.Intension));
}

}  // namespace growth_kit
