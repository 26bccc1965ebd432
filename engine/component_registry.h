#pragma once
// Component types by name, so templates can name the components of their objects.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace qv {

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(Object*)>;
  // `methods`: the table of what the type answers by name, when known without an instance.
  static void Register(std::string typeName, Factory factory, const MethodTableBase* methods = nullptr);
  template <class T>
  static void Register() {
    Register(
        std::string(T::kTypeName), [](Object* o) -> Component* { return o->AddComponent<T>(); },
        &MethodTableFor<T>());
  }
  static bool Has(std::string_view typeName);
  // nullptr for an unknown type.
  static Component* Create(Object* obj, std::string_view typeName);
  // The factory of a type, for callers that create by the same name again and again: it stays
  // valid and current until generation() changes (at every Register and Clear). nullptr: unknown.
  static const Factory* FindFactory(std::string_view typeName);
  static std::uint64_t generation();
  // Every registered type's name, and its method table where registered with one.
  struct Entry {
    std::string typeName;
    const MethodTableBase* methods;
  };
  static std::vector<Entry> Types();
  // Forgets every type (a fresh start; registration functions fill it again).
  static void Clear();
};

}  // namespace qv
