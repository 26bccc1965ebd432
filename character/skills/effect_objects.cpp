/*
 * Drives skill visuals: timed effects with delayed trails, a textured line between two objects,
 * meshes animated from their parent's animator, and helpers that scatter child objects once.
 * EffectObject turns Start and Update into FirstRun and Step, which LineEffectObject extends by
 * calling the base version first. LoadFields has to come before Start, because the first run
 * instantiates the templates it loaded.
 */
#include "character/skills/effect_objects.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/nav/nav_mesh.h"
#include "engine/random.h"
#include "engine/render/lines.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

namespace {

// Reads a list of prefab paths. A missing or malformed list gives an empty result, entries that
// fail to load are dropped, and at most 16 templates are kept.
std::vector<qv::Asset> Templates(const qv::Json& fields, std::string_view key) {
  std::vector<qv::Asset> out;
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_array()) return out;
  for (const qv::Json& path : *it) {
    if (!path.is_string() || out.size() >= 16) continue;
    qv::Asset a = Global::LoadPrefab("character", path.get<std::string>());
    if (a) out.push_back(std::move(a));
  }
  return out;
}

// Up to `limit` numbers of a list field (non-numbers skipped).
std::vector<float> Floats(const qv::Json& list, std::size_t limit) {
  // Skipped entries close the gap: [1, "x", 3] gives 1 and 3. Callers that need a fixed number of
  // values therefore check the size.
  std::vector<float> out;
  if (!list.is_array()) return out;
  for (const qv::Json& v : list) {
    if (out.size() >= limit) break;
    if (v.is_number()) out.push_back(v.get<float>());
  }
  return out;
}

// Caps each frame list of EffectMesh, however long the loaded list is.
constexpr std::size_t kMaxFrames = 256;

}  // namespace

// ---- EffectObject ----

void EffectObject::Methods(qv::MethodTable<EffectObject>& m) {
  m.Add<&EffectObject::OnCharacterTriggered>("OnCharacterTriggered");
  m.Add<&EffectObject::SetOwner>("SetOwner");
  m.Add<&EffectObject::SetTarget>("SetTarget");
}

// A field that is absent leaves the member at its present value.
void EffectObject::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "lifeTime")) lifeTime = *v;
  if (auto v = qv::GetBool(fields, "linkToParent")) linkToParent = *v;
  if (auto v = qv::GetString(fields, "parentObj")) parentObj = *v;
  if (auto v = qv::GetFloat(fields, "trailStartTime")) trailStartTime = *v;
}

void EffectObject::OnCharacterTriggered(qv::Ref<qv::Object> obj) {
  // The message climbs from the touched object through its parents, so the receiver may sit above
  // the part that was touched. Without an owner nothing is sent.
  if (owner && obj) obj->SendMessageUpwards("OnSkillTrigger", owner);
}

float EffectObject::Age() const {
  return static_cast<float>(qv::Time::time() - startTime);
}

void EffectObject::Start() {
  FirstRun();
}

// Trails are switched off here and remembered, so that Step can start them together once
// trailStartTime has passed.
void EffectObject::FirstRun() {
  startTime = qv::Time::time();
  for (auto* trail : object()->GetComponentsInChildren<qv::TrailRenderer>(true)) {
    trail->SetEnabled(false);
    trails.emplace_back(trail);
  }
}

void EffectObject::Update() {
  Step();
}

void EffectObject::Step() {
  const float age = Age();
  // A positive lifeTime is an age limit in seconds. Zero ties the effect to its Animator, so
  // without one it goes on its first step. A negative value matches neither test, and Step never
  // removes the effect.
  if (lifeTime > 0 && age > lifeTime) {
    qv::Object::Destroy(object());
    return;
  }
  if (lifeTime == 0 && !object()->GetComponent<qv::Animator>()) {
    qv::Object::Destroy(object());
    return;
  }
  if (!trails.empty() && age > trailStartTime) {
    for (auto& trail : trails)
      if (trail) trail->SetEnabled(true);
    // Makes the switch happen once, since no age exceeds this value.
    trailStartTime = std::numeric_limits<float>::max();
  }
}

// ---- LineEffectObject ----

void LineEffectObject::Methods(qv::MethodTable<LineEffectObject>& m) {
  // Keeps the base's message names, such as "SetTarget", working on line effects.
  m.Inherit<EffectObject>();
}

void LineEffectObject::LoadFields(const qv::Json& fields) {
  EffectObject::LoadFields(fields);
  if (auto v = qv::GetFloat(fields, "uvSpeed")) uvSpeed = *v;
  if (auto v = qv::GetFloat(fields, "uvScale")) uvScale = *v;
  startEft = Templates(fields, "startEft");
  endEft = Templates(fields, "endEft");
}

void LineEffectObject::FirstRun() {
  EffectObject::FirstRun();
  auto* line = object()->GetComponent<qv::LineRenderer>();
  if (!line) line = object()->AddComponent<qv::LineRenderer>();
  // World space is needed because Step writes the world positions of both ends.
  line->SetUseWorldSpace(true);
  line->SetPositionCount(2);
  line->SetEnabled(false);
  lineRenderer = qv::Ref<qv::LineRenderer>(line);
  // A scroll phase of its own for each line, so lines sharing a texture need not move in step.
  initialOffset = qv::Random::Range(0.0f, 5.0f);
  // The end pieces are made without a parent: Step has to place them each time and Removed has to
  // destroy them.
  for (const qv::Asset& a : startEft)
    if (qv::Object* o = qv::Assets::Instantiate(a)) startEftInstances.emplace_back(o);
  for (const qv::Asset& a : endEft)
    if (qv::Object* o = qv::Assets::Instantiate(a)) endEftInstances.emplace_back(o);
}

void LineEffectObject::Step() {
  EffectObject::Step();
  // The base step may have ended the effect, and the line must not be drawn after that.
  if (object()->destroyed()) return;
  qv::Object* aim = target.get();
  if (!aim || Age() <= trailStartTime) return;
  qv::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  const qv::Vec3 from = object()->position();
  const qv::Vec3 to = aim->position();
  line->SetEnabled(true);
  line->SetPosition(0, from);
  line->SetPosition(1, to);
  const qv::Vec3 v = from - to;
  if (qv::MaterialPtr mat = line->material()) {
    // Repeats grow with the length, so the pattern keeps its size as the line stretches: a length
    // of 20 with a uvScale of 1 gives 2 repeats.
    mat->SetTextureScale(qv::ShaderProperty::ToId("_MainTex"), {v.Length() * uvScale / 10, 1});
    mat->SetTextureOffset(qv::ShaderProperty::ToId("_MainTex"),
                          {static_cast<float>(qv::Time::time()) * uvSpeed + initialOffset, 0});
  }
  // v runs from the target to the effect, so the forward of the pieces at either end points
  // outward and their -forward looks along the line.
  const qv::Quat along = qv::Quat::LookRotation(v);
  const qv::Quat back = qv::Quat::LookRotation(v * -1.0f);
  for (auto& s : startEftInstances) {
    if (!s) continue;
    s->SetPosition(from);
    s->SetRotation(along);
  }
  for (auto& e : endEftInstances) {
    if (!e) continue;
    e->SetPosition(to);
    e->SetRotation(back);
  }
}

// Without this the end pieces would outlive the line. Either may already be gone, hence the
// checks.
void LineEffectObject::Removed() {
  for (auto& s : startEftInstances)
    if (s) qv::Object::Destroy(s.get());
  for (auto& e : endEftInstances)
    if (e) qv::Object::Destroy(e.get());
}

// ---- EffectMesh ----

void EffectMesh::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "facing")) facing = static_cast<FaceToCamera>(static_cast<int>(*v));
  // Zero or a negative rate is ignored, so the frame clock runs forward.
  if (auto v = qv::GetFloat(fields, "frameRate"); v && *v > 0) frameRate = *v;
  if (auto it = fields.find("textures"); it != fields.end() && it->is_array()) {
    for (const qv::Json& t : *it)
      if (t.is_string() && textures.size() < kMaxFrames) textures.push_back(t.get<std::string>());
  }
  if (auto it = fields.find("visibility"); it != fields.end()) visibility = Floats(*it, kMaxFrames);
  if (auto it = fields.find("uvAnim"); it != fields.end() && it->is_array()) {
    for (const qv::Json& v : *it) {
      const std::vector<float> xyz = Floats(v, 3);
      // An entry without three numbers is dropped and the later frames move up one place.
      if (xyz.size() == 3 && uvAnim.size() < kMaxFrames) uvAnim.push_back({xyz[0], xyz[1], xyz[2]});
    }
  }
  if (auto it = fields.find("uvScrollSpeed"); it != fields.end()) {
    const std::vector<float> xy = Floats(*it, 2);
    if (xy.size() == 2) uvScrollSpeed = {xy[0], xy[1]};
  }
}

void EffectMesh::Start() {
  visibilityID = qv::ShaderProperty::ToId("_Visibility");
}

// Takes the frame from the parent animator's clock, so the mesh follows the animation's speed and
// pauses. At normalizedTime 1.25 of a 2 second state and a frameRate of 30, 2.5 seconds give frame
// 75, which in a list of 32 textures is entry 11. Each list wraps at its own length.
void EffectMesh::LateUpdate() {
  qv::Object* parent = object()->parent();
  auto* anim = parent ? parent->GetComponent<qv::Animator>() : nullptr;
  auto* drawer = object()->GetComponent<qv::Renderer>();
  qv::MaterialPtr mat = drawer ? drawer->material() : nullptr;
  if (anim && anim->isActiveAndEnabled() && anim->hasController() && mat) {
    // Valid layers are applied in order, so the texture and visibility of the last one remain.
    for (int layer = 0; layer < anim->layerCount(); ++layer) {
      const qv::AnimatorStateInfo state = anim->GetCurrentState(layer);
      if (!state.valid()) continue;
      const double time = static_cast<double>(state.normalizedTime) * state.length;
      // The floor at 0 matters because converting a negative number to an unsigned index is
      // undefined.
      const auto k = static_cast<std::size_t>(std::max(0.0, std::floor(time * frameRate)));
      if (!textures.empty()) mat->SetMainTexture(textures[k % textures.size()]);
      // An empty curve leaves the visibility as it is.
      if (!visibility.empty() && !uvAnim.empty()) {
        // The third value of uvAnim acts as a percentage: a visibility of 0.8 with a z of 50 gives
        // 0.4.
        mat->SetFloat(visibilityID, visibility[k % visibility.size()] * uvAnim[k % uvAnim.size()].z / 100);
      }
      const float dt = qv::Time::deltaTime();
      const qv::Vec2 offset = mat->mainTextureOffset();
      mat->SetMainTextureOffset({offset.x - uvScrollSpeed.x * dt, offset.y - uvScrollSpeed.y * dt});
    }
  }
  // Outside the animator check, so the mesh turns to the camera even when nothing is playing.
  if (facing == FaceToCamera::XYZ) {
    // The main camera is the object tagged "MainCamera" (the camera header would bring the physics'
    // bounds beside the drawers').
    if (qv::Object* cam = qv::Object::FindWithTag("MainCamera")) object()->LookAt(cam->position());
  }
}

// ---- Scatter helpers ----

void FX_Helicopter_Attack_Hit::Start() {
  // Local positions keep the scatter, up to 5 units in any direction, centred on the effect.
  for (qv::Object* child : object()->children())
    child->SetLocalPosition(qv::Random::InsideUnitSphere() * 5.0f);
}

void FX_Tank_Machinegun_Hit::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetFloat(fields, "m_SplitRadius")) m_SplitRadius = *v;
}

void FX_Tank_Machinegun_Hit::Start() {
  for (qv::Object* child : object()->children()) {
    const qv::Vec2 r = qv::Random::InsideUnitCircle();
    // Scatters on a flat disc first; the mesh search below then starts from the resulting world
    // position. A child with no mesh within 20 units stays where the scatter put it.
    child->SetLocalPosition({r.x * m_SplitRadius, 0, r.y * m_SplitRadius});
    qv::NavMeshHit hit;
    if (qv::NavMesh::SamplePosition(child->position(), &hit, 20, qv::NavMesh::kAllAreas)) {
      child->SetPosition(hit.position);
    }
  }
}
