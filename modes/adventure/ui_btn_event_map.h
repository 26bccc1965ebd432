#pragma once
// One dungeon row of the event dungeon window: its picture and name; a press selects it there,
// taking away the tutorial blocker and telling the window it was shown.
#include "engine/object.h"

class UI_BtnEventMap : public qv::Component {
  QV_COMPONENT(UI_BtnEventMap)
 public:
  static void Methods(qv::MethodTable<UI_BtnEventMap>& m);

  int m_InstantDungeonID = 0;

  void AZ_SetEventMapInfo(int dungeonID);
  void AZ_OnClick_EventMap();
};
