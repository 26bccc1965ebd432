#pragma once
// The fusion window: an item and a material of its kind make the item one grade higher.
#include "items/improvement/item_growth_window.h"

class Wnd_Fusion : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Fusion)
 public:
  static void Methods(qv::MethodTable<Wnd_Fusion>& m);
  void AZ_SetFusionItem1(MyItemInfoPtr item) { m_FusionItem1 = std::move(item); }
  void AZ_SetFusionItem2(MyItemInfoPtr item) { m_FusionItem2 = std::move(item); }
  MyItemInfoPtr m_FusionItem1;  // the item fused into
  MyItemInfoPtr m_FusionItem2;  // the material
};
