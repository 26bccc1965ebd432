/*
 * Holds the rules of the event book as plain functions over a book, the tables and a given local
 * time; none of them reads the clock. Counting and claiming first pass through Roll, which clears
 * the periods that have ended since the stamp in `rolled`, so a count is compared with its goal
 * within the current period. Attendance works apart from that, by the count and last claim time of
 * its own board. BookJson and BookFrom carry the whole book to and from its stored form.
 */
#include "standin/event_book.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/text/culture.h"

namespace standin {
namespace {

constexpr int kWeeklyDays = 7;

std::string Stamp(const qv::DateTime& local) {
  return qv::FormatDateTime(local, "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
}

// Nothing for an empty text, which is what `rolled` holds in a new book.
std::optional<qv::DateTime> ReadStamp(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return qv::ParseDateTime(text, qv::Culture::EnUs());
}

// The Monday that starts the week of `d`.
qv::DateTime WeekStart(const qv::DateTime& d) {
  // DayOfWeek counts from Sunday as 0, so Monday gives (1 + 6) % 7 = 0 days back and Sunday (0 +
  // 6) % 7 = 6.
  const int sinceMonday = (d.DayOfWeek() + 6) % 7;
  return d.Date().AddDays(-sinceMonday);
}

int Add(int a, int b) {
  // Summed in 64 bits and then held between 0 and the largest int, so a full counter stays full
  // and a negative `by` stops at 0.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

EventBook::Counter& CounterOf(EventBook& book, const std::string& type, const qv::DateTime& now) {
  // Must come before the counter is changed: a count added to an ended period would be wiped by
  // the next Roll.
  Roll(book, now);
  EventBook::Counter& c = book.counters[type];
  c.time = Stamp(now);
  return c;
}

// The row's place in its ladder (rows of its period and type in table order), from 1.
int Rung(const EventTables& tables, const AchievementRow& row) {
  // The end of the ladder is found by address, so `row` must be an element of
  // `tables.achievements` and not a copy. For three "day" rows of one type the last one gets 3,
  // whatever rows of other ladders lie between them.
  int n = 0;
  for (const AchievementRow& r : tables.achievements) {
    if (r.period == row.period && r.type == row.type) ++n;
    if (&r == &row) return n;
  }
  return n;
}

// The index that Claimed and Progress take. Both treat anything but 0, 1 and 2 as permanent, so a
// caller has to turn -1 away first.
int PeriodOf(const std::string& period) {
  if (period == "day") return 0;
  if (period == "week") return 1;
  if (period == "month") return 2;
  if (period == "permanent") return 3;
  return -1;
}

// A template so that it serves a const counter for reading and a stored one for raising the claim
// count.
template <class C>
auto* Claimed(C& c, int period) {
  return period == 0   ? &c.dayRewardCount
         : period == 1 ? &c.weekRewardCount
         : period == 2 ? &c.monthRewardCount
                       : &c.permanentReward;
}

template <class C>
auto* Progress(C& c, int period) {
  return period == 0 ? &c.day : period == 1 ? &c.week : period == 2 ? &c.month : &c.permanent;
}

// An "item" reward matches no line here and is left to the caller.
void Credit(EventBook& book, const std::string& type, std::int64_t amount) {
  if (type == "gold") book.bindgold += amount;
  if (type == "gem") book.bindgem += amount;
  if (type == "trinium") book.bindtrinium += amount;
  if (type == "support") book.supportPoint += amount;
}

Json PeriodJson(const EventBook::Period& p) {
  Json j = Json::object();
  j["count"] = p.count;
  j["time"] = p.time;
  return j;
}

EventBook::Period PeriodFrom(const Json* j) {
  // What is missing keeps the default time of 2000, which lets a claim today pass the same-day
  // check.
  EventBook::Period p;
  if (!j) return p;
  p.count = std::max(0, qv::GetInt(*j, "count").value_or(0));
  p.time = qv::GetString(*j, "time").value_or(p.time);
  return p;
}

}  // namespace

void Roll(EventBook& book, const qv::DateTime& now) {
  const std::optional<qv::DateTime> last = ReadStamp(book.rolled);
  book.rolled = Stamp(now);
  // A first or unreadable stamp clears nothing; it only sets the moment that later calls compare
  // with.
  if (!last) return;
  const bool newDay = last->Date() != now.Date();
  const bool newWeek = WeekStart(*last) != WeekStart(now);
  const bool newMonth = last->year != now.year || last->month != now.month;
  for (auto& [type, c] : book.counters) {
    (void)type;
    // The claim count goes back with the counter, which opens the ladder from its first row again.
    // The permanent pair is left alone.
    if (newDay) c.day = c.dayRewardCount = 0;
    if (newWeek) c.week = c.weekRewardCount = 0;
    if (newMonth) c.month = c.monthRewardCount = 0;
  }
}

void Count(EventBook& book, const std::string& type, int by, const qv::DateTime& now) {
  EventBook::Counter& c = CounterOf(book, type, now);
  c.day = Add(c.day, by);
  c.week = Add(c.week, by);
  c.month = Add(c.month, by);
  c.permanent = Add(c.permanent, by);
}

void SetCount(EventBook& book, const std::string& type, int value, const qv::DateTime& now) {
  EventBook::Counter& c = CounterOf(book, type, now);
  // The claim counts are not touched, so rows already paid in this period stay paid.
  c.day = c.week = c.month = c.permanent = std::max(0, value);
}

Json CounterJson(const EventBook::Counter& c) {
  Json j = Json::object();
  j["day"] = c.day;
  j["dayRewardCount"] = c.dayRewardCount;
  j["week"] = c.week;
  j["weekRewardCount"] = c.weekRewardCount;
  j["month"] = c.month;
  j["monthRewardCount"] = c.monthRewardCount;
  j["permanent"] = c.permanent;
  j["permanentReward"] = c.permanentReward;
  j["time"] = c.time;
  return j;
}

Json CountersJson(const EventBook& book) {
  Json j = Json::object();
  // The map is walked in its own order, sorted by type name.
  for (const auto& [type, c] : book.counters) j[type] = CounterJson(c);
  return j;
}

const AchievementRow* FindRow(const EventTables& tables, int id) {
  const auto it = std::find_if(tables.achievements.begin(), tables.achievements.end(),
                               [id](const AchievementRow& r) { return r.id == id; });
  return it == tables.achievements.end() ? nullptr : &*it;
}

// Rows are claimed strictly one after the other. With one claim made in the period, row 1 answers
// "AchievementRewardAlready", row 2 is paid once the counter reaches its goal, and row 3 answers
// "AchievementNotFound" even when its goal is met.
std::string ClaimAchievement(EventBook& book, const EventTables& tables, int id, const qv::DateTime& now) {
  const AchievementRow* row = FindRow(tables, id);
  const int period = row ? PeriodOf(row->period) : -1;
  if (period < 0) return "AchievementNotFound";
  Roll(book, now);
  const auto it = book.counters.find(row->type);
  // A copy, with zeros for a type not counted yet, so a refusal adds no counter to the book.
  const EventBook::Counter c = it == book.counters.end() ? EventBook::Counter{} : it->second;
  const int rung = Rung(tables, *row);
  if (rung <= *Claimed(c, period)) return "AchievementRewardAlready";
  if (rung != *Claimed(c, period) + 1 || *Progress(c, period) < row->goal) return "AchievementNotFound";
  *Claimed(book.counters[row->type], period) += 1;
  Credit(book, row->rewardtype, row->rewardvalue);
  return {};
}

std::optional<std::vector<EventReward>> Attend(EventBook& book, const EventTables& tables,
                                               std::string_view type, const qv::DateTime& now) {
  const bool weekly = type == "weekly";
  if (!weekly && type != "monthly") return std::nullopt;
  EventBook::Period& period = weekly ? book.weekly : book.monthly;
  const EventCalendar& calendar = weekly ? tables.weekly : tables.monthly;
  const std::optional<qv::DateTime> last = ReadStamp(period.time);
  // One claim per local date and board, whatever the hour: 23:59 and 00:01 the next day are two
  // claims.
  if (last && last->Date() == now.Date()) return std::nullopt;
  if (weekly) {
    if (period.count >= kWeeklyDays) return std::nullopt;
    if (!calendar.start || !calendar.end || now < *calendar.start || now > *calendar.end) return std::nullopt;
  }
  // Changed only after the last refusal, so a refused claim leaves the board as it was.
  period.count = Add(period.count, 1);
  period.time = Stamp(now);
  std::vector<EventReward> rewards;
  // The raised count picks the day, from 1: the first claim takes entry 0, and on a board of 28
  // days claim 29 is back at entry 0. An empty calendar still counts the claim but pays nothing,
  // and the check keeps the remainder from dividing by zero.
  if (!calendar.days.empty())
    rewards = calendar.days[static_cast<std::size_t>(period.count - 1) % calendar.days.size()];
  // The weekly board pays one reward a day.
  if (weekly && rewards.size() > 1) rewards.resize(1);
  for (const EventReward& r : rewards)
    if (r.count > 0) Credit(book, r.type, r.count);
  return rewards;
}

Json AttendJson(const EventBook& book) {
  Json j = Json::object();
  j["daily"] = PeriodJson(book.daily);
  j["weekly"] = PeriodJson(book.weekly);
  j["monthly"] = PeriodJson(book.monthly);
  return j;
}

// The member names must match those BookFrom reads; a name changed on one side alone reads back as
// its default.
Json BookJson(const EventBook& book) {
  Json j = Json::object();
  j["counters"] = CountersJson(book);
  j["rolled"] = book.rolled;
  j["attend"] = AttendJson(book);
  j["bindgold"] = book.bindgold;
  j["bindgem"] = book.bindgem;
  j["bindtrinium"] = book.bindtrinium;
  j["supportPoint"] = book.supportPoint;
  j["explorepoint"] = book.explorepoint;
  j["explorepointstack"] = book.explorepointstack;
  return j;
}

EventBook BookFrom(const Json& stored) {
  EventBook book;
  if (!stored.is_object()) return book;
  if (const Json* counters = qv::GetObject(stored, "counters")) {
    for (const auto& [type, c] : counters->items()) {
      EventBook::Counter& out = book.counters[type];
      // Negative or unreadable counters become 0, which keeps the range that Add holds.
      const auto get = [&c](const char* k) { return std::max(0, qv::GetInt(c, k).value_or(0)); };
      out.day = get("day");
      out.dayRewardCount = get("dayRewardCount");
      out.week = get("week");
      out.weekRewardCount = get("weekRewardCount");
      out.month = get("month");
      out.monthRewardCount = get("monthRewardCount");
      out.permanent = get("permanent");
      out.permanentReward = get("permanentReward");
      out.time = qv::GetString(c, "time").value_or("");
    }
  }
  book.rolled = qv::GetString(stored, "rolled").value_or("");
  if (const Json* attend = qv::GetObject(stored, "attend")) {
    book.daily = PeriodFrom(qv::GetObject(*attend, "daily"));
    book.weekly = PeriodFrom(qv::GetObject(*attend, "weekly"));
    book.monthly = PeriodFrom(qv::GetObject(*attend, "monthly"));
  }
  book.bindgold = qv::GetInt64(stored, "bindgold").value_or(0);
  book.bindgem = qv::GetInt64(stored, "bindgem").value_or(0);
  book.bindtrinium = qv::GetInt64(stored, "bindtrinium").value_or(0);
  book.supportPoint = qv::GetInt64(stored, "supportPoint").value_or(0);
  book.explorepoint = qv::GetInt(stored, "explorepoint").value_or(0);
  book.explorepointstack = qv::GetInt(stored, "explorepointstack").value_or(0);
  return book;
}

}  // namespace standin
