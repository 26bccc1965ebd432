#include "items/improvement/wnd_upgrade.h"

void Wnd_Upgrade::Methods(qv::MethodTable<Wnd_Upgrade>& m) {
  m.Add<&Wnd_Upgrade::AZ_SetGearInfo>("AZ_SetGearInfo");
}
