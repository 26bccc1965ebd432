#pragma once
// The result pop-up of a level-up, a fusion or promotion, or crystals made; it closes itself after
// kLifetime seconds.
#include <string>

#include "engine/object.h"
#include "screen/window_kit.h"

class Wnd_ResultItem : public qv::screen::Window {
  QV_COMPONENT(Wnd_ResultItem)
 public:
  static constexpr float kLifetime = 20;
  static void Methods(qv::MethodTable<Wnd_ResultItem>& m);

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

 protected:
  void Woken() override;
};
