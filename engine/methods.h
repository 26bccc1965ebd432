#pragma once
// Tables of methods a component lets others call by name. A class lists them once:
//
//   static void Methods(qv::MethodTable<Wnd_Foo>& m) {
//     m.Add<&Wnd_Foo::AZ_OnClick_OK>("AZ_OnClick_OK");
//     m.Add<&Wnd_Foo::AZ_SetCount>("AZ_SetCount");   // void AZ_SetCount(int)
//     m.Add<&Wnd_Foo::AZ_Close>("AZ_Close");         // qv::Sequence<> AZ_Close()
//     // void AZ_SetInfo(int Level, std::int64_t Gold, std::optional<bool> isLevelup), called with
//     // one JSON object {"Level": 3, "Gold": 10}: each parameter is read from the member of its name.
//     m.Add<&Wnd_Foo::AZ_SetInfo>("AZ_SetInfo", {"Level", "Gold", "isLevelup"});
//   }
//
// Named parameters are read under the payload reader's rules (numbers only, an integer from a
// fraction truncated, a value out of range refused): bool, int, std::int64_t, float, double,
// std::string, const Json& (any value but null), const Json* (nullptr when absent or null), and
// std::optional of the plain kinds (absent or null read as nullopt). A missing or mistyped
// parameter, or an argument that is no JSON object, makes one warning naming class, method and
// parameter, and the method is not called.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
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
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<std::remove_cvref_t<A>...>;
  static constexpr std::size_t kArity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};
template <class Traits, bool = (Traits::kArity == 1)>
struct SingleArg {
  using Type = void;
};
template <class Traits>
struct SingleArg<Traits, true> {
  using Type = std::tuple_element_t<0, typename Traits::Args>;
};

template <class R>
inline constexpr bool kIsSequence = false;
template <class T>
inline constexpr bool kIsSequence<Sequence<T>> = true;

// Starts a sequence returned by a method on the receiving component (engine/sequence.h).
template <class T>
void StartCalledSequence(Component* c, Sequence<T>&& s, std::string_view name);

// The reads of one call's named parameters (engine/methods.cpp). The first fault logs the one
// warning and makes the read fail.
class ParamRead {
 public:
  ParamRead(const Value& arg, std::string_view typeName, std::string_view method);
  explicit operator bool() const { return ok_; }
  std::optional<bool> Bool(std::string_view name, bool optional);
  std::optional<int> Int(std::string_view name, bool optional);
  std::optional<std::int64_t> Int64(std::string_view name, bool optional);
  std::optional<float> Float(std::string_view name, bool optional);
  std::optional<double> Double(std::string_view name, bool optional);
  std::optional<std::string> String(std::string_view name, bool optional);
  const Json* Any(std::string_view name, bool optional);
  // The one warning for this call, naming the parameter and the kind it needed.
  void Fault(std::string_view name, std::string_view type);

 private:
  const Json* Member(std::string_view name, bool optional, std::string_view type);
  const Json* args_ = nullptr;
  std::string_view typeName_, method_;
  bool ok_ = true;
};

// How one parameter kind is read and handed over.
template <class T>
struct Param;
#define QV_NAMED_PARAM(T, Read)                                                                  \
  template <>                                                                                    \
  struct Param<T> {                                                                              \
    using Held = T;                                                                              \
    static Held Get(ParamRead& r, std::string_view n) { return r.Read(n, false).value_or(T{}); } \
    static const T& Pass(const Held& h) { return h; }                                            \
  };                                                                                             \
  template <>                                                                                    \
  struct Param<std::optional<T>> {                                                               \
    using Held = std::optional<T>;                                                               \
    static Held Get(ParamRead& r, std::string_view n) { return r.Read(n, true); }                \
    static const Held& Pass(const Held& h) { return h; }                                         \
  };
QV_NAMED_PARAM(bool, Bool)
QV_NAMED_PARAM(int, Int)
QV_NAMED_PARAM(std::int64_t, Int64)
QV_NAMED_PARAM(float, Float)
QV_NAMED_PARAM(double, Double)
QV_NAMED_PARAM(std::string, String)
#undef QV_NAMED_PARAM
template <>
struct Param<Json> {
  using Held = const Json*;
  static Held Get(ParamRead& r, std::string_view n) { return r.Any(n, false); }
  static const Json& Pass(Held h) { return *h; }
};
template <>
struct Param<const Json*> {
  using Held = const Json*;
  static Held Get(ParamRead& r, std::string_view n) { return r.Any(n, true); }
  static const Json* Pass(Held h) { return h; }
};
}  // namespace detail

// A method's name with its hash taken once, for a call that asks the tables of many components.
struct MethodName {
  explicit MethodName(std::string_view name) : text(name), hash(std::hash<std::string_view>{}(name)) {}
  std::string_view text;
  std::size_t hash;
  friend bool operator==(const std::string& key, const MethodName& name) { return key == name.text; }
};

class MethodTableBase {
 public:
  struct Entry;
  // false when the call's arguments were refused (the warning is logged).
  using Thunk = bool (*)(Component*, const Value&, const Entry&, std::string_view name);
  struct Entry {
    ArgKind kind;
    Thunk thunk;
    std::vector<std::string> params;  // named parameters, read from a JSON object argument
    bool Call(Component* c, const Value& v, std::string_view name) const { return thunk(c, v, *this, name); }
  };
  // The entry to call (exact argument kind first, then a method without parameters, which ignores
  // the argument; null when neither) and whether the table answers the name at all.
  struct Found {
    const Entry* entry = nullptr;
    bool named = false;
  };
  Found Find(const MethodName& name, ArgKind kind) const;
  const Entry* Find(std::string_view name, ArgKind kind) const { return Find(MethodName(name), kind).entry; }
  bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  // Every name this table answers.
  std::vector<std::string> Names() const;

 protected:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const MethodName& n) const noexcept { return n.hash; }
  };
  std::unordered_map<std::string, std::vector<Entry>, Hash, std::equal_to<>> entries_;
};

template <class C>
class MethodTable : public MethodTableBase {
 public:
  // A method of no parameter or of one unnamed parameter, chosen by the argument's kind.
  template <auto M>
  MethodTable& Add(std::string_view name) {
    using T = detail::MemberTraits<decltype(M)>;
    static_assert(T::kArity <= 1,
                  "a method of several parameters names them: Add<&M>(\"M\", {\"a\", \"b\"})");
    using A = typename detail::SingleArg<T>::Type;
    static_assert(std::is_base_of_v<typename T::Class, C>);
    Thunk thunk = [](Component* c, const Value& v, const Entry&, std::string_view n) {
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
      return true;
    };
    entries_[std::string(name)].push_back({detail::ArgTraits<A>::kind, thunk, {}});
    return *this;
  }
  // A method whose parameters are named: called with one JSON object, each parameter read from
  // the member of its name.
  template <auto M, std::size_t N>
  MethodTable& Add(std::string_view name, const std::string_view (&params)[N]) {
    using T = detail::MemberTraits<decltype(M)>;
    static_assert(T::kArity == N, "one name for each parameter");
    static_assert(std::is_base_of_v<typename T::Class, C>);
    Entry e{ArgKind::JsonValue, &NamedThunk<M>, {}};
    for (std::string_view p : params) e.params.emplace_back(p);
    entries_[std::string(name)].push_back(std::move(e));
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

 private:
  template <auto M>
  static bool NamedThunk(Component* c, const Value& v, const Entry& e, std::string_view n) {
    using T = detail::MemberTraits<decltype(M)>;
    return CallNamed<M>(static_cast<C*>(c), v, e, n, std::make_index_sequence<T::kArity>{});
  }
  template <auto M, std::size_t... I>
  static bool CallNamed(C* self, const Value& v, const Entry& e, std::string_view n,
                        std::index_sequence<I...>) {
    using T = detail::MemberTraits<decltype(M)>;
    detail::ParamRead r(v, C::kTypeName, n);
    if (!r) return false;
    // Braced initialisation reads the parameters in order, so the first fault is the one named.
    std::tuple<typename detail::Param<std::tuple_element_t<I, typename T::Args>>::Held...> held{
        detail::Param<std::tuple_element_t<I, typename T::Args>>::Get(r, e.params[I])...};
    if (!r) return false;
    if constexpr (detail::kIsSequence<typename T::Result>) {
      detail::StartCalledSequence(
          self,
          (self->*M)(detail::Param<std::tuple_element_t<I, typename T::Args>>::Pass(std::get<I>(held))...),
          n);
    } else {
      (self->*M)(detail::Param<std::tuple_element_t<I, typename T::Args>>::Pass(std::get<I>(held))...);
    }
    (void)held;
    return true;
  }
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
