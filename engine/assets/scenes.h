#pragma once
// Scenes as data: data/scenes/<name>.json
//
//   { "objects":  [ <template>, ... ],           root objects, built like Assets::Instantiate
//     "markers":  { "PlayerStart": [x, y, z] },  named positions
//     "ground":   <template> or [ <template>, ... ],  ground objects: named "Ground" and on the
//                                                layer "HeliGround" unless they say otherwise
//     "walkable": { "polygons": [ { "points": [[x, y, z], ...], "area": 0 }, ... ] },
//                                                the walkable area, on an object "WalkableArea"
//     "fog":      { "enabled": true, "start": 20, "end": 120, "color": [r, g, b, a] } }
//                                                render settings, applied when the scene loads
//                                                as the active scene
//
// Ground and the walkable area are built before the objects, so their Awake can already query them.
// A scene registered in C++ (SceneRegistry::Register) wins over a data file of the same name.
// After a data scene is built, its OnBuilt hooks run in registration order, inside the load, so
// game code can attach its components before the first frame of the scene.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/value.h"

namespace qv {

class Scenes {
 public:
  using Hook = std::function<void(std::string_view sceneName)>;

  // Lets the scene registry build any scene that has a file under dataDir/scenes (names match
  // case-insensitively).
  static void InstallDataFallback(std::string dataDir);
  // The scene file for a name; empty when there is none (or no fallback is installed).
  static std::string FilePath(std::string_view name);

  static void OnBuilt(std::string sceneName, Hook hook);
  static void ClearHooks();
  // No data folder, no hooks, no built scene data (the registry's fallback is SceneRegistry's own).
  static void Reset();

  // Builds the scene's objects into the scene being loaded and runs the hooks of `name`; false
  // (one warning) when it is not a scene object. Used by the fallback; tests call it too.
  static bool Build(const Json& scene, std::string_view name);
  // Reads, parses and builds a scene file; false with one warning when it cannot be read or parsed
  // (the scene is then empty).
  static bool BuildFile(const std::string& file, std::string_view name);

  // The data of the last build of that scene (markers, ground, walkable); null before.
  static JsonPtr Data(std::string_view name);
  static std::optional<Vec3> Marker(std::string_view scene, std::string_view marker);
};

}  // namespace qv
