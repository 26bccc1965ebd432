#pragma once
// Drawers: components that would draw their object with a list of materials. Nothing is drawn;
// they hold what a renderer would read (materials, mesh name, bones, bounds, flags) for the game to
// set and read back. Showing and hiding a drawer is its enabled flag.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bounds.h"
#include "engine/object.h"
#include "engine/render/material.h"

namespace qv {

enum class RendererKind { Mesh, SkinnedMesh, Line, Trail, Particles };

class Renderer : public Component {
 public:
  static constexpr std::size_t kMaxMaterials = 32;

  virtual RendererKind kind() const = 0;
  // Particle drawers are left out wherever the game treats "every drawer but particles".
  bool isParticles() const { return kind() == RendererKind::Particles; }

  // Materials as assigned, shared with whatever else uses them.
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  // Replaces the first entry (adds one to an empty list).
  void SetSharedMaterial(MaterialPtr material);
  // This drawer's own copies: each shared entry is copied once, at the first ask, and the copy
  // takes its place, so changing it changes this drawer only.
  const std::vector<MaterialPtr>& materials();
  MaterialPtr material();
  // Taken as this drawer's own; they are not copied again.
  void SetMaterials(std::vector<MaterialPtr> materials);
  void SetMaterial(MaterialPtr material);
  std::size_t materialCount() const { return materials_.size(); }
  // Whether entry i is this drawer's own copy.
  bool ownsMaterial(std::size_t i) const;

  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool v) { receiveShadows_ = v; }

  // Extent in the local space of the drawer's reference object (its own, or a skinned drawer's
  // root bone).
  const Bounds& localBounds() const { return localBounds_; }
  void SetLocalBounds(const Bounds& b) { localBounds_ = b; }
  // World-space box around the local bounds.
  virtual Bounds bounds() const;

  // Fields: "enabled", "receiveShadows", "bounds" {"center", "size"}, "materials" (each a material
  // path for Material::Load or an inline material description).
  void LoadFields(const Json& fields) override;

 protected:
  // The box around `local` placed by `frame`'s transform.
  static Bounds WorldBox(const Object* frame, const Bounds& local);

 private:
  bool IsOwn(const Material* m) const;

  std::vector<MaterialPtr> materials_;
  std::vector<const Material*> own_;  // entries that are this drawer's own copies
  bool receiveShadows_ = true;
  Bounds localBounds_;
};

// A drawer of a still mesh, known by name.
class MeshRenderer : public Renderer {
  QV_COMPONENT(MeshRenderer)
 public:
  RendererKind kind() const override { return RendererKind::Mesh; }
  const std::string& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::string mesh) { mesh_ = std::move(mesh); }
  // Fields: the drawer's, and "mesh".
  void LoadFields(const Json& fields) override;

 private:
  std::string mesh_;
};

// Bones of a skeleton by name: the first object of each name in depth-first order below a root,
// the answer Object::FindDeep gives, from one walk and a hash table. Holds plain pointers: build it,
// use it within the frame, build it again after the hierarchy changed. Keeps its memory between
// builds.
class BoneIndex {
 public:
  BoneIndex() = default;
  explicit BoneIndex(const Object* root, bool includeRoot = false) { Build(root, includeRoot); }
  void Build(const Object* root, bool includeRoot = false);
  Object* Find(std::string_view name) const;
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::size_t hash = 0;
    Object* object = nullptr;
  };
  void Insert(Object* o);
  void Grow();

  std::vector<Slot> slots_;
  std::vector<Object*> stack_;
  std::size_t count_ = 0;
};

// A drawer of a mesh deformed by bones.
class SkinnedMeshRenderer : public Renderer {
  QV_COMPONENT(SkinnedMeshRenderer)
 public:
  RendererKind kind() const override { return RendererKind::SkinnedMesh; }
  const std::string& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::string mesh) { mesh_ = std::move(mesh); }

  // One entry per bone of the mesh; an entry may be empty.
  const std::vector<Ref<Object>>& bones() const;
  void SetBones(std::vector<Ref<Object>> bones);
  Object* rootBone() const { return rootBone_.get(); }
  void SetRootBone(Object* bone) {
    rootBone_ = bone;
    pendingRoot_.clear();
  }
  // Name of bone i: its object's, or the name still waiting to be bound; empty for an empty entry.
  std::string_view boneName(std::size_t i) const;

  // Entry i takes names[i]'s bone in the skeleton; an empty name, or one the skeleton lacks, gives
  // an empty entry.
  void BindBones(const std::vector<std::string>& names, const BoneIndex& skeleton);
  // The same list length as the source's bones: entry i takes the skeleton's bone of the name of
  // the source's entry i; an empty source entry stays empty.
  void BindBonesLike(const SkinnedMeshRenderer& source, const BoneIndex& skeleton);
  void BindBonesLike(const std::vector<Ref<Object>>& sourceBones, const BoneIndex& skeleton);

  // Around the local bounds placed by the root bone (the drawer's object without one).
  Bounds bounds() const override;

  // Fields: the drawer's, "mesh", "rootBone" (a path from this object, "../Armature/Hips"),
  // "bones" (names, bound when the drawer wakes: below the root bone and the root bone itself,
  // else below the parent).
  void LoadFields(const Json& fields) override;
  void Awake() override;

  static constexpr std::size_t kMaxBones = 1024;

 private:
  void BindPending() const;

  std::string mesh_;
  mutable std::vector<Ref<Object>> bones_;
  mutable Ref<Object> rootBone_;
  mutable std::vector<std::string> pendingNames_;  // from the template, until bound
  mutable std::string pendingRoot_;
  mutable bool pending_ = false;
};

}  // namespace qv
