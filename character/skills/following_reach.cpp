// Kept apart from the flights: the drawers' and the physics' headers each bring their own bounds.
#include "character/skills/projectiles.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

void Following::Reach() {
  isReached = true;
  for (auto* ps : object()->GetComponentsInChildren<qv::ParticleSystem>(true)) ps->Stop(false);
  for (auto* r : object()->GetComponentsInChildren<qv::Renderer>(true)) {
    if (r->kind() == qv::RendererKind::Mesh || r->kind() == qv::RendererKind::SkinnedMesh)
      r->SetEnabled(false);
  }
}
