#pragma once
// Display settings of the device as plain values: quality level, screen resolution, screen sleep
// and target frame rate. Nothing is rendered; every change is recorded for tests and the transcript.
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct ScreenResolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  bool operator==(const ScreenResolution&) const = default;
};

enum class SleepTimeout { SystemSetting, NeverSleep };

struct DisplayChange {
  enum class Kind { Quality, Resolution, SleepTimeout, FrameRate };
  Kind kind;
  std::string text;  // "quality 2 High", "resolution 1280x720 full screen", "sleep never", "frame rate 30"
};

class Display {
 public:
  // Defaults: quality levels "Low", "Normal", "High", "Best" at level 1; 1920x1080 full screen;
  // the system's sleep setting; frame rate -1 (the platform's own); no recorded changes.
  static void Reset();

  // Quality presets by index.
  static std::vector<std::string> qualityNames();
  static void SetQualityNames(std::vector<std::string> names);  // at least one; the level is kept in range
  static int qualityLevel();
  static std::string qualityName();
  // Clamped to 0..count-1.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  // Screen. Width and height from 1 to 16384; anything else is refused with a warning.
  static int width();
  static int height();
  static bool fullScreen();
  static void SetResolution(int width, int height, bool fullScreen);
  static std::vector<ScreenResolution> supportedResolutions();
  static void SetSupportedResolutions(std::vector<ScreenResolution> resolutions);

  static SleepTimeout sleepTimeout();
  static void SetSleepTimeout(SleepTimeout timeout);

  // -1 for the platform's default, otherwise 1 to 1000.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Every setter call, oldest first (the last 256).
  static std::vector<DisplayChange> changes();
  static void ClearChanges();
  static void SetObserver(std::function<void(const DisplayChange&)> observer);
};

}  // namespace qv
