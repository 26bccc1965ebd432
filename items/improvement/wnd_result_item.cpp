#include "items/improvement/wnd_result_item.h"

void Wnd_ResultItem::Methods(qv::MethodTable<Wnd_ResultItem>& m) {
  m.Add<&Wnd_ResultItem::AZ_SetResultItemInfo>("AZ_SetResultItemInfo");
  m.Add<&Wnd_ResultItem::AZ_SetPromotionItemInfo>("AZ_SetPromotionItemInfo");
  m.Add<&Wnd_ResultItem::AZ_SetResultTriniumInfo>("AZ_SetResultTriniumInfo");
}

void Wnd_ResultItem::Woken() {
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
