#pragma once
// The costume window: the six worn costume positions, the owned costumes of one kind by tab, or on
// the tab "Pet" one row per pet that can be owned, and a dressed preview "CostumeChar" filmed by
// "CostumeCamera". Costumes are put on and taken off through the item detail popup; pets from
// their rows.
//
// `UI_PetEntry` is one pet row: its remaining time, and buy, equip, take-off and options buttons,
// redrawn by the window and every 5 s of game time by itself. Its buttons act once per press.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/player_records.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_Costume : public qv::screen::Window {
  QV_COMPONENT(Wnd_Costume)
 public:
  static void Methods(qv::MethodTable<Wnd_Costume>& m);

  struct Slot {
    std::string_view name;
    int equipPos;  // -1: never filled
  };
  static constexpr std::array<Slot, 7> kSlots{{{"Left/Icon_Equip_Vehicle", 11},
                                               {"Left/Icon_Equip_Costume", 12},
                                               {"Left/Icon_Equip_Wings", 13},
                                               {"Left/Icon_Equip_Head", 14},
                                               {"Left/Icon_Equip_Weapon", 15},
                                               {"Left/Icon_Equip_Pet", 16},
                                               {"Left/Icon_Equip_Accessory", -1}}};
  static constexpr const char* kModelName = "CostumeChar";
  static constexpr const char* kCameraName = "CostumeCamera";
  static constexpr const char* kPetGroup = "Costume_Inven/PetGroup";
  static constexpr const char* kItemGroup = "Costume_Inven/ItemGroup";

  std::string m_Tab_ItemType = "Pet";
  qv::Ref<qv::Object> m_CharObject;
  qv::Ref<qv::Object> m_CharViewCamera;

  void AZ_SetEquipItemInfo();
  void AZ_SetInventoryItem();
  void AZ_InitEquipItemInfo();
  qv::Sequence<> AZ_CreateEquipUIModel();
  void AZ_OnClickTabType(const std::string& TabType);
  void AZ_OnClick_GoToInventory();
  void AZ_OnClickClose();
  qv::Sequence<> AZ_FocusForCostumePet(std::string TabName);
  void AZ_FocusForCostumeTab(const std::string& TabName);
  // By name: {"SubType", "Class", "Grade", "Level", "ItemID"}.
  qv::Sequence<> AZ_FoucsInventoryItem(std::string SubType, int Class, int Grade, int Level, int ItemID);

  // The costumes of CostumeInven whose row names the tab's position, in list order.
  static std::vector<MyItemInfoPtr> Listed(std::string_view tab);

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void PlaceBlocker(qv::Object* target, qv::Vec2 hole);
};

class UI_PetEntry : public qv::Component {
  QV_COMPONENT(UI_PetEntry)
 public:
  static void Methods(qv::MethodTable<UI_PetEntry>& m);
  static constexpr float kRefreshSeconds = 5;

  int m_ItemID = 0;
  int m_ShopID = 0;
  std::optional<MyPetInfo> m_PetInfo;
  float m_LastUpdateTime = 0;

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void Update() override;
  void SetState();
  void AZ_OnClickBuy();
  void AZ_OnClickEquip();
  void AZ_OnClickClear();
  void AZ_OnClickOptions();

  // The time left as the row writes it: text 80727 with whole days, hours and minutes.
  static std::string LeftText(std::int64_t millisLeft);

 private:
  // One action per press of a row; a redraw makes the row usable again.
  bool TakePress();
  bool pressed_ = false;
};
