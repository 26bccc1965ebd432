#pragma once
// The scrolling grid of item slots: as many slot objects as fit in the view plus two rows, whole
// rows moved from one end to the other while the player scrolls and refilled with the items that
// come into view. The list is sorted by the inventory order before it is shown.
//
// The content is the child "Contents" (a grid layout of m_ItemColCount columns); its vertical
// offset is 0 at the top and grows as the player scrolls down. The view is this object's
// rectangle. Slots are named by the list index they show ("00", "01", ..., "125").
//
// The order is total: abrasives last, then sub-type by name, the class nearer the player's first
// (class 0 counts as the player's class number), higher grade, higher level, higher power, table
// id, key. The whole order is reversed while "Wnd_Upgrade" is open, so feed items come first.
#include <string>
#include <vector>

#include "core/player_records.h"
#include "engine/object.h"

class UI_InvenScroll : public qv::Component {
  QV_COMPONENT(UI_InvenScroll)
 public:
  static void Methods(qv::MethodTable<UI_InvenScroll>& m);

  int m_ItemColCount = 3;
  std::vector<MyItemInfoPtr> m_ItemList;  // the list shown, sorted (the grid's own copy)
  int m_LineIndex = 0;
  std::string m_InvenItemPrefab;
  float m_ItemHeight = 0;
  float m_BottomPos = 0;
  float m_BottomReturn = 0;
  bool m_IsDragging = false;
  int m_ItemSlotCount = 0;
  int m_ItemLineCount = 0;
  int m_ShowLineCount = 0;

  void LoadFields(const qv::Json& fields) override;
  void Awake() override;
  void LateUpdate() override;

  // Keeps the list, sorts it and redraws every slot from the current row.
  void SetItemList(std::vector<MyItemInfoPtr> itemList);
  // Row 0 and the content at the top; the slots are not redrawn.
  void ScrollTop();
  // Recycles at most one row; true when it did.
  bool CheckScroll();
  // Negative when lhs comes first.
  static int CompareItems(const MyItemInfo& lhs, const MyItemInfo& rhs);
  // The inventory order, reversed while the upgrade window is open.
  static void Sort(std::vector<MyItemInfoPtr>& items);

  // The drag of the toolkit's scroll view: `dy` pixels down.
  void OnBeginDrag();
  void OnDrag(float dy);
  void OnEndDrag();

  qv::Object* Content() const;
  float Offset() const;
  void SetOffset(float y);

 private:
  void Draw(qv::Object* slot, int index);
  float ViewHeight() const;
  float MaxOffset() const;
};
