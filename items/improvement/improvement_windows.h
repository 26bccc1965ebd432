#pragma once
// Least forms of the item growth windows: the fields and operations that the item handlers, the
// item slot, the inventory window and the item detail actions use. Each holds what it is given and
// shows nothing yet; the growth windows complete them in place. Calls by name take an item as its
// record (a MyItemInfoPtr), several values as one JSON object named by the parameters, and
// "AZ_SetItemInfo" without an argument as none.
#include <string>

#include "core/player_records.h"
#include "engine/object.h"
#include "screen/window_kit.h"

// The item a growth window works on, set by "AZ_SetItemInfo"; a kit window.
class ItemGrowthWindow : public qv::screen::Window {
 public:
  template <class C>
  static void BaseMethods(qv::MethodTable<C>& m) {
    qv::screen::Window::BaseMethods(m);
    m.template Add<&C::AZ_SetItemRecord>("AZ_SetItemInfo");
    m.template Add<&C::AZ_ClearItemInfo>("AZ_SetItemInfo");
    m.template Add<&C::AZ_OnClick_Close>("AZ_OnClick_Close");
  }
  // A window that draws its item overrides this.
  virtual void AZ_SetItemInfo(MyItemInfoPtr item) { m_MyItemInfo = std::move(item); }
  void AZ_SetItemRecord(qv::RecordPtr item);
  void AZ_ClearItemInfo() { AZ_SetItemInfo(nullptr); }
  // Closes the window (its close button).
  void AZ_OnClick_Close();

  MyItemInfoPtr m_MyItemInfo;  // none while nothing is chosen
};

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

class Wnd_Fusion : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Fusion)
 public:
  static void Methods(qv::MethodTable<Wnd_Fusion>&) {}
  void AZ_SetFusionItem1(MyItemInfoPtr item) { m_FusionItem1 = std::move(item); }
  void AZ_SetFusionItem2(MyItemInfoPtr item) { m_FusionItem2 = std::move(item); }
  MyItemInfoPtr m_FusionItem1;  // the item fused into
  MyItemInfoPtr m_FusionItem2;  // the material
};

class Wnd_OptionChange : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_OptionChange)
 public:
  static void Methods(qv::MethodTable<Wnd_OptionChange>& m);
  // Redraws with the item it shows.
  void AZ_ResetItemInfo() { ++m_Redraws; }
  int m_Redraws = 0;
};

// The result pop-up of a level-up, a fusion or promotion, or crystals made; it closes itself after
// kLifetime seconds.
class Wnd_ResultItem : public qv::Component {
  QV_COMPONENT(Wnd_ResultItem)
 public:
  static constexpr float kLifetime = 20;
  static void Methods(qv::MethodTable<Wnd_ResultItem>& m);

  void Awake() override;
  // {"ItemID", "ItemGrade", "itemPoint", "ItemLevel", "PrevLevel", "itemExp"}
  void AZ_SetResultItemInfo(const qv::JsonPtr& args);
  // {"ItemID", "ItemGrade", "PrevPoint", "itemPoint"}
  void AZ_SetPromotionItemInfo(const qv::JsonPtr& args);
  // {"ItemID", "ItemGrade", "ItemLevel", "ItemCount"}
  void AZ_SetResultTriniumInfo(const qv::JsonPtr& args);

  // What it shows and the quest condition counted as it closes: "ItemGrowth", "ItemCombine" or
  // "TriniumExtraction".
  std::string m_QuestProgressCondition;
  qv::JsonPtr m_Shown;  // the setter's arguments
};

void RegisterImprovementWindows();
