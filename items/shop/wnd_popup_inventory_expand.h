#pragma once
// The inventory expansion box ("Wnd_Popup_Inventory_Expand"): a slider over the R slots still to buy
// (R = Global.MAX_INVENTORY_COUNT - PlayerInfo.MaxInventory, never below 0) at 10 gems a slot; the
// server charges. An arrow moves the slider by 1 / (R - 1); with R = 1 one press reaches the end,
// with R = 0 nothing moves and nothing can be bought.
//
// By name: "AZ_OnSliderChanged", "AZ_OnClickArrowBtn" (direction), "AZ_OnClickExpand",
// "AZ_OnClickClose".
#include "screen/window_kit.h"

namespace qv {
class Slider;
}

class Wnd_Popup_Inventory_Expand : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Inventory_Expand)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Inventory_Expand>& m);
  static constexpr int kGemsPerSlot = 10;
  static constexpr const char* kTemplate = "Wnd_Popup_Inventory_Expand";
  // Under the in-game canvas, once: nullptr while one is open or its purchase is unanswered.
  static Wnd_Popup_Inventory_Expand* Open();

  // The slots still to buy.
  static int Remaining();
  // The slots a slider value buys: floor(R x value).
  static int SlotsAt(float value);

  void AZ_OnSliderChanged(float value);
  void AZ_OnClickArrowBtn(int direction);
  void AZ_OnClickExpand();
  void AZ_OnClickClose();

 protected:
  void Woken() override;

 private:
  qv::Ref<qv::Slider> slider_;
};
