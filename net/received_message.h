#pragma once
// A message as the receive queue holds it. Only the link's own .cpp files include this.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace qv::net {

struct ReceivedMessage {
  nlohmann::ordered_json message;
  std::string text;              // the line as it arrived; empty for one queued by hand
  std::uint64_t generation = 0;  // the link it arrived on; 0 for one queued by hand
};

}  // namespace qv::net
