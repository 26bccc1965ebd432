#pragma once
// Typed reads of JSON members for message handlers that never trust the payload. "Absent" and
// "wrong type" both read as nullopt (or nullptr); numbers are JSON numbers only, never text.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The member `key` of an object, or nullptr (not an object, or no such member).
const nlohmann::ordered_json* FindMember(const nlohmann::ordered_json& object, std::string_view key);

// A value read as a type. Integers from a fractional number are truncated toward zero; a value
// outside the target's range (or NaN) is refused rather than wrapped.
std::optional<int> AsInt(const nlohmann::ordered_json& v);
std::optional<std::int64_t> AsInt64(const nlohmann::ordered_json& v);
std::optional<float> AsFloat(const nlohmann::ordered_json& v);  // refused when it overflows a float
std::optional<double> AsDouble(const nlohmann::ordered_json& v);
std::optional<bool> AsBool(const nlohmann::ordered_json& v);
std::optional<std::string> AsString(const nlohmann::ordered_json& v);

std::optional<int> GetInt(const nlohmann::ordered_json& object, std::string_view key);
std::optional<std::int64_t> GetInt64(const nlohmann::ordered_json& object, std::string_view key);
std::optional<float> GetFloat(const nlohmann::ordered_json& object, std::string_view key);
std::optional<double> GetDouble(const nlohmann::ordered_json& object, std::string_view key);
std::optional<bool> GetBool(const nlohmann::ordered_json& object, std::string_view key);
std::optional<std::string> GetString(const nlohmann::ordered_json& object, std::string_view key);
const nlohmann::ordered_json* GetArray(const nlohmann::ordered_json& object, std::string_view key);
const nlohmann::ordered_json* GetObject(const nlohmann::ordered_json& object, std::string_view key);

// An array of minCount to maxCount finite numbers, each read as AsFloat, into out[0..size); out holds
// maxCount. false (out unchanged past what was read) when `v` is no such array.
bool ReadNumbers(const nlohmann::ordered_json& v, std::size_t minCount, std::size_t maxCount, float* out);

}  // namespace qv
