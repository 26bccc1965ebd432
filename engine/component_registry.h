#pragma once
// Component types by name, so templates can name the components of their objects.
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
