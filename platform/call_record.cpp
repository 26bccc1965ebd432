/*
 * Keeps a bounded, process-wide list of platform calls, oldest first, and passes each new entry to
 * an optional observer. One mutex guards both the list and the observer. Queries work under it and
 * return copies or plain values, so their results are unaffected by later additions.
 */
#include "platform/call_record.h"

#include "engine/transcript.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>

namespace qv::platform {
namespace {

struct RecordState {
  std::mutex mutex;
  std::deque<CallEntry> entries;
  std::function<void(const CallEntry&)> observer;
};

RecordState& State() {
  static RecordState state;
  return state;
}

// An empty call name matches every call of the service.
bool Matches(const CallEntry& e, std::string_view service, std::string_view call) {
  return e.service == service && (call.empty() || e.call == call);
}

}  // namespace

// A call reads like "ads.Show(1) -> ok", its completion like "ads.Show done -> ok", without the
// arguments. Contains searches this text, so a change of format changes what it finds.
std::string CallEntry::Text() const {
  std::string text = service + "." + call;
  if (kind == CallKind::Completion) {
    text += " done";
  } else {
    text += "(" + args + ")";
  }
  if (!result.empty()) text += " -> " + result;
  return text;
}

void CallRecord::Add(CallEntry entry) {
  std::function<void(const CallEntry&)> observer;
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    // Copied, not moved, because the observer still needs the entry below.
    s.entries.push_back(entry);
    while (s.entries.size() > kCapacity) s.entries.pop_front();
    // Copied under the lock and called after it, so an observer may itself use CallRecord without
    // deadlock.
    observer = s.observer;
  }
  if (observer) observer(entry);
}

std::vector<CallEntry> CallRecord::Entries() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return {s.entries.begin(), s.entries.end()};
}

std::vector<CallEntry> CallRecord::Find(std::string_view service, std::string_view call) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<CallEntry> found;
  for (const auto& e : s.entries) {
    if (Matches(e, service, call)) found.push_back(e);
  }
  return found;
}

std::size_t CallRecord::Count(std::string_view service, std::string_view call) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (const auto& e : s.entries) {
    if (Matches(e, service, call)) ++n;
  }
  return n;
}

bool CallRecord::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (const auto& e : s.entries) {
    // An empty fragment is found in any entry, so it is true whenever the list is not empty.
    if (e.Text().find(fragment) != std::string::npos) return true;
  }
  return false;
}

void CallRecord::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The observer stays set.
  s.entries.clear();
}

void CallRecord::SetObserver(std::function<void(const CallEntry&)> observer) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

std::string Masked(std::string_view secret) {
  return Transcript::Mask(secret);
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only quotes and backslashes are escaped: a"b becomes "a\"b", while a line break passes
    // through unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  char buf[64];
  // Gives the shortest text that reads back as the same double, so 0.1 stays "0.1", whatever the
  // locale.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

}  // namespace qv::platform
