/*
 * Registers the mesh, skinned mesh, line, trail and particle components with ComponentRegistry in
 * a single call. A further concrete drawer needs its own line here; the abstract Renderer has
 * none.
 */
#include "engine/render/register.h"

#include "engine/component_registry.h"
#include "engine/render/lines.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace qv {

void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<TrailRenderer>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<ParticleSystemRenderer>();
}

}  // namespace qv
