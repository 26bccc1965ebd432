/*
 * Registers two named callbacks that hand over to Platform::Reset and BuildSettings::Reset when
 * the registry runs them.
 */
#include "platform/register.h"

#include "engine/resets.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace qv::platform {

void RegisterPlatform() {
  Resets::Add("platform.services", [] { Platform::Reset(); });
  Resets::Add("platform.build_settings", [] { BuildSettings::Reset(); });
}

}  // namespace qv::platform
