#pragma once
// Typed reads of a component's template fields. A missing member keeps the default; a member of
// the wrong type keeps it too and writes one warning naming the component and the field.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/value.h"

namespace qv {

class Component;
struct Binding;

class FieldReader {
 public:
  FieldReader(const Json& fields, const Component* owner) : fields_(fields), owner_(owner) {}

  // Each returns true when the member was present and read.
  bool Bool(std::string_view key, bool& out) const;
  bool Int(std::string_view key, int& out) const;
  bool Float(std::string_view key, float& out) const;
  bool String(std::string_view key, std::string& out) const;
  bool Vector2(std::string_view key, Vec2& out) const;  // [x, y]
  bool Vector3(std::string_view key, Vec3& out) const;  // [x, y] or [x, y, z]
  bool Colour(std::string_view key, Color& out) const;  // [r, g, b] or [r, g, b, a], 0..1
  bool Strings(std::string_view key, std::vector<std::string>& out, std::size_t max = 256) const;
  // A name out of `names` (its index) or the index itself.
  bool Enum(std::string_view key, const std::vector<std::string_view>& names, int& out) const;
  // An array of bound calls: {"target", "method", "arg", "argType", "component"}.
  bool Bindings(std::string_view key, std::vector<Binding>& out, std::size_t max = 32) const;

  const Json* Member(std::string_view key) const;
  void WrongType(std::string_view key, std::string_view expected) const;
  void Warn(std::string_view key, std::string_view what) const;

 private:
  const Json& fields_;
  const Component* owner_;
};

}  // namespace qv
