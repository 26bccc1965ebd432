/*
 * Turns events into timestamped single lines, keeps the latest in memory and passes each one to an
 * optional sink. Emit, SetSink, Lines and Clear may run on different threads, so the sink and the
 * kept lines share one mutex. Emit writes to memory whether or not a sink is set.
 */
#include "engine/transcript.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/world.h"

namespace qv {
namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
std::atomic<bool> g_enabled{false};  // a sink is set; read without the lock by the receive thread
std::deque<std::string> g_lines;
std::size_t g_bytes = 0;  // text held by g_lines

// One event stays one line whatever the text holds (a chat line may carry a line break).
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
      out += buf;
    } else {
      out += c;
    }
  }
}
}  // namespace

void Transcript::Emit(std::string_view kind, std::string_view text) {
  char stamp[32];
  double t = World::Current()->clock().realtime;
  std::snprintf(stamp, sizeof stamp, "%8.3f ", t);
  std::string line = stamp;
  AppendEscaped(line, kind);
  line += ' ';
  AppendEscaped(line, text);
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard lock(g_mutex);
    g_bytes += line.size();
    g_lines.push_back(line);
    // A single 9 MB line passes kKeepBytes yet stays until the next one arrives, because the byte
    // limit needs a second line before it drops anything.
    while (g_lines.size() > Transcript::kKeepLines ||
           (g_bytes > Transcript::kKeepBytes && g_lines.size() > 1)) {
      g_bytes -= g_lines.front().size();
      g_lines.pop_front();
    }
    // The sink is copied here and called after the lock is released: the mutex is not recursive,
    // so a sink that calls Lines or Emit would otherwise deadlock. Two threads may therefore be
    // inside the sink at once, and an Emit that already holds its copy still calls the old sink
    // after SetSink returns.
    sink = g_sink;
  }
  if (sink) sink(line);
}

void Transcript::SetSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
  g_enabled.store(static_cast<bool>(g_sink));
}

bool Transcript::enabled() {
  return g_enabled.load();
}

std::vector<std::string> Transcript::Lines() {
  std::lock_guard lock(g_mutex);
  return {g_lines.begin(), g_lines.end()};
}

void Transcript::Clear() {
  std::lock_guard lock(g_mutex);
  g_lines.clear();
  g_bytes = 0;
}

std::string Transcript::Mask(std::string_view secret) {
  // Empty stays empty, so a missing value can be told from a masked one. Four characters or fewer
  // give only "***", since two of them would reveal too much.
  if (secret.empty()) return "";
  return std::string(secret.substr(0, secret.size() > 4 ? 2 : 0)) + "***";
}

}  // namespace qv
