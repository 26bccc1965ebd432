#include "screen/sprite_burn.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

constexpr std::string_view kBurnSequence = "Burn";

void MaterialWarning(std::string_view source, const std::string& what) {
  qv::Log::Warning("material " + std::string(source) + ": " + what);
}

}  // namespace

std::optional<MaterialProperties> MaterialProperties::FromJson(const qv::Json& j, std::string_view source) {
  if (!j.is_object()) {
    MaterialWarning(source, "is not a JSON object");
    return std::nullopt;
  }
  MaterialProperties m;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) m.name = it->get<std::string>();
  if (auto it = j.find("shader"); it != j.end() && it->is_string()) m.shader = it->get<std::string>();
  auto section = [&](const char* key) -> const qv::Json* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
      MaterialWarning(source, std::string("\"") + key + "\" is not an object");
      return nullptr;
    }
    return &*it;
  };
  if (const qv::Json* floats = section("floats")) {
    for (auto& [name, v] : floats->items()) {
      if (v.is_number() && std::isfinite(v.get<double>())) {
        m.floats.emplace(name, v.get<float>());
      } else {
        MaterialWarning(source, "float \"" + name + "\" is not a number");
      }
    }
  }
  if (const qv::Json* colors = section("colors")) {
    for (auto& [name, v] : colors->items()) {
      const bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) &&
                      std::all_of(v.begin(), v.end(), [](const qv::Json& c) { return c.is_number(); });
      if (!ok) {
        MaterialWarning(source, "colour \"" + name + "\" is not [r, g, b] or [r, g, b, a]");
        continue;
      }
      m.colors.emplace(name, qv::Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                       v.size() == 4 ? v[3].get<float>() : 1.0f));
    }
  }
  if (const qv::Json* textures = section("textures")) {
    for (auto& [name, v] : textures->items()) {
      if (v.is_string()) {
        m.textures.emplace(name, v.get<std::string>());
      } else {
        MaterialWarning(source, "texture \"" + name + "\" is not a path");
      }
    }
  }
  return m;
}

std::optional<MaterialProperties> MaterialProperties::LoadBuiltIn(std::string_view path) {
  qv::Asset asset = qv::Resources::Load(path);
  if (!asset || !asset->json()) {
    MaterialWarning(path, "is missing from the built-in resources or is not JSON");
    return std::nullopt;
  }
  return FromJson(*asset->json(), path);
}

float MaterialProperties::GetFloat(std::string_view property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

void SpriteBurn::Awake() {
  if (auto m = MaterialProperties::LoadBuiltIn(kMaterialPath)) {
    mtrl = std::move(*m);
  } else {
    // Without the shared material the picture still dissolves through a bag of its own.
    mtrl.name = "UIDissolve";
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

qv::Sequence SpriteBurn::Burn(bool out, float duration) {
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
