#pragma once
// Component types by name, so templates can name the components of their objects.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace qv {

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(Object*)>;
  static void Register(std::string typeName, Factory factory);
  template <class T>
  static void Register() {
    Register(std::string(T::kTypeName), [](Object* o) -> Component* { return o->AddComponent<T>(); });
  }
  static bool Has(std::string_view typeName);
  // nullptr for an unknown type.
  static Component* Create(Object* obj, std::string_view typeName);
  // Forgets every type (a fresh start; registration functions fill it again).
  static void Clear();
};

}  // namespace qv
