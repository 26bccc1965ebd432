/*
 * Hands each spatial component type to the component registry in one call and adds a reset
 * callback for the render settings under a fixed name, so the call has to run before a template
 * refers to these types by name.
 */
#include "engine/physics/register.h"

#include "engine/camera/camera.h"
#include "engine/component_registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/resets.h"

namespace qv {

void RegisterSpatialComponents() {
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<PlaneCollider>();
  ComponentRegistry::Register<HeightFieldCollider>();
  ComponentRegistry::Register<WalkableArea>();
  ComponentRegistry::Register<NavMeshAgent>();
  ComponentRegistry::Register<Camera>();
  Resets::Add("engine.render_settings", [] { RenderSettings::Reset(); });
}

}  // namespace qv
