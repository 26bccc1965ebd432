#pragma once
// What a player would see, one line per event: scenes, windows, notices, boxes, messages on the
// wire. Game code emits lines; the executable decides where they go. Secrets never reach it:
// callers mask them first (see Transcript::Mask).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Transcript {
 public:
  // Kind is a short word ("scene", "window", "notice", "box", "send", "recv", "input", "error").
  static void Emit(std::string_view kind, std::string_view text);
  static void SetSink(std::function<void(const std::string& line)> sink);
  static bool enabled();
  // Lines kept in memory for tests: the oldest go past kKeepLines lines or kKeepBytes of text (the
  // newest is always kept), whatever the lines carry.
  static constexpr std::size_t kKeepLines = 5000;
  static constexpr std::size_t kKeepBytes = std::size_t{8} << 20;
  static std::vector<std::string> Lines();
  static void Clear();
  // "abcdef123" -> "ab***" : enough to tell values apart, never the value.
  static std::string Mask(std::string_view secret);
};

}  // namespace qv
