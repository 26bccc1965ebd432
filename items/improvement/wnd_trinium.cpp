#include "items/improvement/wnd_trinium.h"

void Wnd_Trinium::Methods(qv::MethodTable<Wnd_Trinium>& m) {
  m.Add<&Wnd_Trinium::AZ_SetGemstoneTriniumInfo>("AZ_SetGemstoneTriniumInfo");
  m.Add<&Wnd_Trinium::AZ_SetCrystalRecord>("AZ_SetCrystalTriniumInfo");
  m.Add<&Wnd_Trinium::AZ_ClearCrystal>("AZ_SetCrystalTriniumInfo");
}

void Wnd_Trinium::AZ_SetCrystalRecord(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  AZ_SetCrystalTriniumInfo(p ? *p : nullptr);
}
