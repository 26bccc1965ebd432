// The shared "same local day" check: the stored text, the full local date, and text that is no date.
#include <gtest/gtest.h>

#include <string>

#include "core/local_day.h"
#include "engine/clock.h"
#include "engine/prefs.h"

namespace {

// Make's result is dereferenced without a check, so the arguments must name a real date and time.
// The value carries no time zone; the tests use it as local time.
qv::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *qv::DateTime::Make(y, mo, d, h, mi, s);
}

class LocalDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offset of 540 minutes, UTC+9, must be set before the next line, because ToUtc converts
    // with it: 23:30 local becomes 14:30 UTC.
    qv::WallClock::SetLocalOffsetMinutes(540);
    qv::WallClock::SetFixed(qv::WallClock::ToUtc(At(2024, 2, 9, 23, 30)));
    qv::Preferences::DeleteAll();
  }
  void TearDown() override {
    // The clock, the offset and the preferences are shared by the whole process, so they are put
    // back for the tests that follow.
    qv::WallClock::UseSystem();
    qv::WallClock::UseMachineOffset();
    qv::Preferences::DeleteAll();
  }
};

TEST_F(LocalDayTest, StoresLocalTimeAsIsoTextThatReadsBack) {
  EXPECT_EQ(local_day::Format(At(2024, 2, 9, 7, 5, 3)), "2024-02-09T07:05:03");
  EXPECT_EQ(local_day::Parse("2024-02-09T07:05:03"), At(2024, 2, 9, 7, 5, 3));
  local_day::StoreNow("Key");
  EXPECT_EQ(qv::Preferences::GetString("Key"), "2024-02-09T23:30:00");
  EXPECT_TRUE(local_day::StoredToday("Key"));
}

TEST_F(LocalDayTest, TodayMeansTheSameYearMonthAndDay) {
  struct Case {
    const char* stored;
    bool today;
  };
  // The clock stands at 23:30 on 9 February 2024. Text that names no real date, such as 30
  // February, counts as not today and raises no error.
  const Case cases[] = {
      {"2024-02-09T00:00:00", true},
      {"2024-02-09T23:59:59", true},
      {"2024-02-08T23:59:59", false},
      {"2024-02-10T00:00:00", false},
      {"2023-02-09T12:00:00", false},  // the same day of another year
      {"2025-02-09T12:00:00", false},
      {"2024-03-09T12:00:00", false},
      {"2024-02-09", true},  // a date alone still names the day
      {"", false},
      {"not a date", false},
      {"2024-02-30T10:00:00", false},
      {"40", false},
  };
  for (const Case& c : cases) EXPECT_EQ(local_day::IsToday(c.stored), c.today) << c.stored;
}

TEST_F(LocalDayTest, TheDayTurnsAtLocalMidnight) {
  local_day::StoreNow("Key");
  // 23:30 plus 29 minutes is the last minute of the day; the next 60 seconds cross midnight.
  qv::WallClock::Advance(29 * 60);  // 23:59 local
  EXPECT_TRUE(local_day::StoredToday("Key"));
  qv::WallClock::Advance(60);  // 00:00 local, though still the same UTC day
  EXPECT_FALSE(local_day::StoredToday("Key"));
  EXPECT_FALSE(local_day::StoredToday("Missing"));
  EXPECT_TRUE(local_day::SameDay(At(2024, 2, 9, 1), At(2024, 2, 9, 22)));
  EXPECT_FALSE(local_day::SameDay(At(2024, 2, 9), At(2025, 2, 9)));
}

}  // namespace
