/*
 * Registers the engine, then the platform, for the shared test main.
 */
#include "engine/register.h"
#include "platform/register.h"
#include "support/test_main.h"

void testsupport::RegisterForTests() {
  qv::RegisterEngine();
  qv::platform::RegisterPlatform();
}
