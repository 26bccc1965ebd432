/*
 * Keeps a process-wide table from type name to factory and method table, with a counter that moves
 * at each change. Callers either create by name or hold a factory pointer and look it up again
 * once the counter differs. Neither table nor counter has a lock, so calls must not overlap across
 * threads.
 */
#include "engine/component_registry.h"

#include <unordered_map>
#include <utility>

namespace qv {
namespace {
struct Registered {
  ComponentRegistry::Factory factory;
  const MethodTableBase* methods = nullptr;
};
// Looked up by a view of the name: no string is made for a look-up.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, Registered, NameHash, std::equal_to<>>;
Table& Factories() {
  static Table f;
  return f;
}
std::uint64_t g_generation = 0;
}  // namespace

// The counter is raised, not reset: starting again from 0 could match a number kept from before
// and leave a dangling factory pointer in use.
void ComponentRegistry::Clear() {
  Factories().clear();
  ++g_generation;
}

void ComponentRegistry::Register(std::string typeName, Factory factory, const MethodTableBase* methods) {
  // Registering a name again replaces its factory and method table.
  Factories()[std::move(typeName)] = {std::move(factory), methods};
  ++g_generation;
}
bool ComponentRegistry::Has(std::string_view typeName) {
  return Factories().find(typeName) != Factories().end();
}
Component* ComponentRegistry::Create(Object* obj, std::string_view typeName) {
  const Factory* f = FindFactory(typeName);
  return f ? (*f)(obj) : nullptr;
}
const ComponentRegistry::Factory* ComponentRegistry::FindFactory(std::string_view typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : &it->second.factory;
}
std::uint64_t ComponentRegistry::generation() {
  return g_generation;
}
std::vector<ComponentRegistry::Entry> ComponentRegistry::Types() {
  std::vector<Entry> out;
  for (const auto& [name, r] : Factories()) out.push_back({name, r.methods});
  return out;
}

}  // namespace qv
