#pragma once
// A long operation that completes on the main thread (asset loads, scene loads). Sequences
// wait for it with `co_await op`.
#include <memory>

namespace qv {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool IsDone() const { return done_; }
  bool succeeded() const { return done_ && ok_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  void SetProgress(float p) { progress_ = p < 0 ? 0 : (p > 1 ? 1 : p); }
  void Complete(bool ok) {
    ok_ = ok;
    done_ = true;
  }

 private:
  bool done_ = false;
  bool ok_ = false;
  float progress_ = 0;
};

using AsyncOp = std::shared_ptr<AsyncOperation>;

}  // namespace qv
