#pragma once
// Wall-clock time (UTC and local), injectable so that tests fix it. Game time is a separate clock.
// The local zone is a fixed offset: the machine's offset at first use unless set.
#include <cstdint>

#include "engine/text/date_time.h"

namespace qv {

class WallClock {
 public:
  static std::int64_t UnixMillis();  // milliseconds since 1970-01-01 00:00 UTC
  static DateTime NowUtc();
  static DateTime NowLocal();

  // Freezes the clock at a UTC time; Advance moves a frozen clock (and freezes a running one at now first).
  static void SetFixed(const DateTime& utc);
  static void SetFixedUnixMillis(std::int64_t millis);
  static void Advance(double seconds);
  static void UseSystem();
  static bool IsFixed();

  // Local offset from UTC in minutes (+540 for Korea). Clamped to ±18 hours.
  static void SetLocalOffsetMinutes(int minutes);
  static int LocalOffsetMinutes();
  static void UseMachineOffset();  // back to the offset read from the machine once

  static DateTime ToLocal(const DateTime& utc);
  static DateTime ToUtc(const DateTime& local);
  static DateTime LocalFromUnixMillis(std::int64_t millis);
};

}  // namespace qv
