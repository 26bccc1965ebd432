#pragma once
// The current world's walkable areas and agents (internal to the navigation code).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/world.h"

namespace qv {

class WalkableArea;
class NavMeshAgent;
class NavMeshData;

class NavScene : public WorldModule {
 public:
  static NavScene& Current() { return World::Current()->Module<NavScene>(); }

  // In the order they were enabled; queries prefer the first of equally near areas.
  const std::vector<WalkableArea*>& areas() const { return areas_; }
  void Add(WalkableArea* a) {
    AddTo(areas_, a);
    ++revision_;
  }
  void Remove(WalkableArea* a) {
    std::erase(areas_, a);
    ++revision_;
  }
  // Bumps whenever the set of areas or an area's polygons change.
  std::uint64_t revision() const { return revision_; }
  void Touch() { ++revision_; }
  void Add(NavMeshAgent* a) { AddTo(agents_, a); }
  void Remove(NavMeshAgent* a) { std::erase(agents_, a); }
  // The area with the nearest point to p within maxDistance (the first of equally near ones).
  const NavMeshData* AreaNear(Vec3 p, float maxDistance, int areaMask) const;

  // Agents move right after Update, before trigger events are worked out.
  void AfterUpdate() override;
  int stepOrder() const override { return 0; }

 private:
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  std::vector<WalkableArea*> areas_;
  std::vector<NavMeshAgent*> agents_;
  std::uint64_t revision_ = 0;
};

}  // namespace qv
