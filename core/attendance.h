#pragma once
// The attendance book's rules that the zone entry and the book share: whether a board was claimed
// today, whether the weekly event runs, and whether a claim looks open.
#include <optional>
#include <string_view>

#include "engine/text/date_time.h"

namespace attendance {

// Boards of the book.
inline constexpr int kWeeklyDays = 7;
inline constexpr int kMonthlyDays = 28;

// The full local date of `last` is the date of `now` (a claim a year ago on this day is not today).
bool ClaimedToday(const qv::DateTime& last, const qv::DateTime& now);

// The weekly event's first and last moment from its table, read as "yyyy-MM-dd HH:mm:ss" or ISO 8601
// whatever the culture; nullopt (one warning per text) when the table is missing or a date does not
// read: the event is not running.
struct EventDates {
  qv::DateTime start;
  qv::DateTime end;
};
std::optional<EventDates> WeeklyEventDates();

// Weekly: not claimed today, at most six days claimed and the event ends later than a day from now.
bool WeeklyClaimOpen(const qv::DateTime& now);
// Monthly: not claimed today.
bool MonthlyClaimOpen(const qv::DateTime& now);
// Either; what brings the book up by itself at zone entry.
bool ClaimLooksOpen(const qv::DateTime& now);

}  // namespace attendance
