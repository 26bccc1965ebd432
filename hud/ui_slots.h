#pragma once
// The two consumable slots of the quick menu: the HP potion "MainMenu/Potion" (`UI_HealingPotion`,
// equipment position 10) and the energy pack "MainMenu/EnergyPack" (`UI_EnergyPack`, position 17).
// Each shows its item's icon and count; a press drinks a potion (with the cool-down ring) or
// switches the pack; a press on an empty slot opens the shop at its seventh menu tab. The slots keep
// only the key, id and count last given; the protocol and the item manager keep them current.
// The pressable control of each is its child "Btn_Slot"; during the potion's ring the button
// ignores presses (automatic play, which calls AZ_OnClick_Potion itself, waits the cool-down).
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "hud/cooldown_ring.h"
#include "hud/hud_util.h"

class UI_HealingPotion : public qv::Component {
  QV_COMPONENT(UI_HealingPotion)
 public:
  static void Methods(qv::MethodTable<UI_HealingPotion>& m);

  std::string m_PotionKeyID;
  int m_PotionID = 0;
  int m_PotionCount = 0;
  CooldownRing ring;

  static UI_HealingPotion* Find();

  // By name, as the next: {"ItemKeyID", "ItemID", "ItemCount"}.
  void AZ_SetPotion(const std::string& ItemKeyID, int ItemID, int ItemCount);
  void AZ_HPUpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount);
  void AZ_HPPotionRemove(const std::string& ItemKeyID);
  void AZ_OnClick_Potion();
  // The slot button: a press while the ring runs is ignored.
  void AZ_OnPress_Slot();
  void SetCooldown(float duration) { ring.Set(duration); }
  void StopCooldown() { ring.Stop(); }

  void Awake() override;
  void Update() override { ring.Tick(object()); }

 private:
  void ShowCount();
  hud_util::HudLine line_;
};

class UI_EnergyPack : public qv::Component {
  QV_COMPONENT(UI_EnergyPack)
 public:
  static void Methods(qv::MethodTable<UI_EnergyPack>& m);

  std::string m_EnergyPackKeyId;
  int m_Count = 0;

  static UI_EnergyPack* Find();

  // By name, as the next: {"ItemKeyID", "ItemID", "ItemCount"}.
  void AZ_SetEnergyPack(const std::string& ItemKeyID, int ItemID, int ItemCount);
  void AZ_UpdateItem(const std::string& ItemKeyID, int ItemID, int ItemCount);
  void AZ_RemoveItem(const std::string& keyId);
  void AZ_SetState(bool isOn);
  void AZ_OnClick();
  void SetFxHide();

 private:
  qv::Sequence<> HideLater();
  void ShowCount();
  hud_util::HudLine line_;
};
