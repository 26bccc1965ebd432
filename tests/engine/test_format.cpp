// Composite formatting: number formats, culture, and patterns that must not break anything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"

namespace qv {
namespace {

// The fixture restores nothing between tests. The culture set by one test stays in force for the
// next, so a test whose expected text depends on the culture must set it itself.
class FormatTest : public ::testing::Test {};

struct Case {
  const char* pattern;
  std::vector<FormatArg> args;
  const char* expected;
};

// Runs every case under both cultures against one expected string, so a case belongs here only if
// its text is the same in each. Dates differ and have their own test. On return the last culture,
// ko-KR, is still set.
void ExpectAll(const std::vector<Case>& cases) {
  for (const char* culture : {"en-US", "ko-KR"}) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(Culture::Set(culture));
    for (const auto& c : cases) {
      EXPECT_EQ(FormatSpan(c.pattern, c.args), c.expected) << c.pattern << " in " << culture;
    }
  }
}

TEST_F(FormatTest, GroupedWholeNumbers) {
  const std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
  // The magnitude of this value, 9,223,372,036,854,775,808, is one more than an int64 can hold, so
  // a formatter that negated it before printing its digits would overflow.
  const std::int64_t i64min = std::numeric_limits<std::int64_t>::min();
  ExpectAll({
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}", {-1234567}, "-1,234,567"},
      {"{0:N0}", {0}, "0"},
      {"{0:N0}", {999}, "999"},
      {"{0:N0}", {1000}, "1,000"},
      {"{0:N0}", {i64max}, "9,223,372,036,854,775,807"},
      {"{0:N0}", {i64min}, "-9,223,372,036,854,775,808"},
      {"{0:N0}", {std::numeric_limits<std::uint64_t>::max()}, "18,446,744,073,709,551,615"},
      {"{0:N0}", {2147483648LL}, "2,147,483,648"},  // bound gold above the 32-bit range
      {"Now Loading... {0:N0}%", {0.9 * 100}, "Now Loading... 90%"},
      {"{0:N2}", {1234}, "1,234.00"},
      {"{0:F0}", {1234567}, "1234567"},
      {"{0:D5}", {42}, "00042"},
      {"{0:D}", {-42}, "-42"},
      {"{0:X}", {255}, "FF"},
      {"{0:x4}", {255}, "00ff"},
  });
}

TEST_F(FormatTest, FractionalNumbersRoundHalfAwayFromZero) {
  // Rounding works on the shortened decimal value, not on the stored binary one. The double 1.005
  // is stored slightly below 1.005 and would round straight to 1.00; cut to 15 digits first it is
  // 1.005 again, and half away from zero gives 1.01.
  ExpectAll({
      {"{0:N0}", {3725.4}, "3,725"},  // buff time left
      {"{0:N0}", {0.4}, "0"},
      {"{0:N0}", {-0.4}, "0"},  // no "-0"
      {"{0:N0}", {2.5}, "3"},
      {"{0:N0}", {-2.5}, "-3"},
      {"{0:N0}", {1234567.5}, "1,234,568"},
      {"{0:N1}", {0.05f}, "0.1"},
      {"{0:N2}", {1.005}, "1.01"},  // 15 significant digits first, as the game's runtime does
      {"{0:F1}", {2.25}, "2.3"},
      {"{0:F2}", {-0.001}, "0.00"},
      {"{0:N0}", {16777216.0f}, "16,777,220"},  // a float carries 7 significant digits
      {"{0:N0}", {16777216.0}, "16,777,216"},
  });
}

TEST_F(FormatTest, CustomDigitPatterns) {
  // In a custom pattern 0 is a digit that is always shown and # one that is shown only when
  // needed, so 2.0 under 0.## loses its point as well. A trailing comma divides by a thousand:
  // 12345 becomes 12.345 and prints 12.
  ExpectAll({
      {"{0:00}", {7}, "07"},
      {"{0:000}", {5}, "005"},
      {"{0:00}", {123}, "123"},
      {"{0:00}", {-7}, "-07"},
      {"{0:00}:{1:00}:{2:00}", {1, 2, 5}, "01:02:05"},
      {"{0:00}:{1:00}:{2:00}", {100, 0, 0}, "100:00:00"},
      {"{0:0}", {7.6}, "8"},
      {"{0:0}", {2.5f}, "3"},
      {"{0:0}시간 {1:0}분 {2:0}초", {1, 2, 5}, "1시간 2분 5초"},
      {"{0:#,##0.00}", {1234.5}, "1,234.50"},
      {"{0:#,#}", {1234567}, "1,234,567"},
      {"{0:0.##}", {1.5}, "1.5"},
      {"{0:0.##}", {2.0}, "2"},
      {"{0:0.00}", {2}, "2.00"},
      {"{0:#.#}", {0.5}, ".5"},
      {"{0:0%}", {0.25}, "25%"},
      {"{0:0,}", {12345}, "12"},  // thousands scaling
      {"{0:'#'0}", {3}, "#3"},
      {"{0:#0 pts}", {3}, "3 pts"},
      {"{0:x0}", {3}, "3"},  // a letter with digits is a standard format (hex), not a custom one
  });
}

TEST_F(FormatTest, GeneralFormOfFloatsDoublesAndOtherValues) {
  // Without a format a float shows up to 7 significant digits and a double up to 15. That is why
  // 0.1f widened to double prints 0.100000001490116, while R keeps 17 digits. 1e15 needs a
  // sixteenth digit and switches to exponent form; 123456789012345 has 15 and does not. Width
  // counts characters rather than UTF-8 bytes: the three-byte 한 still gets two spaces in a field
  // of 3.
  ExpectAll({
      {"{0}", {3.0f}, "3"},
      {"{0}", {1.5f}, "1.5"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {static_cast<double>(0.1f)}, "0.100000001490116"},
      {"{0}", {1e-7f}, "1E-07"},
      {"{0}", {0.0001f}, "0.0001"},
      {"{0}", {123456789.0f}, "1.234568E+08"},
      {"{0}", {-2.25f}, "-2.25"},
      {"{0}", {1.0 / 3}, "0.333333333333333"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {123456789012345.0}, "123456789012345"},
      {"{0:R}", {0.1}, "0.1"},
      {"{0:R}", {static_cast<double>(0.1f)}, "0.10000000149011612"},
      {"{0:G3}", {3.14159}, "3.14"},
      {"{0}", {std::nan("")}, "NaN"},
      {"{0:N0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
      {"{0}", {-42}, "-42"},
      {"{0}", {true}, "True"},
      {"{0:N0}", {"text"}, "text"},  // strings ignore the format
      {"{0}{1}{0}", {"a", 'b'}, "aba"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,3}]", {"한"}, "[  한]"},
      {"[{0,6:N0}]", {1234}, "[ 1,234]"},
      {"{{0}}", {5}, "{0}"},
      {"{{{0}}}", {5}, "{5}"},
      {"100%", {}, "100%"},
  });
}

TEST_F(FormatTest, DatesFollowTheCulture) {
  // The hour 13 tells the 12-hour clock (1 or 01) from the 24-hour one, and the single-digit month
  // and day show whether a culture pads them.
  const DateTime dt = *DateTime::Make(2024, 3, 5, 13, 5, 9);
  const DateTime morning = *DateTime::Make(2024, 3, 5, 9, 5, 9);
  Culture::Set("en-US");
  EXPECT_EQ(Format("{0:tt} {1:tt}", dt, morning), "PM AM");
  EXPECT_EQ(Format("{0:d}", dt), "3/5/2024");
  EXPECT_EQ(Format("{0}", dt), "3/5/2024 1:05:09 PM");
  Culture::Set("ko-KR");
  EXPECT_EQ(Format("{0:tt} {1:tt}", dt, morning), "오후 오전");
  EXPECT_EQ(Format("{0:d}", dt), "2024-03-05");
  EXPECT_EQ(Format("{0:tt hh:mm}", dt), "오후 01:05");
}

TEST_F(FormatTest, BadItemsStayAsTheyStandWithOneWarning) {
  // Each pattern holds a single problem. The faulty item is copied through unchanged while good
  // items around it are still filled in, so "{x {0}" gives "{x 1.5".
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"{0", "{0"},
      {"{x}", "{x}"},
      {"{3}", "{3}"},
      {"{}", "{}"},
      {"{-1}", "{-1}"},
      {"{ 0}", "{ 0}"},
      {"{0:Q}", "{0:Q}"},
      {"{0:D2}", "{0:D2}"},  // D takes whole numbers only; the argument here is a double
      {"{0:0;(0)}", "{0:0;(0)}"},
      {"{0,99999}", "{0,99999}"},
      {"a}b", "a}b"},
      {"{x {0}", "{x 1.5"},
      {"{3} and {0}", "{3} and 1.5"},
      {"tail {", "tail {"},
      {"{0:'open}", "{0:'open}"},
  };
  for (const auto& [pattern, expected] : cases) {
    // Clearing for each pattern makes the count below belong to that pattern alone.
    Log::Clear();
    std::string out;
    EXPECT_NO_THROW(out = Format(pattern, {1.5}));
    EXPECT_EQ(out, expected) << pattern;
    EXPECT_EQ(Log::Count("format:", LogLevel::Warning), 1u) << pattern;
  }
  // From here the log is not cleared, so the counts add up: one for the missing {1}, one for the
  // call with three problems, and none for the good call at the end.
  Log::Clear();
  EXPECT_EQ(Format("{0} {1}", {1}), "1 {1}");
  EXPECT_EQ(Format("{5} {6} }"), "{5} {6} }");  // several problems, still one warning
  EXPECT_EQ(Log::Count("format:", LogLevel::Warning), 2u);
  EXPECT_EQ(Format("{0:N0} ok", 5), "5 ok");
  EXPECT_EQ(Log::Count("format:", LogLevel::Warning), 2u);
}

TEST_F(FormatTest, ListAndVariadicCallsAgree) {
  const std::string name = "Alice";
  // The braced list and the plain arguments must give the same text for mixed types, here a
  // string, a 64-bit integer and a float.
  EXPECT_EQ(Format("{0} has {1:N0} gold ({2})", name, 1234567LL, 0.5f),
            Format("{0} has {1:N0} gold ({2})", {name, 1234567LL, 0.5f}));
  EXPECT_EQ(Format("{0} has {1:N0} gold ({2})", name, 1234567LL, 0.5f), "Alice has 1,234,567 gold (0.5)");
  EXPECT_EQ(Format("{0}", std::string_view("view")), "view");
  EXPECT_EQ(Format("{0}", static_cast<std::size_t>(7)), "7");
}

TEST(InvariantText, FloatsUseAPointAndGeneralForm) {
  // Here too the argument type decides the digits: 1234.5678f is cut to seven, 1234.568, and 0.1f
  // differs from the same value widened to double.
  EXPECT_EQ(ToInvariantString(1.5f), "1.5");
  EXPECT_EQ(ToInvariantString(-2.25f), "-2.25");
  EXPECT_EQ(ToInvariantString(0.0f), "0");
  EXPECT_EQ(ToInvariantString(0.1f), "0.1");
  EXPECT_EQ(ToInvariantString(1234.5678f), "1234.568");
  EXPECT_EQ(ToInvariantString(0.1), "0.1");
  EXPECT_EQ(ToInvariantString(static_cast<double>(0.1f)), "0.100000001490116");
}

}  // namespace
}  // namespace qv
