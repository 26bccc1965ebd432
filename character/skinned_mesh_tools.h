#pragma once
// Rebinding skinned parts (faces, hair, armour) onto a character's own skeleton, so one skeleton
// and its animations drive every part.
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace qv {
class BoneIndex;
class SkinnedMeshRenderer;
}  // namespace qv

class SkinnedMeshTools {
 public:
  SkinnedMeshTools() = delete;

  // For each skinned mesh under the loaded instance `obj` (active ones, in depth-first order): a
  // new object named after the mesh's object under `root` at the local origin, with a skinned drawer
  // of the same mesh, copies of its materials and its local bounds, receiving no shadows, whose bones
  // are root's bones of the same names (an empty or unknown one stays empty). Hides `obj`; the
  // caller destroys it. Returns the new objects.
  static std::vector<qv::Object*> AddSkinnedMeshTo(qv::Object* obj, qv::Object* root);
  // One new part object for `source` under `root`, bound through `skeleton` (an index of root).
  static qv::Object* ProcessBonedObject(const qv::SkinnedMeshRenderer& source, qv::Object* root,
                                        const qv::BoneIndex& skeleton);
  // The first object of that name below `root` in depth-first order; nullptr when none.
  static qv::Object* FindChildByName(std::string_view name, qv::Object* root);
};
