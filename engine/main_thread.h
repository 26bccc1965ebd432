#pragma once
// Work handed to the main thread from other threads (HTTP completions, platform callbacks).
// The frame loop drains it once per frame, before input.
#include <functional>

namespace qv {

class MainThread {
 public:
  // Thread-safe. The function runs on the main thread during the next drain.
  static void Post(std::function<void()> fn);
  // Runs everything posted before the call; work posted while draining waits for the next drain.
  static void Drain();
  static bool Empty();
  static void Clear();
};

}  // namespace qv
