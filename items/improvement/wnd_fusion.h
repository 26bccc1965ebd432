#pragma once
// The fusion window: two level-20 items of one grade make the first one grade higher; the server
// decides. The first item is fixed when the window opens, the material is tapped in the inventory.
// The price (gold and trinium, or gold and gem) is checked before the confirmation; the submit
// plays the effect, whose end sends the request and closes the window; the reply shows the result.
#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

class Wnd_Fusion : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Fusion)
 public:
  static constexpr int kTutorialQuest = 10010400;
  static constexpr qv::Vec2 kFocusHole{330, 150};
  // The shortage prompts, the same Korean texts in both languages.
  static constexpr const char* kNoGold = "골드가 부족합니다. 충전하시겠습니까?";
  static constexpr const char* kNoGem = "젬이 부족합니다. 충전하시겠습니까?";
  static constexpr const char* kNoTrinium = "트리니움이 부족합니다. 충전하시겠습니까?";
  static void Methods(qv::MethodTable<Wnd_Fusion>& m);

  // Shows the first item and the prices of the present mode.
  void AZ_SetFusionItem1(MyItemInfoPtr item);
  // Shows or clears the material; the fusion button is usable exactly while one is set.
  void AZ_SetFusionItem2(MyItemInfoPtr item);
  void AZ_SetFusionItem2Record(qv::RecordPtr item);
  void AZ_ClearFusionItem2() { AZ_SetFusionItem2(nullptr); }
  // The mode toggle: on is the normal mode.
  void AZ_OnToggleChanged(bool isOn);
  // Checks the price, then asks for confirmation.
  void AZ_OnClick_StartItemFusion();
  // The end of the "Fusion" and "Gem_Fusion" effects: the request, then the window closes.
  void AZ_OnFusionAniEnd();
  void AZ_PlaySound();
  // The close button and the back key: at once, unless the tutorial quest is the main quest.
  void AZ_OnClick_Close() override;
  qv::Sequence<> AZ_FocusForItemFusionActive();

  MyItemInfoPtr m_FusionItem1;  // the item fused into
  MyItemInfoPtr m_FusionItem2;  // the material
  bool m_IsGemFusion = false;

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void Submit();
  void Cancel();
  void SetControls(bool usable);

  bool m_Effect = false;          // the effect plays; its end sends the request
  bool m_AskedGemFusion = false;  // the mode of the last question, its price checked
};
