#pragma once
// Adds the platform's process-wide state to the reset registry: the stand-ins with their settings
// and call record, and the build settings. Safe to call more than once.
namespace qv::platform {
void RegisterPlatform();
}  // namespace qv::platform
