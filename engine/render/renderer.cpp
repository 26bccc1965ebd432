/*
 * Keeps a drawer's material list and loads its fields, tracking which materials are its own copies
 * through a parallel list of raw pointers. List changes go through SetSharedMaterials, which keeps
 * the two lists in step, while the copying getters clone in place. Bones take a two-stage path:
 * loading only stores names, and the first bones() call or Awake resolves them against a BoneIndex
 * built for that moment. Setting or binding bones directly cancels the stored names.
 */
#include "engine/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/ui/fields.h"

namespace qv {

// ---- Renderer -------------------------------------------------------------------------------

bool Renderer::IsOwn(const Material* m) const {
  return m && std::find(own_.begin(), own_.end(), m) != own_.end();
}

bool Renderer::ownsMaterial(std::size_t i) const {
  return i < materials_.size() && IsOwn(materials_[i].get());
}

// The cut to kMaxMaterials comes first, so an own copy that falls off the end loses its mark too.
// Marks are bare addresses: one left behind for a freed material could match a later material at
// the same address, which would then be changed without being cloned.
void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  if (materials.size() > kMaxMaterials) materials.resize(kMaxMaterials);
  // Own copies that stay in the list stay own.
  std::erase_if(own_, [&](const Material* m) {
    return std::none_of(materials.begin(), materials.end(),
                        [m](const MaterialPtr& p) { return p.get() == m; });
  });
  materials_ = std::move(materials);
}

// Works on a copy of the list so that the replaced first entry also gives up its own mark in
// SetSharedMaterials.
void Renderer::SetSharedMaterial(MaterialPtr material) {
  std::vector<MaterialPtr> list = materials_;
  if (list.empty())
    list.push_back(std::move(material));
  else
    list.front() = std::move(material);
  SetSharedMaterials(std::move(list));
}

// Entries are replaced in place, so the sharedMaterials() list shows the copies from then on. Two
// entries sharing one material get a copy each, since the first clone has a new address. Null
// entries stay null.
const std::vector<MaterialPtr>& Renderer::materials() {
  for (MaterialPtr& m : materials_) {
    if (!m || IsOwn(m.get())) continue;
    m = m->Clone();
    own_.push_back(m.get());
  }
  return materials_;
}

// Clones the first entry only; the others stay shared until materials() asks for them.
MaterialPtr Renderer::material() {
  if (materials_.empty() || !materials_.front()) return nullptr;
  MaterialPtr& first = materials_.front();
  if (!IsOwn(first.get())) {
    first = first->Clone();
    own_.push_back(first.get());
  }
  return first;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
  SetSharedMaterials(std::move(materials));
  own_.clear();
  for (const MaterialPtr& m : materials_)
    if (m) own_.push_back(m.get());
}

// The address is taken before the move empties the pointer. The IsOwn test avoids a second mark
// when the material was already own.
void Renderer::SetMaterial(MaterialPtr material) {
  const Material* raw = material.get();
  SetSharedMaterial(std::move(material));
  if (raw && !IsOwn(raw)) own_.push_back(raw);
}

Bounds Renderer::WorldBox(const Object* frame, const Bounds& local) {
  if (!frame) return local;
  Vec3 lo = local.min(), hi = local.max();
  Bounds out = Bounds::FromMinMax(frame->TransformPoint(lo), frame->TransformPoint(lo));
  // All eight corners are needed because a rotation can make any of them the extreme one. Bits 0,
  // 1 and 2 of i pick the high x, y and z: i = 5 gives (hi.x, lo.y, hi.z). Corner 0 already seeded
  // the box.
  for (int i = 1; i < 8; ++i) {
    Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    out.Encapsulate(frame->TransformPoint(corner));
  }
  return out;
}

Bounds Renderer::bounds() const {
  return WorldBox(object(), localBounds_);
}

void Renderer::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  bool enabled = true;
  if (r.Bool("enabled", enabled)) SetEnabled(enabled);
  r.Bool("receiveShadows", receiveShadows_);
  if (const Json* b = r.Member("bounds")) {
    Vec3 center, size;
    FieldReader br(*b, this);
    if (!b->is_object()) {
      r.WrongType("bounds", "{center, size}");
    } else {
      br.Vector3("center", center);
      br.Vector3("size", size);
      localBounds_ = Bounds(center, size);
    }
  }
  if (const Json* list = r.Member("materials")) {
    if (!list->is_array()) {
      r.WrongType("materials", "an array");
      return;
    }
    std::vector<MaterialPtr> loaded;
    for (const Json& e : *list) {
      // Counts loaded materials, not array entries, so skipped entries use up no room. They leave
      // no gap either: if the second of three fails to load, the third ends up at index 1.
      if (loaded.size() >= kMaxMaterials) {
        r.Warn("materials",
               "has more than " + std::to_string(kMaxMaterials) + " entries; the rest was dropped");
        break;
      }
      if (auto path = AsString(e)) {
        // Material::Load warns about a missing material.
        if (MaterialPtr m = Material::Load(*path)) loaded.push_back(std::move(m));
      } else if (e.is_object()) {
        if (auto m = Material::FromJson(e, object()->Path()))
          loaded.push_back(std::make_shared<Material>(std::move(*m)));
      } else {
        r.Warn("materials", "has an entry that is neither a path nor a material; skipped");
      }
    }
    SetSharedMaterials(std::move(loaded));
  }
}

void MeshRenderer::LoadFields(const Json& fields) {
  Renderer::LoadFields(fields);
  FieldReader(fields, this).String("mesh", mesh_);
}

// ---- BoneIndex ------------------------------------------------------------------------------

namespace {
std::size_t HashName(std::string_view s) {
  return std::hash<std::string_view>{}(s);
}
}  // namespace

// The size starts at 128 and doubles, staying a power of two, which lets hash & mask stand in for
// a modulo. Stored hashes are reused, and no name check is needed because the entries are already
// distinct.
void BoneIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 128 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.object) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].object) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void BoneIndex::Insert(Object* o) {
  // Keeps the table at most half full: 64 names fit in 128 slots, and the 65th (130 > 128) grows
  // it to 256. The probe loops here and in Find rely on this, as they end only at an empty slot.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  const std::string& name = o->name();
  const std::size_t h = HashName(name);
  std::size_t i = h & mask;
  while (slots_[i].object) {
    if (slots_[i].hash == h && slots_[i].object->name() == name) return;  // the first one found stays
    i = (i + 1) & mask;
  }
  slots_[i] = {h, o};
  ++count_;
}

void BoneIndex::Build(const Object* root, bool includeRoot) {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
  stack_.clear();
  if (!root) return;
  // Depth first, each object before its children, children in order: FindDeep's order.
  auto pushChildren = [this](const Object* o) {
    // Pushed in reverse so the first child is popped first, and its whole subtree is done before
    // its next sibling. Leaving out a destroyed child leaves out everything below it.
    const auto& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!(*it)->destroyed()) stack_.push_back(*it);
  };
  // Inserted before anything else, so the root wins over a descendant of the same name.
  if (includeRoot && !root->destroyed()) Insert(const_cast<Object*>(root));
  pushChildren(root);
  while (!stack_.empty()) {
    Object* o = stack_.back();
    stack_.pop_back();
    Insert(o);
    pushChildren(o);
  }
}

Object* BoneIndex::Find(std::string_view name) const {
  if (slots_.empty() || name.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  const std::size_t h = HashName(name);
  for (std::size_t i = h & mask; slots_[i].object; i = (i + 1) & mask)
    if (slots_[i].hash == h && slots_[i].object->name() == name) return slots_[i].object;
  return nullptr;
}

// ---- SkinnedMeshRenderer --------------------------------------------------------------------

const std::vector<Ref<Object>>& SkinnedMeshRenderer::bones() const {
  BindPending();
  return bones_;
}

// Dropping the pending names keeps a later Awake from overwriting this list.
void SkinnedMeshRenderer::SetBones(std::vector<Ref<Object>> bones) {
  if (bones.size() > kMaxBones) bones.resize(kMaxBones);
  pending_ = false;
  pendingNames_.clear();
  bones_ = std::move(bones);
}

// Reads pending names without binding them. The view borrows its text, so use it before the next
// bind or rename.
std::string_view SkinnedMeshRenderer::boneName(std::size_t i) const {
  if (pending_) return i < pendingNames_.size() ? std::string_view(pendingNames_[i]) : std::string_view();
  if (i >= bones_.size()) return {};
  const Object* b = bones_[i].get();
  return b ? std::string_view(b->name()) : std::string_view();
}

void SkinnedMeshRenderer::BindBones(const std::vector<std::string>& names, const BoneIndex& skeleton) {
  pending_ = false;
  pendingNames_.clear();
  const std::size_t n = std::min(names.size(), kMaxBones);
  bones_.resize(n);
  for (std::size_t i = 0; i < n; ++i) bones_[i] = skeleton.Find(names[i]);
}

void SkinnedMeshRenderer::BindBonesLike(const SkinnedMeshRenderer& source, const BoneIndex& skeleton) {
  BindBonesLike(source.bones(), skeleton);
}

void SkinnedMeshRenderer::BindBonesLike(const std::vector<Ref<Object>>& from, const BoneIndex& skeleton) {
  pending_ = false;
  pendingNames_.clear();
  // Filled in place (entry i is read before it is written, so `from` may be this list): a part's
  // rebinding allocates nothing when the list already has its size.
  bones_.resize(std::min(from.size(), kMaxBones));
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const Object* b = from[i].get();
    bones_[i] = b ? Ref<Object>(skeleton.Find(b->name())) : Ref<Object>();
  }
}

Bounds SkinnedMeshRenderer::bounds() const {
  const Object* frame = rootBone_.get();
  return WorldBox(frame ? frame : object(), localBounds());
}

// Only stores the path and names: they may refer to objects outside this one, which are looked up
// when the drawer wakes or its bones are first read.
void SkinnedMeshRenderer::LoadFields(const Json& fields) {
  Renderer::LoadFields(fields);
  FieldReader r(fields, this);
  r.String("mesh", mesh_);
  std::string root;
  if (r.String("rootBone", root)) {
    pendingRoot_ = std::move(root);
    pending_ = true;
  }
  std::vector<std::string> names;
  if (r.Strings("bones", names, kMaxBones)) {
    pendingNames_ = std::move(names);
    pending_ = true;
  }
}

void SkinnedMeshRenderer::Awake() {
  BindPending();
}

void SkinnedMeshRenderer::BindPending() const {
  if (!pending_) return;
  // Cleared before the lookup, so binding runs once per load; a path or name that isn't found is
  // not tried again.
  pending_ = false;
  Object* self = object();
  if (!pendingRoot_.empty()) {
    Object* root = self->FindRelative(pendingRoot_);
    if (!root)
      Log::Warning("SkinnedMeshRenderer on " + self->Path() + ": no root bone at '" + pendingRoot_ + "'");
    // A failed lookup empties the root bone, and the search below then falls back to the parent.
    rootBone_ = root;
  }
  // With no pending path, this is whatever root bone was set from code.
  Object* root = rootBone_.get();
  // The root bone is itself a bone; without one, the model around the drawer holds the skeleton.
  BoneIndex skeleton = root ? BoneIndex(root, true) : BoneIndex(self->parent() ? self->parent() : self);
  // Sized to the names, so index i still matches the mesh's bone i when some names are not found.
  bones_.assign(pendingNames_.size(), Ref<Object>());
  for (std::size_t i = 0; i < pendingNames_.size(); ++i) bones_[i] = skeleton.Find(pendingNames_[i]);
  pendingNames_.clear();
  pendingRoot_.clear();
}

}  // namespace qv
