/*
 * Reads JSON text through a single cursor, with the caller asking for the kind of value it expects
 * next. Read methods move the cursor past what they accept and return true, or record an error and
 * return false. Only the first error is kept, together with its offset, and callers add path steps
 * while they return, which later tells where in the data it happened. Numbers and strings have a
 * quick way for the common form and a slower one for the rest. The reader points into the caller's
 * text, which must outlive it.
 */
#include "core/tables/table_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace table_io {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the well-formed UTF-8 sequence at s (lead byte 0x80 or above), 0 when it is not one.
std::size_t Utf8SequenceLength(const unsigned char* s, const unsigned char* end) {
  // Tests that byte k exists and lies in the given range. The bounds check comes first, so a
  // sequence cut off by the end of the text gives 0 and nothing past the end is read.
  auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return s + k < end && s[k] >= lo && s[k] <= hi;
  };
  unsigned char c = s[0];
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes, an
  // overlong form.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // After 0xE0 a second byte below 0xA0 would encode a value under 0x800, which belongs in two
  // bytes.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;  // no surrogates
  // After 0xF0 a second byte below 0x90 would encode a value under 0x10000, which belongs in three
  // bytes.
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // 0xF4 0x8F is the highest allowed start, as Unicode ends at U+10FFFF.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  // The size of the code point picks one to four bytes; the lead byte takes the top bits and each
  // following byte six more. U+20AC takes the three-byte branch and becomes E2 82 AC.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string IndexStep(std::size_t index) {
  // The brackets matter: the fault description in table_info.cpp tells an index from a field name
  // by the leading '['.
  return "[" + std::to_string(index) + "]";
}

// The cursor alone skips the mark; begin_ stays at the start of the text, so error offsets count
// from there.
Reader::Reader(std::string_view text)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
  // A byte-order mark is not part of the content.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
}

bool Reader::EatNull() {
  // Nothing is consumed and no error is set unless the whole word is there, so the caller can go
  // on to try another kind of value.
  if (Peek() != 'n' || end_ - p_ < 4 || std::string_view(p_, 4) != "null") return false;
  p_ += 4;
  return true;
}

bool Reader::AtEnd() {
  // Called for its effect on the cursor: it moves to the next token, so trailing blanks do not
  // count as content.
  Peek();
  return p_ == end_;
}

bool Reader::Fail(std::string what) {
  // Later failures, raised while callers unwind, must not replace the first one, which lies
  // closest to the cause. The result is false in either case so that callers can write "return
  // Fail(...)".
  if (failed_) return false;
  failed_ = true;
  error_ = std::move(what);
  errorOffset_ = static_cast<std::size_t>(p_ - begin_);
  return false;
}

bool Reader::Expected(std::string_view what) {
  std::string text = "expected ";
  text += what;
  text += ", found ";
  // Looking at the next token also moves the cursor to it, so the offset that Fail stores is that
  // of the token found and not of the blanks before it.
  text += NextDescription();
  return Fail(std::move(text));
}

void Reader::PushPath(std::string step) {
  // Steps arrive innermost first, because each caller adds its own after the inner read has
  // failed.
  path_.push_back(std::move(step));
}

int Reader::ErrorLine() const {
  std::size_t upTo = std::min(errorOffset_, static_cast<std::size_t>(end_ - begin_));
  // Lines count from 1. The newlines are counted only when an error is reported, which keeps line
  // tracking out of normal reading.
  return 1 + static_cast<int>(std::count(begin_, begin_ + upTo, '\n'));
}

std::string_view Reader::NextDescription() {
  switch (Peek()) {
    case '\0':
      // Peek gives '\0' for the end as well as for a real zero byte; only the position tells them
      // apart.
      return p_ == end_ ? "the end of the text" : "a zero byte";
    case '{':
      return "an object";
    case '[':
      return "an array";
    case '"':
      return "a string";
    case 't':
    case 'f':
    case 'n': {
      auto rest = std::string_view(p_, static_cast<std::size_t>(end_ - p_));
      if (rest.starts_with("null")) return "null";
      if (rest.starts_with("true") || rest.starts_with("false")) return "a boolean";
      return "stray text";
    }
    case ',':
      return "','";
    case ':':
      return "':'";
    case '}':
      return "'}'";
    case ']':
      return "']'";
    default:
      return (IsDigit(*p_) || *p_ == '-') ? "a number" : "stray text";
  }
}

// Checks the form of a number and gathers its digits without the point: "2500.5" gives digits
// 25005 and decimals 1. The cursor moves only on success, so a malformed number is reported at its
// start.
bool Reader::ScanNumber(Number& n) {
  Peek();
  const char* s = p_;
  const char* q = p_;
  n = Number{};
  if (q < end_ && *q == '-') {
    n.negative = true;
    ++q;
  }
  auto digit = [&](char c) {
    // The test comes before the multiplication: from at most 2^53 one more digit gives at most
    // 90,071,992,547,409,929, which fits 64 bits. Past that the flag drops and digits may wrap, so
    // it must not be used.
    if (n.digits > (std::uint64_t{1} << 53)) n.exact = false;  // value no longer tracked
    n.digits = n.digits * 10 + static_cast<std::uint64_t>(c - '0');
  };
  // A leading zero stands alone, as JSON demands. Of "012" only "0" is taken, and the rest is left
  // for the next read to trip over.
  if (q < end_ && *q == '0') {
    ++q;
  } else if (q < end_ && *q >= '1' && *q <= '9') {
    while (q < end_ && IsDigit(*q)) digit(*q++);
  } else {
    return Expected("a number");
  }
  if (q < end_ && *q == '.') {
    n.integral = false;
    ++q;
    if (q == end_ || !IsDigit(*q)) return Fail("malformed number");
    while (q < end_ && IsDigit(*q)) {
      digit(*q++);
      ++n.decimals;
    }
  }
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    n.integral = false;
    // The exponent is checked but not worked into digits, so a number with one has to be converted
    // from its token.
    n.exponent = true;
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    if (q == end_ || !IsDigit(*q)) return Fail("malformed number");
    while (q < end_ && IsDigit(*q)) ++q;
  }
  n.token = std::string_view(s, static_cast<std::size_t>(q - s));
  p_ = q;
  return true;
}

bool Reader::ReadInt(int& out) {
  std::int64_t v = 0;
  if (!ReadInt64(v)) return false;
  // Reading through 64 bits first lets a value such as 2147483648 be reported as out of range
  // instead of being cut down.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return Fail("whole number out of the 32-bit range");
  out = static_cast<int>(v);
  return true;
}

bool Reader::ReadInt64(std::int64_t& out) {
  // Taken after Peek so that it marks the first character of the number; the failures below return
  // there, since ScanNumber has already moved past it.
  const char* start = (Peek(), p_);
  Number n;
  if (!ScanNumber(n)) return false;
  // Decided by the notation, not the value: "1.0" and "1e3" are refused too.
  if (!n.integral) {
    p_ = start;
    return Fail("expected a whole number, found " + std::string(n.token));
  }
  // Exact digits stay far below the 64-bit limit, so neither the cast nor the negation can
  // overflow. Longer numbers are converted from the token, which reports overflow.
  if (n.exact) {
    out = n.negative ? -static_cast<std::int64_t>(n.digits) : static_cast<std::int64_t>(n.digits);
    return true;
  }
  auto [end, ec] = std::from_chars(n.token.data(), n.token.data() + n.token.size(), out);
  if (ec != std::errc() || end != n.token.data() + n.token.size()) {
    p_ = start;
    return Fail("whole number out of range: " + std::string(n.token));
  }
  return true;
}

bool Reader::ReadFloat(float& out) {
  const char* start = (Peek(), p_);
  Number n;
  if (!ScanNumber(n)) return false;
  // Short decimals, as tables hold them ("0.5137", "-12", "2500.5"): with at most 2^24 as the
  // digits' value and at most 10 decimals, both it and the power of ten are exact floats, so one
  // division rounds correctly. Anything else goes the long way.
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  // Without the exact flag, digits that have wrapped could look small and pass. The limit on
  // decimals also keeps the index inside kPow10. "0.5137" becomes 5137 / 10^4, and "-2500.5"
  // becomes 25005 / 10 with its sign put back.
  if (!n.exponent && n.exact && n.digits <= (std::uint64_t{1} << 24) && n.decimals <= 10) {
    float v = static_cast<float>(n.digits) / kPow10[n.decimals];
    out = n.negative ? -v : v;
    return true;
  }
  float v = 0;
  auto [end, ec] = std::from_chars(n.token.data(), n.token.data() + n.token.size(), v);
  // A number beyond the float range, such as 1e39, is an error and does not turn into infinity.
  if (ec != std::errc() || end != n.token.data() + n.token.size() || !std::isfinite(v)) {
    p_ = start;
    return Fail("number out of the range of a float: " + std::string(n.token));
  }
  out = v;
  return true;
}

bool Reader::ReadBool(bool& out) {
  char c = Peek();
  if (c == 't' && end_ - p_ >= 4 && std::string_view(p_, 4) == "true") {
    p_ += 4;
    out = true;
    return true;
  }
  if (c == 'f' && end_ - p_ >= 5 && std::string_view(p_, 5) == "false") {
    p_ += 5;
    out = false;
    return true;
  }
  return Expected("true or false");
}

bool Reader::ReadString(std::string& out) {
  if (Peek() != '"') return Expected("a string");
  ++p_;
  // The body reader appends, so old content has to go first. If the read fails, out holds the part
  // read so far.
  out.clear();
  return ReadStringBody(out);
}

// Expects the cursor just past the opening quote, and on success leaves it just past the closing
// one. ReadString and ReadKey share it.
bool Reader::ReadStringBody(std::string& out) {
  for (;;) {
    const char* q = p_;
    // Runs of plain ASCII are found first and copied in one go; the loop stops at any byte that
    // needs a decision.
    while (q < end_) {
      auto c = static_cast<unsigned char>(*q);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++q;
    }
    out.append(p_, q);
    p_ = q;
    if (p_ == end_) return Fail("unterminated string");
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return true;
    }
    // JSON allows control characters in a string only as escapes, so a raw line break ends up
    // here, which also catches a forgotten closing quote.
    if (c < 0x20) return Fail("control character inside a string");
    if (c >= 0x80) {
      std::size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                         reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) return Fail("string is not valid UTF-8");
      out.append(p_, n);
      p_ += n;
      continue;
    }
    // An escape.
    if (end_ - p_ < 2) return Fail("unterminated string");
    char e = p_[1];
    p_ += 2;
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // Reads exactly four hex digits and moves the cursor only when all of them are valid.
        auto hex4 = [&](std::uint32_t& v) {
          if (end_ - p_ < 4) return false;
          v = 0;
          for (int k = 0; k < 4; ++k) {
            int h = HexValue(p_[k]);
            if (h < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(h);
          }
          p_ += 4;
          return true;
        };
        std::uint32_t cp = 0;
        if (!hex4(cp)) return Fail("malformed \\u escape");
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate in a \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          std::uint32_t low = 0;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
            return Fail("lone high surrogate in a \\u escape");
          p_ += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail("malformed surrogate pair");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        // Back to the backslash, so that the error points at the escape itself.
        p_ -= 2;
        return Fail("unknown escape in a string");
    }
  }
}

// Reads a field name and the colon after it. The view points into the text or into keyScratch_,
// which a later key may overwrite, so it must be used before the next ReadKey.
bool Reader::ReadKey(std::string_view& out) {
  if (Peek() != '"') return Expected("a field name");
  const char* q = p_ + 1;
  while (q < end_) {
    auto c = static_cast<unsigned char>(*q);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++q;
  }
  if (q < end_ && *q == '"') {
    out = std::string_view(p_ + 1, static_cast<std::size_t>(q - p_ - 1));
    p_ = q + 1;
  } else {
    // A name with an escape or a non-ASCII byte is read again from its start into the scratch
    // buffer, which also checks it.
    ++p_;
    keyScratch_.clear();
    if (!ReadStringBody(keyScratch_)) return false;
    out = keyScratch_;
  }
  if (!Eat(':')) return Expected("':'");
  return true;
}

bool ReadValue(Reader& r, qv::Color& c) {
  if (!r.Eat('[')) return r.Expected("a colour [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1, so [r, g, b] gives an opaque colour.
  float v[4] = {0, 0, 0, 1};
  int n = 0;
  if (!r.Eat(']')) {
    do {
      // Tested before the read, as a fifth channel would be written past the end of v.
      if (n == 4) return r.Fail("a colour has 3 or 4 channels, found more");
      if (!r.ReadFloat(v[n])) {
        r.PushPath(IndexStep(static_cast<std::size_t>(n)));
        return false;
      }
      ++n;
    } while (r.Eat(','));
    if (!r.Eat(']')) return r.Expected("',' or ']'");
  }
  // Also catches the empty array, which skips the loop with n = 0. The target colour is assigned
  // only after this check and so keeps its value on any failure.
  if (n < 3) return r.Fail("a colour has 3 or 4 channels, found " + std::to_string(n));
  c = qv::Color(v[0], v[1], v[2], v[3]);
  return true;
}

}  // namespace table_io
