#pragma once
// Stands in for the windows and objects of other parts of the game that code reaches by method
// name: attached to any object, it answers the names it is given, with any argument, and records
// each call as "Name" or "Name ARG" (the argument as text: a JSON value compact, an object by name),
// with the argument itself, and in one journal of every probe's calls in order as
// "Object.Name ARG". In a template: {"type": "CallProbe", "answers": ["AZ_SetIsFromMenu", ...]}.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/component_registry.h"
#include "engine/object.h"
#include "engine/resets.h"

namespace testsupport {

class CallProbe : public qv::Component {
 public:
  static constexpr std::string_view kTypeName = "CallProbe";
  std::string_view TypeName() const override { return kTypeName; }
  const qv::MethodTableBase& MethodsTable() const override { return table_; }

  // A probe on obj answering these names.
  static CallProbe* On(qv::Object* obj, std::initializer_list<std::string_view> names) {
    auto* probe = obj->AddComponent<CallProbe>();
    for (std::string_view name : names) probe->Answer(name);
    return probe;
  }
  static void Register() {
    qv::ComponentRegistry::Register<CallProbe>();
    qv::Resets::Add("tests.call_probe", [] { Journal().clear(); });
  }
  // Every probe's calls in order, "Object.Name ARG".
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }

  void Answer(std::string_view name) { table_.Answer(name); }

  void LoadFields(const qv::Json& fields) override {
    if (auto it = fields.find("answers"); it != fields.end() && it->is_array())
      for (const qv::Json& name : *it)
        if (name.is_string()) Answer(name.get<std::string>());
  }

  struct Call {
    std::string name;
    qv::Value arg;
  };
  std::vector<std::string> calls;
  std::vector<Call> received;
  // How often `name` was called.
  std::size_t Count(std::string_view name) const {
    std::size_t n = 0;
    for (const Call& c : received) n += c.name == name ? 1 : 0;
    return n;
  }

 private:
  static std::string Text(const qv::Value& v) {
    return std::visit(
        [](const auto& a) -> std::string {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, bool>) {
            return a ? "true" : "false";
          } else if constexpr (std::is_same_v<A, int>) {
            return std::to_string(a);
          } else if constexpr (std::is_same_v<A, float>) {
            return qv::Json(a).dump();
          } else if constexpr (std::is_same_v<A, std::string>) {
            return a;
          } else if constexpr (std::is_same_v<A, qv::Vec3>) {
            return qv::Json::array({a.x, a.y, a.z}).dump();
          } else if constexpr (std::is_same_v<A, qv::Ref<qv::Object>>) {
            return a ? a->name() : "null";
          } else if constexpr (std::is_same_v<A, qv::JsonPtr>) {
            return a ? a->dump() : "null";
          } else {
            return {};  // none, or a record
          }
        },
        v);
  }

  // One entry without parameters per name: it takes any argument.
  class Table : public qv::MethodTableBase {
   public:
    void Answer(std::string_view name) {
      auto& list = entries_[std::string(name)];
      if (list.empty())
        list.push_back({qv::ArgKind::None,
                        [](qv::Component* c, const qv::Value& v, const Entry&, std::string_view called) {
                          auto* probe = static_cast<CallProbe*>(c);
                          const std::string text = Text(v);
                          const std::string call =
                              text.empty() ? std::string(called) : std::string(called) + " " + text;
                          probe->calls.push_back(call);
                          probe->received.push_back({std::string(called), v});
                          Journal().push_back(probe->name() + "." + call);
                          return true;
                        },
                        {}});
    }
  };
  Table table_;
};

}  // namespace testsupport
