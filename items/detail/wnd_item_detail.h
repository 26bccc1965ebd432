#pragma once
// The item detail popup: one owned item in full, compared with the piece worn in its position, and
// every action on it. "Wnd_ItemDetail_Inventory" (position 1) and "Wnd_ItemDetail_Equipment"
// (position 2) stand side by side; other code finds them by those names. The fill is
// wnd_item_detail.cpp, the actions wnd_item_detail_actions.cpp.
//
// An action that ends the popup takes the press (one action per press); sell, lock, the innate
// tip, a refused unequip and the use of one of a stack leave it open and usable.
#include <string>
#include <string_view>

#include "core/player_records.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct ItemInfo;

class Wnd_ItemDetail : public qv::screen::Window {
  QV_COMPONENT(Wnd_ItemDetail)
 public:
  static void Methods(qv::MethodTable<Wnd_ItemDetail>& m);

  static constexpr const char* kInventoryName = "Wnd_ItemDetail_Inventory";
  static constexpr const char* kEquipmentName = "Wnd_ItemDetail_Equipment";
  static constexpr int kLockQuest = 10020240;
  static constexpr const char* kNoSpace = "인벤토리 공간이 부족합니다.";
  // The improvement windows, of which at most one is open.
  static constexpr const char* kImprovementWindows[] = {"Wnd_Upgrade",   "Wnd_Intension",    "Wnd_Fusion",
                                                        "Wnd_Promotion", "Wnd_OptionChange", "Wnd_Split"};

  int m_ItemPosition = 0;      // 1 inventory side, 2 equipment side
  MyItemInfoPtr m_MyItemInfo;  // the record held in PlayerInfo's lists, not a copy

  void AZ_SetItemPosition(int Position) { m_ItemPosition = Position; }
  // Stores the item and fills the whole popup; also the refresh.
  void AZ_SetItemInfo(MyItemInfoPtr myItemInfo);
  void AZ_SetItemRecord(qv::RecordPtr item);
  // The refill after an item update, from the popup's own record.
  void AZ_ResetItemInfo() { AZ_SetItemInfo(m_MyItemInfo); }
  void AZ_OnClick_Close();
  // The item manager's news of a removed key: the popup showing it goes.
  void AZ_OnRemoveItem(const std::string& keyId);

  // Actions.
  void AZ_OnClick_Equipment();
  void AZ_OnClick_ClearEquip();
  void AZ_OnClick_Use();
  void AZ_OnClick_Sell();
  void AZ_OnClick_Lock();
  void AZ_OnClick_Combine();
  void AZ_OnClick_Upgrade();
  void AZ_OnClick_Intension();
  void AZ_OnClick_Fusion();
  void AZ_OnClick_Promotion();
  void AZ_OnClick_OptionChange();
  void AZ_OnClick_Split();
  void AZ_OnClick_Innate_Option();
  qv::Sequence<> AZ_FocusForEquipBtn();
  qv::Sequence<> AZ_FocusForItemDetailBtn(std::string BtnName);

  // True while the window inspecting another player is open.
  static bool Inspecting();
  // The grade row key of an item: grade, + 10 for armour, + 100 for a sub-type; 0 reads as 1.
  static int GradeRowKey(const MyItemInfo& item, const ItemInfo& row);
  // The main value label's text id; 0 none.
  static int ValueLabelId(const ItemInfo& row);

 protected:
  void Started() override;

 private:
  void FillButtons(const ItemInfo& row, bool inspecting);
  void FillOptions(const ItemInfo& row);
  void FillSet(const ItemInfo& row);
  void FillWornSet(const ItemInfo& row);
  // Closes both popups (this one among them).
  static void CloseBoth();
  void OpenImprovement(std::string_view name, bool removesBlocker);
  void ShowOnlyItsType(bool openTab);
  qv::Sequence<> Focus(std::string path, qv::Vec2 hole);
};
