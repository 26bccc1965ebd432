#include "screen/sprite_burn.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace {
constexpr std::string_view kBurnSequence = "Burn";
}  // namespace

void SpriteBurn::Awake() {
  if (qv::MaterialPtr shared = qv::Material::Load(kMaterialPath)) {
    mtrl = *shared;
  } else {
    // Without the shared material the picture still dissolves through a bag of its own.
    mtrl.SetName("UIDissolve");
  }
  SetClipping(0);
}

void SpriteBurn::OnEnable() {
  SetClipping(0);
}

void SpriteBurn::SetClipping(float clipping) {
  mtrl.SetFloat(clipId, std::isfinite(clipping) ? qv::Clamp01(clipping) : 0.0f);
}

void SpriteBurn::BurnOut(float duration) {
  StopSequence(kBurnSequence);
  StartSequence(Burn(true, duration), kBurnSequence);
}

void SpriteBurn::BurnIn(float duration) {
  StopSequence(kBurnSequence);
  StartSequence(Burn(false, duration), kBurnSequence);
}

qv::Sequence<> SpriteBurn::Burn(bool out, float duration) {
  const double start = qv::Time::time();
  burnStartTime = static_cast<float>(start);
  for (;;) {
    const float elapsed = static_cast<float>(qv::Time::time() - start);
    // A duration of 0 or less (or not a number) ends the burn at once.
    if (!(duration > 0) || elapsed >= duration) break;
    const float t = elapsed / duration;
    SetClipping(out ? t : 1 - t);
    co_await qv::NextFrame{};
  }
  if (out) {
    object()->SetActive(false);  // ends this sequence with its host
  } else {
    SetClipping(0);
  }
}
