#pragma once
// Tables of methods a component lets others call by name. A class lists them once:
//
//   static void Methods(qv::MethodTable<Wnd_Foo>& m) {
//     m.Add<&Wnd_Foo::AZ_OnClick_OK>("AZ_OnClick_OK");
//     m.Add<&Wnd_Foo::AZ_SetCount>("AZ_SetCount");   // void AZ_SetCount(int)
//     m.Add<&Wnd_Foo::AZ_Close>("AZ_Close");         // qv::Sequence<> AZ_Close()
//   }
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/value.h"

namespace qv {

class Component;
// Timed step sequences (engine/sequence.h); Sequence<> has no value.
template <class T = void>
class Sequence;

namespace detail {
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool Get(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int Get(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float Get(const Value& v) { return std::get<float>(v); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static const std::string& Get(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgTraits<Vec3> {
  static constexpr ArgKind kind = ArgKind::Vector;
  static Vec3 Get(const Value& v) { return std::get<Vec3>(v); }
};
template <>
struct ArgTraits<Ref<Object>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Ref<Object> Get(const Value& v) { return std::get<Ref<Object>>(v); }
};
template <>
struct ArgTraits<JsonPtr> {
  static constexpr ArgKind kind = ArgKind::JsonValue;
  static const JsonPtr& Get(const Value& v) { return std::get<JsonPtr>(v); }
};
template <>
struct ArgTraits<RecordPtr> {
  static constexpr ArgKind kind = ArgKind::Record;
  static RecordPtr Get(const Value& v) { return std::get<RecordPtr>(v); }
};

template <class M>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)()> {
  using Class = C;
  using Result = R;
  using Arg = void;
};
template <class C, class R, class A>
struct MemberTraits<R (C::*)(A)> {
  using Class = C;
  using Result = R;
  using Arg = std::remove_cvref_t<A>;
};

template <class R>
inline constexpr bool kIsSequence = false;
template <class T>
inline constexpr bool kIsSequence<Sequence<T>> = true;

// Starts a sequence returned by a method on the receiving component (engine/sequence.h).
template <class T>
void StartCalledSequence(Component* c, Sequence<T>&& s, std::string_view name);
}  // namespace detail

class MethodTableBase {
 public:
  using Thunk = void (*)(Component*, const Value&, std::string_view name);
  struct Entry {
    ArgKind kind;
    Thunk thunk;
  };
  // Exact argument kind first, then a method without parameters (which ignores the argument).
  const Entry* Find(std::string_view name, ArgKind kind) const;
  bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

 protected:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<Entry>, Hash, std::equal_to<>> entries_;
};

template <class C>
class MethodTable : public MethodTableBase {
 public:
  template <auto M>
  MethodTable& Add(std::string_view name) {
    using T = detail::MemberTraits<decltype(M)>;
    using A = typename T::Arg;
    static_assert(std::is_base_of_v<typename T::Class, C>);
    Thunk thunk = [](Component* c, const Value& v, std::string_view n) {
      C* self = static_cast<C*>(c);
      if constexpr (detail::kIsSequence<typename T::Result>) {
        if constexpr (std::is_void_v<A>) {
          detail::StartCalledSequence(c, (self->*M)(), n);
        } else {
          detail::StartCalledSequence(c, (self->*M)(detail::ArgTraits<A>::Get(v)), n);
        }
      } else {
        (void)n;
        if constexpr (std::is_void_v<A>) {
          (void)v;
          (self->*M)();
        } else {
          (self->*M)(detail::ArgTraits<A>::Get(v));
        }
      }
    };
    entries_[std::string(name)].push_back({detail::ArgTraits<A>::kind, thunk});
    return *this;
  }
  // Takes over the methods of a base class's table.
  template <class Base>
  MethodTable& Inherit() {
    MethodTable<Base> base;
    Base::Methods(base);
    for (auto& [k, v] : base.Entries()) {
      auto& dst = entries_[k];
      dst.insert(dst.end(), v.begin(), v.end());
    }
    return *this;
  }
  const auto& Entries() const { return entries_; }
};

template <class C>
const MethodTableBase& MethodTableFor() {
  static const MethodTable<C> table = [] {
    MethodTable<C> t;
    // A base class may give every class below it methods of its own (the window kit's end of
    // the closing animation, for one).
    if constexpr (requires { C::template BaseMethods<C>(t); }) C::template BaseMethods<C>(t);
    if constexpr (requires { C::Methods(t); }) C::Methods(t);
    return t;
  }();
  return table;
}

}  // namespace qv
