/*
 * Serves wall-clock readings from one of two sources: the system clock, or a frozen millisecond
 * count held in a state shared under a mutex. UTC readings come from UnixMillis, and local ones
 * add the minute offset to that count before the date is built. The offset is an atomic kept apart
 * from the mutex, so freezing the clock and choosing a zone do not affect each other.
 */
#include "engine/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>

#include "engine/log.h"

namespace qv {
namespace {

constexpr int kMaxOffsetMinutes = 18 * 60;

// Read once and kept for the life of the process, so a later change of the machine's zone or
// daylight saving is not seen. tm_gmtoff is in seconds east of UTC: 32400 / 60 gives 540. A failed
// or out-of-range reading counts as UTC.
int MachineOffsetMinutes() {
  static const int offset = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    const long minutes = local.tm_gmtoff / 60;
    return minutes > kMaxOffsetMinutes || minutes < -kMaxOffsetMinutes ? 0 : static_cast<int>(minutes);
  }();
  return offset;
}

struct ClockState {
  std::mutex mutex;
  bool fixed = false;
  std::int64_t fixedMillis = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

// kUnset: use the machine's offset.
constexpr int kUnset = std::numeric_limits<int>::min();
std::atomic<int> g_offsetMinutes{kUnset};

std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t WallClock::UnixMillis() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.fixed ? s.fixedMillis : SystemMillis();
}

DateTime WallClock::NowUtc() {
  return DateTime::FromUnixMillis(UnixMillis());
}
DateTime WallClock::NowLocal() {
  return LocalFromUnixMillis(UnixMillis());
}

void WallClock::SetFixed(const DateTime& utc) {
  SetFixedUnixMillis(utc.ToUnixMillis());
}

void WallClock::SetFixedUnixMillis(std::int64_t millis) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.fixed = true;
  s.fixedMillis = millis;
}

// The 1e15 ms bound keeps llround within 64 bits. A running clock is frozen at SystemMillis rather
// than UnixMillis, which would lock the same non-recursive mutex again. Advance(1.5) adds 1500 ms;
// a negative amount moves the clock back.
void WallClock::Advance(double seconds) {
  const double ms = seconds * 1000.0;
  if (!std::isfinite(ms) || std::fabs(ms) > 1.0e15) {
    Log::Warning("clock: advance by an unusable amount ignored");
    return;
  }
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.fixed) {
    s.fixed = true;
    s.fixedMillis = SystemMillis();
  }
  s.fixedMillis += static_cast<std::int64_t>(std::llround(ms));
}

void WallClock::UseSystem() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.fixed = false;
}

bool WallClock::IsFixed() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.fixed;
}

void WallClock::SetLocalOffsetMinutes(int minutes) {
  if (minutes > kMaxOffsetMinutes || minutes < -kMaxOffsetMinutes) {
    Log::Warning("clock: local offset " + std::to_string(minutes) + " min clamped to ±18 h");
    // 1200 becomes 1080. A clamped value can never equal kUnset.
    minutes = minutes > 0 ? kMaxOffsetMinutes : -kMaxOffsetMinutes;
  }
  g_offsetMinutes.store(minutes);
}

int WallClock::LocalOffsetMinutes() {
  const int v = g_offsetMinutes.load();
  return v == kUnset ? MachineOffsetMinutes() : v;
}

void WallClock::UseMachineOffset() {
  g_offsetMinutes.store(kUnset);
}

DateTime WallClock::ToLocal(const DateTime& utc) {
  return utc.AddMillis(static_cast<std::int64_t>(LocalOffsetMinutes()) * 60000);
}

DateTime WallClock::ToUtc(const DateTime& local) {
  return local.AddMillis(-static_cast<std::int64_t>(LocalOffsetMinutes()) * 60000);
}

DateTime WallClock::LocalFromUnixMillis(std::int64_t millis) {
  return DateTime::FromUnixMillis(millis + static_cast<std::int64_t>(LocalOffsetMinutes()) * 60000);
}

}  // namespace qv
