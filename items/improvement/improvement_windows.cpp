#include "items/improvement/improvement_windows.h"

#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "engine/component_registry.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "items/improvement/wnd_combine.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_trinium.h"
#include "items/improvement/wnd_upgrade.h"

void ItemGrowthWindow::AZ_SetItemRecord(qv::RecordPtr item) {
  if (const MyItemInfoPtr* p = item.As<MyItemInfoPtr>()) {
    AZ_SetItemInfo(*p);
  } else {
    qv::Log::Warning(std::string(TypeName()) + ".AZ_SetItemInfo: the argument is not an item record");
  }
}

void ItemGrowthWindow::AZ_OnClick_Close() {
  qv::Object::Destroy(object());
}

void Wnd_Intension::Methods(qv::MethodTable<Wnd_Intension>& m) {
  m.Add<&Wnd_Intension::AZ_SetResultInfo>("AZ_SetResultInfo");
  m.Add<&Wnd_Intension::AZ_SetProtectRecord>("AZ_SetProtectItem");
  m.Add<&Wnd_Intension::AZ_ClearProtectItem>("AZ_SetProtectItem");
  m.Add<&Wnd_Intension::AZ_OnSolutionChange>("AZ_OnSolutionChange");
  m.Add<&Wnd_Intension::AZ_OnRemoveItem>("AZ_OnRemoveItem");
}

void Wnd_Intension::AZ_SetResultInfo(const qv::JsonPtr& args) {
  if (!args) return;
  const qv::Json& a = *args;
  m_Result = {qv::GetString(a, "keyId").value_or(""),    qv::GetInt(a, "ItemID").value_or(0),
              qv::GetInt(a, "ItemGrade").value_or(0),    qv::GetInt(a, "prevIntension").value_or(0),
              qv::GetInt(a, "curIntension").value_or(0), qv::GetBool(a, "isSuccess").value_or(false)};
}

void Wnd_Intension::AZ_SetProtectRecord(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  AZ_SetProtectItem(p ? *p : nullptr);
}

void Wnd_Intension::AZ_OnSolutionChange() {
  m_SolutionGauge = static_cast<float>(PlayerInfo::IntensionSolution) * 0.01f;
}

void Wnd_Intension::AZ_OnRemoveItem(const std::string& keyId) {
  if (m_MyItemInfo && m_MyItemInfo->keyId == keyId) m_MyItemInfo = nullptr;
}

void Wnd_OptionChange::Methods(qv::MethodTable<Wnd_OptionChange>& m) {
  m.Add<&Wnd_OptionChange::AZ_ResetItemInfo>("AZ_ResetItemInfo");
}

void Wnd_ResultItem::Methods(qv::MethodTable<Wnd_ResultItem>& m) {
  m.Add<&Wnd_ResultItem::AZ_SetResultItemInfo>("AZ_SetResultItemInfo");
  m.Add<&Wnd_ResultItem::AZ_SetPromotionItemInfo>("AZ_SetPromotionItemInfo");
  m.Add<&Wnd_ResultItem::AZ_SetResultTriniumInfo>("AZ_SetResultTriniumInfo");
}

void Wnd_ResultItem::Awake() {
  qv::Object::Destroy(object(), kLifetime);
}

void Wnd_ResultItem::AZ_SetResultItemInfo(const qv::JsonPtr& args) {
  m_QuestProgressCondition = "ItemGrowth";
  m_Shown = args;
}

void Wnd_ResultItem::AZ_SetPromotionItemInfo(const qv::JsonPtr& args) {
  m_QuestProgressCondition = "ItemCombine";
  m_Shown = args;
}

void Wnd_ResultItem::AZ_SetResultTriniumInfo(const qv::JsonPtr& args) {
  m_QuestProgressCondition = "TriniumExtraction";
  m_Shown = args;
}

void RegisterImprovementWindows() {
  qv::ComponentRegistry::Register<Wnd_Upgrade>();
  qv::ComponentRegistry::Register<Wnd_Intension>();
  qv::ComponentRegistry::Register<Wnd_Split>();
  qv::ComponentRegistry::Register<Wnd_Fusion>();
  qv::ComponentRegistry::Register<Wnd_Promotion>();
  qv::ComponentRegistry::Register<Wnd_OptionChange>();
  qv::ComponentRegistry::Register<Wnd_Combine>();
  qv::ComponentRegistry::Register<Wnd_Trinium>();
  qv::ComponentRegistry::Register<Wnd_ResultItem>();
}
