#include "engine/component_registry.h"

#include <unordered_map>

namespace qv {
namespace {
std::unordered_map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::unordered_map<std::string, ComponentRegistry::Factory> f;
  return f;
}
}  // namespace

void ComponentRegistry::Clear() {
  Factories().clear();
}

void ComponentRegistry::Register(std::string typeName, Factory factory) {
  Factories()[std::move(typeName)] = std::move(factory);
}
bool ComponentRegistry::Has(std::string_view typeName) {
  return Factories().count(std::string(typeName)) > 0;
}
Component* ComponentRegistry::Create(Object* obj, std::string_view typeName) {
  auto it = Factories().find(std::string(typeName));
  return it == Factories().end() ? nullptr : it->second(obj);
}

}  // namespace qv
