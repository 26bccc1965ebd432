// The demo world's attendance and achievement rules: counters by period and their new starts,
// claims in ladder order, and the two attendance boards.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "standin/event_book.h"

namespace {

using standin::EventBook;
using standin::EventTables;

// Noon unless the case depends on the hour, as those near midnight do.
qv::DateTime At(int y, int m, int d, int h = 12) {
  return qv::DateTime{y, m, d, h, 0, 0, 0};
}

// An achievement row is its id, period, counter, goal, reward and amount. Rows 1, 2 and 3 form the
// day's ladder for "Kill" with goals 1, 5 and 20; the other periods have one row each, and the
// goal 0 of row 6 is met by any count.
EventTables Tables() {
  EventTables t;
  t.achievements = {{1, "day", "Kill", 1, "gold", 500},          {2, "day", "Kill", 5, "gem", 10},
                    {3, "day", "Kill", 20, "gem", 30},           {4, "week", "Kill", 3, "gold", 900},
                    {5, "permanent", "Level", 5, "trinium", 40}, {6, "month", "Kill", 0, "support", 2}};
  t.weekly.start = At(2026, 12, 1, 0);
  t.weekly.end = At(2026, 12, 31, 23);
  // A board's reward is its kind, item id and amount. Day d pays 100 × d gold here and d gems on
  // the monthly board, so the amount paid tells which day was taken.
  for (int d = 1; d <= 7; ++d) t.weekly.days.push_back({{"gold", 0, 100 * d}});
  for (int d = 1; d <= 28; ++d) t.monthly.days.push_back({{"gem", 0, d}});
  // The days are counted from 0: index 6 is the seventh day, index 2 below the third.
  t.monthly.days[6].push_back({"item", 300110010, 5});
  t.weekly.days[2].push_back({"gem", 0, 99});  // the weekly board pays only the first
  return t;
}

TEST(EventBook, CountersStartAgainAtTheDayTheMondayAndTheMonth) {
  struct Case {
    const char* name;
    qv::DateTime next;
    std::vector<int> after;  // day, week, month, permanent after one more kill
  };
  // Wednesday 2026-12-16, three kills already.
  const std::vector<Case> cases = {
      {"the same day", At(2026, 12, 16, 23), {4, 4, 4, 4}},
      {"the next day, same week", At(2026, 12, 17), {1, 4, 4, 4}},
      {"the next Monday", At(2026, 12, 21, 0), {1, 1, 4, 4}},
      {"Sunday still the same week", At(2026, 12, 20, 23), {1, 4, 4, 4}},
      {"a new month on a Friday", At(2027, 1, 1), {1, 1, 1, 4}},
      {"a year later on the same date", At(2027, 12, 16), {1, 1, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventBook book;
    standin::Count(book, "Kill", 3, At(2026, 12, 16, 8));
    // A period that goes on shows 3 + 1 = 4, one that started again shows 1. The case a year later
    // has the same month and day, so the year must count as well.
    standin::Count(book, "Kill", 1, c.next);
    const auto& k = book.counters["Kill"];
    EXPECT_EQ((std::vector<int>{k.day, k.week, k.month, k.permanent}), c.after);
  }
}

TEST(EventBook, ClaimsGoUpTheLadderAndPayTheirReward) {
  const EventTables t = Tables();
  const qv::DateTime now = At(2026, 12, 16);
  EventBook book;
  standin::Count(book, "Kill", 6, now);
  struct Step {
    int id;
    std::string refused;
  };
  // The steps share one book, so their order matters: row 2 is refused until row 1 has been
  // claimed, and then passes.
  const std::vector<Step> steps = {
      {99, "AchievementNotFound"},      // no such row
      {2, "AchievementNotFound"},       // not the next of its ladder
      {1, ""},                          // paid
      {1, "AchievementRewardAlready"},  // claimed
      {2, ""},                          // 6 ≥ 5
      {3, "AchievementNotFound"},       // 6 < 20
      {5, "AchievementNotFound"},       // no "Level" counter at all
      {6, ""},                          // goal 0
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(standin::ClaimAchievement(book, t, s.id, now), s.refused);
  }
  // The reward count is the place on the ladder: rows 1 and 2 are paid, so row 3 would be next.
  EXPECT_EQ(book.counters["Kill"].dayRewardCount, 2);
  EXPECT_EQ(book.counters["Kill"].monthRewardCount, 1);
  // Six kills pass the weekly goal of 3, but nothing is paid until it is claimed.
  EXPECT_EQ(book.counters["Kill"].weekRewardCount, 0);
  // Gold and gems from achievements go to the bound purses.
  EXPECT_EQ(book.bindgold, 500);
  EXPECT_EQ(book.bindgem, 10);
  EXPECT_EQ(book.supportPoint, 2);
  EXPECT_EQ(book.counters.count("Level"), 0u) << "a refusal adds no record";
  // The next day the day's ladder starts again.
  EXPECT_EQ(standin::ClaimAchievement(book, t, 1, At(2026, 12, 17)), "AchievementNotFound");
}

TEST(EventBook, AttendanceIsOncePerBoardAndDayWithinTheWeeklyEvent) {
  const EventTables t = Tables();
  struct Case {
    const char* name;
    const char* type;
    int weeklyCount;
    std::string lastTime;
    qv::DateTime now;
    bool paid;
  };
  const std::vector<Case> cases = {
      {"weekly, yesterday", "weekly", 2, "2026-12-15 22:00:00", At(2026, 12, 16), true},
      {"weekly, today", "weekly", 2, "2026-12-16 01:00:00", At(2026, 12, 16), false},
      {"weekly, a year ago today", "weekly", 2, "2025-12-16 10:00:00", At(2026, 12, 16), true},
      {"weekly at seven", "weekly", 7, "2026-12-10 10:00:00", At(2026, 12, 16), false},
      {"weekly before the event", "weekly", 0, "2000-01-01 00:00:00", At(2026, 11, 30), false},
      {"weekly after the event", "weekly", 0, "2000-01-01 00:00:00", At(2027, 1, 1), false},
      {"monthly outside the weekly event", "monthly", 0, "2000-01-01 00:00:00", At(2027, 1, 1), true},
      {"an unknown board", "daily", 0, "2000-01-01 00:00:00", At(2026, 12, 16), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventBook book;
    // Both boards get the same last time, so the type asked for alone decides which one is tested.
    book.weekly = {c.weeklyCount, c.lastTime};
    book.monthly = {0, c.lastTime};
    // Holds the day's rewards, or nothing when the board refuses.
    const auto rewards = standin::Attend(book, t, c.type, c.now);
    EXPECT_EQ(rewards.has_value(), c.paid);
    const EventBook::Period& p = std::string(c.type) == "weekly" ? book.weekly : book.monthly;
    if (c.paid) {
      EXPECT_EQ(p.count, (std::string(c.type) == "weekly" ? c.weeklyCount : 0) + 1);
      char date[16];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.now.year, c.now.month, c.now.day);
      // Only the date is compared, the first ten characters of the kept time.
      EXPECT_EQ(p.time.substr(0, 10), date);
    }
  }
  // The day's rewards: bound gold for weekly day 3 (its second reward is not paid); the seventh monthly day
  // pays gems and an item.
  EventBook book;
  // The count is the days already taken, so 2 makes this the third day, which pays 3 × 100 gold.
  book.weekly.count = 2;
  ASSERT_TRUE(standin::Attend(book, t, "weekly", At(2026, 12, 16)));
  EXPECT_EQ(book.bindgold, 300);
  book.monthly.count = 6;
  const auto seventh = standin::Attend(book, t, "monthly", At(2026, 12, 16));
  ASSERT_TRUE(seventh);
  ASSERT_EQ(seventh->size(), 2u);
  EXPECT_EQ((*seventh)[1].itemId, 300110010);
  // Seven gems from the monthly board alone: the 99 on the third weekly day would show here if
  // they had been paid.
  EXPECT_EQ(book.bindgem, 7);
  // Kept and read back whole.
  const EventBook again = standin::BookFrom(standin::BookJson(book));
  // The book goes through its JSON form and back; the counts are those after attending, 6 + 1 and
  // 2 + 1.
  EXPECT_EQ(again.monthly.count, 7);
  EXPECT_EQ(again.bindgold, 300);
  EXPECT_EQ(standin::AttendJson(again)["weekly"]["count"], 3);
}

}  // namespace
