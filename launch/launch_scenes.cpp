/*
 * Gives the three launch scenes one shared builder, which finds a scene's file by its name when
 * the scene loads, or logs a warning and leaves the scene empty.
 */
#include "launch/launch_scenes.h"

#include <string>

#include "engine/assets/scenes.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

void BuildFromFile(std::string_view sceneName) {
  const std::string file = qv::Scenes::FilePath(sceneName);
  if (file.empty()) {
    qv::Log::Warning("scene " + std::string(sceneName) + ": no scene file; the scene is empty");
    return;
  }
  qv::Scenes::BuildFile(file, sceneName);
}

}  // namespace

void LaunchScenes::Register() {
  for (std::string_view name : {kFirst, kLogin, kStory})
    qv::SceneRegistry::Register(std::string(name), BuildFromFile);
}
