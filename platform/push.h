#pragma once
// Push messaging: topic subscription and registration tokens.
#include <functional>
#include <string>
#include <string_view>

namespace qv::platform {

class IPush {
 public:
  virtual ~IPush() = default;
  virtual void SubscribeTopic(std::string_view topic) = 0;
  // The handler gets the registration token on a later frame, on the main thread, and again whenever
  // the token changes. Returns an id for removal.
  virtual int AddTokenHandler(std::function<void(const std::string& token)> handler) = 0;
  virtual void RemoveTokenHandler(int id) = 0;
};

}  // namespace qv::platform
