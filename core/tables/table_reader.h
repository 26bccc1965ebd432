#pragma once
// Reads table files (JSON text) straight into records, checking every value against the record
// layout on the way: no document tree is built, so a large table loads in a few milliseconds.
//
// A record type takes part by a Schema<R> specialisation listing its fields in stored order (see
// table_schemas.h). A record in the file must hold every field of its layout and nothing else;
// fixed-size arrays must have exactly their size; lists (std::vector) may be absent or null, which
// reads as empty. The first fault stops the read; error() says what, path() where.
//
// Included by the table loader only.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace table_io {

class Reader {
 public:
  explicit Reader(std::string_view text);

  // The next character after white space, '\0' at the end of the text.
  char Peek() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    return p_ < end_ ? *p_ : '\0';
  }
  // Consumes c (not '\0') when it comes next.
  bool Eat(char c) {
    if (Peek() != c || p_ == end_) return false;
    ++p_;
    return true;
  }
  // Consumes the literal null when it comes next.
  bool EatNull();
  // Only white space is left.
  bool AtEnd();

  // Each reads one value of its kind; false with the error set.
  bool ReadInt(int& out);
  bool ReadInt64(std::int64_t& out);
  bool ReadFloat(float& out);
  bool ReadBool(bool& out);
  bool ReadString(std::string& out);
  // A member name and its colon. The view lives until the next ReadKey.
  bool ReadKey(std::string_view& out);

  // Records the first fault at the current place; always false.
  bool Fail(std::string what);
  // "expected <what>, found <what comes next>".
  bool Expected(std::string_view what);
  // Adds one step of the place of the fault, innermost first ("[3]" for an array index).
  void PushPath(std::string step);

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::vector<std::string>& path() const { return path_; }
  // Line (from 1) of the fault in the text.
  int ErrorLine() const;

 private:
  struct Number {
    std::string_view token;
    bool negative = false;
    bool integral = true;
    bool exponent = false;
    bool exact = true;         // digits holds the value of all digits
    std::uint64_t digits = 0;  // the digits without the point, as one number
    int decimals = 0;          // digits after the point
  };
  bool ScanNumber(Number& n);
  bool ReadStringBody(std::string& out);  // after the opening quote
  std::string_view NextDescription();

  const char* begin_;
  const char* p_;
  const char* end_;
  bool failed_ = false;
  std::string error_;
  std::vector<std::string> path_;
  std::size_t errorOffset_ = 0;
  std::string keyScratch_;
};

// One field of a record layout.
template <class R>
struct Field {
  std::string_view name;
  bool (*read)(Reader&, R&);
  bool optional;  // a list, which may be absent
};

// Specialised for every record and container type with `static constexpr Field<R> kFields[]`.
template <class R>
struct Schema;

// Specialised for every enumeration read as a number: `static constexpr int kCount`.
template <class E>
struct EnumCount;

template <class T>
concept HasSchema = requires {
  Schema<T>::kFields;
};

template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};

// Longest list accepted anywhere in a table.
inline constexpr std::size_t kMaxListSize = std::size_t{1} << 20;

std::string IndexStep(std::size_t index);

// All overloads are declared before any is defined so that they find each other in any order.
inline bool ReadValue(Reader& r, int& v) {
  return r.ReadInt(v);
}
inline bool ReadValue(Reader& r, std::int64_t& v) {
  return r.ReadInt64(v);
}
inline bool ReadValue(Reader& r, float& v) {
  return r.ReadFloat(v);
}
inline bool ReadValue(Reader& r, bool& v) {
  return r.ReadBool(v);
}
inline bool ReadValue(Reader& r, std::string& v) {
  return r.ReadString(v);
}
// [r, g, b] or [r, g, b, a], channels as 0..1 floats.
bool ReadValue(Reader& r, qv::Color& c);
template <class E>
requires std::is_enum_v<E>
bool ReadValue(Reader& r, E& e);
template <class T, std::size_t N>
bool ReadValue(Reader& r, std::array<T, N>& a);
template <class T>
bool ReadValue(Reader& r, std::vector<T>& v);
template <HasSchema R>
bool ReadValue(Reader& r, R& record);

template <class E>
requires std::is_enum_v<E>
bool ReadValue(Reader& r, E& e) {
  int v = 0;
  if (!r.ReadInt(v)) return false;
  if (v < 0 || v >= EnumCount<E>::kCount)
    return r.Fail("expected a kind from 0 to " + std::to_string(EnumCount<E>::kCount - 1) + ", found " +
                  std::to_string(v));
  e = static_cast<E>(v);
  return true;
}

template <class T, std::size_t N>
bool ReadValue(Reader& r, std::array<T, N>& a) {
  if (!r.Eat('[')) return r.Expected("an array of " + std::to_string(N) + " entries");
  std::size_t i = 0;
  if (!r.Eat(']')) {
    do {
      if (i == N) return r.Fail("expected " + std::to_string(N) + " entries, found more");
      if (!ReadValue(r, a[i])) {
        r.PushPath(IndexStep(i));
        return false;
      }
      ++i;
    } while (r.Eat(','));
    if (!r.Eat(']')) return r.Expected("',' or ']'");
  }
  if (i != N) return r.Fail("expected " + std::to_string(N) + " entries, found " + std::to_string(i));
  return true;
}

template <class T>
bool ReadValue(Reader& r, std::vector<T>& v) {
  v.clear();
  if (r.EatNull()) return true;
  if (!r.Eat('[')) return r.Expected("an array or null");
  if (!r.Eat(']')) {
    do {
      if (v.size() >= kMaxListSize) return r.Fail("more than " + std::to_string(kMaxListSize) + " entries");
      v.emplace_back();
      if (!ReadValue(r, v.back())) {
        r.PushPath(IndexStep(v.size() - 1));
        return false;
      }
    } while (r.Eat(','));
    if (!r.Eat(']')) return r.Expected("',' or ']'");
  }
  return true;
}

template <HasSchema R>
bool ReadValue(Reader& r, R& record) {
  constexpr auto& fields = Schema<R>::kFields;
  constexpr std::size_t n = std::size(fields);
  if (!r.Eat('{')) return r.Expected("an object");
  std::bitset<n> seen;
  std::size_t next = 0;  // members usually come in stored order
  if (!r.Eat('}')) {
    do {
      std::string_view key;
      if (!r.ReadKey(key)) return false;
      std::size_t i = next;
      if (i >= n || fields[i].name != key) {
        i = 0;
        while (i < n && fields[i].name != key) ++i;
      }
      if (i == n || seen[i]) {
        std::string name(key);
        r.Fail(i == n ? "no such field in this record" : "given twice");
        r.PushPath(std::move(name));
        return false;
      }
      seen.set(i);
      if (!fields[i].read(r, record)) {
        r.PushPath(std::string(fields[i].name));
        return false;
      }
      next = i + 1;
    } while (r.Eat(','));
    if (!r.Eat('}')) return r.Expected("',' or '}'");
  }
  if (!seen.all()) {
    for (std::size_t i = 0; i < n; ++i) {
      if (seen[i] || fields[i].optional) continue;
      r.Fail("missing");
      r.PushPath(std::string(fields[i].name));
      return false;
    }
  }
  return true;
}

template <class R, auto Member>
bool ReadMember(Reader& r, R& record) {
  return ReadValue(r, record.*Member);
}

}  // namespace table_io

// One entry of a Schema's kFields.
#define QV_TABLE_FIELD(Record, member)                                                \
  ::table_io::Field<Record> {                                                         \
#member, &::table_io::ReadMember < Record, &Record::member>,                      \
        ::table_io::IsList < std::remove_cvref_t < decltype(Record::member)>> ::value \
  }
