#pragma once
// The enhancement window: raises an item's "+N" one step per attempt. It shows what an attempt
// costs and risks (the chance raised by the solution gauge, the levels lost or the item destroyed,
// the protection that applies, the trinium and gold prices of a normal and a lucky attempt) and
// sends the attempt at once; the server decides. The reply plays its effect, whose end opens the
// result pop-up. It stands beside the inventory, whose taps choose the item, the solution and the
// protection.
//
// One paid request at a time: from a press until its reply fails, the effect's end or kReplyWait
// seconds, the attempt buttons take no press (a double tap would pay twice).
#include <string>

#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

struct ItemInfo;
struct ItemIntensionInfo;

class Wnd_Intension : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Intension)
 public:
  static constexpr int kTutorialQuest = 10020220;
  static constexpr float kReplyWait = 10;
  static constexpr float kMarkerTravel = 368;  // the gauge's height the marker moves over
  static constexpr qv::Vec2 kFocusHole{490, 110};
  static void Methods(qv::MethodTable<Wnd_Intension>& m);

  // Shows the item, or with none the empty window.
  void AZ_SetItemInfo(MyItemInfoPtr item) override;
  void AZ_SetSolutionItem(MyItemInfoPtr item);
  // With an item: its icon shown and "Ample" on; with none: hidden and off.
  void AZ_SetProtectItem(MyItemInfoPtr item);
  void AZ_SetProtectRecord(qv::RecordPtr item);
  void AZ_ClearProtectItem() { AZ_SetProtectItem(nullptr); }

  void AZ_OnClickIntension();
  void AZ_OnClickLuckyIntension();
  void AZ_OnClickSolution();
  // After an "intensionsolution" push: the gauge follows PlayerInfo.IntensionSolution.
  void AZ_OnSolutionChange();
  void AZ_OnItemRemoved() {}

  // The outcome the effect then shows; the solution and protection are forgotten. By name:
  // {"keyId", "ItemID", "ItemGrade", "prevIntension", "curIntension", "isSuccess"}.
  void AZ_SetResultInfo(const std::string& keyId, int ItemID, int ItemGrade, int prevIntension,
                        int curIntension, bool isSuccess);
  // The end of the "Intension" and "Simple_Intension" effects: the result pop-up.
  void AZ_OnIntensionComplete();
  // The attempt ended without its effect (refused, or its item gone): the buttons take presses again.
  void AZ_UnlockAttempt();

  // The close button and the back key: at once, unless the tutorial quest is the main quest.
  void AZ_OnClick_Close() override;
  qv::Sequence<> AZ_FocusForItemIntension();

  // The item manager's news of a key: the shown item removed clears the window, updated redraws it.
  void AZ_OnRemoveItem(const std::string& keyId);
  void AZ_OnUpdateItem(const std::string& keyId);

  struct Result {
    std::string keyId;
    int ItemID = 0;
    int ItemGrade = 0;
    int prevIntension = 0;
    int curIntension = 0;  // -1: destroyed
    bool isSuccess = false;
  };
  Result m_Result;
  MyItemInfoPtr m_SolutionItemInfo;
  MyItemInfoPtr m_ProtectItemInfo;
  float m_SolutionGauge = 0;  // PlayerInfo.IntensionSolution * 0.01

  // A paid request is under way.
  bool Paying() const { return m_Paying; }
  // What a failure at the row costs: 0 nothing, -1/-2 levels lost, anything else the item.
  static int RiskOf(const ItemIntensionInfo& step, const ItemInfo& row);
  // The row of the attempt from the item's present level; nullptr when the table lacks it.
  static const ItemIntensionInfo* StepOf(const MyItemInfo& item);

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void SetSolutionGauge();
  void SetButtons();
  void Attempt(bool lucky);
  void EndPaying();
  qv::Sequence<> WaitForReply();

  bool m_Paying = false;
};
