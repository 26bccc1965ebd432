#pragma once
// The dismantle window: an owned item (or part of a stack) broken into the materials the item
// split table lists for its group and grade, for gold. One item goes at once; a stack goes through
// the count box, which answers "AZ_SetSplitCount". "itemsplit" goes out at the "Split" animation's
// event. "Wnd_Split" under "Canvas_InGame".
#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

struct ItemInfo;
struct ItemSplitInfo;

class Wnd_Split : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Split)
 public:
  static constexpr int kTutorialQuest = 10020230;
  static void Methods(qv::MethodTable<Wnd_Split>& m);

  int m_SplitCount = 1;

  // Shows the item and what one of it yields; none clears the window.
  void AZ_SetItemInfo(MyItemInfoPtr item) override;
  void AZ_OnClickSplit();
  // The count box's dismantle step: that many of the stack.
  void AZ_SetSplitCount(int count);
  void AZ_OnSplitMsg();
  void AZ_OnClickClose();
  qv::Sequence<> AZ_FocusForItemSplit();

  // The grade the split table is read at: a recipe's result grade, a material's row grade, else
  // the item's own.
  static int SplitGrade(const MyItemInfo& item, const ItemInfo& row);
  // The split rule of the item; nullptr (one warning) for a group or grade the table lacks.
  static const ItemSplitInfo* Rule(const MyItemInfo& item, const ItemInfo& row);

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void SetButton(bool on);
  void StartSplit(int count);
};
