#include "items/improvement/wnd_intension.h"

#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "engine/json/json_access.h"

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
