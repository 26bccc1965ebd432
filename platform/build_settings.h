#pragma once
// Build settings shipped with the application (data/BuildSettings.json). They describe the
// build itself, so nothing at run time overrides them (platform.json cannot).
#include <string>

namespace qv::platform {

struct BuildSettings {
  std::string applicationIdentifier;      // this build
  std::string liveApplicationIdentifier;  // the main store's build
  std::string testApplicationIdentifier;
  std::string secondStoreApplicationIdentifier;
  std::string version;
  std::string liveMainServerHost;
  std::string testMainServerHost;
  std::string contentBaseUrl;
  std::string storePageUrl;
  std::string secondStorePageUrl;
  std::string communityPageUrl;
  std::string helpBoardUrl;
  std::string servicesStoreHost;
  std::string leaderboardId;
  std::string levelLeaderboardId;        // the characters' levels
  std::string achievementLeaderboardId;  // cleared achievements

  // Reads <dataDir>/BuildSettings.json; a missing or bad member keeps the built-in value with a warning.
  static bool Load(const std::string& dataDir);
  static const BuildSettings& Get();
  static BuildSettings& Mutable();  // tests
  static void Reset();
};

}  // namespace qv::platform
