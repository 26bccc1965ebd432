#pragma once
// The device's local notifications.
#include <string_view>

namespace qv::platform {

class INotifications {
 public:
  virtual ~INotifications() = default;
  // A notification shown `seconds` from now; a second one with the same id replaces the first.
  virtual void Schedule(int id, std::string_view title, std::string_view text, double seconds) = 0;
  virtual void RemoveAll() = 0;
};

}  // namespace qv::platform
