#pragma once
// One demo character's attendance and achievement record, and the rules the stand-in answers by:
// achievement counters per type and period that start again at the local day, week (Monday) and
// month, claims of achievement rows in ladder order, the weekly and monthly attendance boards and
// the bound amounts their rewards pay. Plain values; the answers keep one per character.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/date_time.h"

namespace standin {

using Json = nlohmann::ordered_json;

struct AchievementRow {
  int id = 0;
  std::string period;  // "day", "week", "month", "permanent"
  std::string type;
  int goal = 0;
  std::string rewardtype;  // "gold", "gem", "trinium", "support", "item"
  int rewardvalue = 0;
};

// One day of an attendance board: up to two rewards.
struct EventReward {
  std::string type;  // "gold", "gem", "support", "trinium", "item"
  int itemId = 0;
  int count = 0;
};
struct EventCalendar {
  std::optional<qv::DateTime> start, end;  // none: the event is not running
  std::vector<std::vector<EventReward>> days;
};

struct EventTables {
  std::vector<AchievementRow> achievements;  // table order
  EventCalendar weekly, monthly;
};

struct EventBook {
  struct Counter {
    int day = 0, dayRewardCount = 0;
    int week = 0, weekRewardCount = 0;
    int month = 0, monthRewardCount = 0;
    int permanent = 0, permanentReward = 0;
    std::string time;  // the last change, local "yyyy-MM-dd HH:mm:ss"
  };
  struct Period {
    int count = 0;
    std::string time = "2000-01-01 00:00:00";
  };
  std::map<std::string, Counter> counters;  // by type, first seen first
  std::string rolled;                       // the local moment the periods were last checked
  Period daily, weekly, monthly;
  std::int64_t bindgold = 0, bindgem = 0, bindtrinium = 0, supportPoint = 0;
  int explorepoint = 0, explorepointstack = 0;
};

// Starts the periods again that began since the last check: every counter's day at a new local
// date, its week at a new Monday, its month at a new month.
void Roll(EventBook& book, const qv::DateTime& now);
// The type's counters after a change: `by` more in every period, or with `set` every period at it.
void Count(EventBook& book, const std::string& type, int by, const qv::DateTime& now);
void SetCount(EventBook& book, const std::string& type, int value, const qv::DateTime& now);
// {day, dayRewardCount, ..., permanentReward, time} as "achievementprogress" and "initachievement"
// carry it.
Json CounterJson(const EventBook::Counter& c);
Json CountersJson(const EventBook& book);

// A claim of an achievement row: the refusal word, or empty when paid (the reward added, the period's
// claim count one more).
std::string ClaimAchievement(EventBook& book, const EventTables& tables, int id, const qv::DateTime& now);
const AchievementRow* FindRow(const EventTables& tables, int id);

// An attendance claim of "weekly" or "monthly": the rewards of the day claimed, or nullopt when
// refused (claimed today, weekly at seven days or outside its event, an unknown board). Currencies
// are added to the book; items are the caller's.
std::optional<std::vector<EventReward>> Attend(EventBook& book, const EventTables& tables,
                                               std::string_view type, const qv::DateTime& now);
// {"daily", "weekly", "monthly"}, each {"count", "time"}.
Json AttendJson(const EventBook& book);

Json BookJson(const EventBook& book);
// A stored book; what does not read starts as new.
EventBook BookFrom(const Json& stored);

}  // namespace standin
