#pragma once
// What the benches of in-game windows set up first: the game's components, the shipped tables and
// the ui bundle packed into a temporary folder of the bench's own.
#include <filesystem>
#include <string>

#include "app/game_registry.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace bench_ui {

// False when the ui bundle could not be packed or registered.
inline bool Prepare(const std::string& folder) {
  namespace fs = std::filesystem;
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  qv::app::RegisterEverything();
  qv::Resources::SetRoots({std::string(QV_SOURCE_DIR) + "/data/Resources"});
  qv::InstallAssetResolvers();
  TableInfo::Reset();
  PlayerInfo::Reset();
  Global::Reset();
  const fs::path dir = fs::temp_directory_path() / folder;
  const std::string out = (dir / "ui").string();
  fs::create_directories(dir);
  return qv::PackBundle(std::string(QV_SOURCE_DIR) + "/data/bundles/ui", "ui", out) &&
         Global::RegisterAssetBundle("ui", out);
}

}  // namespace bench_ui
