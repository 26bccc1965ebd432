#pragma once
// One owned item shown as a tile: the icon and its marks (grade colour and letter, level, innate
// option, reinforcement, lock, stack count, set mark, power gain, selection tick), each only where
// the slot's template has the child for it. A tap feeds the item to the improvement window open
// beside the inventory, or opens the item detail.
//
// Positions: 1 the inventory and costume grids and the card reveal, 2 equipped slots, 3 drawn
// cards, 4 the auto-equip offer. The set mark counts `m_SetEquipment` when a window showing
// another character's equipment sets it, else the local player's.
#include <array>
#include <string>

#include "core/player_records.h"
#include "engine/object.h"

struct ItemInfo;

class UI_ItemInven : public qv::Component {
  QV_COMPONENT(UI_ItemInven)
 public:
  static void Methods(qv::MethodTable<UI_ItemInven>& m);

  enum SlotPlace { Inventory = 1, Equipped = 2, Card = 3, Offer = 4 };
  static constexpr int kTextTooManyFeeds = 72129;
  static constexpr int kTextNoMoreFeeds = 72130;

  MyItemInfoPtr m_MyItemInfo;
  int m_ItemPosition = 0;
  const EquipmentSlots* m_SetEquipment = nullptr;  // none: PlayerInfo.Equipments

  // Stores the item and position and redraws every mark; Sex 0 is PlayerInfo.Sex.
  void AZ_SetInvenItemInfo(MyItemInfoPtr myItemInfo, int Position, int Sex);
  void AZ_OnClick_Item();
  // Hides the tick when `subtype` is empty or the item's sub-type.
  void UncheckItem(const std::string& subtype);
  void UncheckAny() { UncheckItem({}); }
  void CheckItem();
  bool Checked() const;

  // The grade whose colour and letter an item shows.
  static int DisplayGrade(const MyItemInfo& item, const ItemInfo& row);
  // The set mark (1, 2; 0 none) of an equipped item among `worn`.
  static int SetMark(const MyItemInfo& item, const EquipmentSlots& worn);

 private:
  void Grey();
  void DrawGain(const ItemInfo& row, float over);
  void DrawSetMark();
  bool RouteToWindow();
};
