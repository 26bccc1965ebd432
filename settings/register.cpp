#include "settings/register.h"

#include "engine/resets.h"
#include "net/client_socket.h"
#include "settings/auto_options.h"

void RegisterSettings() {
  qv::Resets::Add("settings.auto_options", [] { AutoOptions::Reset(); });
  ClientSocket::hooks().checkEnergyPack = [] { AutoOptions::CheckEnergyPack(); };
}
