#pragma once
// The equipment window: eleven slots of what the player wears, the character panel, and a preview
// model "ObjectGroup/InventoryChar" dressed in the worn armour and weapon (the class's starter
// pieces where nothing is worn), filmed by "CharCamera". It always stands beside the inventory.
// Whatever it made outside itself goes with it, also when another part destroys it.
#include <array>
#include <string_view>

#include "engine/ref.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_Equipment : public qv::screen::Window {
  QV_COMPONENT(Wnd_Equipment)
 public:
  static void Methods(qv::MethodTable<Wnd_Equipment>& m);

  struct Slot {
    std::string_view name;
    int equipPos;
  };
  static constexpr std::array<Slot, 11> kSlots{{{"Icon_Equip_Chest", 1},
                                                {"Icon_Equip_Glove", 2},
                                                {"Icon_Equip_Shoes", 3},
                                                {"Icon_Equip_Pants", 4},
                                                {"Icon_Equip_Weapon", 6},
                                                {"Icon_Equip_Ring", 7},
                                                {"Icon_Equip_Necklace", 8},
                                                {"Icon_Equip_Earring", 9},
                                                {"Icon_Equip_Potion", 10},
                                                {"Icon_Equip_Vehicle", 11},
                                                {"Icon_Equip_EnergyPack", 17}}};
  static constexpr const char* kModelName = "InventoryChar";
  static constexpr const char* kCameraName = "CharCamera";
  static constexpr qv::Vec2 kFocusHole{160, 190};

  qv::Ref<qv::Object> m_CharObject;
  qv::Ref<qv::Object> m_CharViewCamera;

  void AZ_SetEquipItemInfo();
  void AZ_InitEquipItemInfo();
  void AZ_SetCharacterInfo();
  qv::Sequence<> AZ_CreateEquipUIModel();
  void AZ_OnClick_Back();
  void AZ_OnClick_GoToCostume();
  void AZ_FocusItemGrowth();
  void AZ_FocusItemCombine();
  // The drag over the character view: turns the model about the vertical axis.
  void AZ_TurnPreview(float degrees);

  // The slot object showing items of an equipment position; empty for positions without one.
  static std::string_view SlotFor(int equipPos);

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void Focus(bool combine);
};
