/*
 * Queues functions under a mutex and runs them in posting order.
 */
#include "engine/main_thread.h"

#include <mutex>
#include <vector>

namespace qv {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(fn));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // Swapping the queue out lets the functions run without the lock, so one that calls Post does
    // not deadlock.
    batch.swap(g_queue);
  }
  for (auto& fn : batch) fn();
}

bool MainThread::Empty() {
  std::lock_guard lock(g_mutex);
  return g_queue.empty();
}

void MainThread::Clear() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace qv
