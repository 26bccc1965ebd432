/*
 * Registers three window classes as components, then hands the reset registry and the socket a
 * captureless callback each, through which they reach AutoOptions later; neither callback runs
 * during registration.
 */
#include "settings/register.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "net/client_socket.h"
#include "settings/auto_options.h"
#include "settings/wnd_auto_options.h"
#include "settings/wnd_option.h"
#include "settings/wnd_select_language.h"

void RegisterSettings() {
  qv::ComponentRegistry::Register<Wnd_AutoOptions>();
  qv::ComponentRegistry::Register<Wnd_Option>();
  qv::ComponentRegistry::Register<Wnd_SelectLanguage>();
  qv::Resets::Add("settings.auto_options", [] { AutoOptions::Reset(); });
  ClientSocket::hooks().checkEnergyPack = [] { AutoOptions::CheckEnergyPack(); };
}
