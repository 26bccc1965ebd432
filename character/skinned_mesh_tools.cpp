/*
 * Moves skinned parts onto another skeleton by making, for each source drawer, a new object whose
 * bones are looked up by name in one index of `root`.
 */
#include "character/skinned_mesh_tools.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"

std::vector<qv::Object*> SkinnedMeshTools::AddSkinnedMeshTo(qv::Object* obj, qv::Object* root) {
  std::vector<qv::Object*> parts;
  if (!obj || !root) return parts;
  const std::vector<qv::SkinnedMeshRenderer*> sources =
      obj->GetComponentsInChildren<qv::SkinnedMeshRenderer>();
  // Without skinned meshes the index is not built, but `obj` is still hidden below. The static
  // index is rebuilt on each call that uses it, so bones of an earlier root do not linger.
  if (!sources.empty()) {
    // Indexed before the new parts join the model; one index kept for its memory (main thread).
    static qv::BoneIndex skeleton;
    skeleton.Build(root);
    parts.reserve(sources.size());
    for (const qv::SkinnedMeshRenderer* source : sources)
      parts.push_back(ProcessBonedObject(*source, root, skeleton));
  }
  obj->SetActive(false);
  return parts;
}

qv::Object* SkinnedMeshTools::ProcessBonedObject(const qv::SkinnedMeshRenderer& source, qv::Object* root,
                                                 const qv::BoneIndex& skeleton) {
  qv::Object* part = qv::Object::Create(source.object()->name(), root);
  // Position, rotation and scale are reset so that the part sits exactly on root, whatever offset
  // its source object had.
  part->SetLocalPosition({0, 0, 0});
  part->SetLocalRotation(qv::Quat());
  part->SetLocalScale({1, 1, 1});
  auto* drawer = part->AddComponent<qv::SkinnedMeshRenderer>();
  drawer->BindBonesLike(source, skeleton);
  drawer->SetSharedMesh(source.sharedMesh());
  // Copies, so tinting one character's part leaves the template's materials alone.
  drawer->SetMaterials(qv::CloneMaterials(source.sharedMaterials()));
  drawer->SetLocalBounds(source.localBounds());
  drawer->SetReceiveShadows(false);
  return part;
}

qv::Object* SkinnedMeshTools::FindChildByName(std::string_view name, qv::Object* root) {
  // A null root gives nullptr.
  return root ? root->FindDeep(name) : nullptr;
}
