#pragma once
// The item level-up window: one weapon or armour piece raised by feeding it other items.
#include <cstddef>

#include "items/improvement/item_growth_window.h"

class Wnd_Upgrade : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Upgrade)
 public:
  static constexpr int kMaxLevel = 20;
  static constexpr std::size_t kMaxFeedItems = 10;
  static void Methods(qv::MethodTable<Wnd_Upgrade>& m);
  // Whether one more feed item may join Global.UpgradeItemList.
  bool AZ_CanAddItem() const { return m_CanAddItem; }
  // Redraws the feed slots and costs from Global.UpgradeItemList.
  void AZ_SetGearInfo() { ++m_GearRedraws; }
  bool m_CanAddItem = true;
  int m_GearRedraws = 0;
};
