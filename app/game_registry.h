#pragma once
// Registers every component type, scene and handler of the game and the engine, and every layer's
// process-wide state with the reset registry, lowest layer first. Safe to call more than once. The
// build writes its body from the libraries qv_app links (cmake/qv.cmake, qv_registration).
namespace qv::app {
void RegisterEverything();
}
