#pragma once
// The formatting culture: two built-in cultures with fixed data, never read from the machine's locale.
// One culture is current for the process; the chat window switches it by the game's language.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/date_time.h"

namespace qv {

enum class DateOrder { MonthDayYear, YearMonthDay };

struct CultureInfo {
  std::string_view name;
  // Numbers.
  std::string_view groupSeparator;
  std::string_view decimalSeparator;
  std::string_view negativeSign;
  std::string_view nanSymbol;
  std::string_view positiveInfinity;
  std::string_view negativeInfinity;
  // Dates and times.
  std::string_view amDesignator;
  std::string_view pmDesignator;
  std::string_view dateSeparator;  // what "/" in a pattern writes
  std::string_view timeSeparator;  // what ":" in a pattern writes
  std::string_view shortDatePattern;
  std::string_view longDatePattern;
  std::string_view shortTimePattern;
  std::string_view longTimePattern;
  std::string_view monthDayPattern;
  std::string_view yearMonthPattern;
  std::string_view eraName;
  std::array<std::string_view, 7> dayNames;  // Sunday first
  std::array<std::string_view, 7> abbreviatedDayNames;
  std::array<std::string_view, 12> monthNames;
  std::array<std::string_view, 12> abbreviatedMonthNames;
  DateOrder numericDateOrder;  // how a date written in digits is read
};

class Culture {
 public:
  // "ko-KR" or "en-US" (case-insensitive). Anything else: one warning, current culture unchanged.
  static bool Set(std::string_view name);
  static const CultureInfo& Current();  // "en-US" until set
  static const CultureInfo* Find(std::string_view name);
  static const CultureInfo& KoKr();
  static const CultureInfo& EnUs();
};

// Date and time text by a pattern in the game's notation: a single letter is a standard pattern of the
// culture ("d" short date, "D" long date, "t" short time, "T" long time, "f", "F", "g", "G", "M", "Y",
// "s", "u", "o", "R"); anything longer is a custom pattern of "yyyy", "yy", "MMMM", "MMM", "MM", "M",
// "dddd", "ddd", "dd", "d", "HH", "H", "hh", "h", "mm", "m", "ss", "s", "f".."fffffff", "F".."FFFFFFF",
// "tt", "t", "zzz", "/", ":", 'quoted' text, \ escapes and "%x" for a lone letter. Other text is copied.
// nullopt for a pattern that cannot be formatted (an unknown single letter, an open quote).
std::optional<std::string> TryFormatDateTime(const DateTime& dt, std::string_view pattern,
                                             const CultureInfo& culture);
// Same; a bad pattern gives one warning and the pattern text itself.
std::string FormatDateTime(const DateTime& dt, std::string_view pattern, const CultureInfo& culture);
std::string FormatDateTime(const DateTime& dt, std::string_view pattern);  // current culture

// Reads the date-time texts the game meets: ISO 8601 ("2024-03-05", "2024-03-05T13:05:09.250",
// optional "Z" or "+09:00"), "yyyy-MM-dd HH:mm:ss", and the culture's own short date with or without
// its short or long time ("3/5/2024 1:05:09 PM", "2024-03-05 오후 1:05:09"), which is what
// FormatDateTime(dt, "G") writes. A text with a zone designator is converted to local time (WallClock's
// offset); a text without one is taken as it stands. nullopt for anything else or a date that does not
// exist.
std::optional<DateTime> ParseDateTime(std::string_view text, const CultureInfo& culture);
std::optional<DateTime> ParseDateTime(std::string_view text);  // current culture

}  // namespace qv
