/*
 * Holds two fixed culture tables and uses them to write and read date-time text. Formatting starts
 * in TryFormatDateTime, which sends empty and one-byte patterns to AppendStandard and longer ones
 * to AppendCustom; AppendStandard only picks a longer pattern and hands it to AppendCustom.
 * Parsing moves one Reader cursor left to right through date, time, designator and zone, then
 * validates the assembled date. The only mutable shared state is the g_current pointer, which
 * Culture::Set swaps and the overloads without a culture argument read.
 */
#include "engine/text/culture.h"

#include <atomic>
#include <cstdint>

#include "engine/clock.h"
#include "engine/log.h"

namespace qv {
namespace {

// Fields are filled by position, so the order must match the CultureInfo declaration; two swapped
// strings would still compile.
const CultureInfo kEnUs{
    "en-US",
    ",",
    ".",
    "-",
    "NaN",
    "Infinity",
    "-Infinity",
    "AM",
    "PM",
    "/",
    ":",
    "M/d/yyyy",
    "dddd, MMMM d, yyyy",
    "h:mm tt",
    "h:mm:ss tt",
    "MMMM dd",
    "MMMM, yyyy",
    "A.D.",
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    DateOrder::MonthDayYear,
};

// The Korean words inside the patterns are quoted, so AppendCustom copies them as they are. Both
// month arrays hold the same names, so MMM and MMMM write the same text.
const CultureInfo kKoKr{
    "ko-KR",
    ",",
    ".",
    "-",
    "NaN",
    "Infinity",
    "-Infinity",
    "오전",
    "오후",
    "-",
    ":",
    "yyyy-MM-dd",
    "yyyy'년' M'월' d'일' dddd",
    "tt h:mm",
    "tt h:mm:ss",
    "M'월' d'일'",
    "yyyy'년' M'월'",
    "서기",
    {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"},
    {"일", "월", "화", "수", "목", "금", "토"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    DateOrder::YearMonthDay,
};

// Points at one of the two constant tables above, so a reference taken from Culture::Current stays
// usable after a switch.
std::atomic<const CultureInfo*> g_current{&kEnUs};

// Folds ASCII letters only. Bytes of multi-byte characters must match exactly, and the machine's
// locale plays no part.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Collects digits lowest first in buf, then writes them backwards. The width is a minimum that
// leaves out the sign: at width 2, 5 gives "05", -5 gives "-05" and 2024 stays "2024".
void AppendPadded(std::string& out, std::int64_t value, int width) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 24);
  for (int i = n; i < width; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

// Counts the run that starts at pos, which must be a valid index: "yyyy-MM" at 0 gives 4.
int RepeatCount(std::string_view pattern, std::size_t pos) {
  int n = 1;
  while (pos + n < pattern.size() && pattern[pos + n] == pattern[pos]) ++n;
  return n;
}

// Takes the length from the UTF-8 lead byte, so a character is not cut in half: "AM" gives "A",
// and "오전" gives the three bytes of "오".
std::string_view FirstCodePoint(std::string_view text) {
  if (text.empty()) return text;
  const auto b = static_cast<unsigned char>(text[0]);
  const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return text.substr(0, len);
}

bool AppendCustom(std::string& out, const DateTime& dt, std::string_view pat, const CultureInfo& c);

// Standard one-letter patterns expand to custom ones.
bool AppendStandard(std::string& out, const DateTime& dt, char letter, const CultureInfo& c) {
  // Joins a date and a time pattern with one space, stopping at the first that fails.
  auto two = [&](std::string_view a, std::string_view b) {
    if (!AppendCustom(out, dt, a, c)) return false;
    out.push_back(' ');
    return AppendCustom(out, dt, b, c);
  };
  switch (letter) {
    case 'd':
      return AppendCustom(out, dt, c.shortDatePattern, c);
    case 'D':
      return AppendCustom(out, dt, c.longDatePattern, c);
    case 't':
      return AppendCustom(out, dt, c.shortTimePattern, c);
    case 'T':
      return AppendCustom(out, dt, c.longTimePattern, c);
    case 'f':
      return two(c.longDatePattern, c.shortTimePattern);
    case 'F':
      return two(c.longDatePattern, c.longTimePattern);
    case 'g':
      return two(c.shortDatePattern, c.shortTimePattern);
    case 'G':
      return two(c.shortDatePattern, c.longTimePattern);
    case 'm':
    case 'M':
      return AppendCustom(out, dt, c.monthDayPattern, c);
    case 'y':
    case 'Y':
      return AppendCustom(out, dt, c.yearMonthPattern, c);
    case 's':
      // The colons are quoted here and in the patterns below, so the culture's time separator
      // cannot replace them.
      return AppendCustom(out, dt, "yyyy'-'MM'-'dd'T'HH':'mm':'ss", c);
    case 'u':
      return AppendCustom(out, dt, "yyyy'-'MM'-'dd HH':'mm':'ss'Z'", c);
    case 'o':
    case 'O':
      return AppendCustom(out, dt, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff", c);
    case 'r':
    case 'R':
      // Passes kEnUs instead of c, which keeps day and month names English under any culture. GMT
      // is literal text; the fields are written without conversion.
      return AppendCustom(out, dt, "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", kEnUs);
    default:
      return false;
  }
}

bool AppendFraction(std::string& out, int millisecond, int digits, bool trimZeros) {
  if (digits > 7) return false;
  std::string frac;
  // Builds seven digits, then cuts to the requested count without rounding: 250 ms becomes
  // "2500000", so "fff" writes "250" and "FFF" writes "25".
  AppendPadded(frac, millisecond, 3);
  frac.append(4, '0');  // ticks below a millisecond are always zero here
  frac.resize(static_cast<std::size_t>(digits));
  if (trimZeros) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // An all-zero "F" part also drops the point written just before it.
    if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
  }
  out += frac;
  return true;
}

// Handles one token per pass: a case writes its text and sets n to the number of pattern bytes it
// used, which the end of the loop adds to i. A false return can leave partial text in out, so
// callers must discard it.
bool AppendCustom(std::string& out, const DateTime& dt, std::string_view pat, const CultureInfo& c) {
  std::size_t i = 0;
  while (i < pat.size()) {
    const char ch = pat[i];
    int n = 1;
    switch (ch) {
      case 'd':
        n = RepeatCount(pat, i);
        if (n <= 2) {
          AppendPadded(out, dt.day, n);
        } else {
          // DayOfWeek returns 0 to 6 with Sunday as 0, which matches the order of the name arrays.
          const int dow = dt.DayOfWeek();
          out += n == 3 ? c.abbreviatedDayNames[dow] : c.dayNames[dow];
        }
        break;
      case 'M':
        n = RepeatCount(pat, i);
        // Guards the month - 1 index below; numeric forms are refused for a bad month too.
        if (dt.month < 1 || dt.month > 12) return false;
        if (n <= 2) {
          AppendPadded(out, dt.month, n);
        } else {
          out += n == 3 ? c.abbreviatedMonthNames[dt.month - 1] : c.monthNames[dt.month - 1];
        }
        break;
      case 'y':
        n = RepeatCount(pat, i);
        if (n <= 2) {
          // 2005 gives "5" for "y" and "05" for "yy".
          AppendPadded(out, dt.year % 100, n);
        } else {
          AppendPadded(out, dt.year, n);
        }
        break;
      case 'h':
        n = RepeatCount(pat, i);
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        AppendPadded(out, dt.hour % 12 == 0 ? 12 : dt.hour % 12, n >= 2 ? 2 : 1);
        break;
      case 'H':
        n = RepeatCount(pat, i);
        AppendPadded(out, dt.hour, n >= 2 ? 2 : 1);
        break;
      case 'm':
        n = RepeatCount(pat, i);
        AppendPadded(out, dt.minute, n >= 2 ? 2 : 1);
        break;
      case 's':
        n = RepeatCount(pat, i);
        AppendPadded(out, dt.second, n >= 2 ? 2 : 1);
        break;
      case 'f':
      case 'F':
        n = RepeatCount(pat, i);
        if (!AppendFraction(out, dt.millisecond, n, ch == 'F')) return false;
        break;
      case 't': {
        n = RepeatCount(pat, i);
        const std::string_view designator = dt.hour < 12 ? c.amDesignator : c.pmDesignator;
        out += n == 1 ? FirstCodePoint(designator) : designator;
        break;
      }
      case 'g':
        n = RepeatCount(pat, i);
        out += c.eraName;
        break;
      case 'z': {
        n = RepeatCount(pat, i);
        int offset = WallClock::LocalOffsetMinutes();
        // The sign is written first and the offset made positive, so division and remainder work
        // on its size: 540 minutes gives "+9", "+09" and "+09:00" for "z", "zz" and "zzz".
        out.push_back(offset < 0 ? '-' : '+');
        if (offset < 0) offset = -offset;
        AppendPadded(out, offset / 60, n == 1 ? 1 : 2);
        if (n >= 3) {
          out += ':';
          AppendPadded(out, offset % 60, 2);
        }
        break;
      }
      case 'K':
        break;  // zone-less values write no zone
      case ':':
        out += c.timeSeparator;
        break;
      case '/':
        out += c.dateSeparator;
        break;
      case '\'':
      case '"': {
        std::size_t j = i + 1;
        // Only the character that opened the quote closes it, so the other kind can stand inside.
        // A backslash copies the next character, even a closing quote.
        for (;; ++j) {
          if (j >= pat.size()) return false;  // unterminated quote
          if (pat[j] == ch) break;
          if (pat[j] == '\\') {
            if (++j >= pat.size()) return false;
          }
          out.push_back(pat[j]);
        }
        // Counts both quote marks and any backslashes, which were not written to out.
        n = static_cast<int>(j - i + 1);
        break;
      }
      case '%':
        // "%d" is the custom letter d on its own; a pattern of just "d" would be the standard one.
        if (i + 1 >= pat.size() || pat[i + 1] == '%') return false;
        // Only the percent sign is consumed; the next pass formats the letter after it.
        break;
      case '\\':
        if (i + 1 >= pat.size()) return false;
        out.push_back(pat[i + 1]);
        n = 2;
        break;
      default:
        out.push_back(ch);
        break;
    }
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// --- Parsing -------------------------------------------------------------------------------------

struct Reader {
  std::string_view s;
  // Must stay at or below s.size(), or the subtraction in TakeIgnoreCase would wrap around.
  std::size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  // The '\0' at the end matches no separator, sign or digit, so callers can compare without
  // testing AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  void SkipSpaces() {
    while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Up to maxDigits decimal digits; the count read goes to *count.
  bool Number(int maxDigits, int* value, int* count = nullptr) {
    // The callers' limits of 2 or 4 digits keep v far from overflow. Extra digits stay unread for
    // the next step to refuse, and *value is untouched when there is no digit.
    int v = 0, n = 0;
    while (!AtEnd() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    if (n == 0) return false;
    *value = v;
    if (count) *count = n;
    return true;
  }
  bool TakeIgnoreCase(std::string_view word) {
    if (word.empty() || s.size() - i < word.size()) return false;
    if (!EqualsIgnoreCase(s.substr(i, word.size()), word)) return false;
    i += word.size();
    return true;
  }
};

bool IsDateSeparator(char c, const CultureInfo& culture) {
  return c == '-' || c == '/' || c == '.' ||
         (culture.dateSeparator.size() == 1 && c == culture.dateSeparator[0]);
}

// 0 none, 1 AM, 2 PM.
int ReadDesignator(Reader& r, const CultureInfo& c) {
  // The culture's own words are tried first, then both built-in sets, so "PM" is also read under
  // ko-KR.
  const std::string_view am[] = {c.amDesignator, kEnUs.amDesignator, kKoKr.amDesignator};
  const std::string_view pm[] = {c.pmDesignator, kEnUs.pmDesignator, kKoKr.pmDesignator};
  for (auto d : am) {
    if (r.TakeIgnoreCase(d)) return 1;
  }
  for (auto d : pm) {
    if (r.TakeIgnoreCase(d)) return 2;
  }
  return 0;
}

// Zone designator: "Z", "+hh", "+hhmm", "+hh:mm". Returns false on a malformed one.
bool ReadZone(Reader& r, std::optional<int>* offsetMinutes) {
  if (r.Take('Z') || r.Take('z')) {
    *offsetMinutes = 0;
    return true;
  }
  const char sign = r.Peek();
  // A missing zone counts as success and leaves offsetMinutes empty, which the caller tells apart
  // from the explicit 0 of "Z".
  if (sign != '+' && sign != '-') return true;
  ++r.i;
  int hh = 0, mm = 0, digits = 0;
  if (!r.Number(2, &hh, &digits) || digits != 2) return false;
  if (r.Take(':')) {
    if (!r.Number(2, &mm, &digits) || digits != 2) return false;
  } else if (r.Number(2, &mm, &digits) && digits != 2) {
    return false;
  }
  // Limits both parts before they are joined. The sign then covers the whole sum, so "-03:30"
  // gives -210.
  if (hh > 14 || mm > 59) return false;
  *offsetMinutes = (sign == '-' ? -1 : 1) * (hh * 60 + mm);
  return true;
}

}  // namespace

bool Culture::Set(std::string_view name) {
  const CultureInfo* found = Find(name);
  if (!found) {
    // The name is cut to 32 bytes to bound the length of the log line.
    Log::Warning("culture: unknown culture \"" + std::string(name.substr(0, 32)) + "\", keeping " +
                 std::string(Current().name));
    return false;
  }
  // The release store pairs with the acquire load in Current. A failed lookup returns earlier and
  // leaves the pointer alone.
  g_current.store(found, std::memory_order_release);
  return true;
}

const CultureInfo& Culture::Current() {
  return *g_current.load(std::memory_order_acquire);
}

const CultureInfo* Culture::Find(std::string_view name) {
  if (EqualsIgnoreCase(name, kKoKr.name)) return &kKoKr;
  if (EqualsIgnoreCase(name, kEnUs.name)) return &kEnUs;
  return nullptr;
}

const CultureInfo& Culture::KoKr() {
  return kKoKr;
}
const CultureInfo& Culture::EnUs() {
  return kEnUs;
}

std::optional<std::string> TryFormatDateTime(const DateTime& dt, std::string_view pattern,
                                             const CultureInfo& culture) {
  std::string out;
  // An empty pattern acts as "G". Partial output is dropped when ok is false.
  const bool ok = pattern.empty()       ? AppendStandard(out, dt, 'G', culture)
                  : pattern.size() == 1 ? AppendStandard(out, dt, pattern[0], culture)
                                        : AppendCustom(out, dt, pattern, culture);
  if (!ok) return std::nullopt;
  return out;
}

std::string FormatDateTime(const DateTime& dt, std::string_view pattern, const CultureInfo& culture) {
  if (auto text = TryFormatDateTime(dt, pattern, culture)) return std::move(*text);
  Log::Warning("culture: bad date-time pattern \"" + std::string(pattern.substr(0, 64)) + "\"");
  return std::string(pattern);
}

std::string FormatDateTime(const DateTime& dt, std::string_view pattern) {
  return FormatDateTime(dt, pattern, Culture::Current());
}

std::optional<DateTime> ParseDateTime(std::string_view text, const CultureInfo& culture) {
  Reader r{text};
  r.SkipSpaces();

  // Date: three numbers. Four digits first means year-month-day in any culture.
  int a = 0, b = 0, c = 0, aDigits = 0, cDigits = 0;
  if (!r.Number(4, &a, &aDigits)) return std::nullopt;
  r.SkipSpaces();
  if (!IsDateSeparator(r.Peek(), culture)) return std::nullopt;
  const char sep = r.Peek();
  ++r.i;
  r.SkipSpaces();
  if (!r.Number(2, &b)) return std::nullopt;
  r.SkipSpaces();
  // Both separators must be the same, so "2024-03/05" is refused.
  if (!r.Take(sep)) return std::nullopt;
  r.SkipSpaces();
  if (!r.Number(4, &c, &cDigits)) return std::nullopt;
  if (sep == '.') r.Take('.');  // "2024. 3. 5."

  DateTime dt;
  // "2024-03-05" is read year first even under en-US, while "3/5/2024" there gives month 3, day 5.
  // Under ko-KR the latter fails because its last number has more than two digits.
  if (aDigits >= 3 || culture.numericDateOrder == DateOrder::YearMonthDay) {
    if (cDigits > 2) return std::nullopt;
    // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
    dt.year = aDigits <= 2 ? (a < 30 ? 2000 + a : 1900 + a) : a;
    dt.month = b;
    dt.day = c;
  } else {
    dt.month = a;
    dt.day = b;
    dt.year = cDigits <= 2 ? (c < 30 ? 2000 + c : 1900 + c) : c;
  }

  // Time: optional, after "T" or blanks, with the AM/PM designator before or after it.
  std::optional<int> offsetMinutes;
  const std::size_t dateEnd = r.i;
  r.SkipSpaces();
  if (!r.AtEnd()) {
    // If no blanks were skipped, a "T" must follow the date directly.
    if (r.i == dateEnd && !r.Take('T')) return std::nullopt;  // "2024-03-05x"
    r.SkipSpaces();
    int designator = ReadDesignator(r, culture);
    r.SkipSpaces();
    int hour = 0, minute = 0, second = 0, millis = 0;
    if (!r.Number(2, &hour) || !r.Take(':') || !r.Number(2, &minute)) return std::nullopt;
    if (r.Take(':')) {
      if (!r.Number(2, &second)) return std::nullopt;
      if (r.Peek() == '.' || r.Peek() == ',') {
        ++r.i;
        int digits = 0;
        int scale = 100;
        while (!r.AtEnd() && r.Peek() >= '0' && r.Peek() <= '9') {
          // Digits past the third are consumed but ignored: ".25" gives 200 + 50 = 250, and so
          // does ".2509999".
          if (digits < 3) millis += (r.Peek() - '0') * scale;
          scale /= 10;
          ++digits;
          ++r.i;
        }
        if (digits == 0) return std::nullopt;
      }
    }
    r.SkipSpaces();
    // Looked for after the time only if none came before it; a second designator stays unread and
    // fails the end check.
    if (designator == 0) designator = ReadDesignator(r, culture);
    if (designator != 0) {
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. "13:05 PM" is refused.
      if (hour > 12) return std::nullopt;
      if (designator == 1 && hour == 12) hour = 0;
      if (designator == 2 && hour < 12) hour += 12;
    }
    r.SkipSpaces();
    if (!ReadZone(r, &offsetMinutes)) return std::nullopt;
    r.SkipSpaces();
    if (!r.AtEnd()) return std::nullopt;
    dt.hour = hour;
    dt.minute = minute;
    dt.second = second;
    dt.millisecond = millis;
  }
  // Number limits digits, not ranges, so minute 75 or February 30 is caught here, before any zone
  // conversion.
  if (!dt.IsValid()) return std::nullopt;
  if (offsetMinutes) {
    // ToUnixMillis reads the fields as if they were UTC, so subtracting the offset gives the real
    // instant: 13:05 at +09:00 is 04:05 UTC, which is then turned into local time.
    const std::int64_t utc = dt.ToUnixMillis() - static_cast<std::int64_t>(*offsetMinutes) * 60000;
    return WallClock::LocalFromUnixMillis(utc);
  }
  return dt;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  return ParseDateTime(text, Culture::Current());
}

}  // namespace qv
