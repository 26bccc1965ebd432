/*
 * Reads the named parameters of a call out of its JSON argument and lists the names a method table
 * answers. A typed read finds the member, converts it and reports a failure through Fault, which
 * also marks the whole read as failed. The caller tests the reader after its reads, before it uses
 * the values.
 */
#include "engine/methods.h"

#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"

namespace qv {

// The order is that of an unordered map, so callers must not rely on it.
std::vector<std::string> MethodTableBase::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, list] : entries_) names.push_back(name);
  return names;
}

namespace detail {

ParamRead::ParamRead(const Value& arg, std::string_view typeName, std::string_view method)
    : typeName_(typeName), method_(method) {
  // args_ and both names are borrowed, so the argument and the strings must outlive this reader.
  if (const auto* p = std::get_if<JsonPtr>(&arg); p && *p && (*p)->is_object()) {
    args_ = p->get();
  } else {
    ok_ = false;
    Log::Warning(std::string(typeName_) + "." + std::string(method_) + ": the arguments are no JSON object");
  }
}

void ParamRead::Fault(std::string_view name, std::string_view type) {
  // Later faults stay silent, including those of required parameters after the constructor has
  // refused the argument.
  if (!ok_) return;
  ok_ = false;
  Log::Warning(std::string(typeName_) + "." + std::string(method_) + ": no " + std::string(type) +
               " parameter \"" + std::string(name) + "\"");
}

const Json* ParamRead::Member(std::string_view name, bool optional, std::string_view type) {
  const Json* m = args_ ? FindMember(*args_, name) : nullptr;
  // A JSON null counts as absent.
  if (m && !m->is_null()) return m;
  if (!optional) Fault(name, type);
  return nullptr;
}

namespace {
// A null member returns quietly because Member has already reported it if it was required. A
// member that fails conversion is a fault even for an optional parameter.
template <class T>
std::optional<T> Typed(ParamRead& r, const Json* m, std::optional<T> (*as)(const Json&),
                       std::string_view name, std::string_view type) {
  if (!m) return std::nullopt;
  std::optional<T> v = as(*m);
  if (!v) r.Fault(name, type);
  return v;
}
}  // namespace

#define QV_PARAM_READ(Name, T, As, TypeText)                                       \
  std::optional<T> ParamRead::Name(std::string_view name, bool optional) {         \
    return Typed<T>(*this, Member(name, optional, TypeText), &As, name, TypeText); \
  }
QV_PARAM_READ(Bool, bool, AsBool, "bool")
QV_PARAM_READ(Int, int, AsInt, "int")
QV_PARAM_READ(Int64, std::int64_t, AsInt64, "int64")
QV_PARAM_READ(Float, float, AsFloat, "float")
QV_PARAM_READ(Double, double, AsDouble, "double")
QV_PARAM_READ(String, std::string, AsString, "string")
#undef QV_PARAM_READ

const Json* ParamRead::Any(std::string_view name, bool optional) {
  return Member(name, optional, "value");
}

}  // namespace detail
}  // namespace qv
