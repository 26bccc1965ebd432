/*
 * Parses JSON by recursive descent with a single cursor over the text, building each value
 * directly in its final place in the document. Value looks at one character and passes control to
 * the method for that kind of token, and Object and Array call Value again for what they hold.
 * Each of these methods starts with the cursor on its token and leaves it just past the token on
 * success. A false return is final: it goes up through all callers with no attempt to back up, so
 * the cursor and the partly built output no longer matter.
 */
#include "engine/json/text_reader.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace qv::json_text {
namespace {

using Json = nlohmann::ordered_json;

// Just the four characters JSON counts as white space; the C library's isspace would also take
// vertical tab and form feed, and depends on the locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A decimal number the way the library's conversion reads it: the C library's, with the point
// the current locale writes.
double LibraryDouble(std::string_view token) {
  // strtod needs a terminating NUL, which a view into the middle of the text does not have, and
  // the point may have to be replaced, so it works on a copy.
  std::string copy(token);
  const char point = *std::localeconv()->decimal_point;
  for (char& c : copy) {
    if (c == '.') c = point;
  }
  return std::strtod(copy.c_str(), nullptr);
}

// Holds pointers into the caller's text, which must outlive the reader. Strings are copied out, so
// the finished document does not depend on that text.
class Reader {
 public:
  Reader(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  bool Document(Json& out) {
    // A byte order mark is skipped at the very start, and only a whole one.
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
      if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB ||
          static_cast<unsigned char>(p_[2]) != 0xBF)
        return false;
      p_ += 3;
    }
    SkipSpace();
    // Depth counts the containers around a value, so the top value starts at 0 and an outermost
    // array is level 1. With maxDepth 1, [1] is read and [[1]] is refused; with 0 only a bare
    // scalar passes.
    if (!Value(out, 0)) return false;
    SkipSpace();
    // A NUL where the next token would start ends the text, as it does for the library.
    return p_ == end_ || *p_ == '\0';
  }

 private:
  void SkipSpace() {
    while (p_ < end_ && IsSpace(*p_)) ++p_;
  }

  // Callers skip white space first; a space here would go to Number and be refused.
  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        ++p_;
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        // The comma expression makes the result true whatever was assigned; for false and null the
        // assigned value itself could not signal success.
        return Literal("true", 4) && (out = true, true);
      case 'f':
        return Literal("false", 5) && (out = false, true);
      case 'n':
        return Literal("null", 4) && (out = nullptr, true);
      default:
        return Number(out);
    }
  }

  // What follows the word is not checked here: in "truex" the word matches, and the caller then
  // refuses the x because it is neither a separator nor an end.
  bool Literal(const char* word, std::size_t length) {
    if (static_cast<std::size_t>(end_ - p_) < length ||
        std::string_view(p_, length) != std::string_view(word, length))
      return false;
    p_ += length;
    return true;
  }

  bool Object(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // '{'
    out = Json::object();
    // This reference stays good through the loop, since nested calls write only inside the member
    // they were given and never replace this object.
    auto& members = *out.get_ptr<Json::object_t*>();
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      ++p_;
      std::string key;
      if (!String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // A repeated name keeps its first place and takes the last value.
      Json* slot = nullptr;
      // emplace_back on the member list does not look for an equal key, so the search has to come
      // first. {"a":1,"b":2,"a":3} ends as a = 3, b = 2.
      for (auto& member : members) {
        if (member.first == key) {
          slot = &member.second;
          break;
        }
      }
      if (slot) {
        if (!Value(*slot, depth)) return false;
      } else {
        // The member is added as null and then read in place, so a finished subtree need not be
        // moved in afterwards.
        members.emplace_back(std::move(key), nullptr);
        if (!Value(members.back().second, depth)) return false;
      }
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      // The loop goes on to demand a quote, so a comma before the closing brace is refused.
      SkipSpace();
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // '['
    out = Json::array();
    auto& items = *out.get_ptr<Json::array_t*>();
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      // A null element is added first and filled in place. In "[1,]" Value then meets the bracket,
      // which no token starts with, and the text is refused.
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      SkipSpace();
    }
  }

  // Four hex digits; -1 when they are not.
  int Hex4() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      // The cursor moves even when the digit turns out to be bad. Four good digits give at most
      // 0xFFFF, so -1 cannot be mistaken for a value.
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        v |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        v |= c - 'A' + 10;
      } else {
        return -1;
      }
    }
    return v;
  }

  // The caller has already refused lone surrogates and joined pairs, so cp is a real code point of
  // at most 0x10FFFF. For example, 0xE9 gives the bytes C3 A9.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
      out += static_cast<char>(0xC0u | (cp >> 6u));
      out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else if (cp <= 0xFFFF) {
      out += static_cast<char>(0xE0u | (cp >> 12u));
      out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
      out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else {
      out += static_cast<char>(0xF0u | (cp >> 18u));
      out += static_cast<char>(0x80u | ((cp >> 12u) & 0x3Fu));
      out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
      out += static_cast<char>(0x80u | (cp & 0x3Fu));
    }
  }

  // Continuation bytes of one UTF-8 sequence after its lead: the first in [lo, hi], the rest in
  // 80..BF.
  bool Continues(int count, unsigned char lo, unsigned char hi) {
    // The length is tested before any byte is read, and the cursor moves only when the whole
    // sequence is good.
    if (end_ - p_ < count) return false;
    const auto first = static_cast<unsigned char>(p_[0]);
    if (first < lo || first > hi) return false;
    for (int k = 1; k < count; ++k) {
      const auto c = static_cast<unsigned char>(p_[k]);
      if (c < 0x80 || c > 0xBF) return false;
    }
    p_ += count;
    return true;
  }

  // After the opening quote, up to and past the closing one.
  bool String(std::string& out) {
    for (;;) {
      // The plain run: printable ASCII and well-formed UTF-8, copied at once.
      const char* run = p_;
      for (;;) {
        if (p_ == end_) return false;
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20) break;
        if (c < 0x80) {
          ++p_;
          continue;
        }
        ++p_;
        bool ok = false;
        // The narrowed ranges for the second byte keep out malformed forms: after E0 and F0 they
        // exclude overlong encodings, after ED the surrogates, and after F4 anything above
        // 0x10FFFF. Leads that match no branch (80..C1 and F5..FF) leave ok false.
        if (c >= 0xC2 && c <= 0xDF) {
          ok = Continues(1, 0x80, 0xBF);
        } else if (c == 0xE0) {
          ok = Continues(2, 0xA0, 0xBF);
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
          ok = Continues(2, 0x80, 0xBF);
        } else if (c == 0xED) {
          ok = Continues(2, 0x80, 0x9F);
        } else if (c == 0xF0) {
          ok = Continues(3, 0x90, 0xBF);
        } else if (c >= 0xF1 && c <= 0xF3) {
          ok = Continues(3, 0x80, 0xBF);
        } else if (c == 0xF4) {
          ok = Continues(3, 0x80, 0x8F);
        }
        if (!ok) return false;
      }
      // The run may be empty, as between two escapes in a row. The loop above stopped on a
      // character, not at the end of the text, so reading one more is within bounds.
      out.append(run, static_cast<std::size_t>(p_ - run));
      const char c = *p_++;
      if (c == '"') return true;
      if (c != '\\') return false;  // a control character
      if (p_ == end_) return false;
      switch (*p_++) {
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
          const int first = Hex4();
          if (first < 0) return false;
          unsigned cp = static_cast<unsigned>(first);
          if (first >= 0xD800 && first <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int second = Hex4();
            // This also catches the -1 that Hex4 returns for bad digits.
            if (second < 0xDC00 || second > 0xDFFF) return false;
            // The constant is (0xD800 << 10) + 0xDC00 - 0x10000, which removes both surrogate
            // bases and adds the offset in one step. For D83D DE00: 0x360F400 + 0xDE00 - 0x35FDC00
            // = 0x1F600.
            cp = (static_cast<unsigned>(first) << 10u) + static_cast<unsigned>(second) - 0x35FDC00u;
          } else if (first >= 0xDC00 && first <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?: an integer when it has neither fraction nor
  // exponent and fits its type (unsigned, or signed with a minus), else a double; a double that
  // overflows is refused.
  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    std::uint64_t magnitude = 0;
    bool fits = true;
    // A leading zero stands alone: for "01" the cursor stops at the 1, which the caller then
    // refuses.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && Digit(*p_)) {
        const auto d = static_cast<std::uint64_t>(*p_ - '0');
        // Tests for overflow before it happens. With 1844674407370955161 so far, a 5 still fits
        // and gives the largest uint64, while a 6 does not. Once fits is false the wrapped
        // magnitude is not used, but the digits are still consumed.
        if (magnitude > (UINT64_MAX - d) / 10) fits = false;
        magnitude = magnitude * 10 + d;
        ++p_;
      }
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (integral && fits) {
      if (!negative) {
        out = static_cast<std::uint64_t>(magnitude);
        return true;
      }
      // "-0" ends here as the integer 0, whereas "-0.0" goes on as a double and keeps its sign.
      if (magnitude <= static_cast<std::uint64_t>(INT64_MAX)) {
        out = -static_cast<std::int64_t>(magnitude);
        return true;
      }
      // The magnitude 2^63 has no positive int64 to negate, so the minimum is assigned directly.
      // Anything lower is read as a double.
      if (magnitude == static_cast<std::uint64_t>(INT64_MAX) + 1) {
        out = INT64_MIN;
        return true;
      }
    }
    double value = 0;
    const auto [at, ec] = std::from_chars(start, p_, value);
    // from_chars leaves value untouched when the number is out of range, without telling too large
    // from too small. strtod settles it: 1e400 becomes infinity and is refused below, 1e-400
    // becomes zero and is kept.
    if (ec != std::errc() || at != p_)
      value = LibraryDouble(std::string_view(start, static_cast<std::size_t>(p_ - start)));
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
  }

  // p_ never passes end_, and it is compared with end_ before each read because the text need not
  // end in a NUL.
  const char* p_;
  const char* end_;
  int maxDepth_;
};

}  // namespace

bool Read(std::string_view text, int maxDepth, nlohmann::ordered_json& out) {
  Reader reader(text, maxDepth);
  return reader.Document(out);
}

}  // namespace qv::json_text
