#pragma once
// The crafting window: one timed craft at a time from a recipe item, counted down on the device
// clock, finished at once for gems or collected when done.
#include "screen/window_kit.h"

class Wnd_Combine : public qv::screen::Window {
  QV_COMPONENT(Wnd_Combine)
 public:
  static void Methods(qv::MethodTable<Wnd_Combine>& m);
  // The craft state from PlayerInfo.combineItem.
  void SetCombineStatus();
  // The recipe chosen; 0 none.
  void AZ_SetItemInfo(int itemId) { m_MyItemId = itemId; }
  bool m_Running = false;
  int m_MyItemId = 0;
};
