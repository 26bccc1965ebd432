#pragma once
// The receive path of the game-server link: bytes as they arrive, in reads of any size, become
// parsed messages. The bytes are decoded as one UTF-8 stream (a character split between reads is
// completed by the next read; invalid bytes become U+FFFD); the text is cut after its last line
// feed and the head is split at every carriage return and line feed; empty segments are skipped;
// each segment is parsed as JSON, and a segment that is not a JSON object is dropped with a warning.
// Text after the last line feed waits for the next read.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/text/utf.h"

namespace qv::net {

class LineFramer {
 public:
  // A line this long without a line feed breaks the protocol.
  static constexpr std::size_t kMaxPendingBytes = std::size_t{1} << 20;
  // Deeper nesting does not parse.
  static constexpr int kMaxDepth = 64;

  enum class Status { Ok, LineTooLong };

  // Called once per message with the line it was parsed from, in order; returns false to stop (the
  // rest of this read is dropped).
  using Sink = std::function<bool(nlohmann::ordered_json&& message, std::string_view line)>;

  // One read. LineTooLong (with one warning) when the text after the last line feed exceeds
  // kMaxPendingBytes; the framer then holds nothing.
  Status Feed(const char* data, std::size_t size, const Sink& sink);

  // A new stream: nothing pending, no partial character.
  void Reset();
  const std::string& pending() const { return pending_; }
  std::size_t droppedLines() const { return dropped_; }

 private:
  Utf8StreamDecoder decoder_;
  std::string pending_;  // decoded text after the last line feed
  std::size_t dropped_ = 0;
};

}  // namespace qv::net
