#pragma once
// Timed step sequences on C++20 coroutines:
//
//   qv::Sequence Wnd_Foo::AZ_Close() {
//     animator->SetTrigger("Disappear");
//     co_await qv::Seconds(0.5f);
//     qv::Object::Destroy(object());
//   }
//
// The first step runs at once when started. Waits: Seconds (game time), RealSeconds, NextFrame,
// EndOfFrame, Until(predicate), another Sequence (started on the same host), or any shared
// handle with IsDone() (asset loads, HTTP requests, platform completions). Deactivating or
// destroying the host stops the sequence and releases its locals. After a wait, re-resolve
// handles: anything may have been destroyed meanwhile.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qv {

class Object;
class Component;
struct SequenceHandle;

struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
};
struct RealSeconds {
  float seconds;
  explicit RealSeconds(float s) : seconds(s) {}
};
struct NextFrame {};
struct EndOfFrame {};
struct Until {
  std::function<bool()> pred;
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
};

struct SequenceWait {
  enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, Child };
  Kind kind = Kind::None;
  double target = 0;        // game or real time to reach
  std::uint64_t frame = 0;  // frame of the suspension (EndOfFrame: frame whose end resumes)
  std::function<bool()> pred;
  std::uint32_t child = 0;
};

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Drop();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Drop(); }

  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void Drop() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
// Scheduler entry points (world.cpp).
void SuspendOn(std::uint32_t id, SequenceWait wait);
// Starts a child on the host of `parent`; returns its id, or 0 when it already finished.
std::uint32_t StartChild(std::uint32_t parent, Sequence&& child);
void ReportUnhandled(std::uint32_t id);
std::uint64_t CurrentFrame();
double CurrentTime();
double CurrentRealTime();
bool InEndOfFramePhase();

template <class T>
concept DoneHandle = requires(const T& t) {
  { t->IsDone() } -> std::convertible_to<bool>;
};

struct WaitAwaiter {
  SequenceWait wait;
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    SuspendOn(h.promise().id, std::move(wait));
  }
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  Sequence child;
  bool await_ready() const noexcept { return !child.valid(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    std::uint32_t id = StartChild(h.promise().id, std::move(child));
    if (id == 0) return false;
    SequenceWait w;
    w.kind = SequenceWait::Kind::Child;
    w.child = id;
    SuspendOn(h.promise().id, std::move(w));
    return true;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct Sequence::promise_type {
  std::uint32_t id = 0;  // set by the scheduler when started

  Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { detail::ReportUnhandled(id); }

  detail::WaitAwaiter await_transform(Seconds s) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::Seconds;
    w.target = detail::CurrentTime() + s.seconds;
    w.frame = detail::CurrentFrame();
    return {std::move(w)};
  }
  detail::WaitAwaiter await_transform(RealSeconds s) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::RealSeconds;
    w.target = detail::CurrentRealTime() + s.seconds;
    w.frame = detail::CurrentFrame();
    return {std::move(w)};
  }
  detail::WaitAwaiter await_transform(NextFrame) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::NextFrame;
    w.frame = detail::CurrentFrame();
    return {std::move(w)};
  }
  detail::WaitAwaiter await_transform(EndOfFrame) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::EndOfFrame;
    w.frame = detail::CurrentFrame() + (detail::InEndOfFramePhase() ? 1 : 0);
    return {std::move(w)};
  }
  detail::WaitAwaiter await_transform(Until u) {
    SequenceWait w;
    const bool ready = !u.pred || u.pred();
    w.kind = SequenceWait::Kind::Until;
    w.pred = std::move(u.pred);
    w.frame = detail::CurrentFrame();
    return {std::move(w), ready};
  }
  template <class T>
  requires detail::DoneHandle<T> detail::WaitAwaiter await_transform(T op) {
    if (!op) return {{}, true};
    return await_transform(Until([op = std::move(op)] { return op->IsDone(); }));
  }
  detail::ChildAwaiter await_transform(Sequence&& s) { return {std::move(s)}; }
};

// Starts a sequence hosted on any object (for example "ClientSocket", which survives scene
// loads). Does nothing on a missing or inactive host.
SequenceHandle StartSequence(Object* host, Sequence seq, std::string_view name = {});
void StopSequence(SequenceHandle h);
bool IsSequenceRunning(SequenceHandle h);

}  // namespace qv
