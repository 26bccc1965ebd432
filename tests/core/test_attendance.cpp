// Whether an attendance claim looks open: the full local date decides "today", the weekly event's
// end must be more than a day away, and a table date that does not read stops the weekly board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attendance.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "tables_fixture.h"

namespace {

const qv::DateTime kNow{2026, 12, 16, 12, 0, 0, 0};

class Attendance : public tables_testing::TablesTest {
 protected:
  void SetUp() override { UseTempTables(); }
  void Weekly(const std::string& start, const std::string& end) {
    WriteTable("WeeklyEvent",
               R"({"startDay": ")" + start + R"(", "endDay": ")" + end + R"(", "EventInfoes": []})");
  }
};

TEST_F(Attendance, AClaimLooksOpenByTheFullDateAndTheWeeklyEventsEnd) {
  struct Case {
    const char* name;
    int weeklyCount;
    qv::DateTime weeklyTime, monthlyTime;
    std::string end;
    bool weekly, monthly;
  };
  const qv::DateTime today{2026, 12, 16, 0, 30, 0, 0};
  const qv::DateTime yesterday{2026, 12, 15, 23, 59, 0, 0};
  const qv::DateTime yearAgo{2025, 12, 16, 12, 0, 0, 0};
  const std::string far = "2099-12-31 23:59:59";
  const std::vector<Case> cases = {
      {"both open", 0, yesterday, yesterday, far, true, true},
      {"both claimed today", 0, today, today, far, false, false},
      {"a year ago on this date", 3, yearAgo, yearAgo, far, true, true},
      {"six days claimed", 6, yesterday, today, far, true, false},
      {"seven days claimed", 7, yesterday, today, far, false, false},
      {"the event ends within a day", 0, yesterday, today, "2026-12-17 11:00:00", false, false},
      {"the event ends a day and more from now", 0, yesterday, today, "2026-12-17T12:00:01", true, false},
      {"an end that does not read", 0, yesterday, today, "next week", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Weekly("2026-01-05 00:00:00", c.end);
    TableInfo::Reset();
    PlayerInfo::Attend.weeklyCount = c.weeklyCount;
    PlayerInfo::Attend.weeklyTime = c.weeklyTime;
    PlayerInfo::Attend.monthlyTime = c.monthlyTime;
    EXPECT_EQ(attendance::WeeklyClaimOpen(kNow), c.weekly);
    EXPECT_EQ(attendance::MonthlyClaimOpen(kNow), c.monthly);
    EXPECT_EQ(attendance::ClaimLooksOpen(kNow), c.weekly || c.monthly);
  }
  // The text that does not read is warned of once.
  EXPECT_FALSE(attendance::WeeklyEventDates());
  EXPECT_EQ(qv::Log::Count("\"next week\" does not read", qv::LogLevel::Warning), 1u);
}

}  // namespace
