// The JSON text the client writes, the parser for what it reads, and typed member access.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/text/format.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// Checks the JSON layer from both ends: values are written to text and compared with exact
// strings, text is parsed and compared with nlohmann's own parser, and typed accessors are probed
// at the edges of their ranges. One table of value and text pairs drives the writer tests twice,
// under the starting locale and again under one with a decimal comma. For the parser, a seeded
// generator builds valid texts and then damages them step by step, so agreement is checked on
// accepted and refused input alike. The tests share process-wide state, the log and the locale, so
// one clears the log before counting and another holds a guard that puts the locale back.
struct WireCase {
  const char* name;
  Json value;
  std::string expected;
};

// Doubles are expected with at most 15 significant digits and no trailing zeros: 0.1f widens to
// 0.10000000149011612, which is written 0.100000001490116, and 3.0 becomes a bare 3. Strings
// escape quotes, backslashes and characters below 0x20, while a slash, 0x7f and non-ASCII text
// pass unchanged. An invalid UTF-8 byte turns into U+FFFD, the bytes EF BF BD.
std::vector<WireCase> WireCases() {
  Json message;
  // zeta goes in before alpha, so a writer that sorted its keys would fail this case.
  message["type"] = "login";
  message["data"]["zeta"] = 1;
  message["data"]["alpha"] = "x";

  // Empty containers are written as null at any level, but one that holds something stays a
  // container: c keeps its braces because it has the member d, even though d itself comes out as
  // null.
  Json nested;
  nested["a"] = Json::object();
  nested["b"] = Json::array();
  nested["c"]["d"] = Json::array();
  nested["e"] = Json::array({Json::array(), 1});

  // Strings holding a NUL are built with an explicit length, since a plain literal would stop at
  // the first zero byte. The invalid UTF-8 literal is split after \xFF because a hex escape would
  // otherwise swallow the following b as another digit.
  return {
      {"members keep the order they were added in", message,
       R"({"type":"login","data":{"zeta":1,"alpha":"x"}})"},
      {"empty object", Json::object(), "null"},
      {"empty array", Json::array(), "null"},
      {"null", Json(), "null"},
      {"nested empties", nested, R"({"a":null,"b":null,"c":{"d":null},"e":[null,1]})"},
      {"float widened", Json(static_cast<double>(0.1f)), "0.100000001490116"},
      {"tiny float widened", Json(static_cast<double>(1e-7f)), "1.0000000116861e-07"},
      {"whole double", Json(3.0), "3"},
      {"negative fraction", Json(-2.5), "-2.5"},
      {"large double", Json(1e300), "1e+300"},
      {"int64 max", Json(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
      {"int64 min", Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {"uint64 max", Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"negative int", Json(-42), "-42"},
      {"booleans", Json::array({true, false}), "[true,false]"},
      {"korean passes through", Json("한국어 😀"), "\"한국어 😀\""},
      {"quote, reverse solidus, tab", Json("a\"b\\c\td/e"), R"("a\"b\\c\td/e")"},
      {"control characters", Json(std::string("\x01\x1f\n\r\b\f\x7f", 7)),
       "\"\\u0001\\u001f\\n\\r\\b\\f\x7f\""},
      {"nul character", Json(std::string("a\0b", 3)), R"("a\u0000b")"},
      {"invalid utf-8",
       Json("a\xFF"
            "b"),
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"escaped key", Json({{"k\"ey", 1}}), R"({"k\"ey":1})"},
  };
}

TEST(WireWrite, WritesTheGamesJsonText) {
  for (const auto& c : WireCases()) EXPECT_EQ(WireWrite(c.value), c.expected) << c.name;
}

// JSON has no spelling for NaN or infinity, so each is replaced by null and the loss is logged,
// one warning per value. Negative infinity stands in for both signs.
TEST(WireWrite, NonFiniteNumbersBecomeNullWithAWarning) {
  // Entries left by earlier tests would otherwise be counted in the total of two below.
  Log::Clear();
  Json v;
  v["nan"] = std::numeric_limits<double>::quiet_NaN();
  v["inf"] = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(WireWrite(v), R"({"nan":null,"inf":null})");
  EXPECT_EQ(Log::Count("non-finite", LogLevel::Warning), 2u);
}

TEST(WireWrite, OutputReadsBackAsTheSameValue) {
  Json v;
  v["name"] = "플레이어\t\"1\"";
  v["pos"] = Json::array({1.5, -0.25, static_cast<double>(3.3f)});
  // Too large for 32 bits, so a writer or parser that narrowed integers would change it.
  v["gold"] = 1234567890123LL;
  v["flags"]["on"] = true;
  const auto back = ParseJson(WireWrite(v));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ((*back)["name"], v["name"]);
  EXPECT_EQ((*back)["gold"], v["gold"]);
  EXPECT_EQ((*back)["flags"], v["flags"]);
  EXPECT_FLOAT_EQ((*back)["pos"][2].get<float>(), 3.3f);  // 15 digits carry a float exactly
}

// Restores the process locale however the test ends.
class LocaleGuard {
 public:
  // The C locale name is copied into a string because the buffer setlocale returns may be
  // overwritten by the next call. The guard must therefore be constructed before the test changes
  // either locale.
  LocaleGuard() : c_(std::setlocale(LC_ALL, nullptr)), cpp_(std::locale()) {}
  ~LocaleGuard() {
    std::setlocale(LC_ALL, c_.c_str());
    std::locale::global(cpp_);
  }

 private:
  std::string c_;
  std::locale cpp_;
};

TEST(WireWrite, DecimalCommaLocaleChangesNothing) {
  LocaleGuard guard;
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"};
  const char* chosen = nullptr;
  for (const char* name : names) {
    // setlocale returns null for a name that is not installed and leaves the locale as it was. A
    // name that is accepted still has to show a comma as its decimal point before it is chosen.
    if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
      chosen = name;
      break;
    }
  }
  // The skip returns from the test, so the guard's destructor still runs.
  if (!chosen) GTEST_SKIP() << "no decimal-comma locale installed";
  try {
    // C++ streams follow the global std::locale, so it is switched as well as the C one.
    // Constructing a locale by name throws if the C++ library does not know it, and the test then
    // goes on with the C locale alone.
    std::locale::global(std::locale(chosen));
  } catch (const std::exception&) {
    // The C locale alone already shows the point.
  }
  for (const auto& c : WireCases()) EXPECT_EQ(WireWrite(c.value), c.expected) << c.name << " in " << chosen;
  // Reading matters as much as writing: a conversion that followed the locale would stop at the
  // point and give 1 instead of 1.5.
  const auto parsed = ParseJson(R"({"x":1.5})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(GetDouble(*parsed, "x"), 1.5);
  // In a German locale the grouping and decimal marks trade places, giving 1.234,50, so this
  // catches a formatter that takes either mark from the locale.
  EXPECT_EQ(Format("{0:N2} {1}", 1234.5, 0.25f), "1,234.50 0.25");
  EXPECT_EQ(ToInvariantString(-2.25f), "-2.25");
}

// Nested(3) gives [[[]]]: the depth counts the arrays, and the innermost one is empty.
std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// The depth limit is inclusive: 64 levels pass and 65 fail under a limit of 64, and likewise 5 and
// 6 under a limit of 5. Malformed text gives an empty optional and a reason in the error string.
TEST(ParseJson, NeverThrowsAndBoundsTheDepth) {
  EXPECT_TRUE(ParseJson(R"({"a":[1,2,{"b":null}]})").has_value());
  EXPECT_TRUE(ParseJson(Nested(64)).has_value());
  std::string error;
  EXPECT_FALSE(ParseJson(Nested(65), 64, &error).has_value());
  EXPECT_NE(error.find("deeper"), std::string::npos);
  EXPECT_TRUE(ParseJson(Nested(5), 5).has_value());
  EXPECT_FALSE(ParseJson(Nested(6), 5).has_value());
  EXPECT_FALSE(ParseJson(std::string(200000, '[')).has_value());      // fails fast, no deep recursion
  EXPECT_TRUE(ParseJson(R"(["[[[[[[[[[[", "]]]"])", 2).has_value());  // brackets in strings do not count
  // The escaped quote does not end the string. A depth count that took it for the closing quote
  // would see four more open brackets and break the limit of 1.
  EXPECT_TRUE(ParseJson(R"(["\"[[[["])", 1).has_value());

  // Covers empty input, an unclosed object, a missing value, text after the document, a trailing
  // comma, a cut-off literal, an invalid UTF-8 byte inside a string, and single quotes.
  const char* bad[] = {"", "{", "{\"a\":}", "{} x", "[1,]", "nul", "{\"a\":\"\xFF\"}", "'single'"};
  for (const char* text : bad) {
    std::string why;
    EXPECT_FALSE(ParseJson(text, 64, &why).has_value()) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

// Random JSON text in every lexical form the standard allows (odd white space, escapes, surrogate
// pairs, raw UTF-8, every number form, repeated names), nested a few levels.
class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : rng_(seed) {}

  // Builds one value by recursion. Range excludes its upper bound, so below the cutoff the draw is
  // 0 to 6: objects take two of the seven outcomes and arrays one. From depth 5 on it is 0 to 3,
  // which leaves only numbers, strings and literals, so recursion ends after at most five nested
  // containers.
  std::string Value(int depth) {
    switch (rng_.Range(0, depth > 4 ? 4 : 7)) {
      case 0:
        return Number();
      case 1:
        return String();
      case 2: {
        const char* words[] = {"true", "false", "null"};
        return words[rng_.Range(0, 3)];
      }
      case 3:
        return Number();
      case 4:
      case 5: {
        std::string out = "{" + Space();
        const int n = rng_.Range(0, 5);
        for (int k = 0; k < n; ++k) {
          if (k > 0) out += "," + Space();
          // Few names, so some repeat.
          out += rng_.Range(0, 3) == 0 ? "\"k" + std::to_string(rng_.Range(0, 3)) + "\"" : String();
          out += Space() + ":" + Space() + Value(depth + 1) + Space();
        }
        return out + "}";
      }
      default: {
        std::string out = "[" + Space();
        const int n = rng_.Range(0, 5);
        for (int k = 0; k < n; ++k) {
          if (k > 0) out += "," + Space();
          out += Value(depth + 1) + Space();
        }
        return out + "]";
      }
    }
  }

  std::string Space() {
    const char* spaces[] = {"", "", "", " ", "\t", "\r\n", "  \n "};
    return spaces[rng_.Range(0, 7)];
  }

  // One draw in three takes a fixed boundary value: signed zeros, doubles that overflow or
  // underflow, and integers on either side of the signed and unsigned 64-bit limits. The rest are
  // assembled from sign, integer part, fraction and exponent. Up to 20 integer digits can pass
  // 18446744073709551615, and three exponent digits can pass the range of a double.
  std::string Number() {
    const char* fixed[] = {"0",
                           "-0",
                           "-0.0",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "2.2250738585072011e-308",
                           "4.9e-324",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-9223372036854775809",
                           "18446744073709551615",
                           "18446744073709551616",
                           "123456789012345678901234567890",
                           "0.1",
                           "1.5E+3",
                           "1e-3",
                           "3.141592653589793238462643383279",
                           "1.7976931348623157e308",
                           "1.7976931348623159e308"};
    // The bound must equal the number of entries in the table. The same holds for the other
    // literal bounds that index tables in this class, so adding an entry means raising its bound
    // too.
    if (rng_.Range(0, 3) == 0) return fixed[rng_.Range(0, 21)];
    std::string out = rng_.Range(0, 3) == 0 ? "-" : "";
    out += rng_.Range(0, 4) == 0 ? std::string("0") : Digits(1 + rng_.Range(0, 20), true);
    if (rng_.Range(0, 2) == 0) out += "." + Digits(1 + rng_.Range(0, 8), false);
    if (rng_.Range(0, 3) == 0) {
      const char* marks[] = {"e", "E", "e+", "e-", "E-"};
      out += marks[rng_.Range(0, 5)] + Digits(1 + rng_.Range(0, 3), false);
    }
    return out;
  }

  // With leading set, the first digit is drawn from 1 to 9, since JSON forbids an integer part
  // such as 012. Fractions and exponents may begin with zero and pass false.
  std::string Digits(int n, bool leading) {
    std::string out;
    for (int k = 0; k < n; ++k)
      out += static_cast<char>('0' + (k == 0 && leading ? rng_.Range(1, 10) : rng_.Range(0, 10)));
    return out;
  }

  // Each piece is valid inside a string by itself, so any sequence of them is too. Surrogate
  // escapes appear only as whole pairs and raw UTF-8 only as whole characters; splitting them is
  // left to Mutate. The bare brackets and comma check that structure inside strings is ignored.
  std::string String() {
    const char* pieces[] = {"a",
                            "Z",
                            " ",
                            "\\\"",
                            "\\\\",
                            "\\/",
                            "\\b",
                            "\\f",
                            "\\n",
                            "\\r",
                            "\\t",
                            "\\u0041",
                            "\\u00e9",
                            "\\u00E9",
                            "\\u0000",
                            "\\u001f",
                            "\\u20AC",
                            "\\ud83d\\ude00",
                            "\\uDBFF\\uDFFF",
                            "\xC3\xA9",
                            "\xE2\x82\xAC",
                            "\xED\x9F\xBF",
                            "\xF0\x9F\x98\x80",
                            "\xF4\x8F\xBF\xBF",
                            "\x7F",
                            "[",
                            "{",
                            ","};
    std::string out = "\"";
    const int n = rng_.Range(0, 8);
    for (int k = 0; k < n; ++k) out += pieces[rng_.Range(0, 28)];
    return out + "\"";
  }

  // One change to a text: a byte replaced, dropped or added, or the text cut short.
  std::string Mutate(std::string text) {
    const char bytes[] = {'{',    '}',    '[',    ']',    '"',    '\\',   ',',    ':',    '0',    '1',
                          '-',    '.',    'e',    'E',    'u',    '+',    ' ',    't',    'n',    'x',
                          '\x00', '\x1f', '\x7f', '\x80', '\xC2', '\xE0', '\xED', '\xF0', '\xF4', '\xFF'};
    const char b = bytes[rng_.Range(0, 30)];
    // The position is always an existing byte, or 0 for empty text. Cutting there therefore
    // removes at least one byte from non-empty text, and insertion never lands after the last
    // byte.
    const std::size_t at =
        text.empty() ? 0 : static_cast<std::size_t>(rng_.Range(0, static_cast<int>(text.size())));
    switch (rng_.Range(0, 4)) {
      case 0:
        if (!text.empty()) text[at] = b;
        break;
      case 1:
        if (!text.empty()) text.erase(at, 1);
        break;
      case 2:
        text.insert(at, 1, b);
        break;
      default:
        text.resize(at);
        break;
    }
    return text;
  }

 private:
  Rng rng_;
};

// The same document to the bit: kinds (signed, unsigned, double), values, member order.
bool SameDocument(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      // Equal sizes are what keep j in range, as the loop tests only i against its end.
      if (a.size() != b.size()) return false;
      auto i = a.begin();
      auto j = b.begin();
      for (; i != a.end(); ++i, ++j) {
        if (i.key() != j.key() || !SameDocument(*i, *j)) return false;
      }
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (!SameDocument(a[k], b[k])) return false;
      }
      return true;
    case Json::value_t::number_float:
      // Comparing bits tells -0.0 from 0.0, which == on doubles would not.
      return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    default:
      return a == b;
  }
}

// The library is the reference: for each text, both parsers must agree on whether it is valid and,
// if so, on the resulting document. That also settles cases such as repeated names and
// out-of-range numbers without spelling out the expected result here.
TEST(ParseJson, ReadsEveryTextAsTheLibraryDoes) {
  TextMaker maker(29);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string text = maker.Space() + maker.Value(0) + maker.Space();
    if (round % 40 == 0) text = "\xEF\xBB\xBF" + text;  // a byte order mark
    std::vector<std::string> texts = {text};
    // Each mutation starts from the previous one, so a round tests the original text and then
    // versions with one to four accumulated changes.
    for (int k = 0; k < 4; ++k) texts.push_back(maker.Mutate(texts.back()));
    for (const std::string& t : texts) {
      SCOPED_TRACE("round " + std::to_string(round) + ": " + t);
      // The final false turns exceptions off, so bad text yields a discarded value that can be
      // compared with an empty optional.
      const Json library = Json::parse(t.begin(), t.end(), nullptr, false);
      const std::optional<Json> ours = ParseJson(t, kMaxContentDepth);
      ASSERT_EQ(ours.has_value(), !library.is_discarded());
      if (ours) {
        ASSERT_TRUE(SameDocument(*ours, library)) << ours->dump() << " / " << library.dump();
      }
      (ours ? accepted : refused) += 1;
    }
  }
  // Both sides of the line were exercised.
  EXPECT_GT(accepted, 5000);
  // 6000 rounds of five texts make 30000 comparisons. These floors fail the test if a change to
  // the generator leaves nearly all of them on one side, where agreement would prove little.
  EXPECT_GT(refused, 5000);
}

class JsonAccessTest : public ::testing::Test {
 protected:
  // Built afresh for each test. The values sit just inside or outside a limit: i32max and i32min
  // carry fractions that fit once truncated, over is one past the largest int, huge exceeds int64,
  // and fl exceeds float but not double.
  Json v = *ParseJson(R"({
    "i": 5, "neg": -7, "f": 3.9, "nf": -3.9, "big": 3000000000, "bigf": 3e9, "i32max": 2147483647.9,
    "i32min": -2147483648.5, "over": 2147483648.0, "huge": 1e19, "i64min": -9223372036854775808,
    "u64": 18446744073709551615, "fl": 1e39, "s": "12", "b": true, "n": null, "a": [1], "o": {"x": 1}
  })");
};

// The range applies to the truncated value: 2147483647.9 becomes 2147483647 and is accepted, while
// 2147483648.0 is refused. A value that does not fit gives nullopt and is neither clamped nor
// wrapped.
TEST_F(JsonAccessTest, IntegersTruncateTowardZeroAndRefuseWhatDoesNotFit) {
  EXPECT_EQ(GetInt(v, "i"), 5);
  EXPECT_EQ(GetInt(v, "neg"), -7);
  EXPECT_EQ(GetInt(v, "f"), 3);
  EXPECT_EQ(GetInt(v, "nf"), -3);
  EXPECT_EQ(GetInt(v, "i32max"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(GetInt(v, "i32min"), -2147483647 - 1);
  for (const char* key : {"big", "bigf", "over", "huge", "u64", "s", "b", "n", "a", "o", "missing"}) {
    EXPECT_EQ(GetInt(v, key), std::nullopt) << key;
  }
  EXPECT_EQ(GetInt64(v, "big"), 3000000000LL);
  EXPECT_EQ(GetInt64(v, "bigf"), 3000000000LL);
  EXPECT_EQ(GetInt64(v, "i64min"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(GetInt64(v, "huge"), std::nullopt);
  EXPECT_EQ(GetInt64(v, "u64"), std::nullopt);
  // JSON text cannot express NaN, so this value is built directly instead of being read from the
  // fixture.
  EXPECT_EQ(AsInt(Json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
  // Just past the int64 limit of about 9.223e18, on each side.
  EXPECT_EQ(AsInt64(Json(9.3e18)), std::nullopt);
  EXPECT_EQ(AsInt64(Json(-9.3e18)), std::nullopt);
}

// Nothing is converted between strings, booleans and numbers: "12" is not a number, 5 is not true,
// and null is not an empty string. Within numbers, an integer may be read as a float, but 1e39 is
// refused as one because the largest float is about 3.4e38.
TEST_F(JsonAccessTest, OtherTypesReadOnlyAsThemselves) {
  EXPECT_EQ(GetFloat(v, "f"), 3.9f);
  EXPECT_EQ(GetFloat(v, "i"), 5.0f);
  EXPECT_EQ(GetFloat(v, "fl"), std::nullopt);
  EXPECT_EQ(GetDouble(v, "fl"), 1e39);
  EXPECT_EQ(GetDouble(v, "s"), std::nullopt);
  EXPECT_EQ(GetBool(v, "b"), true);
  EXPECT_EQ(GetBool(v, "i"), std::nullopt);
  EXPECT_EQ(GetString(v, "s"), "12");
  EXPECT_EQ(GetString(v, "i"), std::nullopt);
  EXPECT_EQ(GetString(v, "n"), std::nullopt);
  // Container accessors return a pointer, null when the member is missing or of another type, so
  // the pointer is asserted before it is dereferenced.
  ASSERT_NE(GetArray(v, "a"), nullptr);
  EXPECT_EQ(GetArray(v, "a")->size(), 1u);
  EXPECT_EQ(GetArray(v, "o"), nullptr);
  ASSERT_NE(GetObject(v, "o"), nullptr);
  EXPECT_EQ(GetInt(*GetObject(v, "o"), "x"), 1);
  EXPECT_EQ(GetObject(v, "a"), nullptr);
  EXPECT_EQ(GetObject(v, "missing"), nullptr);
  // Not an object at all: every member is absent.
  const Json array = Json::array({1, 2});
  // The name "0" is not taken as an index into the array; elements are reached by position and
  // then converted with AsInt, as in the last check.
  EXPECT_EQ(GetInt(array, "0"), std::nullopt);
  EXPECT_EQ(FindMember(Json(), "x"), nullptr);
  EXPECT_EQ(AsInt(array[1]), 2);
}

}  // namespace
}  // namespace qv
