#pragma once
// The option change window: re-rolls an item's unfixed options, paid with a trinium crystal of its
// grade (normal) or option coupons, plus fix coupons for each option kept and gold; the server
// rolls. It sends the re-roll itself and stays; the reply redraws it. It takes no inventory taps;
// its two "+" buttons lead to the trinium window or the shop.
//
// One paid request at a time: from a press until a reply redraws the window or kReplyWait seconds
// pass, the re-roll button takes no press.
#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

class Wnd_OptionChange : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_OptionChange)
 public:
  static constexpr float kReplyWait = 10;
  static constexpr const char* kNoGold = "골드가 부족합니다. 충전하시겠습니까?";
  static constexpr int kOptionSlots = 3;
  static void Methods(qv::MethodTable<Wnd_OptionChange>& m);

  // Shows the item, its options and the gold price, then the costs.
  void AZ_SetItemInfo(MyItemInfoPtr item) override;
  // After a reply: the window again from its own item record.
  void AZ_ResetItemInfo();
  void AZ_OnChangeOptionList();
  void AZ_OnTabChange();
  void AZ_OnClickChangeBtn();
  void AZ_OnClickMaterialPlus();
  void AZ_OnClickOptionFixPlus();
  // The close button and the back key: the "Disappear" animation, whose end destroys the window.
  void AZ_OnClick_Close() override;

  bool isNormalChange = true;

  // The fix toggles' states, options 1 to 3.
  std::array<bool, kOptionSlots> Fixed() const;
  bool Paying() const { return m_Paying; }

 protected:
  void Started() override;

 private:
  void SetOptionIcons();
  void EndPaying();
  void OpenShop();
  qv::Sequence<> WaitForReply();

  bool m_Paying = false;
  bool m_CanChange = false;  // material and fix coupons cover the re-roll
};
