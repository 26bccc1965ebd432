#pragma once
// The result pop-up of an item's work: a level-up, a fusion or promotion, an enhancement, or crystals
// made. It shows the item card and the one detail panel of that work, and reports the work to the
// quest system once, as it closes. All but an enhancement close themselves after kLifetime seconds.
//
// By name each setter takes one JSON object whose members are named as its parameters.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_ResultItem : public qv::screen::Window {
  QV_COMPONENT(Wnd_ResultItem)
 public:
  static constexpr float kLifetime = 20;
  static constexpr const char* kTemplate = "Wnd_ResultItem_Upgrade";
  static void Methods(qv::MethodTable<Wnd_ResultItem>& m);

  void AZ_SetResultItemInfo(int ItemID, int ItemGrade, int itemPoint, int ItemLevel, int PrevLevel,
                            int itemExp);
  void AZ_SetPromotionItemInfo(int ItemID, int ItemGrade, int PrevPoint, int itemPoint);
  void AZ_SetResultTriniumInfo(int ItemID, int ItemGrade, int ItemLevel, int ItemCount);
  // curIntension -1: the item was destroyed.
  void AZ_SetIntensionItemInfo(const std::string& keyId, int ItemID, int ItemGrade, int prevIntension,
                               int curIntension, bool isSuccess);
  // The confirm button and the back key: reports the work, then "Disappear".
  void AZ_OnClick_Confirm();
  // Closes the window kLifetime seconds after it showed, reporting the work first.
  qv::Sequence<> AZ_ShowResultItem();

  // The quest condition reported ("ItemGrowth", "ItemCombine", "TriniumExtraction"; empty for an
  // enhancement) with its target id and count.
  std::string m_QuestProgressCondition;
  int m_ItmeID = 0;
  int m_ItmeCount = 0;

 protected:
  void Started() override;

 private:
  void Store(std::string condition, int id, int count);
  // The card for the item at that grade; false without its item row.
  bool FillCard(int ItemID, int ItemGrade);
  void ShowPanel(const char* panel);
  void Trigger(const char* trigger);
  void StartLifetime();
  // Once per window, so a confirm and the lifetime's end do not count the work twice.
  void ReportQuest();

  bool m_Reported = false;
};
