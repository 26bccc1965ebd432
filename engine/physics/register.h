#pragma once

namespace qv {

// Colliders, Rigidbody, WalkableArea, NavMeshAgent and Camera, by type name for templates.
void RegisterSpatialComponents();

}  // namespace qv
