#pragma once
// Widget events: calls bound in templates (a target object path relative to the widget's object,
// a method name and an optional fixed argument) followed by listeners added from code.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/value.h"

namespace qv {

struct Binding {
  std::string target;  // "" itself, ".." parent, "Child/Sub", "../Sibling"
  std::string method;
  std::string component;  // optional: only components of this type name
  Value arg;              // the fixed argument when hasArg
  bool hasArg = false;    // false: the event's own value is passed (none for a click)
};

// Calls one binding on every component of its target that has the method for the argument. The
// binding names its receiver directly, so the receiver need not be active or enabled (a window
// may bind to a panel it shows itself). "SetActive" with a bool, when no component answers it,
// sets the target object's active flag. A destroyed owner or target is skipped quietly (an
// earlier call of the same event may have closed the window); a missing target or a method
// nobody answers writes one warning. Returns whether anything was called.
bool InvokeBinding(const Binding& b, Object* owner, const Value& eventValue, std::string_view eventName);

inline Value ToEventValue(bool v) {
  return v;
}
inline Value ToEventValue(int v) {
  return v;
}
inline Value ToEventValue(float v) {
  return v;
}
inline Value ToEventValue(const std::string& v) {
  return v;
}
inline Value ToEventValue(Vec2 v) {
  return Vec3{v.x, v.y, 0};
}

template <class... A>
class UiEvent {
  static_assert(sizeof...(A) <= 1, "widget events carry at most one value");

 public:
  using Listener = std::function<void(A...)>;

  UiEvent(const Component* owner, std::string_view name) : owner_(owner), name_(name) {}
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.emplace_back(++nextId_, std::move(fn));
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  // Listeners added from code only; template bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Bindings first, then listeners, each over a copy so a handler may change the lists.
  void Invoke(A... a) {
    if (!bindings.empty()) {
      auto copy = bindings;
      Value v;
      if constexpr (sizeof...(A) == 1) v = ToEventValue(a...);
      for (const Binding& b : copy) InvokeBinding(b, OwnerObject(), v, name_);
    }
    if (listeners_.empty()) return;
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(a...);
  }

  std::vector<Binding> bindings;  // from the template

 private:
  Object* OwnerObject() const { return owner_ ? owner_->object() : nullptr; }
  const Component* owner_;
  std::string_view name_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

}  // namespace qv
