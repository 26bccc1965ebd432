#pragma once
// The `quoravel` executable: set-up from the command line, the main loop in real time, shut-down.
#include <string>
#include <vector>

namespace qv::app {

// Returns the process exit code: 0 after a normal end, 2 for a bad command line, 3 when a failed
// step of the input script ended a strict run, or the code the game asked to quit with.
int Run(const std::vector<std::string>& args);

// The input played when no server is given (the demo), below the data folder.
std::string DemoScriptPath(const std::string& dataDir);

// Name of the scene the client opens with.
const char* FirstSceneName();

}  // namespace qv::app
