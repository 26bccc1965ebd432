#pragma once
// The enhancement window: raises an item's "+N" at a risk, with protection and solution items.
#include <string>

#include "items/improvement/item_growth_window.h"

class Wnd_Intension : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Intension)
 public:
  static void Methods(qv::MethodTable<Wnd_Intension>& m);

  // {"keyId", "ItemID", "ItemGrade", "prevIntension", "curIntension", "isSuccess"}: the outcome the
  // animation shows.
  void AZ_SetResultInfo(const qv::JsonPtr& args);
  void AZ_SetProtectItem(MyItemInfoPtr item) { m_ProtectItemInfo = std::move(item); }
  void AZ_SetSolutionItem(MyItemInfoPtr item) { m_SolutionItemInfo = std::move(item); }
  void AZ_SetProtectRecord(qv::RecordPtr item);
  void AZ_ClearProtectItem() { m_ProtectItemInfo = nullptr; }
  void AZ_OnSolutionChange();
  // The item manager's news of a key: a removed item is no longer shown.
  void AZ_OnRemoveItem(const std::string& keyId);

  struct Result {
    std::string keyId;
    int ItemID = 0;
    int ItemGrade = 0;
    int prevIntension = 0;
    int curIntension = 0;
    bool isSuccess = false;
  };
  Result m_Result;
  MyItemInfoPtr m_SolutionItemInfo;
  MyItemInfoPtr m_ProtectItemInfo;
  float m_SolutionGauge = 0;  // 0..1
};
