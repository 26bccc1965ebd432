/*
 * Turns loosely typed JSON values into C++ values by checking the stored kind before any
 * conversion. The Get functions look a member up with FindMember and hand it to the matching As
 * function, so a missing member and an unsuitable one end in the same empty result. Both integer
 * widths share one template that does the range checks. Nothing here keeps state, and the pointers
 * returned lead into the caller's document.
 */
#include "engine/json/json_access.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// T has to be a signed type: the upper bound for fractional numbers is made by negating the
// minimum, which for an unsigned type would be zero and refuse everything.
template <typename T>
std::optional<T> AsInteger(const Json& v) {
  using Limits = std::numeric_limits<T>;
  switch (v.type()) {
    case Json::value_t::number_integer: {
      const auto x = v.get<std::int64_t>();
      if (x < static_cast<std::int64_t>(Limits::min()) || x > static_cast<std::int64_t>(Limits::max())) {
        return std::nullopt;
      }
      return static_cast<T>(x);
    }
    case Json::value_t::number_unsigned: {
      const auto x = v.get<std::uint64_t>();
      if (x > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
      return static_cast<T>(x);
    }
    case Json::value_t::number_float: {
      // Truncation comes before the range test, so for int 2147483647.9 becomes 2147483647 and is
      // accepted, while 2147483648.0 is refused. Casting first would be undefined for values out
      // of range.
      const double t = std::trunc(v.get<double>());
      // The bounds are -2^(n-1) and 2^(n-1), exact as doubles, so the test is exact for int64 too.
      const double lo = static_cast<double>(Limits::min());
      const double hiExclusive = -lo;
      if (!(t >= lo && t < hiExclusive)) return std::nullopt;  // also refuses NaN
      return static_cast<T>(t);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// The pointer goes into the object's own storage, so it must not be used after members are added
// to or removed from that object.
const Json* FindMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto& members = object.get_ref<const Json::object_t&>();
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::optional<int> AsInt(const Json& v) {
  return AsInteger<int>(v);
}
std::optional<std::int64_t> AsInt64(const Json& v) {
  return AsInteger<std::int64_t>(v);
}

// Integers are accepted too; those beyond 2^53 may be rounded to the nearest double.
std::optional<double> AsDouble(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

std::optional<float> AsFloat(const Json& v) {
  const auto d = AsDouble(v);
  if (!d) return std::nullopt;
  // Only finite values are range-checked, because casting one beyond float's range is undefined.
  // Infinity and NaN pass through as floats, which is why ReadNumbers tests again.
  if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(*d);
}

std::optional<bool> AsBool(const Json& v) {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<std::string> AsString(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get_ref<const std::string&>();
}

namespace {

template <typename R>
std::optional<R> GetWith(const Json& object, std::string_view key, std::optional<R> (*as)(const Json&)) {
  const Json* v = FindMember(object, key);
  if (!v) return std::nullopt;
  return as(*v);
}

}  // namespace

std::optional<int> GetInt(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsInt);
}
std::optional<std::int64_t> GetInt64(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsInt64);
}
std::optional<float> GetFloat(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsFloat);
}
std::optional<double> GetDouble(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsDouble);
}
std::optional<bool> GetBool(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsBool);
}
std::optional<std::string> GetString(const Json& object, std::string_view key) {
  return GetWith(object, key, &AsString);
}

const Json* GetArray(const Json& object, std::string_view key) {
  const Json* v = FindMember(object, key);
  return v && v->is_array() ? v : nullptr;
}

const Json* GetObject(const Json& object, std::string_view key) {
  const Json* v = FindMember(object, key);
  return v && v->is_object() ? v : nullptr;
}

// The number of values read is not reported, so a caller with minCount below maxCount has to take
// it from v.size(). On [1, 2, "x"] the first two slots are already written when false is returned.
bool ReadNumbers(const Json& v, std::size_t minCount, std::size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto f = AsFloat(v[i]);
    if (!f || !std::isfinite(*f)) return false;
    out[i] = *f;
  }
  return true;
}

}  // namespace qv
