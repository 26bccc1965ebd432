#pragma once
// Adds the protocol's process-wide state to the reset registry: the handler slots and the link's
// settings and hooks. Safe to call more than once.
void RegisterNet();
