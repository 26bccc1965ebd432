/*
 * Turns typed arguments into text by way of decimal digit strings, so rounding and layout work on
 * decimal digits, not on binary floating point. FormatSpan scans the pattern, has ParseItem split
 * each item and passes the argument to FormatValue, which sends numbers on to FormatNumber. There
 * ToNumber builds a Decimal; a letter with up to two digits selects Standard, another non-empty
 * format Custom. A nullopt coming back means the format cannot apply, and FormatSpan then copies
 * the item unchanged. The culture is fetched in FormatValue and handed down.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/utf.h"

namespace qv {
namespace {

// A decimal value: (negative ? -1 : 1) × 0.digits × 10^exponent. No leading or trailing zeros in
// `digits`; empty digits mean zero.
struct Decimal {
  // May stay true when `digits` is empty (-0.0, or a negative value rounded away), so signs are
  // written only after an IsZero check.
  bool negative = false;
  std::string digits;
  // Places the decimal point relative to the start of `digits`: 123.45 is "12345" with 3, 0.05 is
  // "5" with -1, 1200 is "12" with 4.
  int exponent = 0;
};

// Restores the Decimal invariant after digits were set or cut. Trailing zeros carry no value, but
// each leading zero dropped lowers the exponent: "007" with exponent 0 becomes "7" with -2.
void TrimZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  std::size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  if (lead > 0) {
    d.digits.erase(0, lead);
    d.exponent -= static_cast<int>(lead);
  }
  if (d.digits.empty()) d.exponent = 0;
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.digits.assign(buf, r.ptr);
  d.exponent = static_cast<int>(d.digits.size());
  TrimZeros(d);
  return d;
}

Decimal FromSigned(std::int64_t v) {
  // Negating in unsigned arithmetic keeps the most negative int64 exact; -v on the signed value
  // would overflow.
  const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return FromUnsigned(mag, v < 0);
}

// Finite values only; `significant` digits, rounded to nearest from the exact binary value.
Decimal FromDouble(double v, int significant) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  // Scientific form has one digit before the point, so `significant - 1` after it gives the wanted
  // total: 1234.5 at 7 digits is "1.234500e+03".
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, significant - 1);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  int exp10 = 0;
  // from_chars rejects a leading '+', so it is stepped over; a '-' is left for it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
  d.exponent = exp10 + 1;
  TrimZeros(d);
  return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The cut lies left of the first digit's neighbour, so the value is below half a unit: 0.04 to
  // no decimals has `keep` -1 and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // With `keep` 0 the first digit alone decides: 0.5 to no decimals goes up to 1.
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    // Only nines were kept, or nothing, so the carry makes a new leading digit: 9.99 to one
    // decimal keeps "99" and becomes "1" with exponent 2, that is 10.
    if (d.digits.empty()) {
      d.digits = "1";
      d.exponent += 1;
    } else {
      d.digits.back() = static_cast<char>(d.digits.back() + 1);
    }
  }
  TrimZeros(d);
}

// `exponent` digits stand before the point, so that many plus `fractionDigits` are kept: 12.345 to
// 2 places keeps 2 + 2 digits and gives 12.35.
void RoundToFraction(Decimal& d, int fractionDigits) {
  if (d.digits.empty()) return;
  RoundDigits(d, d.exponent + fractionDigits);
}

// Integer part without leading zeros ("" for zero).
std::string IntegerPart(const Decimal& d) {
  if (d.exponent <= 0 || d.digits.empty()) return {};
  std::string s =
      d.digits.substr(0, std::min<std::size_t>(d.digits.size(), static_cast<std::size_t>(d.exponent)));
  s.append(static_cast<std::size_t>(d.exponent) - s.size(), '0');
  return s;
}

// Gives exactly `count` digits, zero-filled on both sides of the stored ones: 0.05 with count 3
// reads positions -1, 0 and 1 and gives "050". Digits beyond `count` are cut without rounding, so
// round first.
std::string FractionPart(const Decimal& d, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    const int pos = d.exponent + k;  // index into digits
    s.push_back(pos >= 0 && pos < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(pos)]
                                                                    : '0');
  }
  return s;
}

// A separator follows a digit when a positive multiple of three digits is still to come, which
// groups from the right in one pass: "1234567" is split after 1 and 4, "123" not at all.
void AppendGrouped(std::string& out, std::string_view digits, std::string_view separator) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out.push_back(digits[i]);
    const std::size_t left = digits.size() - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
}

bool IsZero(const Decimal& d) {
  return d.digits.empty();
}

// Value of a numeric argument; `significant` is 0 for whole numbers (exact).
struct Number {
  bool finite = true;
  double raw = 0;
  int significant = 0;
  Decimal dec;
};

Number ToNumber(const FormatArg& arg) {
  Number n;
  switch (arg.kind()) {
    case FormatArg::Kind::Int:
      n.dec = FromSigned(arg.AsInt());
      break;
    case FormatArg::Kind::UInt:
      n.dec = FromUnsigned(arg.AsUInt(), false);
      break;
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double:
      n.raw = arg.AsDouble();
      // Seven digits hide the noise of widening a float: 0.1f held as a double is about
      // 0.10000000149 and comes out as 0.1.
      n.significant = arg.kind() == FormatArg::Kind::Float ? 7 : 15;
      n.finite = std::isfinite(n.raw);
      if (n.finite) n.dec = FromDouble(n.raw, n.significant);
      break;
    default:
      break;
  }
  return n;
}

// NaN is tested first, since `v < 0` is false for it and it would pass for positive infinity.
std::string NonFinite(double v, const CultureInfo& c) {
  if (std::isnan(v)) return std::string(c.nanSymbol);
  return std::string(v < 0 ? c.negativeInfinity : c.positiveInfinity);
}

// General form of a rounded decimal with `precision` significant digits at most.
std::string General(Decimal d, int precision, std::string_view decimalSep, std::string_view minus) {
  // Rounding comes before the choice of form because a carry can change it: 999.9 at 3 digits
  // becomes 1000, whose x of 3 is no longer below the precision, and prints as "1E+03".
  RoundDigits(d, precision);
  if (IsZero(d)) return "0";
  std::string out;
  if (d.negative) out += minus;
  const int x = d.exponent - 1;  // exponent of the first digit
  if (x > -5 && x < precision) {
    std::string ip = IntegerPart(d);
    out += ip.empty() ? "0" : ip;
    const int fracCount = static_cast<int>(d.digits.size()) - d.exponent;
    if (fracCount > 0) {
      out += decimalSep;
      out += FractionPart(d, fracCount);
    }
  } else {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out += decimalSep;
      out.append(d.digits, 1);
    }
    out += x < 0 ? "E-" : "E+";
    const int ax = x < 0 ? -x : x;
    if (ax < 10) out.push_back('0');
    out += std::to_string(ax);
  }
  return out;
}

// Round trip: the general form at the type's precision, or at 2 more digits when that loses the value.
std::string RoundTrip(const Number& n, const CultureInfo& c) {
  const int p = n.significant;
  // Written with "." and "-" so that from_chars can read it back; the culture's separator is put
  // in at the end.
  std::string text = General(n.dec, p, ".", "-");
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // The text is parsed as a double, so a float is narrowed before comparing; otherwise 0.1f would
  // not match its own text "0.1".
  const bool same = p == 7 ? static_cast<float>(back) == static_cast<float>(n.raw) : back == n.raw;
  // 0.1 + 0.2 gives "0.3" at 15 digits, which parses to a different double. The 17 digits must
  // come from the raw value, as n.dec is already rounded.
  if (!same) text = General(FromDouble(n.raw, p + 2), p + 2, ".", "-");
  if (c.decimalSeparator != ".") {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, c.decimalSeparator);
  }
  return text;
}

std::optional<std::string> Standard(const Number& n, char letter, int precision, bool hasPrecision,
                                    const FormatArg& arg, const CultureInfo& c) {
  const bool whole = n.significant == 0;
  const char upper = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
  if (!n.finite && upper != 'X' && upper != 'D') return NonFinite(n.raw, c);
  Decimal d = n.dec;
  std::string out;
  switch (upper) {
    case 'N':
    case 'F': {
      const int frac = hasPrecision ? precision : 2;
      RoundToFraction(d, frac);
      // Checked after rounding, so -0.004 with N2 prints "0.00" without a sign.
      if (d.negative && !IsZero(d)) out += c.negativeSign;
      const std::string ip = IntegerPart(d);
      if (upper == 'N') {
        AppendGrouped(out, ip.empty() ? "0" : ip, c.groupSeparator);
      } else {
        out += ip.empty() ? "0" : ip;
      }
      if (frac > 0) {
        out += c.decimalSeparator;
        out += FractionPart(d, frac);
      }
      return out;
    }
    case 'D': {
      if (!whole) return std::nullopt;
      if (d.negative && !IsZero(d)) out += c.negativeSign;
      std::string ip = IntegerPart(d);
      if (ip.empty()) ip = "0";
      // Precision is a minimum digit count that leaves out the sign: -42 with D5 gives "-00042".
      if (static_cast<int>(ip.size()) < precision)
        out.append(static_cast<std::size_t>(precision) - ip.size(), '0');
      return out + ip;
    }
    case 'G': {
      int p = hasPrecision && precision > 0 ? precision : 0;
      if (p == 0) {
        // A 64-bit integer has at most 20 digits, so a precision of 64 rounds nothing and keeps
        // clear of the exponent form.
        if (whole) return General(d, 64, c.decimalSeparator, c.negativeSign);
        p = n.significant;
      }
      return General(d, p, c.decimalSeparator, c.negativeSign);
    }
    case 'R': {
      if (whole) return General(d, 64, c.decimalSeparator, c.negativeSign);
      return RoundTrip(n, c);
    }
    case 'X': {
      if (!whole) return std::nullopt;
      // Negative values print as 64-bit two's complement, since FormatArg widened them: -1 gives
      // sixteen F's.
      const std::uint64_t bits =
          arg.kind() == FormatArg::Kind::Int ? static_cast<std::uint64_t>(arg.AsInt()) : arg.AsUInt();
      char buf[20];
      auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
      std::string hex(buf, r.ptr);
      if (letter == 'X') {
        for (char& ch : hex) ch = static_cast<char>(ch >= 'a' ? ch - 'a' + 'A' : ch);
      }
      if (static_cast<int>(hex.size()) < precision)
        out.append(static_cast<std::size_t>(precision) - hex.size(), '0');
      return out + hex;
    }
    default:
      return std::nullopt;
  }
}

// Custom numeric patterns: "0" digit or zero, "#" digit if any, "." decimal point, "," grouping (between
// digit places) or thousands scaling (just before the point), "%" per cent, quotes and "\" literal.
std::optional<std::string> Custom(const Number& n, std::string_view pat, const CultureInfo& c) {
  if (!n.finite) return NonFinite(n.raw, c);
  // Pass 1: the shape of the pattern.
  int intPlaces = 0, intPlacesFromFirstZero = 0, fracPlaces = 0, fracMin = 0, percent = 0, scale = 0;
  bool seenPoint = false, grouping = false, seenIntZero = false;
  int pendingCommas = 0;  // commas after the last integer place
  for (std::size_t i = 0; i < pat.size(); ++i) {
    const char ch = pat[i];
    if (ch == '\'' || ch == '"') {
      const std::size_t end = pat.find(ch, i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      i = end;
      continue;
    }
    if (ch == '\\') {
      if (++i >= pat.size()) return std::nullopt;
      continue;
    }
    if (ch == ';') return std::nullopt;  // sections are not supported
    if ((ch == 'E' || ch == 'e') && i + 1 < pat.size() &&
        (pat[i + 1] == '0' || pat[i + 1] == '+' || pat[i + 1] == '-')) {
      return std::nullopt;  // nor exponent notation
    }
    if (ch == '0' || ch == '#') {
      if (!seenPoint) {
        // A digit place after commas shows that they stood between places: "#,##0" groups, while
        // the commas of "0,," are still pending at the end and become the scale.
        if (pendingCommas > 0) grouping = true;
        pendingCommas = 0;
        ++intPlaces;
        if (ch == '0') seenIntZero = true;
        if (seenIntZero) ++intPlacesFromFirstZero;
      } else {
        ++fracPlaces;
        // Ends as the position of the last '0', the fewest decimals to keep: ".0#0#" gives 3.
        if (ch == '0') fracMin = fracPlaces;
      }
    } else if (ch == ',') {
      if (!seenPoint && intPlaces > 0) ++pendingCommas;
    } else if (ch == '.') {
      if (!seenPoint) {
        seenPoint = true;
        scale = pendingCommas;
        pendingCommas = 0;
      }
    } else if (ch == '%') {
      ++percent;
    }
  }
  if (!seenPoint) scale = pendingCommas;

  Decimal d = n.dec;
  // Per cent and scaling only move the point: 0.25 with "0%" goes from exponent 0 to 2 and prints
  // 25%, 1234567 with "0,," from 7 to 1 and prints 1. This must precede rounding, which works on
  // the final places.
  if (!IsZero(d)) d.exponent += 2 * percent - 3 * scale;
  RoundToFraction(d, fracPlaces);
  std::string ip = IntegerPart(d);
  if (static_cast<int>(ip.size()) < intPlacesFromFirstZero) {
    ip.insert(0, static_cast<std::size_t>(intPlacesFromFirstZero) - ip.size(), '0');
  }
  std::string fp = FractionPart(d, fracPlaces);
  while (static_cast<int>(fp.size()) > fracMin && fp.back() == '0') fp.pop_back();

  // Pass 2: write. Integer digits fill the integer places from the right; extra ones go to the first.
  std::string out;
  if (d.negative && !IsZero(d)) out += c.negativeSign;
  const int len = static_cast<int>(ip.size());
  auto emitDigit = [&](int idx) {
    out.push_back(ip[static_cast<std::size_t>(idx)]);
    const int left = len - 1 - idx;
    if (grouping && left > 0 && left % 3 == 0) out += c.groupSeparator;
  };
  int intSeen = 0, fracSeen = 0;
  bool pointDone = false;
  // A pattern such as ".00" has no place for integer digits, so they are written whole before the
  // point, or after all the text if there is no point: 12.5 gives "12.50".
  auto emitIntegerIfNoPlaces = [&] {
    if (intPlaces == 0) {
      for (int k = 0; k < len; ++k) emitDigit(k);
    }
  };
  for (std::size_t i = 0; i < pat.size(); ++i) {
    const char ch = pat[i];
    if (ch == '\'' || ch == '"') {
      // Pass 1 has refused unclosed quotes and a trailing backslash, so `end` is found here and
      // the `++i` below stays in range.
      const std::size_t end = pat.find(ch, i + 1);
      out.append(pat.substr(i + 1, end - i - 1));
      i = end;
    } else if (ch == '\\') {
      out.push_back(pat[++i]);
    } else if ((ch == '0' || ch == '#') && !pointDone) {
      // The first place also takes the digits that outnumber the places: 12345 with "00" writes
      // 123 here, then 4 and 5.
      if (intSeen == 0) {
        for (int k = 0; k < len - intPlaces; ++k) emitDigit(k);
      }
      // Negative while places outnumber digits, and such a place writes nothing: 7 with "##0" has
      // idx -2, -1, then 0.
      const int idx = len - intPlaces + intSeen;
      if (idx >= 0) emitDigit(idx);
      ++intSeen;
    } else if (ch == '0' || ch == '#') {
      if (fracSeen < static_cast<int>(fp.size())) out.push_back(fp[static_cast<std::size_t>(fracSeen)]);
      ++fracSeen;
    } else if (ch == '.') {
      if (!pointDone) {
        emitIntegerIfNoPlaces();
        pointDone = true;
        if (!fp.empty()) out += c.decimalSeparator;
      }
    } else if (ch == ',') {
      // grouping and scaling marks write nothing
    } else {
      out.push_back(ch);
    }
  }
  if (!pointDone) emitIntegerIfNoPlaces();
  return out;
}

// Needs a non-empty `f`. At most two digits may follow the letter, so precision is 0 to 99, and
// the outputs are set only on success. The letter's meaning is not checked: Standard refuses an
// unsupported one, with no fallback to Custom.
bool IsStandardSpec(std::string_view f, int* precision, bool* hasPrecision) {
  const char l = f[0];
  if (!((l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z'))) return false;
  if (f.size() > 3) return false;
  int p = 0;
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return false;
    p = p * 10 + (f[i] - '0');
  }
  *precision = p;
  *hasPrecision = f.size() > 1;
  return true;
}

std::optional<std::string> FormatNumber(const FormatArg& arg, std::string_view f, const CultureInfo& c) {
  const Number n = ToNumber(arg);
  if (f.empty()) {
    if (!n.finite) return NonFinite(n.raw, c);
    if (n.significant == 0) return General(n.dec, 64, c.decimalSeparator, c.negativeSign);
    return General(n.dec, n.significant, c.decimalSeparator, c.negativeSign);
  }
  int precision = 0;
  bool hasPrecision = false;
  if (IsStandardSpec(f, &precision, &hasPrecision)) {
    return Standard(n, f[0], precision, hasPrecision, arg, c);
  }
  return Custom(n, f, c);
}

// One "{index[,alignment][:format]}" item body (between the braces).
struct Item {
  std::size_t index = 0;
  int alignment = 0;
  std::string_view format;
};

// Spaces are accepted after the index, the comma and the width, but not before the index. `item`
// is written only when the whole body parses, and its format is a view into the pattern.
bool ParseItem(std::string_view body, Item* item) {
  std::size_t i = 0;
  std::size_t index = 0;
  int digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
    if (++digits > 6) return false;
    index = index * 10 + static_cast<std::size_t>(body[i] - '0');
    ++i;
  }
  if (digits == 0) return false;
  while (i < body.size() && body[i] == ' ') ++i;
  int alignment = 0;
  if (i < body.size() && body[i] == ',') {
    ++i;
    while (i < body.size() && body[i] == ' ') ++i;
    const bool left = i < body.size() && body[i] == '-';
    if (left) ++i;
    int width = 0, wdigits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
      if (++wdigits > 4) return false;  // a width of 10000 or more is a broken item, not a layout
      width = width * 10 + (body[i] - '0');
      ++i;
    }
    if (wdigits == 0) return false;
    alignment = left ? -width : width;
    while (i < body.size() && body[i] == ' ') ++i;
  }
  std::string_view format;
  if (i < body.size()) {
    if (body[i] != ':') return false;
    format = body.substr(i + 1);
  }
  item->index = index;
  item->alignment = alignment;
  item->format = format;
  return true;
}

}  // namespace

std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view format) {
  const CultureInfo& c = Culture::Current();
  switch (arg.kind()) {
    case FormatArg::Kind::String:
      return arg.AsString();
    case FormatArg::Kind::Bool:
      return std::string(arg.AsBool() ? "True" : "False");
    case FormatArg::Kind::Date:
      return TryFormatDateTime(arg.AsDate(), format.empty() ? "G" : format, c);
    default:
      return FormatNumber(arg, format, c);
  }
}

std::string ToInvariantString(float v) {
  if (!std::isfinite(v)) return NonFinite(v, Culture::EnUs());
  return General(FromDouble(v, 7), 7, ".", "-");
}

std::string ToInvariantString(double v) {
  if (!std::isfinite(v)) return NonFinite(v, Culture::EnUs());
  return General(FromDouble(v, 15), 15, ".", "-");
}

std::string FormatSpan(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 8 * args.size());
  std::string problem;
  auto note = [&](std::string what) {
    if (problem.empty()) problem = std::move(what);
  };
  std::size_t i = 0;
  const std::size_t n = pattern.size();
  while (i < n) {
    const char ch = pattern[i];
    if (ch == '{') {
      if (i + 1 < n && pattern[i + 1] == '{') {
        out.push_back('{');
        i += 2;
        continue;
      }
      std::size_t j = i + 1;
      while (j < n && pattern[j] != '}' && pattern[j] != '{') ++j;
      // A '{' inside an item ends the attempt: the text before it is copied and scanning restarts
      // at that brace, so "{0 {1}" still fills in the second item.
      if (j >= n || pattern[j] == '{') {
        note("unclosed item");
        out.append(pattern.substr(i, j - i));
        i = j;
        continue;
      }
      const std::string_view raw = pattern.substr(i, j - i + 1);
      i = j + 1;
      Item item;
      if (!ParseItem(raw.substr(1, raw.size() - 2), &item)) {
        note("bad item " + std::string(raw.substr(0, 32)));
        out.append(raw);
        continue;
      }
      if (item.index >= args.size()) {
        note("no argument for " + std::string(raw.substr(0, 32)));
        out.append(raw);
        continue;
      }
      std::optional<std::string> text = FormatValue(args[item.index], item.format);
      if (!text) {
        note("format not applicable in " + std::string(raw.substr(0, 32)));
        out.append(raw);
        continue;
      }
      const int width = item.alignment < 0 ? -item.alignment : item.alignment;
      // Width counts UTF-16 units, not UTF-8 bytes: "é" as one code point takes one column, a
      // character above U+FFFF two.
      const std::size_t len = Utf16Length(*text);
      const std::size_t pad =
          static_cast<std::size_t>(width) > len ? static_cast<std::size_t>(width) - len : 0;
      if (item.alignment > 0) out.append(pad, ' ');
      out += *text;
      if (item.alignment < 0) out.append(pad, ' ');
    } else if (ch == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        i += 2;
      } else {
        note("lone '}'");
        ++i;
      }
      out.push_back('}');
    } else {
      std::size_t j = i;
      while (j < n && pattern[j] != '{' && pattern[j] != '}') ++j;
      out.append(pattern.substr(i, j - i));
      i = j;
    }
  }
  if (!problem.empty()) {
    Log::Warning("format: " + problem + " in \"" + std::string(pattern.substr(0, 80)) + "\"");
  }
  return out;
}

}  // namespace qv
