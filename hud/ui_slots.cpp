#include "hud/ui_slots.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/ui/graphics.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "settings/auto_options.h"

namespace {

struct ItemArgs {
  std::string key;
  int id = 0;
  int count = 0;
};

ItemArgs ReadItem(const qv::JsonPtr& p) {
  ItemArgs a;
  if (!p || !p->is_object()) return a;
  const qv::Json& j = *p;
  if (auto it = j.find("ItemKeyID"); it != j.end() && it->is_string()) a.key = it->get<std::string>();
  if (auto it = j.find("ItemID"); it != j.end() && it->is_number_integer()) a.id = it->get<int>();
  if (auto it = j.find("ItemCount"); it != j.end() && it->is_number_integer()) a.count = it->get<int>();
  return a;
}

std::string ItemIcon(int itemId) {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* info = items ? items->Item(itemId) : nullptr;
  return info ? "Icon/Item/" + info->GetIconName(PlayerInfo::Sex, 1) + ".png" : std::string();
}

void SetFxAlpha(qv::Object* root, float alpha) {
  qv::Object* fx = root->FindChild("FX_Using");
  if (auto* group = fx ? fx->GetComponent<qv::CanvasGroup>() : nullptr) group->SetAlpha(alpha);
}

}  // namespace

// ---- Potion -------------------------------------------------------------------------------------

void UI_HealingPotion::Methods(qv::MethodTable<UI_HealingPotion>& m) {
  m.Add<&UI_HealingPotion::AZ_SetPotionJson>("AZ_SetPotion");
  m.Add<&UI_HealingPotion::AZ_HPUpdateItemJson>("AZ_HPUpdateItem");
  m.Add<&UI_HealingPotion::AZ_HPPotionRemove>("AZ_HPPotionRemove");
  m.Add<&UI_HealingPotion::AZ_OnClick_Potion>("AZ_OnClick_Potion");
  m.Add<&UI_HealingPotion::AZ_OnPress_Slot>("AZ_OnPress_Slot");
  m.Add<&UI_HealingPotion::SetCooldown>("SetCooldown");
  m.Add<&UI_HealingPotion::StopCooldown>("StopCooldown");
}

UI_HealingPotion* UI_HealingPotion::Find() {
  return hud_util::CanvasComponent<UI_HealingPotion>("MainMenu/Potion");
}

void UI_HealingPotion::Awake() {
  ring.Bind(object());
}

void UI_HealingPotion::ShowCount() {
  notice_util::SetText(object(), "Btn_Slot/ItemCount",
                       m_PotionKeyID.empty() ? "" : "x" + std::to_string(m_PotionCount));
  line_.Redrawn("Potion", object());
}

void UI_HealingPotion::AZ_SetPotion(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  m_PotionKeyID = ItemKeyID;
  m_PotionID = ItemID;
  m_PotionCount = std::max(0, ItemCount);
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon",
                          ItemKeyID.empty() ? "Icon/Item/Consumable/Img_PotionSlot.png" : ItemIcon(ItemID));
  ShowCount();
}

void UI_HealingPotion::AZ_HPUpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  (void)ItemID;
  if (ItemKeyID.empty() || ItemKeyID != m_PotionKeyID) return;
  m_PotionCount = std::max(0, ItemCount);
  ShowCount();
}

void UI_HealingPotion::AZ_HPPotionRemove(const std::string& ItemKeyID) {
  if (ItemKeyID.empty() || ItemKeyID != m_PotionKeyID) return;
  m_PotionKeyID.clear();
  m_PotionID = 0;
  m_PotionCount = 0;
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon", "Icon/Item/Consumable/Img_PotionSlot.png");
  ShowCount();
}

void UI_HealingPotion::AZ_SetPotionJson(const qv::JsonPtr& args) {
  const ItemArgs a = ReadItem(args);
  AZ_SetPotion(a.key, a.id, a.count);
}

void UI_HealingPotion::AZ_HPUpdateItemJson(const qv::JsonPtr& args) {
  const ItemArgs a = ReadItem(args);
  AZ_HPUpdateItem(a.key, a.id, a.count);
}

void UI_HealingPotion::AZ_OnPress_Slot() {
  if (!ring.Running()) AZ_OnClick_Potion();
}

void UI_HealingPotion::AZ_OnClick_Potion() {
  if (LocalCharacter::Exists() && !LocalCharacter::Alive()) return;
  if (m_PotionKeyID.empty()) {
    hud_util::OpenShop("Shop/Menu_Tab/Btn_Tab_Menu_7");
    return;
  }
  // Without a link nothing is drunk: the slot keeps its count, light and ring.
  if (!ClientSocket::GetInstance()->ReqItemUse(m_PotionKeyID)) return;
  notice_util::SetActive(object(), "FX_Light", true);
  hud_util::Trigger(object(), "FX_Light", "Potion");
  m_PotionCount = std::max(0, m_PotionCount - 1);
  ShowCount();
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* info = items ? items->Item(m_PotionID) : nullptr;
  ring.Set(info ? info->cooltime : 0);
  AutoOptions::CheckPotion();
}

// ---- Energy pack --------------------------------------------------------------------------------

void UI_EnergyPack::Methods(qv::MethodTable<UI_EnergyPack>& m) {
  m.Add<&UI_EnergyPack::AZ_SetEnergyPackJson>("AZ_SetEnergyPack");
  m.Add<&UI_EnergyPack::AZ_UpdateItemJson>("AZ_UpdateItem");
  m.Add<&UI_EnergyPack::AZ_RemoveItem>("AZ_RemoveItem");
  m.Add<&UI_EnergyPack::AZ_SetState>("AZ_SetState");
  m.Add<&UI_EnergyPack::AZ_OnClick>("AZ_OnClick");
  m.Add<&UI_EnergyPack::SetFxHide>("SetFxHide");
}

UI_EnergyPack* UI_EnergyPack::Find() {
  return hud_util::CanvasComponent<UI_EnergyPack>("MainMenu/EnergyPack");
}

void UI_EnergyPack::ShowCount() {
  notice_util::SetText(object(), "ItemCount", m_EnergyPackKeyId.empty() ? "" : "x" + std::to_string(m_Count));
  line_.Redrawn("EnergyPack", object());
}

void UI_EnergyPack::AZ_SetEnergyPack(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  m_Count = std::max(0, ItemCount);
  m_EnergyPackKeyId = ItemKeyID;
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon",
                          ItemKeyID.empty() ? "Icon/Mark/Icon_Energypack.png" : ItemIcon(ItemID));
  if (ItemKeyID.empty()) SetFxAlpha(object(), 0);
  ShowCount();
  if (AutoOptions::EnergyPackAuto && !ItemKeyID.empty()) ClientSocket::GetInstance()->ReqEnergyPack(true);
}

void UI_EnergyPack::AZ_UpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount) {
  (void)ItemID;
  if (ItemKeyID.empty() || ItemKeyID != m_EnergyPackKeyId) return;
  m_Count = std::max(0, ItemCount);
  ShowCount();
}

void UI_EnergyPack::AZ_RemoveItem(const std::string& keyId) {
  if (keyId.empty() || keyId != m_EnergyPackKeyId) return;
  m_EnergyPackKeyId.clear();
  notice_util::SetPicture(object(), "Btn_Slot/ItemIcon", "Icon/Mark/Icon_Energypack.png");
  SetFxAlpha(object(), 0);
  ShowCount();
}

void UI_EnergyPack::AZ_SetEnergyPackJson(const qv::JsonPtr& args) {
  const ItemArgs a = ReadItem(args);
  AZ_SetEnergyPack(a.key, a.id, a.count);
}

void UI_EnergyPack::AZ_UpdateItemJson(const qv::JsonPtr& args) {
  const ItemArgs a = ReadItem(args);
  AZ_UpdateItem(a.key, a.id, a.count);
}

void UI_EnergyPack::AZ_SetState(bool isOn) {
  Global::IsEnergyPackOn = isOn;
  hud_util::Trigger(object(), "FX_Using", "Black");
  // A new state cancels a hide still pending from the one before.
  StopSequence("SetFxHide");
  if (isOn) {
    SetFxAlpha(object(), 1);
  } else {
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
  const bool on = !Global::IsEnergyPackOn;
  if (ClientSocket::GetInstance()->ReqEnergyPack(on)) AZ_SetState(on);
}
