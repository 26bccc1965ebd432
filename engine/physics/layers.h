#pragma once
// The named physics layers. An object's layer is an index 0..31; a layer mask has bit i set for
// layer i. Names and indices come from one table.
#include <initializer_list>
#include <string_view>

namespace qv {

constexpr int kAllLayers = -1;  // every bit: "against all layers"

class LayerMask {
 public:
  // -1 for a name the table lacks.
  static int NameToLayer(std::string_view name);
  // "" for an index without a name.
  static std::string_view LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static bool Contains(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
  }
};

}  // namespace qv
