/*
 * Reads typed component fields from a JSON object, tolerating bad templates. The readers share one
 * contract: a missing key returns false silently, a value of the wrong type returns false with a
 * warning, and in both cases the output keeps what it held. Callers can thus preset defaults and
 * ignore the result. List readers replace the whole output once the value proves to be an array,
 * and handle bad entries one by one.
 */
#include "engine/ui/fields.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/events.h"

namespace qv {
const Json* FieldReader::Member(std::string_view key) const {
  return FindMember(fields_, key);
}

void FieldReader::Warn(std::string_view key, std::string_view what) const {
  // The owner and its object are both optional here; the message just gets less specific without
  // them.
  std::string who = owner_ ? std::string(owner_->TypeName()) : std::string("component");
  if (owner_ && owner_->object()) who += " on " + owner_->object()->Path();
  Log::Warning(who + ": field '" + std::string(key) + "' " + std::string(what));
}

void FieldReader::WrongType(std::string_view key, std::string_view expected) const {
  Warn(key, "is not " + std::string(expected) + ", ignored");
}

bool FieldReader::Bool(std::string_view key, bool& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  // The comma expression assigns first and then returns true; the other readers use the same form.
  if (auto v = AsBool(*m)) return out = *v, true;
  WrongType(key, "a bool");
  return false;
}

bool FieldReader::Int(std::string_view key, int& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  if (auto v = AsInt(*m)) return out = *v, true;
  WrongType(key, "an integer");
  return false;
}

bool FieldReader::Float(std::string_view key, float& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  // Infinity and NaN are turned away as wrong type, so they never reach a component's arithmetic.
  if (auto v = AsFloat(*m); v && std::isfinite(*v)) return out = *v, true;
  WrongType(key, "a number");
  return false;
}

bool FieldReader::String(std::string_view key, std::string& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  if (auto v = AsString(*m)) return out = std::move(*v), true;
  WrongType(key, "a string");
  return false;
}

bool FieldReader::Vector2(std::string_view key, Vec2& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  float f[3] = {0, 0, 0};
  // Two or three numbers are accepted; a third is dropped.
  if (ReadNumbers(*m, 2, 3, f)) return out = {f[0], f[1]}, true;
  WrongType(key, "[x, y]");
  return false;
}

bool FieldReader::Vector3(std::string_view key, Vec3& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  // The zeros stand in for what the array leaves out, so [x, y] gives z = 0.
  float f[3] = {0, 0, 0};
  if (ReadNumbers(*m, 2, 3, f)) return out = {f[0], f[1], f[2]}, true;
  WrongType(key, "[x, y, z]");
  return false;
}

bool FieldReader::Colour(std::string_view key, Color& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  // Preset to 1, so a colour given as three numbers is fully opaque.
  float f[4] = {1, 1, 1, 1};
  if (ReadNumbers(*m, 3, 4, f)) return out = {f[0], f[1], f[2], f[3]}, true;
  WrongType(key, "[r, g, b, a]");
  return false;
}

bool FieldReader::Strings(std::string_view key, std::vector<std::string>& out, std::size_t max) const {
  const Json* m = Member(key);
  if (!m) return false;
  if (!m->is_array()) {
    WrongType(key, "an array");
    return false;
  }
  out.clear();
  for (const Json& e : *m) {
    // Tested before adding: with max 2 and three entries, the first two stay, one warning is
    // written and the loop ends.
    if (out.size() >= max) {
      Warn(key, "has more than " + std::to_string(max) + " entries; the rest was dropped");
      break;
    }
    // Either a plain text or {"text": ...} (the option records of a drop-down).
    if (auto s = AsString(e)) {
      out.push_back(std::move(*s));
    } else if (auto t = GetString(e, "text")) {
      out.push_back(std::move(*t));
    } else {
      // A bad entry still takes a place as an empty text, so the entries after it keep their
      // index.
      out.emplace_back();
      WrongType(key, "an array of texts");
    }
  }
  return true;
}

bool FieldReader::Enum(std::string_view key, const std::vector<std::string_view>& names, int& out) const {
  const Json* m = Member(key);
  if (!m) return false;
  // With three names, 0 to 2 are taken as an index. Anything else falls through to the comparison
  // by name, which is exact.
  if (auto i = AsInt(*m); i && *i >= 0 && static_cast<std::size_t>(*i) < names.size()) return out = *i, true;
  if (auto s = AsString(*m)) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == *s) return out = static_cast<int>(i), true;
  }
  WrongType(key, "one of its names");
  return false;
}

bool FieldReader::Bindings(std::string_view key, std::vector<Binding>& out, std::size_t max) const {
  const Json* m = Member(key);
  if (!m) return false;
  if (!m->is_array()) {
    WrongType(key, "an array of bound calls");
    return false;
  }
  out.clear();
  for (const Json& e : *m) {
    auto method = GetString(e, "method");
    // Unlike a bad entry in Strings, a call without a method is left out entirely and does not
    // count toward max.
    if (!method || method->empty()) {
      Warn(key, "has a bound call without a method; skipped");
      continue;
    }
    if (out.size() >= max) {
      Warn(key, "has more than " + std::to_string(max) + " bound calls; the rest was dropped");
      break;
    }
    Binding b;
    b.method = std::move(*method);
    b.target = GetString(e, "target").value_or("");
    b.component = GetString(e, "component").value_or("");
    if (const Json* a = FindMember(e, "arg")) {
      std::string type = GetString(e, "argType").value_or("");
      b.hasArg = true;
      if (a->is_null()) {
        // An explicit null is a fixed argument of no value, so hasArg stays true and InvokeBinding
        // does not substitute the event's value.
        b.arg = std::monostate{};
      } else if (a->is_boolean()) {
        b.arg = a->get<bool>();
      } else if (a->is_string()) {
        b.arg = a->get<std::string>();
      } else if (a->is_number() && (type == "float" || a->is_number_float())) {
        b.arg = AsFloat(*a).value_or(0.0f);
      } else if (auto i = AsInt(*a)) {
        b.arg = *i;
      } else {
        // The binding itself is kept; its call will carry the event's own value instead.
        b.hasArg = false;
        Warn(key, "has an argument that is not none, bool, int, float or string; the argument is ignored");
      }
      // Replaces the float stored above when a number written with a decimal point is marked
      // "int"; if AsInt yields nothing, the argument is 0.
      if (b.hasArg && type == "int" && a->is_number()) b.arg = AsInt(*a).value_or(0);
    }
    out.push_back(std::move(b));
  }
  return true;
}

}  // namespace qv
