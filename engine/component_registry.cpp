#include "engine/component_registry.h"

#include <unordered_map>
#include <utility>

namespace qv {
namespace {
struct Registered {
  ComponentRegistry::Factory factory;
  const MethodTableBase* methods = nullptr;
};
std::unordered_map<std::string, Registered>& Factories() {
  static std::unordered_map<std::string, Registered> f;
  return f;
}
}  // namespace

void ComponentRegistry::Clear() {
  Factories().clear();
}

void ComponentRegistry::Register(std::string typeName, Factory factory, const MethodTableBase* methods) {
  Factories()[std::move(typeName)] = {std::move(factory), methods};
}
bool ComponentRegistry::Has(std::string_view typeName) {
  return Factories().count(std::string(typeName)) > 0;
}
Component* ComponentRegistry::Create(Object* obj, std::string_view typeName) {
  auto it = Factories().find(std::string(typeName));
  return it == Factories().end() ? nullptr : it->second.factory(obj);
}
std::vector<ComponentRegistry::Entry> ComponentRegistry::Types() {
  std::vector<Entry> out;
  for (const auto& [name, r] : Factories()) out.push_back({name, r.methods});
  return out;
}

}  // namespace qv
