#pragma once
// The launch road's scenes are data files (data/scenes/<name>.json). They are registered by name so
// they take the place of any placeholder scene of the same name; the file is read from the data
// folder when the scene loads.
#include <string_view>

class LaunchScenes {
 public:
  LaunchScenes() = delete;

  static constexpr std::string_view kFirst = "Scene_First";
  static constexpr std::string_view kLogin = "Scene_Login";
  static constexpr std::string_view kStory = "WatchGameStory";

  static void Register();
};
