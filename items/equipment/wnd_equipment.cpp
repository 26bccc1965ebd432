/*
 * Draws the worn items and stats from PlayerInfo into the window's children and runs the preview
 * model beside them. Started fills the slots and the panel at once, then starts a sequence that
 * builds the model and its camera into two refs; turning and tearing down work through the same
 * refs. Calling AZ_SetEquipItemInfo again redraws all slots from scratch. The focus calls lay a
 * blocker with a hole over one armour slot, and both exits also take down the inventory and its
 * detail window.
 */
#include "items/equipment/wnd_equipment.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "hud/ui_blocker.h"
#include "items/equipment/preview_model.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_item_inven.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr const char* kCharacterView = "Wnd_Panel/Character";

void ShowCharacterView(bool shown) {
  if (qv::Object* view = qv::screen::InGame(kCharacterView)) view->SetActive(shown);
}

}  // namespace

void Wnd_Equipment::Methods(qv::MethodTable<Wnd_Equipment>& m) {
  m.Add<&Wnd_Equipment::AZ_SetEquipItemInfo>("AZ_SetEquipItemInfo");
  m.Add<&Wnd_Equipment::AZ_InitEquipItemInfo>("AZ_InitEquipItemInfo");
  m.Add<&Wnd_Equipment::AZ_SetCharacterInfo>("AZ_SetCharacterInfo");
  m.Add<&Wnd_Equipment::AZ_CreateEquipUIModel>("AZ_CreateEquipUIModel");
  m.Add<&Wnd_Equipment::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_Equipment::AZ_OnClick_GoToCostume>("AZ_OnClick_GoToCostume");
  m.Add<&Wnd_Equipment::AZ_FocusItemGrowth>("AZ_FocusItemGrowth");
  m.Add<&Wnd_Equipment::AZ_FocusItemCombine>("AZ_FocusItemCombine");
  m.Add<&Wnd_Equipment::AZ_TurnPreview>("AZ_TurnPreview");
}

// A plain search of kSlots: 6 gives "Icon_Equip_Weapon", while 5 has no entry and gives an empty
// view, which callers must test before looking for a child.
std::string_view Wnd_Equipment::SlotFor(int equipPos) {
  for (const Slot& s : kSlots)
    if (s.equipPos == equipPos) return s.name;
  return {};
}

void Wnd_Equipment::Started() {
  notice_util::SetAnchoredPosition(object(), {0, 0});
  object()->SetLocalScale({1, 1, 1});
  ShowCharacterView(true);
  AZ_SetEquipItemInfo();
  AZ_SetCharacterInfo();
  StartSequence(AZ_CreateEquipUIModel(), "AZ_CreateEquipUIModel");
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(qv::Json{{"eventKey", "OpenEquipment"}}));
}

void Wnd_Equipment::Destroyed() {
  // The build is stopped before its results are destroyed; otherwise it could go on and fill the
  // refs after the clean-up.
  StopAllSequences();
  ShowCharacterView(false);
  preview_model::Made{&m_CharObject, &m_CharViewCamera}.Destroy();
}

void Wnd_Equipment::AZ_InitEquipItemInfo() {
  for (const Slot& s : kSlots) {
    qv::Object* slot = object()->FindChild(s.name);
    notice_util::SetActive(slot, "Info", false);
    notice_util::SetActive(slot, "Empty_Slot", true);
  }
}

void Wnd_Equipment::AZ_SetEquipItemInfo() {
  // All slots are emptied first, because the loop below touches just those that have an item;
  // without this a piece taken off would stay on show.
  AZ_InitEquipItemInfo();
  for (const MyItemInfoPtr& item : PlayerInfo::Equipments) {
    const ItemInfo* row = item ? screen_calls::ItemRow(item->ID) : nullptr;
    // The row decides the slot, not the array index.
    const std::string_view name = row ? SlotFor(row->equipPos) : std::string_view();
    qv::Object* slot = name.empty() ? nullptr : object()->FindChild(name);
    if (!slot) continue;
    notice_util::SetActive(slot, "Empty_Slot", false);
    notice_util::SetActive(slot, "Info", true);
    qv::Object* info = slot->FindChild("Info");
    if (auto* widget = info ? info->GetComponent<UI_ItemInven>() : nullptr)
      widget->AZ_SetInvenItemInfo(item, UI_ItemInven::Equipped, 0);
  }
  Redrawn();
}

void Wnd_Equipment::AZ_SetCharacterInfo() {
  // The labels below show how the result is indexed: 4 is HP, 0 and 2 add up to attack, 1 and 3 to
  // defence.
  const BattleStats stats = PlayerInfo::GetPlayerStats(0, 0, 0, 0, -1);
  qv::Object* self = object();
  notice_util::SetText(self, "Stat/Stat_Off/Top/Level", "Lv." + std::to_string(PlayerInfo::Level));
  notice_util::SetText(self, "Stat/Stat_Off/Top/Name", PlayerInfo::CharName);
  notice_util::SetText(self, "Stat/Stat_Off/Top/Icon_HP/HP_Value", std::to_string(stats[4]));
  notice_util::SetText(self, "Stat/Stat_Off/Top/Icon_Attack/Attack_Value",
                       std::to_string(stats[0] + stats[2]));
  notice_util::SetText(self, "Stat/Stat_Off/Top/Icon_Defence/Defence_Value",
                       std::to_string(stats[1] + stats[3]));
  const int alliance = PlayerInfo::Alliance;
  // The picture name is built from the number, so 2 loads "Alliance_2.png"; a value outside 1 to 3
  // hides the badge instead.
  const bool allied = alliance >= 1 && alliance <= 3;
  notice_util::SetActive(self, "Player_Alliance", allied);
  if (allied)
    notice_util::SetPicture(self, "Player_Alliance",
                            "Icon/Logo/Alliance_" + std::to_string(alliance) + ".png");
  Redrawn();
}

qv::Sequence<> Wnd_Equipment::AZ_CreateEquipUIModel() {
  // Named locals: temporaries in a co_await expression are not safe with every compiler.
  preview_model::Names names{kModelName, kCameraName, "Prefab/CharCamera"};
  // These point at the window's own members, so the build must not outlive the window; Destroyed
  // sees to that.
  const preview_model::Made made{&m_CharObject, &m_CharViewCamera};
  co_await preview_model::Build(preview_model::PlayerRecord(), std::move(names), made);
}

void Wnd_Equipment::AZ_TurnPreview(float degrees) {
  // The angle is added to the present rotation: calls with 10 and then 5 turn the model by 15.
  // Until the build has filled the ref, a drag does nothing.
  if (qv::Object* model = m_CharObject.get())
    model->SetLocalRotation(qv::Quat::Euler(0, degrees, 0) * model->localRotation());
}

void Wnd_Equipment::AZ_OnClick_Back() {
  screen_calls::ShowMenuGrid();
  screen_calls::DestroyInCanvas("Wnd_ItemDetail_Inventory");
  screen_calls::DestroyInCanvas("Wnd_Inventory");
  qv::Object::Destroy(object());
}

void Wnd_Equipment::AZ_OnClick_GoToCostume() {
  screen_calls::DestroyInCanvas("Wnd_ItemDetail_Inventory");
  screen_calls::DestroyInCanvas("Wnd_Inventory");
  if (qv::Object* canvas = qv::screen::InGame())
    qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Costume"), canvas, "Wnd_Costume");
  qv::Object::Destroy(object());
}

// Points at the first worn armour piece of grade 1 in positions 1 to 4: for growth one below
// MAX_ITEM_LEVEL, for combining one exactly at it. If none fits, no blocker appears.
void Wnd_Equipment::Focus(bool combine) {
  for (int pos = 1; pos <= 4; ++pos) {
    const MyItemInfoPtr& item = PlayerInfo::Equipments[static_cast<std::size_t>(pos)];
    if (!item || item->Grade != 1) continue;
    if (combine ? item->Level != Global::MAX_ITEM_LEVEL : item->Level >= Global::MAX_ITEM_LEVEL) continue;
    // Relies on kSlots starting with positions 1 to 4 in order: position 3 reads kSlots[2], the
    // shoes. Reordering that table would move the hole to the wrong slot.
    qv::Object* slot = object()->FindChild(kSlots[static_cast<std::size_t>(pos - 1)].name);
    if (!slot) return;
    if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
      blocker->AZ_SetBlockerInfoDetail(slot->position(), kFocusHole);
    return;
  }
}

void Wnd_Equipment::AZ_FocusItemGrowth() {
  Focus(false);
}

void Wnd_Equipment::AZ_FocusItemCombine() {
  Focus(true);
}
