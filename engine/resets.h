#pragma once
// One place that knows how to put every piece of process-wide state back to a fresh start. Each
// module adds its own entries from its registration function; tests run them all before every test.
// Main thread only.
#include <functional>
#include <string_view>

namespace qv {

class Resets {
 public:
  // An entry under `name`; a name already present keeps its place and takes the new function.
  static void Add(std::string_view name, std::function<void()> reset);
  // Every entry, in the order the names were first added (lower layers register first, so a reset
  // may rely on the ones below it having run).
  static void RunAll();
};

}  // namespace qv
