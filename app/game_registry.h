#pragma once
// Registers every component type, scene and handler of the game and the engine, and every layer's
// process-wide state with the reset registry. Safe to call more than once.
namespace qv::app {
void RegisterEverything();
}
