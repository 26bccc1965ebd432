#pragma once
// A login-screen picture that burns away (or in) through its own copy of the dissolve material
// "Effect/Materials/UIDissolve" (a built-in resource). Nothing is drawn: the material is kept as a
// property bag whose "_Clipping" (0 whole, 1 gone) is what a renderer would read.
#include <string_view>

#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/sequence.h"

class SpriteBurn : public qv::Component {
  QV_COMPONENT(SpriteBurn)
 public:
  static constexpr std::string_view kMaterialPath = "Effect/Materials/UIDissolve";

  static void Methods(qv::MethodTable<SpriteBurn>& m) {
    m.Add<&SpriteBurn::BurnOut>("BurnOut");
    m.Add<&SpriteBurn::BurnIn>("BurnIn");
    m.Add<&SpriteBurn::SetClipping>("SetClipping");
  }

  qv::Material mtrl;                                   // this picture's own copy
  int clipId = qv::ShaderProperty::ToId("_Clipping");  // the dissolve amount's property
  float burnStartTime = 0;                             // game time the current burn started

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
  qv::Sequence<> Burn(bool out, float duration);
};
