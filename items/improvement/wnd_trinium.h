#pragma once
// The trinium refining window: trinium refined into grade-1 crystals, and crystals promoted five to
// one into the next grade.
#include "core/player_records.h"
#include "screen/window_kit.h"

class Wnd_Trinium : public qv::screen::Window {
  QV_COMPONENT(Wnd_Trinium)
 public:
  static void Methods(qv::MethodTable<Wnd_Trinium>& m);
  void AZ_SetGemstoneTriniumInfo() { ++m_GemstoneRedraws; }
  void AZ_SetCrystalTriniumInfo(MyItemInfoPtr item) { m_CrystalItem = std::move(item); }
  void AZ_SetCrystalRecord(qv::RecordPtr item);
  void AZ_ClearCrystal() { m_CrystalItem = nullptr; }
  int m_GemstoneRedraws = 0;
  MyItemInfoPtr m_CrystalItem;  // the stack chosen for promotion; none
};
