/*
 * Fills the two consumable slots and turns presses on them into requests to the server. Item data
 * comes either from callers that pass key, id and count, or from Redraw, which reads the worn
 * item; both paths meet in Show, which stores the fields, sets the picture and lets ShowCount
 * write the text. Later updates, removals and presses work from the stored key, and an empty key
 * stands for an empty slot. The pack's effect follows Global::IsEnergyPackOn, which Redraw and the
 * click read and AZ_SetState writes.
 */
#include "hud/ui_slots.h"

#include <algorithm>
#include <string_view>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/ui/graphics.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "settings/auto_options.h"

namespace {

// What the slots take by name.
constexpr std::string_view kItemParams[] = {"ItemKeyID", "ItemID", "ItemCount"};

// The item worn at that position; nullptr for an empty one.
const MyItemInfo* Worn(Global::EquipPos pos) {
  // The pointer is borrowed from PlayerInfo::Equipments, so use it at once and do not keep it. An
  // entry that exists but has an empty key counts as an empty position.
  const MyItemInfoPtr& item = PlayerInfo::Equipments[static_cast<std::size_t>(Global::Index(pos))];
  return item && !item->keyId.empty() ? item.get() : nullptr;
}

// Gives an empty string while the item table is not loaded or does not know the id. The icon's
// name depends on the player's sex.
std::string ItemIcon(int itemId) {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* info = items ? items->Item(itemId) : nullptr;
  return info ? "Icon/Item/" + info->GetIconName(PlayerInfo::Sex, 1) + ".png" : std::string();
}

// Works on the alpha alone, so the effect object keeps its active state. A missing child or
// CanvasGroup makes this a no-op.
void SetFxAlpha(qv::Object* root, float alpha) {
  qv::Object* fx = root->FindChild("FX_Using");
  if (auto* group = fx ? fx->GetComponent<qv::CanvasGroup>() : nullptr) group->SetAlpha(alpha);
}

}  // namespace

// ---- Potion -------------------------------------------------------------------------------------

void UI_HealingPotion::Methods(qv::MethodTable<UI_HealingPotion>& m) {
  m.Add<&UI_HealingPotion::AZ_SetPotion>("AZ_SetPotion", kItemParams);
  m.Add<&UI_HealingPotion::AZ_HPUpdateItem>("AZ_HPUpdateItem", kItemParams);
  m.Add<&UI_HealingPotion::AZ_HPPotionRemove>("AZ_HPPotionRemove");
  m.Add<&UI_HealingPotion::AZ_OnClick_Potion>("AZ_OnClick_Potion");
  m.Add<&UI_HealingPotion::AZ_OnPress_Slot>("AZ_OnPress_Slot");
  m.Add<&UI_HealingPotion::SetCooldown>("SetCooldown");
  m.Add<&UI_HealingPotion::StopCooldown>("StopCooldown");
}

UI_HealingPotion* UI_HealingPotion::Find() {
  return qv::screen::InGameComponent<UI_HealingPotion>("MainMenu/Potion");
}

void UI_HealingPotion::Awake() {
  ring.Bind(object());
}

void UI_HealingPotion::ShowCount() {
  // An empty slot shows no text at all, while a worn potion with none left shows "x0".
  notice_util::SetText(object(), "Btn_Slot/ItemCount",
                       m_PotionKeyID.empty() ? "" : "x" + std::to_string(m_PotionCount));
  line_.Drawn("Potion", object());
}

void UI_HealingPotion::Redraw() {
  const MyItemInfo* potion = Worn(Global::EquipPos::Potion);
  Show(potion ? potion->keyId : std::string(), potion ? potion->ID : 0, potion ? potion->Count : 0);
}

// An empty key overrides the other arguments: Show("", 5, 3) stores id 0 and count 0 and sets the
// empty-slot picture. A negative count is stored as 0.
void UI_HealingPotion::Show(const std::string& key, int id, int count) {
  m_PotionKeyID = key;
  m_PotionID = key.empty() ? 0 : id;
  m_PotionCount = key.empty() ? 0 : std::max(0, count);
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon",
                          key.empty() ? "Icon/Item/Consumable/Img_PotionSlot.png" : ItemIcon(id));
  ShowCount();
}

void UI_HealingPotion::AZ_SetPotion(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  Show(ItemKeyID, ItemID, ItemCount);
}

void UI_HealingPotion::AZ_HPUpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  (void)ItemID;
  // The test for an empty key is needed besides the comparison: an empty slot also holds an empty
  // key, and the two would match and give that slot a count.
  if (ItemKeyID.empty() || ItemKeyID != m_PotionKeyID) return;
  m_PotionCount = std::max(0, ItemCount);
  ShowCount();
}

void UI_HealingPotion::AZ_HPPotionRemove(const std::string& ItemKeyID) {
  if (ItemKeyID.empty() || ItemKeyID != m_PotionKeyID) return;
  Show({}, 0, 0);
}

void UI_HealingPotion::AZ_OnPress_Slot() {
  if (!ring.Running()) AZ_OnClick_Potion();
}

void UI_HealingPotion::AZ_OnClick_Potion() {
  // Only a character that exists and is dead blocks the press; with no local character it goes on.
  if (LocalCharacter::Exists() && !LocalCharacter::Alive()) return;
  if (m_PotionKeyID.empty()) {
    hud_util::OpenShop("Shop/Menu_Tab/Btn_Tab_Menu_7");
    return;
  }
  // Without a link nothing is drunk: the slot keeps its count, light and ring.
  if (!ClientSocket::GetInstance()->ReqItemUse(m_PotionKeyID)) return;
  notice_util::SetActive(object(), "FX_Light", true);
  hud_util::Trigger(object(), "FX_Light", "Potion");
  // The count drops as soon as the request is accepted, so 5 shows as "x4" at once.
  // AZ_HPUpdateItem later replaces this with the count it is given.
  m_PotionCount = std::max(0, m_PotionCount - 1);
  ShowCount();
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* info = items ? items->Item(m_PotionID) : nullptr;
  // The length comes from the item table by the stored id; 0 is passed when the entry is not
  // found.
  ring.Set(info ? info->cooltime : 0);
  AutoOptions::CheckPotion();
}

// ---- Energy pack --------------------------------------------------------------------------------

void UI_EnergyPack::Methods(qv::MethodTable<UI_EnergyPack>& m) {
  m.Add<&UI_EnergyPack::AZ_SetEnergyPack>("AZ_SetEnergyPack", kItemParams);
  m.Add<&UI_EnergyPack::AZ_UpdateItem>("AZ_UpdateItem", kItemParams);
  m.Add<&UI_EnergyPack::AZ_RemoveItem>("AZ_RemoveItem");
  m.Add<&UI_EnergyPack::AZ_SetState>("AZ_SetState");
  m.Add<&UI_EnergyPack::AZ_OnClick>("AZ_OnClick");
  m.Add<&UI_EnergyPack::SetFxHide>("SetFxHide");
}

UI_EnergyPack* UI_EnergyPack::Find() {
  return qv::screen::InGameComponent<UI_EnergyPack>("MainMenu/EnergyPack");
}

void UI_EnergyPack::ShowCount() {
  notice_util::SetText(object(), "ItemCount", m_EnergyPackKeyId.empty() ? "" : "x" + std::to_string(m_Count));
  line_.Drawn("EnergyPack", object());
}

void UI_EnergyPack::Redraw() {
  const MyItemInfo* pack = Worn(Global::EquipPos::EnergyPack);
  Show(pack ? pack->keyId : std::string(), pack ? pack->ID : 0, pack ? pack->Count : 0);
  // A hide still waiting from an earlier switch-off must end before the alpha is set, or it would
  // clear the effect just drawn for a pack that is on.
  StopSequence("SetFxHide");
  SetFxAlpha(object(), pack && Global::IsEnergyPackOn ? 1.0f : 0.0f);
}

void UI_EnergyPack::Show(const std::string& key, int id, int count) {
  m_Count = key.empty() ? 0 : std::max(0, count);
  m_EnergyPackKeyId = key;
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon",
                          key.empty() ? "Icon/Mark/Icon_Energypack.png" : ItemIcon(id));
  // Only removal touches the effect here; setting a pack with a key leaves the alpha as it was.
  if (key.empty()) SetFxAlpha(object(), 0);
  ShowCount();
}

void UI_EnergyPack::AZ_SetEnergyPack(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  Show(ItemKeyID, ItemID, ItemCount);
}

void UI_EnergyPack::AZ_UpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  (void)ItemID;
  if (ItemKeyID.empty() || ItemKeyID != m_EnergyPackKeyId) return;
  m_Count = std::max(0, ItemCount);
  ShowCount();
}

void UI_EnergyPack::AZ_RemoveItem(const std::string& keyId) {
  if (keyId.empty() || keyId != m_EnergyPackKeyId) return;
  Show({}, 0, 0);
}

void UI_EnergyPack::AZ_SetState(bool isOn) {
  Global::IsEnergyPackOn = isOn;
  hud_util::Trigger(object(), "FX_Using", "Black");
  // A new state cancels a hide still pending from the one before.
  StopSequence("SetFxHide");
  if (isOn) {
    SetFxAlpha(object(), 1);
  } else {
    // The sequence carries the name that StopSequence uses here and in Redraw; both must keep the
    // same string. Until it fires after 0.5 s, the effect stays visible with its "Black" trigger
    // running.
    StartSequence(HideLater(), "SetFxHide");
  }
}

qv::Sequence<> UI_EnergyPack::HideLater() {
  co_await qv::Seconds(0.5f);
  SetFxHide();
}

void UI_EnergyPack::SetFxHide() {
  SetFxAlpha(object(), 0);
}

void UI_EnergyPack::AZ_OnClick() {
  if (m_EnergyPackKeyId.empty()) {
    hud_util::OpenShop("Shop/Menu_Tab/Btn_Tab_Menu_7");
    return;
  }
  // The switch and the effect change only when the request was accepted, so a refused press leaves
  // both as they were.
  const bool on = !Global::IsEnergyPackOn;
  if (ClientSocket::GetInstance()->ReqEnergyPack(on)) AZ_SetState(on);
}
