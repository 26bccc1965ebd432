#pragma once
// Process-wide record of every call made to the platform stand-ins, read by tests and observed by the
// transcript. Secrets (receipts, account and token ids, clipboard text) are masked before they get here.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

enum class CallKind {
  Call,        // an action asked of a service
  Query,       // a read of a fact or state; `result` holds the answer
  Completion,  // the delivery of an asynchronous call's outcome; `result` holds it
  Event,       // something the platform raised by itself (low memory, push token, cutscene end)
};

struct CallEntry {
  std::string service;  // "device", "services", "gameService", "social", "push", "analytics", ...
  std::string call;     // method name, e.g. "Authenticate"
  std::string args;     // arguments as text, strings quoted
  std::string result;   // answer of a query or outcome of a completion
  CallKind kind = CallKind::Call;

  // One line: `service.call(args)`, then ` -> result` when there is one; completions read
  // `service.call done -> result`.
  std::string Text() const;
};

class CallRecord {
 public:
  // Oldest entries are dropped past this many, so a long run stays bounded.
  static constexpr std::size_t kCapacity = 20000;

  // Thread-safe. The observer runs on the adding thread, outside the record's lock.
  static void Add(CallEntry entry);
  static std::vector<CallEntry> Entries();
  // Entries of one service, optionally of one call name.
  static std::vector<CallEntry> Find(std::string_view service, std::string_view call = {});
  static std::size_t Count(std::string_view service, std::string_view call = {});
  // Whether any entry's Text() contains the fragment.
  static bool Contains(std::string_view fragment);
  static void Clear();
  // One observer (the transcript); an empty function removes it.
  static void SetObserver(std::function<void(const CallEntry&)> observer);
};

// What the record shows in place of a secret: the transcript's mask ("ab***"), or "" when there is no
// secret at all, so that a reader can still tell "signed in" from "not signed in".
std::string Masked(std::string_view secret);
// A text argument as the record shows it: in double quotes, with quotes and backslashes escaped.
std::string Quoted(std::string_view text);
// A number as the record shows it: shortest round-trip form, "." as the decimal point, any locale.
std::string NumberText(double value);

}  // namespace qv::platform
