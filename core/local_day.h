#pragma once
// "Same local day" checks for choices that last until midnight (hide a notice picture for today,
// the daily free draws, the daily shop banner). Moments are stored as ISO 8601 local date-time text
// ("2024-03-05T13:05:09") so that a store written on one device reads back on any other; two
// moments fall on the same day when year, month and day all match.
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/date_time.h"

namespace local_day {

// ISO 8601 local date and time to the second, without a zone: "yyyy-MM-ddTHH:mm:ss".
std::string Format(const qv::DateTime& local);
// The moment a stored text names; nullopt for text that is not a date and time.
std::optional<qv::DateTime> Parse(std::string_view text);

// Year, month and day all equal.
bool SameDay(const qv::DateTime& a, const qv::DateTime& b);
// The stored text names a moment of today's local date (WallClock::NowLocal). Text that does not
// parse is never today.
bool IsToday(std::string_view stored);

// Preferences holding such a moment under `key`.
// True when the key exists and its moment is today.
bool StoredToday(const std::string& key);
// Stores the current local moment under `key` and saves the store at once.
void StoreNow(const std::string& key);

}  // namespace local_day
