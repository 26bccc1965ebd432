#pragma once
// The two consumable slots of the quick menu: the HP potion "MainMenu/Potion" (`UI_HealingPotion`,
// equipment position 10) and the energy pack "MainMenu/EnergyPack" (`UI_EnergyPack`, position 17).
// Each shows its item's icon and count; a press drinks a potion (with the cool-down ring) or
// switches the pack; a press on an empty slot opens the shop at its seventh menu tab. The automatic
// "on" for a pack put on is asked by the item handlers and the zone entry, not by the slot. The slots keep
// only the key, id and count last given; the protocol and the item manager keep them current while
// they are shown, and each draws itself from the worn item (and the pack from its switch) whenever
// it is shown, so a change made while the HUD was hidden is never lost.
// The pressable control of each is its child "Btn_Slot"; during the potion's ring the button
// ignores presses (automatic play, which calls AZ_OnClick_Potion itself, waits the cool-down).
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "hud/cooldown_ring.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_HealingPotion : public hud_util::ShownAgain {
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
  void Redraw() override;
  void Update() override { ring.Tick(object()); }

 private:
  void Show(const std::string& key, int id, int count);
  void ShowCount();
  qv::screen::WindowLine line_;
};

class UI_EnergyPack : public hud_util::ShownAgain {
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

  // The worn pack and the "in use" effect of Global::IsEnergyPackOn; a hide still pending when the
  // HUD was hidden ended with it, so the effect is drawn again here.
  void Redraw() override;

 private:
  qv::Sequence<> HideLater();
  void Show(const std::string& key, int id, int count);
  void ShowCount();
  qv::screen::WindowLine line_;
};
