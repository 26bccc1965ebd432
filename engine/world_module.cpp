#include <array>
#include <utility>

#include "engine/world.h"

namespace qv {

std::size_t detail::NextWorldModuleId() {
  static std::size_t next = 0;
  return next++;
}

void World::RunModules() {
  // A handful of modules exist; order them on the stack each frame.
  constexpr std::size_t kMax = 16;
  std::array<WorldModule*, kMax> order{};
  std::size_t n = 0;
  for (auto& m : modules_)
    if (m && n < kMax) order[n++] = m.get();
  for (std::size_t i = 1; i < n; ++i)  // insertion sort: stable, no allocation
    for (std::size_t j = i; j > 0 && order[j]->stepOrder() < order[j - 1]->stepOrder(); --j)
      std::swap(order[j], order[j - 1]);
  for (std::size_t i = 0; i < n; ++i) order[i]->AfterUpdate();
}

}  // namespace qv
