#pragma once
// The single argument of a call by method name.
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/math.h"
#include "engine/ref.h"

namespace qv {

class Object;
using Json = nlohmann::ordered_json;

// A pointer to a game record, with its type, so a receiver can check what it was given.
struct RecordPtr {
  const std::type_info* type = nullptr;
  void* ptr = nullptr;
  template <class T>
  static RecordPtr Of(T* p) {
    return {&typeid(T), static_cast<void*>(p)};
  }
  template <class T>
  T* As() const {
    return (type && *type == typeid(T)) ? static_cast<T*>(ptr) : nullptr;
  }
};

using JsonPtr = std::shared_ptr<const Json>;

enum class ArgKind { None, Bool, Int, Float, String, Vector, Object, JsonValue, Record };

using Value =
    std::variant<std::monostate, bool, int, float, std::string, Vec3, Ref<Object>, JsonPtr, RecordPtr>;

inline ArgKind KindOf(const Value& v) {
  return static_cast<ArgKind>(v.index());
}
const char* ArgKindName(ArgKind k);

// Shares a JSON value as a call argument (the copy is made once).
JsonPtr ShareJson(const Json& j);

}  // namespace qv
