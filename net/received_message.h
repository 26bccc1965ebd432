#pragma once
// A message as the receive queue holds it. Only the link's own .cpp files (and the receive path's
// benchmark) include this.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/transcript.h"

namespace qv::net {

struct ReceivedMessage {
  nlohmann::ordered_json message;
  std::string text;              // the line as it arrived while a transcript is written; else empty
  std::uint64_t generation = 0;  // the link it arrived on; 0 for one queued by hand
};

// The entry of a line the framer parsed. Its text serves only the transcript, so without one it
// is not kept.
inline ReceivedMessage Received(nlohmann::ordered_json&& message, std::string_view line,
                                std::uint64_t generation) {
  return {std::move(message), Transcript::enabled() ? std::string(line) : std::string(), generation};
}

}  // namespace qv::net
