#include "launch/launch_scenes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/scenes.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

constexpr std::uintmax_t kMaxSceneFileBytes = 16ull << 20;

void BuildFromFile(std::string_view sceneName) {
  const std::string file = qv::Scenes::FilePath(sceneName);
  std::error_code ec;
  const std::uintmax_t size = file.empty() ? 0 : std::filesystem::file_size(file, ec);
  if (file.empty() || ec || size > kMaxSceneFileBytes) {
    qv::Log::Warning("scene " + std::string(sceneName) + ": no readable scene file; the scene is empty");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const qv::Json scene = qv::Json::parse(text.str(), nullptr, false);
  if (scene.is_discarded()) {
    qv::Log::Warning("scene " + std::string(sceneName) +
                     ": the scene file is not valid JSON; the scene is empty");
    return;
  }
  qv::Scenes::Build(scene, sceneName);
}

}  // namespace

void LaunchScenes::Register() {
  for (std::string_view name : {kFirst, kLogin})
    qv::SceneRegistry::Register(std::string(name), BuildFromFile);
}
