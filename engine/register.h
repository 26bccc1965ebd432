#pragma once
// Adds the engine's process-wide state to the reset registry: log, transcript, main-thread queue,
// component and scene registries, resources, input, display, clocks, culture, random numbers,
// preferences and the HTTP client. Safe to call more than once.
namespace qv {
void RegisterEngine();
}  // namespace qv
