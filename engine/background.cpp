/*
 * Runs posted work in order on one worker thread. Post starts the thread when none is joinable,
 * queues the work and wakes Loop, which takes one item at a time. Stop clears the queue and joins
 * the thread, with starting and joining kept apart by the lifecycle lock.
 */
#include "engine/background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {
namespace {

struct WorkerState {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  std::thread thread;
  std::mutex lifecycle;  // starting and joining the thread

  ~WorkerState() { Stop(); }

  void Loop() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        work = std::move(queue.front());
        queue.pop_front();
      }
      // Runs with the lock released, so Post can queue more meanwhile.
      work();
    }
  }

  void Stop() {
    std::lock_guard life(lifecycle);
    {
      std::lock_guard lock(mutex);
      stopping = true;
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    // Cleared only after the join; a Loop started later would otherwise return at once.
    std::lock_guard lock(mutex);
    stopping = false;
  }
};

WorkerState& State() {
  static WorkerState s;
  return s;
}

}  // namespace

void Background::Post(std::function<void()> work) {
  WorkerState& s = State();
  {
    std::lock_guard life(s.lifecycle);
    if (!s.thread.joinable()) s.thread = std::thread([&s] { s.Loop(); });
    std::lock_guard lock(s.mutex);
    s.queue.push_back(std::move(work));
  }
  s.wake.notify_one();
}

void Background::Shutdown() {
  State().Stop();
}

}  // namespace qv
