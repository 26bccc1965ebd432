/*
 * Converts between calendar fields and milliseconds since 1970-01-01, and does date arithmetic on
 * that count. DaysFromCivil and CivilFromDays are inverses that carry the calendar rules;
 * FromUnixMillis and ToUnixMillis add the time of day. Adding, subtracting and finding the weekday
 * go through the millisecond count. No time zone is applied, so two values compared must be on the
 * same clock.
 */
#include "engine/text/date_time.h"

#include <cmath>

namespace qv {
namespace {

constexpr std::int64_t kMillisPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years start in March here, which puts the leap day last and spares the month formula a leap
  // test. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
  // 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing: doe 135080 gives 134991 / 365 = 369.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Division truncates toward zero, but times before 1970 must round down: -1 ms belongs to day
  // -1, leaving 86399999 ms as its time of day.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond) {
  DateTime dt{year, month, day, hour, minute, second, millisecond};
  if (!dt.IsValid()) return std::nullopt;
  return dt;
}

bool DateTime::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The 0 also guards the array index below.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

DateTime DateTime::FromUnixMillis(std::int64_t millis) {
  const std::int64_t days = FloorDiv(millis, kMillisPerDay);
  std::int64_t rest = millis - days * kMillisPerDay;
  DateTime dt;
  std::int64_t y = 0;
  CivilFromDays(days, y, dt.month, dt.day);
  dt.year = static_cast<int>(y);
  dt.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  dt.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  dt.second = static_cast<int>(rest / 1000);
  dt.millisecond = static_cast<int>(rest % 1000);
  return dt;
}

std::int64_t DateTime::ToUnixMillis() const {
  // Out-of-range months are folded into the year so that a hand-built value still maps somewhere sane.
  std::int64_t y = year;
  std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
  // Month 13 becomes January of the next year and month 0 December of the year before. The day is
  // added afterwards as an offset, so January 32 lands on February 1.
  y += FloorDiv(m0, 12);
  m0 -= FloorDiv(m0, 12) * 12;
  const std::int64_t days = DaysFromCivil(y, static_cast<int>(m0 + 1), 1) + (day - 1);
  return days * kMillisPerDay + static_cast<std::int64_t>(hour) * 3600000 +
         static_cast<std::int64_t>(minute) * 60000 + static_cast<std::int64_t>(second) * 1000 + millisecond;
}

DateTime DateTime::AddMillis(std::int64_t millis) const {
  return FromUnixMillis(ToUnixMillis() + millis);
}

DateTime DateTime::AddSeconds(double seconds) const {
  const double ms = seconds * 1000.0;
  // Beyond ±2^62 ms (far past year 9999) the amount is meaningless; refuse rather than overflow.
  if (!std::isfinite(ms) || std::fabs(ms) > 4.0e18) return *this;
  // llround rounds to the nearest millisecond: 0.0126 s adds 13 ms.
  return AddMillis(static_cast<std::int64_t>(std::llround(ms)));
}

int DateTime::DayOfWeek() const {
  // Sunday is 0. Adding 7 keeps the sum positive before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3, a
  // Wednesday.
  const std::int64_t days = FloorDiv(ToUnixMillis(), kMillisPerDay);
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int DateTime::DayOfYear() const {
  // Counts from 1, so 2024-03-01 gives 61. The month must be 1 to 12, since it is not folded here.
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1) + 1);
}

std::int64_t MillisBetween(const DateTime& from, const DateTime& to) {
  // Negative when to is earlier than from.
  return to.ToUnixMillis() - from.ToUnixMillis();
}

}  // namespace qv
