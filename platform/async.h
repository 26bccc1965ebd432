#pragma once
// Shared handle on the outcome of an asynchronous platform call. The caller keeps a copy and polls
// IsDone() (a sequence waits on it); the implementation keeps another copy and settles it on the main
// thread when the outcome arrives. Main thread only. Pointer-style access (`h->IsDone()`) lets a
// sequence `co_await` the handle like any other shared handle.
#include <memory>
#include <utility>

namespace qv::platform {

template <typename T>
class Async {
 public:
  Async() : state_(std::make_shared<State>()) {}

  bool IsDone() const { return state_->done; }
  const Async* operator->() const { return this; }
  explicit operator bool() const { return true; }  // never empty
  // The outcome once IsDone(); a value-initialised T before.
  const T& Result() const { return state_->value; }

  // For implementations. The first call settles every copy of the handle; later calls change nothing
  // and return false.
  bool Complete(T value) const {
    if (state_->done) return false;
    state_->value = std::move(value);
    state_->done = true;
    return true;
  }

 private:
  struct State {
    bool done = false;
    T value{};
  };
  std::shared_ptr<State> state_;
};

}  // namespace qv::platform
