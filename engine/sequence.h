#pragma once
// Timed step sequences on C++20 coroutines:
//
//   qv::Sequence<> Wnd_Foo::AZ_Close() {
//     animator->SetTrigger("Disappear");
//     co_await qv::Seconds(0.5f);
//     qv::Object::Destroy(object());
//   }
//
//   qv::Sequence<int> Wnd_Foo::WaitForCount() {      // a sequence with a value
//     co_await qv::Until([this] { return m_replied; });
//     co_return m_count;
//   }
//   qv::Sequence<> Wnd_Foo::Run() {
//     const int count = co_await WaitForCount();     // runs on the same host, hands back its value
//     co_await qv::WhenAll(FadeIn(), LoadIcons());   // resumes when both have ended
//     const std::size_t first = co_await qv::WhenAny(Timeout(5), WaitForReply());  // stops the other
//     const auto [a, b] = co_await qv::WhenAll(CountA(), CountB());  // Sequence<int>s: their values
//   }
//
// A Sequence is [[nodiscard]]: start it (StartSequence) or await it; dropping one never runs it.
//
// The first step runs at once when started. Waits: Seconds (game time), RealSeconds, NextFrame,
// EndOfFrame, Until(predicate), another Sequence (started on the same host), WhenAll / WhenAny of
// several, or any shared handle with IsDone() (asset loads, HTTP requests, platform completions).
// Deactivating or destroying the host stops the sequence and releases its locals. After a wait,
// re-resolve handles: anything may have been destroyed meanwhile.
//
// A sequence awaited for its value that ends without one (stopped, or ended by an exception) also
// ends the sequence waiting for it: there is nothing to continue with. An exception escaping a step
// is logged with the sequence's name and its host's path, and ends that sequence.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/object.h"

namespace qv {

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
  enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, Children };
  Kind kind = Kind::None;
  double target = 0;        // game or real time to reach
  std::uint64_t frame = 0;  // frame of the suspension (EndOfFrame: frame whose end resumes)
  std::function<bool()> pred;
  // Children: the ids awaited (0 for one that ended before the wait began).
  std::vector<std::uint32_t> children;
  bool any = false;                     // the first child to end resumes, the others stop
  std::shared_ptr<std::size_t> winner;  // any: the index of the first to end
};

namespace detail {

// What the scheduler needs of every sequence's promise, whatever its value type.
struct PromiseBase {
  std::uint32_t id = 0;   // set by the scheduler when started
  bool valued = false;    // Sequence<T> with a T
  bool returned = false;  // reached its end or co_return, rather than being stopped

  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept;
};

// An owned coroutine frame without its value type: what the scheduler keeps. An empty frame still
// says whether a value was owed (an empty Sequence<T> awaited for its value).
class SequenceFrame {
 public:
  explicit SequenceFrame(bool valued = false) : valued_(valued) {}
  SequenceFrame(std::coroutine_handle<> h, PromiseBase* p) : h_(h), p_(p), valued_(p && p->valued) {}
  SequenceFrame(SequenceFrame&& o) noexcept
      : h_(std::exchange(o.h_, {})), p_(std::exchange(o.p_, nullptr)), valued_(o.valued_) {}
  SequenceFrame& operator=(SequenceFrame&& o) noexcept {
    if (this != &o) {
      Drop();
      h_ = std::exchange(o.h_, {});
      p_ = std::exchange(o.p_, nullptr);
      valued_ = o.valued_;
    }
    return *this;
  }
  SequenceFrame(const SequenceFrame&) = delete;
  SequenceFrame& operator=(const SequenceFrame&) = delete;
  ~SequenceFrame() { Drop(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool valued() const { return valued_; }
  std::coroutine_handle<> handle() const { return h_; }
  PromiseBase* promise() const { return p_; }
  // Hands the frame over; the caller destroys it.
  std::coroutine_handle<> Release() {
    p_ = nullptr;
    return std::exchange(h_, {});
  }

 private:
  void Drop() {
    if (h_) h_.destroy();
    h_ = {};
    p_ = nullptr;
  }
  std::coroutine_handle<> h_;
  PromiseBase* p_ = nullptr;
  bool valued_ = false;
};

// Scheduler entry points (world.cpp).
void SuspendOn(std::uint32_t id, SequenceWait wait);
// Starts the children in order on the host of the running sequence `parent` and sets its wait: until
// all have ended, or (any) the first, whose index goes to `winner`; under any, children after one
// that ends in its first step never start. False when nothing is left to wait for (the parent goes
// on at once). A valued child that ends without its value ends the parent after this step.
bool AwaitChildren(std::uint32_t parent, std::vector<SequenceFrame> frames, bool any,
                   const std::shared_ptr<std::size_t>& winner);
void ReportUnhandled(std::uint32_t id, std::string_view what);
std::uint64_t CurrentFrame();
double CurrentTime();
double CurrentRealTime();
bool InEndOfFramePhase();
SequenceHandle StartFrame(Object* host, Component* owner, SequenceFrame&& seq, std::string_view name);

template <class T>
concept DoneHandle = requires(const T& t) {
  { t->IsDone() } -> std::convertible_to<bool>;
};

// The value a sequence hands back; shared so that it outlives the child's frame.
template <class T>
using ResultSlot = std::shared_ptr<std::optional<T>>;

template <class T>
struct Promise : PromiseBase {
  ResultSlot<T> result = std::make_shared<std::optional<T>>();
  Promise() { valued = true; }
  template <class V>
  requires std::is_convertible_v<V&&, T>
  void return_value(V&& v) {
    *result = std::forward<V>(v);
    returned = true;
  }
};
template <>
struct Promise<void> : PromiseBase {
  void return_void() noexcept { returned = true; }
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

// Base of the awaiters that start children (WhenAll, WhenAny).
class ChildrenAwaiter {
 protected:
  bool StartAll(std::uint32_t parent, std::vector<SequenceFrame> frames, bool any) {
    return AwaitChildren(parent, std::move(frames), any, winner_);
  }
  std::size_t Winner() const { return *winner_; }

 private:
  std::shared_ptr<std::size_t> winner_ = std::make_shared<std::size_t>(0);
};

template <class T>
struct ValueOf {
  using type = T;
};
template <>
struct ValueOf<void> {
  using type = std::monostate;
};

}  // namespace detail

// Sequence<> (declared in engine/methods.h) has no value; Sequence<T> hands back a T.
template <class T>
class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() : frame_(!std::is_void_v<T>) {}
  explicit Sequence(Handle h) : frame_(h, h ? &h.promise() : nullptr) {}
  Sequence(Sequence&&) noexcept = default;
  Sequence& operator=(Sequence&&) noexcept = default;

  bool valid() const { return frame_.valid(); }
  detail::SequenceFrame TakeFrame() {
    return std::exchange(frame_, detail::SequenceFrame(!std::is_void_v<T>));
  }
  // Where the value arrives (Sequence<T> with a T); taken before the frame is handed over.
  detail::ResultSlot<T> Slot() const requires(!std::is_void_v<T>) {
    return frame_.valid() ? static_cast<promise_type*>(frame_.promise())->result : nullptr;
  }

 private:
  detail::SequenceFrame frame_;
};

namespace detail {

template <class U>
struct ChildAwaiter {
  Sequence<U> child;
  ResultSlot<U> slot;
  explicit ChildAwaiter(Sequence<U>&& s) : child(std::move(s)) {
    if constexpr (!std::is_void_v<U>) slot = child.Slot();
  }
  bool await_ready() const noexcept { return !child.valid() && std::is_void_v<U>; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    std::vector<SequenceFrame> frames;
    frames.push_back(child.TakeFrame());
    return AwaitChildren(h.promise().id, std::move(frames), false, nullptr);
  }
  U await_resume() {
    if constexpr (!std::is_void_v<U>) return std::move(**slot);
  }
};

template <class T>
using SlotOf = std::conditional_t<std::is_void_v<T>, std::monostate, ResultSlot<T>>;

template <class T>
SlotOf<T> TakeSlot(const Sequence<T>& s) {
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return s.Slot();
  }
}

template <class T>
typename ValueOf<T>::type TakeValue(SlotOf<T>& slot) {
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(**slot);
  }
}

// co_await WhenAll(a, b, ...): nothing when every one is void, else a tuple of their values (void
// ones as std::monostate).
template <class... Ts>
class WhenAllAwaiter : ChildrenAwaiter {
 public:
  explicit WhenAllAwaiter(Sequence<Ts>&&... s)
      : seqs_(std::move(s)...), slots_(Slots(std::index_sequence_for<Ts...>{})) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    std::vector<SequenceFrame> frames;
    std::apply([&](auto&... s) { (frames.push_back(s.TakeFrame()), ...); }, seqs_);
    return StartAll(h.promise().id, std::move(frames), false);
  }
  auto await_resume() {
    if constexpr ((std::is_void_v<Ts> && ...)) {
      return;
    } else {
      return Values(std::index_sequence_for<Ts...>{});
    }
  }

 private:
  template <std::size_t... I>
  std::tuple<SlotOf<Ts>...> Slots(std::index_sequence<I...>) const {
    return {TakeSlot(std::get<I>(seqs_))...};
  }
  template <std::size_t... I>
  auto Values(std::index_sequence<I...>) {
    return std::tuple<typename ValueOf<Ts>::type...>{TakeValue<Ts>(std::get<I>(slots_))...};
  }

  std::tuple<Sequence<Ts>...> seqs_;
  std::tuple<SlotOf<Ts>...> slots_;
};

// A list of sequences of one type. WhenAll yields nothing for void, else their values in order;
// WhenAny yields the index of the first to end, and for a T a pair of that index and its value.
template <class T, bool Any>
class ListAwaiter : ChildrenAwaiter {
 public:
  explicit ListAwaiter(std::vector<Sequence<T>>&& s) : seqs_(std::move(s)) {
    for (auto& q : seqs_) slots_.push_back(TakeSlot(q));
  }
  bool await_ready() const noexcept { return seqs_.empty() && !Any; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    std::vector<SequenceFrame> frames;
    for (auto& q : seqs_) frames.push_back(q.TakeFrame());
    if (frames.empty()) frames.emplace_back(true);  // no first to end: nothing to go on with
    return StartAll(h.promise().id, std::move(frames), Any);
  }
  auto await_resume() {
    if constexpr (Any && std::is_void_v<T>) {
      return Winner();
    } else if constexpr (Any) {
      const std::size_t i = Winner();
      return std::pair<std::size_t, T>(i, TakeValue<T>(slots_[i]));
    } else if constexpr (std::is_void_v<T>) {
      return;
    } else {
      std::vector<T> out;
      for (auto& slot : slots_) out.push_back(TakeValue<T>(slot));
      return out;
    }
  }

 private:
  std::vector<Sequence<T>> seqs_;
  std::vector<SlotOf<T>> slots_;
};

template <class A>
concept ChildrenAwaitable = std::is_base_of_v<ChildrenAwaiter, A>;

// The wait awaitables every sequence body can use.
struct Awaits {
  static WaitAwaiter For(Seconds s) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::Seconds;
    w.target = CurrentTime() + s.seconds;
    w.frame = CurrentFrame();
    return {std::move(w)};
  }
  static WaitAwaiter For(RealSeconds s) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::RealSeconds;
    w.target = CurrentRealTime() + s.seconds;
    w.frame = CurrentFrame();
    return {std::move(w)};
  }
  static WaitAwaiter For(NextFrame) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::NextFrame;
    w.frame = CurrentFrame();
    return {std::move(w)};
  }
  static WaitAwaiter For(EndOfFrame) {
    SequenceWait w;
    w.kind = SequenceWait::Kind::EndOfFrame;
    w.frame = CurrentFrame() + (InEndOfFramePhase() ? 1 : 0);
    return {std::move(w)};
  }
  static WaitAwaiter For(Until u) {
    SequenceWait w;
    const bool ready = !u.pred || u.pred();
    w.kind = SequenceWait::Kind::Until;
    w.pred = std::move(u.pred);
    w.frame = CurrentFrame();
    return {std::move(w), ready};
  }
};

}  // namespace detail

template <class T>
struct Sequence<T>::promise_type : detail::Promise<T> {
  Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }

  detail::WaitAwaiter await_transform(Seconds s) { return detail::Awaits::For(s); }
  detail::WaitAwaiter await_transform(RealSeconds s) { return detail::Awaits::For(s); }
  detail::WaitAwaiter await_transform(NextFrame s) { return detail::Awaits::For(s); }
  detail::WaitAwaiter await_transform(EndOfFrame s) { return detail::Awaits::For(s); }
  detail::WaitAwaiter await_transform(Until u) { return detail::Awaits::For(std::move(u)); }
  template <class H>
  requires detail::DoneHandle<H> detail::WaitAwaiter await_transform(H op) {
    if (!op) return {{}, true};
    return detail::Awaits::For(Until([op = std::move(op)] { return op->IsDone(); }));
  }
  template <class U>
  detail::ChildAwaiter<U> await_transform(Sequence<U>&& s) {
    return detail::ChildAwaiter<U>(std::move(s));
  }
  template <detail::ChildrenAwaitable A>
  A await_transform(A&& a) {
    return std::move(a);
  }
};

// Starts every sequence on the awaiting sequence's host; resumes when all of them have ended.
template <class... Ts>
detail::WhenAllAwaiter<Ts...> WhenAll(Sequence<Ts>... seqs) {
  return detail::WhenAllAwaiter<Ts...>(std::move(seqs)...);
}
template <class T>
detail::ListAwaiter<T, false> WhenAll(std::vector<Sequence<T>> seqs) {
  return detail::ListAwaiter<T, false>(std::move(seqs));
}
// Starts the sequences in order until one ends; resumes when the first has ended and stops the
// others. Yields the index of the first (with its value for a Sequence<T>). An empty list has no
// first: it ends the awaiting sequence.
template <class T>
detail::ListAwaiter<T, true> WhenAny(std::vector<Sequence<T>> seqs) {
  return detail::ListAwaiter<T, true>(std::move(seqs));
}
template <class T, class... More>
requires(std::is_same_v<Sequence<T>, More>&&...) detail::ListAwaiter<T, true> WhenAny(Sequence<T> first,
                                                                                      More... more) {
  std::vector<Sequence<T>> all;
  all.push_back(std::move(first));
  (all.push_back(std::move(more)), ...);
  return detail::ListAwaiter<T, true>(std::move(all));
}

// Starts a sequence hosted on any object (for example "ClientSocket", which survives scene
// loads). Does nothing on a missing or inactive host. A value it hands back is dropped.
template <class T>
SequenceHandle StartSequence(Object* host, Sequence<T> seq, std::string_view name = {}) {
  return detail::StartFrame(host, nullptr, seq.TakeFrame(), name);
}
void StopSequence(SequenceHandle h);
bool IsSequenceRunning(SequenceHandle h);

template <class T>
SequenceHandle Component::StartSequence(Sequence<T> seq, std::string_view name) {
  return detail::StartFrame(object(), this, seq.TakeFrame(), name);
}
template <class T>
SequenceHandle Component::StartSequenceOn(Object* host, Sequence<T> seq, std::string_view name) {
  return detail::StartFrame(host, this, seq.TakeFrame(), name);
}

template <class T>
void detail::StartCalledSequence(Component* c, Sequence<T>&& s, std::string_view name) {
  StartFrame(c->object(), c, s.TakeFrame(), name);
}

}  // namespace qv
