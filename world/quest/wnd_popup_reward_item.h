#pragma once
// The quest reward pop-up on the fixed canvas child "Wnd_Popup_Reward_Item": activated by the
// quest system's reward sequence, it shows the goods ("Quest_Reward/Icon_1" .. "Icon_4", each with
// "Value") and up to four items ("Add_Reward_Item/Icon_Slot_1" .. "Icon_Slot_4" with
// "Slot_Outline", "Item/ItemIcon", "Item/EA", "Item/ItemLevel") one after the other; Confirm
// ("Btn_Confirm", or the back key) closes it, carries out the quest's window action and reports
// the quest rewarded. Never created or destroyed: a panel of the window kit, whose shown line
// waits for the goods and whose hiding after Confirm is its closed line.
#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_Popup_RewardItem : public qv::screen::Panel {
  QV_COMPONENT(Wnd_Popup_RewardItem)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_RewardItem>& m);

  int m_QuestID = 0;

  qv::Sequence<> AZ_SetRewardItemInfo(int QuestID);
  // Acts once per showing: a second press while it closes does nothing.
  void AZ_OnClick_Confirm();
  qv::Sequence<> AZ_HideWndow();

 protected:
  bool ReportsOnShow() const override { return false; }
  void Showing() override;
};
