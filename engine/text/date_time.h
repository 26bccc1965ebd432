#pragma once
// A calendar date and time of day, without a zone: whether it is UTC or local time is the holder's
// business (WallClock converts between the two). Fields compare in order, so the defaulted comparison
// is chronological for valid values.
#include <compare>
#include <cstdint>
#include <optional>

namespace qv {

struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // Validated construction; nullopt for a date that does not exist (Feb 30, month 13, year 0).
  static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0, int millisecond = 0);
  // Milliseconds since 1970-01-01 00:00 of the same zone (UTC in, UTC out).
  static DateTime FromUnixMillis(std::int64_t millis);
  std::int64_t ToUnixMillis() const;

  bool IsValid() const;  // years 1..9999, as the game's calendar allows
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month out of 1..12

  // Arithmetic goes through the millisecond count, so month and year ends roll over.
  // Fractional seconds and days are rounded to the nearest millisecond; a non-finite amount is ignored.
  DateTime AddMillis(std::int64_t millis) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
  DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
  DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  int DayOfYear() const;  // 1..366
  DateTime Date() const { return DateTime{year, month, day, 0, 0, 0, 0}; }

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// to − from, in milliseconds (negative when `to` is earlier).
std::int64_t MillisBetween(const DateTime& from, const DateTime& to);

}  // namespace qv
