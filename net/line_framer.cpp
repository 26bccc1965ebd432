/*
 * Turns raw reads into parsed JSON messages for a callback. Feed appends the decoded bytes to the
 * pending text, hands on the complete lines and keeps the unfinished tail for the next call. Tail
 * and decoder state belong to one stream, so Reset clears them together.
 */
#include "net/line_framer.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/json/wire.h"
#include "engine/log.h"

namespace qv::net {

LineFramer::Status LineFramer::Feed(const char* data, std::size_t size, const Sink& sink) {
  const std::size_t oldSize = pending_.size();
  decoder_.FeedAppend(data, size, pending_);

  // Earlier text held no line feed, so only the new text can hold the last one.
  std::size_t lastLf = std::string::npos;
  // Searching only the new bytes keeps a long line that arrives in many small reads from being
  // rescanned each time.
  for (std::size_t i = pending_.size(); i > oldSize; --i) {
    if (pending_[i - 1] == '\n') {
      lastLf = i - 1;
      break;
    }
  }
  if (lastLf == std::string::npos) {
    if (pending_.size() > kMaxPendingBytes) {
      Log::Warning("net: a received line grew past 1 MiB without a line feed; the link is dropped");
      Reset();
      return Status::LineTooLong;
    }
    return Status::Ok;
  }

  // A view into pending_: the segments given to the sink are valid only until the erase below.
  const std::string_view head(pending_.data(), lastLf + 1);
  std::size_t start = 0;
  bool go = true;
  while (go && start < head.size()) {
    std::size_t end = start;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n') ++end;
    if (end > start) {
      const std::string_view segment = head.substr(start, end - start);
      std::string error;
      auto msg = ParseJson(segment, kMaxDepth, &error);
      if (!msg || !msg->is_object()) {
        ++dropped_;
        Log::Warning("net: dropped a received line of " + std::to_string(segment.size()) +
                     " bytes that is not a JSON object (" + (msg ? std::string("not an object") : error) +
                     ")");
      } else {
        go = sink(std::move(*msg), segment);
      }
    }
    // For "{}\r\n" the first segment ends at 2 and start becomes 3; the line feed there yields an
    // empty segment, which is skipped.
    start = end + 1;
  }
  pending_.erase(0, lastLf + 1);
  if (pending_.size() > kMaxPendingBytes) {
    Log::Warning("net: a received line grew past 1 MiB without a line feed; the link is dropped");
    Reset();
    return Status::LineTooLong;
  }
  return Status::Ok;
}

void LineFramer::Reset() {
  pending_.clear();
  pending_.shrink_to_fit();
  decoder_.Reset();
}

}  // namespace qv::net
