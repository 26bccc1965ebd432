/*
 * Turns analytics calls into entries of the call record and does nothing else with them. The
 * methods format their arguments as text and hand them to Record under one service name. Nothing
 * is kept between calls, so they may come in any order.
 */
#include <string>

#include "platform/standins.h"

namespace qv::platform {
namespace {
constexpr const char* kService = "analytics";

std::string ParamText(std::string_view name, const AnalyticsValue& value) {
  return std::string(name) + "=" + ToText(value);
}
}  // namespace

// Strings go through Quoted and integers are printed as they are. What is left must be a double:
// std::get throws std::bad_variant_access for another type, so a new alternative needs its own
// test above the last line.
std::string ToText(const AnalyticsValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return Quoted(*s);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  return NumberText(std::get<double>(value));
}

void StandInAnalytics::LogEvent(std::string_view name, const std::optional<EventParam>& param) {
  std::string args = Quoted(name);
  if (param) args += ", " + ParamText(param->name, param->value);
  Record(kService, "LogEvent", args);
}

void StandInAnalytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  Record(kService, "SetCurrentScreen", Quoted(screenName) + ", " + Quoted(screenClass));
}

void StandInAnalytics::LogSignUp(std::string_view method) {
  Record(
      kService, "LogSignUp",
      Quoted(analytics::kEventSignUp) + ", " + ParamText(analytics::kParamSignUpMethod, std::string(method)));
}

void StandInAnalytics::LogLogin() {
  Record(kService, "LogLogin", Quoted(analytics::kEventLogin));
}

void StandInAnalytics::LogLevelUp(std::int64_t level) {
  Record(kService, "LogLevelUp",
         Quoted(analytics::kEventLevelUp) + ", " + ParamText(analytics::kParamLevel, level));
}

// The map is walked in key order, so the text does not depend on insertion order: integers b=2 and
// a=1 give {a=1, b=2}, and an empty map gives {}.
void StandInAnalytics::LogCustomEvent(std::string_view name,
                                      const std::map<std::string, AnalyticsValue>& values) {
  std::string table;
  for (const auto& [key, value] : values) table += (table.empty() ? "" : ", ") + ParamText(key, value);
  Record(kService, "LogCustomEvent", Quoted(name) + ", {" + table + "}");
}

}  // namespace qv::platform
