/*
 * Builds scenes from JSON files and keeps their data for later questions. InstallDataFallback
 * gives the scene registry a function that finds a scene's file and returns a builder; that
 * builder runs BuildFile, which parses the text and calls Build. Build stores the data first, then
 * makes ground, walkable area, fog settings and root objects, and runs the hooks last. Data and
 * Marker answer from the stored JSON, which stays until Reset or the next build under the same
 * name.
 */
#include "engine/assets/scenes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/camera/camera.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/layers.h"
#include "engine/world.h"

namespace qv {
namespace {

constexpr std::size_t kMaxSceneObjects = 100000;
constexpr std::uintmax_t kMaxSceneFileBytes = 64ull << 20;

// std::less<> lets the maps be searched with a string_view without making a string. The scene data
// is shared and constant, so a caller still holding a JsonPtr is not disturbed when a rebuild
// replaces the entry.
struct State {
  std::string scenesDir;
  std::map<std::string, std::vector<Scenes::Hook>, std::less<>> hooks;
  std::map<std::string, JsonPtr, std::less<>> data;
};
State& S() {
  static State s;
  return s;
}

void SceneWarning(std::string_view scene, const std::string& what) {
  Log::Warning("scene '" + std::string(scene) + "': " + what);
}

void BuildGround(const Json& scene, std::string_view name) {
  auto it = scene.find("ground");
  if (it == scene.end()) return;
  // Both accepted forms end up as pointers into `scene`, so one loop serves a single object and an
  // array alike.
  std::vector<const Json*> parts;
  if (it->is_object()) {
    parts.push_back(&*it);
  } else if (it->is_array()) {
    for (const Json& g : *it) parts.push_back(&g);
  } else {
    SceneWarning(name, "'ground' is neither an object nor an array; no ground");
    return;
  }
  for (std::size_t i = 0; i < parts.size() && i < kMaxSceneObjects; ++i) {
    if (!parts[i]->is_object()) {
      SceneWarning(name, "a ground entry is not an object; left out");
      continue;
    }
    // A copy, because the defaults are added to it and `scene` is constant. Only absent keys are
    // filled in.
    Json t = *parts[i];
    if (!t.contains("name")) t["name"] = "Ground";
    if (!t.contains("layer")) t["layer"] = LayerMask::NameToLayer("HeliGround");
    Assets::Instantiate(t, nullptr);
  }
}

void BuildWalkable(const Json& scene, std::string_view name) {
  auto it = scene.find("walkable");
  if (it == scene.end()) return;
  if (!it->is_object()) {
    SceneWarning(name, "'walkable' is not an object; no walkable area");
    return;
  }
  Object* o = Object::Create("WalkableArea");
  // Inactive while the component is added and loaded, so that it becomes active only with its
  // fields in place.
  o->SetActive(false);
  o->AddComponent<WalkableArea>()->LoadFields(*it);
  o->SetActive(true);
}

void ApplyFog(const Json& scene, std::string_view name) {
  auto it = scene.find("fog");
  if (it == scene.end()) return;
  if (!it->is_object()) {
    SceneWarning(name, "'fog' is not an object; the fog is unchanged");
    return;
  }
  if (World::Current()->activeSceneName() != name) return;  // an additive scene keeps the active one's
  // A getter that yields nothing leaves its setting as it was, so a scene may change only some of
  // the fog values.
  if (auto v = GetBool(*it, "enabled")) RenderSettings::fog = *v;
  if (auto v = GetFloat(*it, "start")) RenderSettings::fogStartDistance = *v;
  if (auto v = GetFloat(*it, "end")) RenderSettings::fogEndDistance = *v;
  if (const Json* c = GetArray(*it, "color"); c && (c->size() == 3 || c->size() == 4)) {
    // Alpha starts at 1, so [0.5, 0.6, 0.7] gives an opaque colour. One entry that is no number
    // leaves the whole fog colour unchanged.
    float rgba[4] = {0, 0, 0, 1};
    bool ok = true;
    for (std::size_t i = 0; i < c->size(); ++i) {
      auto f = AsFloat((*c)[i]);
      ok = ok && f.has_value();
      rgba[i] = f.value_or(0);
    }
    if (ok) RenderSettings::fogColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
}

}  // namespace

bool Scenes::BuildFile(const std::string& file, std::string_view name) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // The size is tested before reading, so an oversized file is never pulled into memory.
  if (ec || size > kMaxSceneFileBytes) {
    Log::Warning("scene file " + file + ": cannot read it; the scene is empty");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string why;
  const std::optional<Json> scene = ParseJson(ss.str(), kMaxContentDepth, &why);
  if (!scene) {
    Log::Warning("scene file " + file + ": the content is " + why + "; the scene is empty");
    return false;
  }
  return Build(*scene, name);
}

void Scenes::InstallDataFallback(std::string dataDir) {
  S().scenesDir = dataDir + "/scenes";
  // The file is searched for at each request, so scenes added later are found too. An empty
  // builder means there is no such scene. The path is captured by value because the builder runs
  // after this function has returned.
  SceneRegistry::SetFallback([](std::string_view name) -> SceneBuilder {
    std::string file = FilePath(name);
    if (file.empty()) return {};
    return [file](std::string_view sceneName) { BuildFile(file, sceneName); };
  });
}

std::string Scenes::FilePath(std::string_view name) {
  // Refusing separators keeps the look-up directly inside the scenes folder: "sub/Town" is never
  // found.
  if (S().scenesDir.empty() || name.empty() || name.find_first_of("/\\") != std::string_view::npos) return {};
  auto found = FindFileNoCase(S().scenesDir, std::string(name) + ".json");
  return found ? *found : std::string();
}

void Scenes::OnBuilt(std::string sceneName, Hook hook) {
  // An empty hook is dropped here because calling an empty std::function throws. Hook names are
  // compared exactly, letter case included.
  if (hook) S().hooks[std::move(sceneName)].push_back(std::move(hook));
}

void Scenes::ClearHooks() {
  S().hooks.clear();
}

void Scenes::Reset() {
  S() = State{};
}

bool Scenes::Build(const Json& scene, std::string_view name) {
  if (!scene.is_object()) {
    Log::Warning("scene '" + std::string(name) + "': the data is not an object");
    return false;
  }
  // Stored before anything is built, so that objects and hooks can already ask Data or Marker
  // about this scene.
  S().data[std::string(name)] = std::make_shared<const Json>(scene);
  BuildGround(scene, name);
  BuildWalkable(scene, name);
  ApplyFog(scene, name);
  if (auto it = scene.find("objects"); it != scene.end()) {
    if (!it->is_array()) {
      // Only costs the root objects: the hooks still run and the build counts as done.
      Log::Warning("scene '" + std::string(name) + "': 'objects' is not an array");
    } else {
      std::size_t n = 0;
      for (const Json& t : *it) {
        // Counts before building, so exactly 100000 objects are made and the next one ends the
        // loop.
        if (++n > kMaxSceneObjects) {
          Log::Warning("scene '" + std::string(name) + "': too many root objects; the rest are left out");
          break;
        }
        Assets::Instantiate(t, nullptr);
      }
    }
  }
  // Hooks may register further hooks; run the ones present now.
  auto it = S().hooks.find(name);
  if (it != S().hooks.end()) {
    // A copy, because a hook that calls OnBuilt for this same scene grows the stored vector and
    // could move it in the middle of the loop.
    auto hooks = it->second;
    for (auto& h : hooks) h(name);
  }
  return true;
}

JsonPtr Scenes::Data(std::string_view name) {
  auto it = S().data.find(name);
  return it == S().data.end() ? nullptr : it->second;
}

// Anything short of three finite numbers gives nullopt, as does a scene that was never built. The
// local JsonPtr keeps the data alive while it is read.
std::optional<Vec3> Scenes::Marker(std::string_view scene, std::string_view marker) {
  JsonPtr d = Data(scene);
  if (!d) return std::nullopt;
  auto m = d->find("markers");
  if (m == d->end() || !m->is_object()) return std::nullopt;
  auto p = m->find(std::string(marker));
  if (p == m->end() || !p->is_array() || p->size() != 3) return std::nullopt;
  float v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*p)[i].is_number()) return std::nullopt;
    double x = (*p)[i].get<double>();
    if (!std::isfinite(x)) return std::nullopt;
    v[i] = static_cast<float>(x);
  }
  return Vec3{v[0], v[1], v[2]};
}

}  // namespace qv
