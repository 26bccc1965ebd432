/*
 * Gives the tests' registration hook the game's full set of registrations.
 */
#include "app/game_registry.h"
#include "support/test_main.h"

void testsupport::RegisterForTests() {
  qv::app::RegisterEverything();
}
