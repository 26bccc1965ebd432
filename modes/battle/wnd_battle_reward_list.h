#pragma once
// The ranking rewards of the week, the fixed content of its template; it reads no data.
#include "screen/window_kit.h"

class Wnd_Battle_RewardList : public qv::screen::Window {
  QV_COMPONENT(Wnd_Battle_RewardList)
 public:
  static void Methods(qv::MethodTable<Wnd_Battle_RewardList>& m);
  // "Prefab/Wnd/Wnd_Battle_RewardList" under the canvas, above the battle window.
  static Wnd_Battle_RewardList* Open();
  // "Disappear", then destroyed at its end event.
  void AZ_OnClickClose();
};
