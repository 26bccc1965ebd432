#pragma once
// Makes the drawers and particle systems known to templates by their type names. Safe to call
// more than once.
namespace qv {
void RegisterRenderComponents();
}  // namespace qv
