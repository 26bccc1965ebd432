#pragma once
// Work that must not hold up a frame (hashing stored files, for example). One worker thread runs the
// jobs in the order they were given; each result is handed to the main thread (MainThread::Post) and
// a job reads as done only from then on, so a sequence can `co_await job` and read Result() on the
// main thread without a lock. The work itself must not touch the world.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/main_thread.h"

namespace qv {

template <class T>
class BackgroundJob {
 public:
  // Main thread.
  bool IsDone() const { return result_.has_value(); }
  const T& Result() const { return *result_; }
  void Finish(T value) { result_ = std::move(value); }

 private:
  std::optional<T> result_;
};

class Background {
 public:
  template <class T>
  static std::shared_ptr<BackgroundJob<T>> Run(std::function<T()> work) {
    auto job = std::make_shared<BackgroundJob<T>>();
    Post([job, work = std::move(work)] {
      T value = work();
      MainThread::Post([job, value = std::move(value)]() mutable { job->Finish(std::move(value)); });
    });
    return job;
  }

  // Any thread. Runs `work` on the worker thread (started on first use).
  static void Post(std::function<void()> work);
  // Waits for the job under way, drops the ones not started and joins the worker; the next job
  // starts a new one. Their results never arrive.
  static void Shutdown();
};

}  // namespace qv
