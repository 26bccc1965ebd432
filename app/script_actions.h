#pragma once
// The input script's commands bound to the engine's input and the game: what the executable and
// the end-to-end tests play scripts with.
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/math.h"

namespace qv {
class Object;
}

namespace qv::app {

ScriptActions GameScriptActions();

// The stick that walks a character at `from` toward `to` when the camera looks along `forward` with
// `right` to its side: the character goes along right * x + forward * y, both flattened to the
// ground. Zero when there is nowhere to go.
Vec2 StickToward(Vec3 from, Vec3 to, Vec3 forward, Vec3 right);

// For a path nothing active answers: the active children of its longest part that resolves, the
// names most like the missing one first ("under A/B: C, D, E (+4 more)"), or else the active roots.
std::string NearestActive(std::string_view path);

// Every active object below `root` (itself first), one path a line; buttons marked "[tap]",
// toggles "[toggle on]" or "[toggle off]", input fields "[type]", with why one takes no press.
// At most `max` lines, the last one saying how many more there were.
std::vector<std::string> ActivePaths(const Object* root, std::size_t max = 2000);

}  // namespace qv::app
