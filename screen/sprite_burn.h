#pragma once
// A login-screen picture that burns away (or in) through its own copy of the dissolve material
// "Effect/Materials/UIDissolve" (a built-in resource). Nothing is drawn: the material is kept as a
// property bag whose "_Clipping" (0 whole, 1 gone) is what a renderer would read.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

// A material's values by property name.
struct MaterialProperties {
  std::string name;
  std::string shader;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, qv::Color, std::less<>> colors;
  std::map<std::string, std::string, std::less<>> textures;

  // {"name", "shader", "floats": {name: number}, "colors": {name: [r, g, b, a]}, "textures":
  // {name: path}}; nullopt with one warning when `j` is not an object. Members of the wrong type are
  // left out with one warning each.
  static std::optional<MaterialProperties> FromJson(const qv::Json& j, std::string_view source);
  // The built-in material at `path`; nullopt with one warning when it is missing or malformed.
  static std::optional<MaterialProperties> LoadBuiltIn(std::string_view path);

  float GetFloat(std::string_view property, float fallback = 0) const;
  void SetFloat(std::string_view property, float value) {
    floats.insert_or_assign(std::string(property), value);
  }
};

class SpriteBurn : public qv::Component {
  QV_COMPONENT(SpriteBurn)
 public:
  static constexpr std::string_view kMaterialPath = "Effect/Materials/UIDissolve";

  static void Methods(qv::MethodTable<SpriteBurn>& m) {
    m.Add<&SpriteBurn::BurnOut>("BurnOut");
    m.Add<&SpriteBurn::BurnIn>("BurnIn");
    m.Add<&SpriteBurn::SetClipping>("SetClipping");
  }

  MaterialProperties mtrl;           // this picture's own copy
  std::string clipId = "_Clipping";  // the dissolve amount's property
  float burnStartTime = 0;           // game time the current burn started

  // Dissolves the picture over `duration` seconds of game time, then hides it.
  void BurnOut(float duration);
  // The reverse: from dissolved to whole over `duration` seconds.
  void BurnIn(float duration);
  // Clamped to 0..1.
  void SetClipping(float clipping);
  float clipping() const { return mtrl.GetFloat(clipId); }

  void Awake() override;
  void OnEnable() override;

 private:
  qv::Sequence Burn(bool out, float duration);
};
