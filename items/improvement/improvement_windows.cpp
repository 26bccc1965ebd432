/*
 * Enters the nine growth windows in the engine's component registry by type, in one call. A
 * further growth window needs its include, here or through the header, and its own Register line.
 */
#include "items/improvement/improvement_windows.h"

#include "engine/component_registry.h"
#include "items/improvement/wnd_combine.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_trinium.h"
#include "items/improvement/wnd_upgrade.h"

void RegisterImprovementWindows() {
  qv::ComponentRegistry::Register<Wnd_Upgrade>();
  qv::ComponentRegistry::Register<Wnd_Intension>();
  qv::ComponentRegistry::Register<Wnd_Split>();
  qv::ComponentRegistry::Register<Wnd_Fusion>();
  qv::ComponentRegistry::Register<Wnd_Promotion>();
  qv::ComponentRegistry::Register<Wnd_OptionChange>();
  qv::ComponentRegistry::Register<Wnd_Combine>();
  qv::ComponentRegistry::Register<Wnd_Trinium>();
  qv::ComponentRegistry::Register<Wnd_ResultItem>();
}
