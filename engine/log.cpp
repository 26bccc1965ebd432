/*
 * Keeps one process-wide log behind a mutex. A write goes to stderr if its level is high enough,
 * then into a bounded deque that the queries search or copy, and last to the observer. The shared
 * state is built on first use, and callers get copies of entries rather than references into it.
 */
#include "engine/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace qv {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogEntry> entries;
  std::size_t bytes = 0;  // text held by the entries
  LogLevel stderrLevel = LogLevel::Warning;
  std::function<void(const LogEntry&)> observer;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::function<void(const LogEntry&)> observer;
  LogEntry entry{level, std::string(text)};
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
      // The text is a view and need not end in a zero byte, so its length goes along as the
      // precision.
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    s.entries.push_back(entry);
    s.bytes += entry.text.size();
    // Drops from the front. The size test keeps a lone oversized text: a 9 MiB entry pushes out
    // all older ones but stays itself.
    while (s.entries.size() > kKeepEntries || (s.bytes > kKeepBytes && s.entries.size() > 1)) {
      s.bytes -= s.entries.front().text.size();
      s.entries.pop_front();
    }
    // Copied under the lock and called after it, since an observer that used the log would
    // otherwise deadlock on the mutex.
    observer = s.observer;
  }
  if (observer) observer(entry);
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

std::vector<LogEntry> Log::Entries() {
  std::lock_guard lock(State().mutex);
  return {State().entries.begin(), State().entries.end()};
}

void Log::Clear() {
  std::lock_guard lock(State().mutex);
  State().entries.clear();
  State().bytes = 0;
}

// Sees only entries still kept; an empty fragment matches each one of sufficient level.
std::size_t Log::Count(std::string_view fragment, LogLevel atLeast) {
  std::lock_guard lock(State().mutex);
  std::size_t n = 0;
  for (const auto& e : State().entries) {
    if (e.level >= atLeast && e.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

bool Log::Contains(std::string_view fragment, LogLevel atLeast) {
  return Count(fragment, atLeast) > 0;
}

void Log::SetObserver(std::function<void(const LogEntry&)> observer) {
  std::lock_guard lock(State().mutex);
  State().observer = std::move(observer);
}

}  // namespace qv
