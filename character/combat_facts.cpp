/*
 * One counter per thread, so reading and moving it need no lock.
 */
#include "character/combat_facts.h"

namespace {
thread_local std::uint64_t t_clock = 0;
}  // namespace

std::uint64_t combat_facts::Clock() {
  return t_clock;
}

void combat_facts::Moved() {
  ++t_clock;
}
