#pragma once
// Materials as property bags: the values a shader would read (floats, colours, textures with their
// offset and scale) under a shader name. Nothing is drawn; the game sets values and reads them back.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/value.h"

namespace qv {

// Property names are interned once per run, so a material finds a value by a small number and the
// game may keep that number ("the id of _Clipping").
class ShaderProperty {
 public:
  // The same id for the same name for the whole run. -1 (one warning) once the table is full.
  static int ToId(std::string_view name);
  // The name of an id; empty for an id never handed out.
  static std::string_view Name(int id);
};

// A property named by its text or by a kept id.
struct PropertyKey {
  int id;
  PropertyKey(int i) : id(i) {}  // NOLINT: implicit on purpose, like the names below
  PropertyKey(const char* name) : id(ShaderProperty::ToId(name)) {}
  PropertyKey(std::string_view name) : id(ShaderProperty::ToId(name)) {}
  PropertyKey(const std::string& name) : id(ShaderProperty::ToId(name)) {}
};

struct MaterialTexture {
  std::string texture;  // picture name or asset path; empty: no texture
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  bool operator==(const MaterialTexture&) const = default;
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  static constexpr std::string_view kMainTexture = "_MainTex";
  // Properties of each kind a material keeps from its description; the rest is dropped.
  static constexpr std::size_t kMaxProperties = 256;

  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}
  static MaterialPtr Create(std::string shader = {}) { return std::make_shared<Material>(std::move(shader)); }
  // An independent copy: same name, shader and values.
  MaterialPtr Clone() const { return std::make_shared<Material>(*this); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  // Whether the material holds a value of that name, of any kind.
  bool HasProperty(PropertyKey p) const { return HasFloat(p) || HasColor(p) || HasTexture(p); }
  bool HasFloat(PropertyKey p) const { return Find(floats_, p.id) != nullptr; }
  bool HasColor(PropertyKey p) const { return Find(colors_, p.id) != nullptr; }
  bool HasTexture(PropertyKey p) const { return Find(textures_, p.id) != nullptr; }

  float GetFloat(PropertyKey p, float fallback = 0) const;
  void SetFloat(PropertyKey p, float value);
  Color GetColor(PropertyKey p, Color fallback = Color::Clear()) const;
  void SetColor(PropertyKey p, Color value);

  // The texture's name; empty when there is none.
  const std::string& GetTexture(PropertyKey p) const;
  void SetTexture(PropertyKey p, std::string texture);
  // (0, 0) and (1, 1) for a texture property the material lacks; setting either creates the
  // property without a texture.
  Vec2 GetTextureOffset(PropertyKey p) const;
  void SetTextureOffset(PropertyKey p, Vec2 offset);
  Vec2 GetTextureScale(PropertyKey p) const;
  void SetTextureScale(PropertyKey p, Vec2 scale);
  const MaterialTexture* FindTexture(PropertyKey p) const;

  // The main texture ("_MainTex").
  const std::string& mainTexture() const { return GetTexture(MainTextureId()); }
  void SetMainTexture(std::string texture) { SetTexture(MainTextureId(), std::move(texture)); }
  Vec2 mainTextureOffset() const { return GetTextureOffset(MainTextureId()); }
  void SetMainTextureOffset(Vec2 offset) { SetTextureOffset(MainTextureId(), offset); }
  Vec2 mainTextureScale() const { return GetTextureScale(MainTextureId()); }
  void SetMainTextureScale(Vec2 scale) { SetTextureScale(MainTextureId(), scale); }

  std::size_t propertyCount() const { return floats_.size() + colors_.size() + textures_.size(); }

  // {"name", "shader", "floats": {name: number}, "colors": {name: [r, g, b] or [r, g, b, a]},
  // "textures": {name: path or {"texture": path, "offset": [x, y], "scale": [x, y]}}}. nullopt
  // with one warning when `j` is not an object; a member of the wrong type is left out with one
  // warning each. Warnings read "material <source>: ...".
  static std::optional<Material> FromJson(const Json& j, std::string_view source);

  // The material an asset describes ("*.mat" in a bundle, a built-in material). Every caller gets
  // the same shared material while anything holds it, so edits to it show wherever it is used.
  // nullptr with one warning when the asset is no material description.
  static MaterialPtr FromAsset(const Asset& asset);
  // By full bundle name ("Assets/Data/items/XRay.mat") from any open bundle, else by built-in
  // resource path ("Effect/Materials/UIDissolve"). nullptr with one warning when neither has it.
  static MaterialPtr Load(std::string_view path);

 private:
  template <class V>
  struct Prop {
    int id;
    V value;
  };
  template <class V>
  static const V* Find(const std::vector<Prop<V>>& props, int id) {
    for (const auto& p : props)
      if (p.id == id) return &p.value;
    return nullptr;
  }
  template <class V>
  static V* Find(std::vector<Prop<V>>& props, int id) {
    for (auto& p : props)
      if (p.id == id) return &p.value;
    return nullptr;
  }
  template <class V>
  static void Put(std::vector<Prop<V>>& props, int id, V value);
  static int MainTextureId();
  MaterialTexture* TextureSlot(int id);

  std::string name_;
  std::string shader_;
  std::vector<Prop<float>> floats_;
  std::vector<Prop<Color>> colors_;
  std::vector<Prop<MaterialTexture>> textures_;
};

// Own copies of every material of a list (a drawer's copies of another drawer's materials).
std::vector<MaterialPtr> CloneMaterials(const std::vector<MaterialPtr>& materials);

}  // namespace qv
