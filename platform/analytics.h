#pragma once
// Analytics, two kinds: events with at most one parameter under the service's standard names, and
// custom events carrying a table of named values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv::platform {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct EventParam {
  std::string name;
  AnalyticsValue value;
};

// The service's standard names.
namespace analytics {
inline constexpr std::string_view kParamValue = "value";
inline constexpr std::string_view kParamItemId = "item_id";
inline constexpr std::string_view kParamSignUpMethod = "sign_up_method";
inline constexpr std::string_view kParamLevel = "level";
inline constexpr std::string_view kEventSignUp = "sign_up";
inline constexpr std::string_view kEventLogin = "login";
inline constexpr std::string_view kEventLevelUp = "level_up";
}  // namespace analytics

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  virtual void LogEvent(std::string_view name, const std::optional<EventParam>& param = std::nullopt) = 0;
  virtual void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
  // Standard sign-up event with its standard sign-up-method parameter.
  virtual void LogSignUp(std::string_view method) = 0;
  // Standard login event, no parameters.
  virtual void LogLogin() = 0;
  // Standard level-up event with its standard level parameter.
  virtual void LogLevelUp(std::int64_t level) = 0;

  // The custom-event service.
  virtual void LogCustomEvent(std::string_view name, const std::map<std::string, AnalyticsValue>& values) = 0;
};

// "42", "1.5" or "\"text\"", as the record shows a value.
std::string ToText(const AnalyticsValue& value);

}  // namespace qv::platform
