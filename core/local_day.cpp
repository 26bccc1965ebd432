/*
 * Writes moments as local date-time text and compares their calendar day with the device's current
 * one. StoreNow saves what StoredToday later reads back through Parse and SameDay.
 */
#include "core/local_day.h"

#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/text/culture.h"

namespace local_day {

std::string Format(const qv::DateTime& local) {
  // Digits only, so the culture cannot change what is written.
  return qv::FormatDateTime(local, "yyyy-MM-dd'T'HH:mm:ss", qv::Culture::EnUs());
}

std::optional<qv::DateTime> Parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return qv::ParseDateTime(text, qv::Culture::EnUs());
}

bool SameDay(const qv::DateTime& a, const qv::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool IsToday(std::string_view stored) {
  const auto when = Parse(stored);
  // Compares dates, not elapsed time: a moment stored at 23:59:59 stops being today one second
  // later.
  return when && SameDay(*when, qv::WallClock::NowLocal());
}

bool StoredToday(const std::string& key) {
  if (!qv::Preferences::HasKey(key)) return false;
  return IsToday(qv::Preferences::GetString(key));
}

void StoreNow(const std::string& key) {
  qv::Preferences::SetString(key, Format(qv::WallClock::NowLocal()));
  qv::Preferences::Save();
}

}  // namespace local_day
