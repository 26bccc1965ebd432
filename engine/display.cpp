/*
 * Holds the device's display settings in one state behind a mutex, with width and height mirrored
 * in atomics for lock-free reads. Setters for quality level, resolution, sleep and frame rate
 * check or clamp their input, change the state and end in Record. Record appends to a bounded
 * history, releases the lock, then logs and tells the observer. Setting the quality names, the
 * supported resolutions or the observer changes the state without a record.
 */
#include "engine/display.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "engine/log.h"

namespace qv {
namespace {

constexpr std::size_t kMaxChanges = 256;
constexpr int kMaxSide = 16384;
constexpr std::size_t kMaxQualityLevels = 32;
constexpr std::size_t kMaxResolutions = 64;

struct State {
  std::vector<std::string> qualityNames{"Low", "Normal", "High", "Best"};
  int quality = 1;
  int width = 1920;
  int height = 1080;
  bool fullScreen = true;
  std::vector<ScreenResolution> resolutions{{960, 540, 60}, {1280, 720, 60}, {1920, 1080, 60}};
  SleepTimeout sleep = SleepTimeout::SystemSetting;
  int frameRate = -1;
  std::deque<DisplayChange> changes;
  std::function<void(const DisplayChange&)> observer;
};

std::mutex& Mu() {
  static std::mutex m;
  return m;
}
// The screen's size as well, written under the lock and read without it: cameras read it for
// every point they map.
std::atomic<int> g_width{1920};
// Both atomics start with State's own defaults and must be kept equal to them: width() and
// height() return these until Reset or SetResolution stores something.
std::atomic<int> g_height{1080};
// The reference may be used only while Mu() is held.
State& S() {
  static State s;
  return s;
}

// Records under the lock; the observer is called after it is released.
void Record(std::unique_lock<std::mutex>& lock, DisplayChange::Kind kind, std::string text) {
  // The caller passes its held lock, and it comes back unlocked, so nothing in the state may be
  // touched after this call. Change and observer are copied out first: the observer may then call
  // Display itself, which would deadlock on the non-recursive mutex if it were still held.
  State& s = S();
  DisplayChange c{kind, std::move(text)};
  s.changes.push_back(c);
  // The 257th change pushes out the oldest.
  if (s.changes.size() > kMaxChanges) s.changes.pop_front();
  auto observer = s.observer;
  lock.unlock();
  Log::Debug("display: " + c.text);
  if (observer) observer(c);
}

}  // namespace

void Display::Reset() {
  std::lock_guard lock(Mu());
  // The observer outlives the reset, which is itself not recorded. The atomics are stored again
  // because assigning a new State does not reach them.
  auto observer = S().observer;
  S() = State{};
  S().observer = std::move(observer);
  g_width.store(S().width);
  g_height.store(S().height);
}

std::vector<std::string> Display::qualityNames() {
  std::lock_guard lock(Mu());
  return S().qualityNames;
}

void Display::SetQualityNames(std::vector<std::string> names) {
  if (names.empty() || names.size() > kMaxQualityLevels) {
    Log::Warning("Display: quality levels need 1 to 32 names");
    return;
  }
  std::lock_guard lock(Mu());
  S().qualityNames = std::move(names);
  // Level 3 with a new list of two names becomes 1, so qualityName() always has a valid index.
  // This relies on the list never being empty, hence the refusal above.
  S().quality = std::clamp(S().quality, 0, static_cast<int>(S().qualityNames.size()) - 1);
}

int Display::qualityLevel() {
  std::lock_guard lock(Mu());
  return S().quality;
}

std::string Display::qualityName() {
  std::lock_guard lock(Mu());
  return S().qualityNames[static_cast<std::size_t>(S().quality)];
}

void Display::SetQualityLevel(int level, bool applyExpensiveChanges) {
  std::unique_lock lock(Mu());
  State& s = S();
  // With four names, level 9 becomes 3 and -1 becomes 0. A record is made even if the level stays
  // the same; applyExpensiveChanges alters only its text.
  s.quality = std::clamp(level, 0, static_cast<int>(s.qualityNames.size()) - 1);
  std::string text =
      "quality " + std::to_string(s.quality) + " " + s.qualityNames[static_cast<std::size_t>(s.quality)];
  if (!applyExpensiveChanges) text += " (expensive changes later)";
  Record(lock, DisplayChange::Kind::Quality, std::move(text));
}

int Display::width() {
  return g_width.load(std::memory_order_relaxed);
}
int Display::height() {
  return g_height.load(std::memory_order_relaxed);
}
bool Display::fullScreen() {
  std::lock_guard lock(Mu());
  return S().fullScreen;
}

void Display::SetResolution(int width, int height, bool fullScreen) {
  // Refused before the lock is taken, so state, atomics and history stay as they were. The size is
  // not compared with the supported resolutions.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    Log::Warning("Display: resolution " + std::to_string(width) + "x" + std::to_string(height) + " refused");
    return;
  }
  std::unique_lock lock(Mu());
  State& s = S();
  s.width = width;
  s.height = height;
  g_width.store(width);
  g_height.store(height);
  s.fullScreen = fullScreen;
  Record(lock, DisplayChange::Kind::Resolution,
         "resolution " + std::to_string(width) + "x" + std::to_string(height) +
             (fullScreen ? " full screen" : " window"));
}

std::vector<ScreenResolution> Display::supportedResolutions() {
  std::lock_guard lock(Mu());
  return S().resolutions;
}

void Display::SetSupportedResolutions(std::vector<ScreenResolution> resolutions) {
  // Entries past the 64th are dropped without a warning.
  if (resolutions.size() > kMaxResolutions) resolutions.resize(kMaxResolutions);
  std::lock_guard lock(Mu());
  S().resolutions = std::move(resolutions);
}

SleepTimeout Display::sleepTimeout() {
  std::lock_guard lock(Mu());
  return S().sleep;
}

void Display::SetSleepTimeout(SleepTimeout timeout) {
  std::unique_lock lock(Mu());
  S().sleep = timeout;
  Record(lock, DisplayChange::Kind::SleepTimeout,
         timeout == SleepTimeout::NeverSleep ? "sleep never" : "sleep system setting");
}

int Display::targetFrameRate() {
  std::lock_guard lock(Mu());
  return S().frameRate;
}

void Display::SetTargetFrameRate(int fps) {
  // 0 is refused like other values out of range; only -1 stands for the default.
  if (fps != -1 && (fps < 1 || fps > 1000)) {
    Log::Warning("Display: target frame rate " + std::to_string(fps) + " refused");
    return;
  }
  std::unique_lock lock(Mu());
  S().frameRate = fps;
  Record(lock, DisplayChange::Kind::FrameRate,
         fps == -1 ? "frame rate default" : "frame rate " + std::to_string(fps));
}

std::vector<DisplayChange> Display::changes() {
  std::lock_guard lock(Mu());
  return {S().changes.begin(), S().changes.end()};
}

void Display::ClearChanges() {
  std::lock_guard lock(Mu());
  S().changes.clear();
}

void Display::SetObserver(std::function<void(const DisplayChange&)> observer) {
  // The new observer hears of later changes only; earlier ones have to be read from changes(). An
  // empty function turns notification off.
  std::lock_guard lock(Mu());
  S().observer = std::move(observer);
}

}  // namespace qv
