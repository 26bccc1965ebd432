// DateTime arithmetic, culture data, date-time formatting and parsing.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"

namespace qv {
namespace {

// Builds expected values from calendar fields. An invalid date is reported as a test failure and
// yields a default DateTime, so the empty optional is never dereferenced.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  auto dt = DateTime::Make(y, mo, d, h, mi, s, ms);
  EXPECT_TRUE(dt.has_value());
  return dt.value_or(DateTime{});
}

class CultureTest : public ::testing::Test {
 protected:
  // Pins local time to +09:00, which the "zzz" pattern and the parsing of zone designators depend
  // on.
  void SetUp() override { WallClock::SetLocalOffsetMinutes(540); }
};

TEST(DateTime, UnixMillisRoundTripAcrossTheCalendar) {
  EXPECT_EQ(DateTime::FromUnixMillis(0), At(1970, 1, 1));
  EXPECT_EQ(DateTime::FromUnixMillis(1709643909250), At(2024, 3, 5, 13, 5, 9, 250));
  // Negative times must round down to the previous day; truncating toward zero would land on
  // January 1, 1970.
  EXPECT_EQ(DateTime::FromUnixMillis(-1), At(1969, 12, 31, 23, 59, 59, 999));
  // These two values are the first and last milliseconds of the supported years, 1 to 9999.
  EXPECT_EQ(At(1, 1, 1).ToUnixMillis(), -62135596800000);
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, 999).ToUnixMillis(), 253402300799999);
  // Each step is about 1143 days plus an uneven remainder, so the roughly 3200 samples vary in
  // time of day as well as date.
  for (std::int64_t ms = -62135596800000; ms < 253402300799999; ms += 98765432123) {
    const DateTime dt = DateTime::FromUnixMillis(ms);
    ASSERT_TRUE(dt.IsValid()) << ms;
    ASSERT_EQ(dt.ToUnixMillis(), ms);
  }
}

TEST(DateTime, ValidationArithmeticAndCalendarFacts) {
  EXPECT_FALSE(DateTime::Make(2023, 2, 29).has_value());
  EXPECT_TRUE(DateTime::Make(2024, 2, 29).has_value());
  // A century year is a leap year only when it divides by 400, so 1900 has no February 29 while
  // 2000 does.
  EXPECT_FALSE(DateTime::Make(1900, 2, 29).has_value());
  EXPECT_TRUE(DateTime::Make(2000, 2, 29).has_value());
  EXPECT_FALSE(DateTime::Make(2024, 13, 1).has_value());
  EXPECT_FALSE(DateTime::Make(0, 1, 1).has_value());
  EXPECT_FALSE(DateTime::Make(2024, 1, 1, 24).has_value());

  EXPECT_EQ(At(2024, 2, 28).AddDays(1), At(2024, 2, 29));
  EXPECT_EQ(At(2023, 2, 28).AddDays(1), At(2023, 3, 1));
  EXPECT_EQ(At(2024, 1, 1).AddSeconds(-1), At(2023, 12, 31, 23, 59, 59));
  EXPECT_EQ(At(2024, 1, 1).AddSeconds(1.0006), At(2024, 1, 1, 0, 0, 1, 1));  // nearest millisecond
  // NaN seconds leave the value unchanged.
  EXPECT_EQ(At(2024, 1, 1).AddSeconds(std::numeric_limits<double>::quiet_NaN()), At(2024, 1, 1));
  // The result is positive when the second argument is later: one day plus one hour is 25 hours.
  EXPECT_EQ(MillisBetween(At(2024, 3, 5), At(2024, 3, 6, 1)), 25 * 3600000);

  EXPECT_EQ(At(2024, 3, 5).DayOfWeek(), 2);  // Tuesday
  EXPECT_EQ(At(1970, 1, 1).DayOfWeek(), 4);
  // Sunday is 0. This date lies four days before the epoch, so the numbering must also hold for
  // negative day counts.
  EXPECT_EQ(At(1969, 12, 28).DayOfWeek(), 0);
  EXPECT_EQ(At(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(At(2023, 12, 31).DayOfYear(), 365);
  // Days count from 1, so February 9 is 31 + 9 = 40.
  EXPECT_EQ(At(2024, 2, 9).DayOfYear(), 40);

  // The date outranks the time of day: the last millisecond of March 5 still sorts before midnight
  // on March 6.
  EXPECT_LT(At(2024, 3, 5, 23, 59, 59, 999), At(2024, 3, 6));
  EXPECT_LT(At(2023, 12, 31), At(2024, 1, 1));
  EXPECT_EQ(At(2024, 3, 5, 13).Date(), At(2024, 3, 5));
}

TEST_F(CultureTest, SwitchKnowsTwoCulturesAndIgnoresOthers) {
  EXPECT_EQ(Culture::Current().name, "en-US");
  EXPECT_TRUE(Culture::Set("ko-KR"));
  EXPECT_EQ(Culture::Current().name, "ko-KR");
  EXPECT_EQ(Culture::Current().amDesignator, "오전");
  EXPECT_EQ(Culture::Current().pmDesignator, "오후");
  // A rejected name returns false, logs a warning and keeps the current culture.
  EXPECT_FALSE(Culture::Set("de-DE"));
  EXPECT_EQ(Culture::Current().name, "ko-KR");
  EXPECT_EQ(Log::Count("unknown culture", LogLevel::Warning), 1u);
  // Culture names match regardless of letter case.
  EXPECT_TRUE(Culture::Set("EN-us"));
  EXPECT_EQ(Culture::Current().amDesignator, "AM");
}

// One pattern with the text expected from the same instant in each culture.
struct DateCase {
  const char* pattern;
  const char* enUs;
  const char* koKr;
};

TEST_F(CultureTest, FormatsDatesInBothCultures) {
  const DateTime afternoon = At(2024, 3, 5, 13, 5, 9, 250);  // a Tuesday
  // A lone letter such as "d" is a standard pattern that expands to the culture's own layout,
  // while "%d" forces the custom meaning, the bare day number 5. "%t" keeps the first character of
  // the designator, which in Korean is one character but several UTF-8 bytes. Quotes and
  // backslashes protect literal text, and F drops trailing zeros where f keeps them, so 250 ms
  // becomes "25" under "FFFF".
  const DateCase cases[] = {
      {"d", "3/5/2024", "2024-03-05"},
      {"D", "Tuesday, March 5, 2024", "2024년 3월 5일 화요일"},
      {"t", "1:05 PM", "오후 1:05"},
      {"T", "1:05:09 PM", "오후 1:05:09"},
      {"G", "3/5/2024 1:05:09 PM", "2024-03-05 오후 1:05:09"},
      {"g", "3/5/2024 1:05 PM", "2024-03-05 오후 1:05"},
      {"tt hh:mm", "PM 01:05", "오후 01:05"},
      {"M 월 d 일 HH:mm:ss 까지", "3 월 5 일 13:05:09 까지", "3 월 5 일 13:05:09 까지"},
      {"yyyy-MM-dd HH:mm:ss", "2024-03-05 13:05:09", "2024-03-05 13:05:09"},
      {"yy/M/d", "24/3/5", "24-3-5"},  // "/" is the culture's date separator
      {"ddd MMM dd", "Tue Mar 05", "화 3월 05"},
      {"HH:mm:ss.fff", "13:05:09.250", "13:05:09.250"},
      {"ss.FFFF", "09.25", "09.25"},
      {"%d", "5", "5"},
      {"%t", "P", "오"},
      {"'at' h\\h", "at 1h", "at 1h"},
      {"s", "2024-03-05T13:05:09", "2024-03-05T13:05:09"},
      {"zzz", "+09:00", "+09:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(afternoon, c.pattern, Culture::EnUs()), c.enUs) << c.pattern;
    EXPECT_EQ(FormatDateTime(afternoon, c.pattern, Culture::KoKr()), c.koKr) << c.pattern;
  }
  // Midnight and noon on the 12-hour clock.
  const DateTime midnight = At(2024, 3, 5, 0, 30);
  // Hour 0 is written as 12 on the 12-hour clock, so only the designator tells midnight from noon.
  EXPECT_EQ(FormatDateTime(midnight, "tt hh:mm", Culture::EnUs()), "AM 12:30");
  EXPECT_EQ(FormatDateTime(midnight, "tt hh:mm", Culture::KoKr()), "오전 12:30");
  EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 12), "h tt", Culture::EnUs()), "12 PM");
  // With zero milliseconds, "FFF" writes nothing and the decimal point before it goes too.
  EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 0, 0, 9), "ss.FFF", Culture::EnUs()), "09");

  Culture::Set("ko-KR");
  // Without a culture argument, the current culture is used.
  EXPECT_EQ(FormatDateTime(afternoon, "t"), "오후 1:05");
  EXPECT_EQ(Log::Count("", LogLevel::Warning), 0u);
}

TEST_F(CultureTest, BadDatePatternsFailWithoutThrowing) {
  const DateTime dt = At(2024, 3, 5);
  // In order: an unknown letter, an unclosed quote, a backslash with nothing to escape, too many
  // fraction digits, and a percent sign with no letter after it.
  for (const char* pattern : {"q", "'open", "yyyy\\", "ffffffff", "%"}) {
    EXPECT_FALSE(TryFormatDateTime(dt, pattern, Culture::EnUs()).has_value()) << pattern;
  }
  // FormatDateTime falls back to returning the pattern itself and logs a warning. The count of one
  // below also shows that the failed TryFormatDateTime calls stay silent.
  EXPECT_EQ(FormatDateTime(dt, "q"), "q");
  EXPECT_EQ(Log::Count("bad date-time pattern", LogLevel::Warning), 1u);
}

TEST_F(CultureTest, ParsesServerAndCultureTexts) {
  struct Case {
    const char* text;
    const CultureInfo* culture;
    DateTime expected;
  };
  const CultureInfo* en = &Culture::EnUs();
  const CultureInfo* ko = &Culture::KoKr();
  // Year-first texts parse in both cultures, whereas month-first ones are paired only with en-US.
  // Fraction digits beyond milliseconds are cut off, so ".1234567" gives 123, and ".25" means 250.
  // For zones, 20:00 at -05:00 is 01:00 UTC the next day, which is 10:00 local on March 6.
  const Case cases[] = {
      {"2024-03-05 13:05:09", en, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05 13:05:09", ko, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05T13:05:09", en, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05T13:05:09.25", ko, At(2024, 3, 5, 13, 5, 9, 250)},
      {"2024-03-05T13:05:09.1234567", en, At(2024, 3, 5, 13, 5, 9, 123)},
      {"2024-03-05", en, At(2024, 3, 5)},
      {"2024/3/5 7:00", en, At(2024, 3, 5, 7)},
      {"  2024-03-05 13:05  ", ko, At(2024, 3, 5, 13, 5)},
      {"3/5/2024 1:05:09 PM", en, At(2024, 3, 5, 13, 5, 9)},
      {"3/5/2024 1:05 pm", en, At(2024, 3, 5, 13, 5)},
      {"12/31/2023 12:00:00 AM", en, At(2023, 12, 31)},
      {"3/5/2024", en, At(2024, 3, 5)},
      {"2024-03-05 오후 1:05:09", ko, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05 오전 12:10:00", ko, At(2024, 3, 5, 0, 10)},
      {"2024. 3. 5. 오후 1:05:09", ko, At(2024, 3, 5, 13, 5, 9)},
      // Zone designators convert to local time (+09:00 in this fixture).
      {"2024-03-05T04:05:09Z", en, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05T13:05:09+09:00", en, At(2024, 3, 5, 13, 5, 9)},
      {"2024-03-05T20:00:00-05:00", ko, At(2024, 3, 6, 10)},
      {"2024-03-05T20:00:00+0100", ko, At(2024, 3, 6, 4)},
  };
  for (const auto& c : cases) {
    auto parsed = ParseDateTime(c.text, *c.culture);
    // ASSERT stops the test here, since the next line dereferences the result.
    ASSERT_TRUE(parsed.has_value()) << c.text << " in " << c.culture->name;
    EXPECT_EQ(*parsed, c.expected) << c.text << " in " << c.culture->name;
  }
}

TEST_F(CultureTest, RefusesTextsThatAreNotDates) {
  // Parsing must consume the whole text, so trailing characters fail even after a valid date. A
  // time alone, a date without a day, mixed separators and an out-of-range zone offset are refused
  // as well.
  const char* bad[] = {"",
                       "garbage",
                       "2024-02-30",
                       "2024-03-05 25:00:00",
                       "2024-03-05 13:61",
                       "2024-03-05 13:05:09 xyz",
                       "2024-03-05x",
                       "2024-03-05 13:05 PM",  // 13 o'clock in the afternoon
                       "13:05",
                       "2024-03-05T10:00:00+99:00",
                       "2024-03",
                       "2024-03/05"};
  for (const char* text : bad) {
    EXPECT_FALSE(ParseDateTime(text, Culture::EnUs()).has_value()) << text;
    EXPECT_FALSE(ParseDateTime(text, Culture::KoKr()).has_value()) << text;
  }
  // A month-first text is not a date in the year-first culture.
  EXPECT_FALSE(ParseDateTime("3/5/2024", Culture::KoKr()).has_value());
}

TEST_F(CultureTest, WhatACultureWritesItReadsBack) {
  // The samples carry no milliseconds because the patterns below write whole seconds at most and
  // would lose them. Midnight and a time just after noon cover the 12-hour edge cases.
  const DateTime samples[] = {At(2024, 3, 5, 13, 5, 9), At(2024, 3, 5, 0, 0, 0), At(1999, 12, 31, 12, 0, 1),
                              At(2030, 1, 9, 23, 59, 59)};
  for (const char* name : {"en-US", "ko-KR"}) {
    ASSERT_TRUE(Culture::Set(name));
    for (const DateTime& dt : samples) {
      const std::string text = FormatDateTime(dt, "G");
      // Formatting and parsing both use the culture set above. An empty optional never equals a
      // DateTime, so a failed parse fails this check without being dereferenced.
      EXPECT_EQ(ParseDateTime(text), dt) << name << " " << text;
      // "d" writes no time, so what comes back is midnight of the same day.
      EXPECT_EQ(ParseDateTime(FormatDateTime(dt, "d")), dt.Date()) << name;
      EXPECT_EQ(ParseDateTime(FormatDateTime(dt, "yyyy-MM-dd HH:mm:ss")), dt) << name;
    }
  }
}

}  // namespace
}  // namespace qv
