#pragma once
// Composite formatting in the game's notation: "{0}", "{1:N0}", "{0:00}", "{0,-8}", "{{" and "}}".
// Numbers follow the current culture. Formatting never throws: a malformed item or a missing argument
// is left in the text as it stands, with one warning per call.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/date_time.h"

namespace qv {

class FormatArg {
 public:
  enum class Kind { Int, UInt, Float, Double, Bool, String, Date };

  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
      FormatArg(T v) {  // NOLINT(google-explicit-constructor): arguments convert implicitly by design
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      int_ = static_cast<std::int64_t>(v);
    } else {
      kind_ = Kind::UInt;
      uint_ = static_cast<std::uint64_t>(v);
    }
  }
  FormatArg(bool v) : kind_(Kind::Bool), bool_(v) {}
  FormatArg(char c) : kind_(Kind::String), text_(1, c) {}
  FormatArg(float v) : kind_(Kind::Float), double_(v) {}
  FormatArg(double v) : kind_(Kind::Double), double_(v) {}
  FormatArg(const char* s) : kind_(Kind::String), text_(s ? s : "") {}
  FormatArg(std::string_view s) : kind_(Kind::String), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::String), text_(s) {}
  FormatArg(std::string&& s) : kind_(Kind::String), text_(std::move(s)) {}
  FormatArg(const DateTime& dt) : kind_(Kind::Date), date_(dt) {}

  Kind kind() const { return kind_; }
  std::int64_t AsInt() const { return int_; }
  std::uint64_t AsUInt() const { return uint_; }
  double AsDouble() const { return double_; }  // Float and Double (a float is held widened)
  bool AsBool() const { return bool_; }
  const std::string& AsString() const { return text_; }
  const DateTime& AsDate() const { return date_; }

 private:
  Kind kind_ = Kind::Int;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  double double_ = 0;
  bool bool_ = false;
  std::string text_;
  DateTime date_;
};

std::string FormatSpan(std::string_view pattern, std::span<const FormatArg> args);
inline std::string Format(std::string_view pattern) {
  return FormatSpan(pattern, {});
}
inline std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  return FormatSpan(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}
template <typename... A>
requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, const A&> && ...)) std::string
    Format(std::string_view pattern, const A&... args) {
  const FormatArg list[] = {FormatArg(args)...};
  return FormatSpan(pattern, std::span<const FormatArg>(list, sizeof...(A)));
}

// One value with one format (the part after ":" in an item), in the current culture. Numbers take
// "N", "F", "D", "G", "R", "X" with an optional precision, or a custom pattern of "0", "#", ".", ",",
// "%" and literal text; strings and booleans ignore the format; dates take date-time patterns.
// Whole numbers print exactly; a float is rounded to 7 significant digits and a double to 15 before
// any further rounding, which goes half away from zero. nullopt for a format that cannot apply.
std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view format);

// General form with "." whatever the culture: 7 significant digits for a float, 15 for a double,
// no trailing zeros, exponent form ("1E-07") below 1e-4 or from 10^digits up.
std::string ToInvariantString(float v);
std::string ToInvariantString(double v);

}  // namespace qv
