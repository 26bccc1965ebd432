#pragma once
// Registers every component type and scene of the game and the engine, once per process.
namespace qv::app {
void RegisterEverything();
}
