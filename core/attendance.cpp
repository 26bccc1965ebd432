/*
 * Decides from the player's attendance record and the weekly event table whether a board can be
 * claimed. Each board is limited to one claim per local day; the weekly one also needs days left
 * and readable event dates.
 */
#include "core/attendance.h"

#include <string>

#include "core/local_day.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"

namespace attendance {

namespace {

std::optional<qv::DateTime> TableDate(const std::string& text) {
  std::optional<qv::DateTime> when = local_day::Parse(text);
  if (!when)
    qv::Log::WarnOnce("weekly event date " + text,
                      "WeeklyEvent: date \"" + text + "\" does not read; the weekly event is not running");
  return when;
}

}  // namespace

bool ClaimedToday(const qv::DateTime& last, const qv::DateTime& now) {
  return local_day::SameDay(last, now);
}

std::optional<EventDates> WeeklyEventDates() {
  const Table_Event* weekly = TableInfo::WeeklyEvent();
  if (!weekly) return std::nullopt;
  // Both dates are parsed before either is tested, so two bad texts are both reported.
  const std::optional<qv::DateTime> start = TableDate(weekly->startDay);
  const std::optional<qv::DateTime> end = TableDate(weekly->endDay);
  if (!start || !end) return std::nullopt;
  return EventDates{*start, *end};
}

bool WeeklyClaimOpen(const qv::DateTime& now) {
  const AttendInfo& a = PlayerInfo::Attend;
  // With 6 days claimed the seventh is still open; with 7 the board is full.
  if (ClaimedToday(a.weeklyTime, now) || a.weeklyCount > kWeeklyDays - 1) return false;
  const std::optional<EventDates> dates = WeeklyEventDates();
  // Strictly later: an event ending on the 10th at 12:00 is closed from the 9th at 12:00.
  return dates && dates->end > now.AddDays(1);
}

bool MonthlyClaimOpen(const qv::DateTime& now) {
  return !ClaimedToday(PlayerInfo::Attend.monthlyTime, now);
}

bool ClaimLooksOpen(const qv::DateTime& now) {
  return WeeklyClaimOpen(now) || MonthlyClaimOpen(now);
}

}  // namespace attendance
