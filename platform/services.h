#pragma once
// The phone platform's own services package (apart from its game service).
#include <string_view>

namespace qv::platform {

class IServices {
 public:
  virtual ~IServices() = default;
  // Result code of the availability check for the current activity; only 0 means available.
  virtual int CheckAvailability() const = 0;
  // Opens the app store's page of the services package; the caller builds the address from the
  // build's store host.
  virtual void OpenStorePage(std::string_view url) = 0;
};

}  // namespace qv::platform
