/*
 * Finds layer names and indices by scanning one constant table, and builds bit masks from the
 * names it knows.
 */
#include "engine/physics/layers.h"

#include <array>

namespace qv {
namespace {

struct NamedLayer {
  int index;
  std::string_view name;
};

constexpr std::array<NamedLayer, 8> kLayers{{
    {0, "Default"},
    {5, "UI"},
    {8, "Character"},
    {9, "HeliGround"},
    {10, "CharacterView"},
    {11, "BattleMyCharView"},
    {12, "BattleCharView"},
    {13, "DrawCard"},
}};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  for (const NamedLayer& l : kLayers)
    if (l.name == name) return l.index;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  for (const NamedLayer& l : kLayers)
    if (l.index == layer) return l.name;
  return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // Bits are or-ed in, so order and repeats do not matter: "UI" and "Character" give 1 << 5 | 1 <<
  // 8 = 288, and an empty list gives 0.
  unsigned mask = 0;
  for (std::string_view n : names)
    if (int i = NameToLayer(n); i >= 0) mask |= 1u << i;
  return static_cast<int>(mask);
}

}  // namespace qv
