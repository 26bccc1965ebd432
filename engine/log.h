#pragma once
// Levelled log to stderr and to an in-memory sink that tests and the transcript read.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lowest level written to stderr (the sink keeps everything from Debug up).
  static void SetStderrLevel(LogLevel level);
  // Entries kept in memory; the oldest are dropped past kKeepEntries entries or kKeepBytes of text
  // (the newest is always kept).
  static constexpr std::size_t kKeepEntries = 20000;
  static constexpr std::size_t kKeepBytes = std::size_t{8} << 20;
  static std::vector<LogEntry> Entries();
  static void Clear();
  static bool Contains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug);
  static std::size_t Count(std::string_view fragment, LogLevel atLeast = LogLevel::Debug);
  // One observer (the transcript); called on the writing thread.
  static void SetObserver(std::function<void(const LogEntry&)> observer);
};

}  // namespace qv
