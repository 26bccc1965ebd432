#pragma once
// The trinium refining window: trinium refined in steps of 100 into grade-1 crystals for 20 gold a
// trinium ("Trinium_Extraction", "refinetrinium"), and a crystal stack tapped in the inventory
// promoted five to one into the next grade for its price ("Crystal_Extraction", "promotetrinium").
// The amount comes from a slider and plus and minus buttons; the refine button asks, plays the
// tab's animation and sends at its event. "Wnd_Trinium" under "Canvas_InGame".
#include "core/player_records.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct ItemInfo;

class Wnd_Trinium : public qv::screen::Window {
  QV_COMPONENT(Wnd_Trinium)
 public:
  static constexpr int kTutorialQuest = 10010200;
  static constexpr int kRefineRatio = 100;  // trinium per crystal
  static constexpr int kRefineGold = 20;    // gold per trinium
  static constexpr int kPromoteRatio = 5;   // crystals per crystal of the next grade
  static void Methods(qv::MethodTable<Wnd_Trinium>& m);

  int m_GemstoneTriniumAmount = 0;
  int m_CrystalTriniumAmount = 0;
  int m_TriniumCrystalItemID = 0;
  MyItemInfoPtr m_TriniumCrystalInfo;

  void AZ_SetGemstoneTriniumInfo();
  // Chooses a crystal stack and shows the promotion tab; none returns to refining.
  void AZ_SetCrystalTriniumInfo(MyItemInfoPtr stack);
  void AZ_SetCrystalRecord(qv::RecordPtr stack);
  void AZ_ClearCrystal() { AZ_SetCrystalTriniumInfo(nullptr); }
  void AZ_SetCrystalExtractionInfo();
  // The tab toggles: only the one turned on acts.
  void AZ_OnClick_TabGemstoneRefine();
  void AZ_OnClick_TabCrystaleRefine();
  void OnGemstoneToggle(bool isOn);
  void OnCrystalToggle(bool isOn);
  void AZ_OnClick_TriniumPlus();
  void AZ_OnClick_TriniumMinus();
  void AZ_OnDrag_TriniumChangeValue();
  void AZ_OnClick_ExtractionTrinium();
  void AZ_OnExtractionEvent();
  void AZ_OnCrystalEvent();
  void AZ_OnClick_Close();
  qv::Sequence<> AZ_FocusForTriniumExtraction();

  // The refining amount the trinium tutorial holds; 0 while it does not.
  static int TutorialAmount();
  bool CrystalTab() const;

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void SetSlider(float value, bool notify);
  float SliderValue() const;
  void SetControls(bool on);
  void Confirm(const char* trigger, bool removesBlocker);
  // The crystal one grade above the chosen stack; nullptr at the top grade.
  const ItemInfo* NextCrystal() const;
};
