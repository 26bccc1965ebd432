#pragma once
// The inventory window: item-type tabs, consumable sub-tabs, the grid in large or small icons, the
// slot counter, automatic equipping, mass sale and expansion. While an improvement window is open
// beside it the list narrows to what that window can use (first of upgrade, promotion, fusion,
// crafting, enhancement, dismantle). The tutorial focus walks only the shown slots of the list and
// ends there.
//
// The goods bar "Wnd_MyGoods" shows trinium, gold and gem with their bound amounts.
#include <string>
#include <vector>

#include "core/player_records.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class UI_InvenScroll;

class Wnd_Inventory : public qv::screen::Window {
  QV_COMPONENT(Wnd_Inventory)
 public:
  static void Methods(qv::MethodTable<Wnd_Inventory>& m);

  static constexpr const char* kIconPreference = "InvenIcon";
  static constexpr const char* kTabs[] = {"Weapon", "Armor", "Accessory", "Consumable", "Trinium"};
  static constexpr float kFocusRowStep = 313;
  static constexpr float kFocusScrollLimit = 626;

  std::string m_Tab_ItemType = "Armor";
  std::string m_SubTabItemType = "Potion";

  void AZ_SetTapInfo(const std::string& TabType);
  void Az_SetTapType(const std::string& TabType);
  void AZ_SetSubType(const std::string& TabType);
  // By name: {"SubType", "Class", "Grade", "Level", "ItemID"}.
  void AZ_SetInventoryItem(const std::string& SubType, int Class, int Grade, int Level, int ItemID);
  void AZ_SetEnableAllTabs();
  void AZ_OnClick_TabType(const std::string& TabType);
  void AZ_OnClick_SubTabType(const std::string& TabType);
  void AZ_OnClick_IconSize(bool isOn);
  void AZ_OnClick_MassSell();
  void AZ_OnClick_AutoEquip();
  void AZ_OnClick_InventoryExpand();
  void AZ_FocusForInventoryTab(const std::string& TabName);
  // By name: {"SubType", "Class", "Grade", "Level", "ItemID"}.
  qv::Sequence<> AZ_FoucsInventoryItem(std::string SubType, int Class, int Grade, int Level, int ItemID);

  // The grid shown now.
  UI_InvenScroll* Grid() const;
  // The requests automatic equipping makes: {keyId, slot name} by position.
  static std::vector<std::pair<std::string, std::string>> AutoEquipMoves();

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  void ScrollBothTop();
  void SetTabUsable(std::string_view tab, bool usable);
  void FocusAt(qv::Object* target, qv::Vec2 hole);
};

class Wnd_MyGoods : public qv::Component {
  QV_COMPONENT(Wnd_MyGoods)
 public:
  static void Methods(qv::MethodTable<Wnd_MyGoods>& m);
  void OnEnable() override { AZ_SetGoodsInfo(); }
  void AZ_SetGoodsInfo();
};
