#pragma once

namespace qv {

// Colliders, Rigidbody, WalkableArea, NavMeshAgent and Camera, by type name for templates; the fog
// settings' reset.
void RegisterSpatialComponents();

}  // namespace qv
