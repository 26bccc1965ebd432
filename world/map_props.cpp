/*
 * Runs scene props that react to the scene starting or to something entering a trigger volume. The
 * cutscene part swaps the global fog for its own, registers a finished handler and starts
 * playback; that handler later restores the fog and unloads the scene. The door part passes
 * trigger events to an animator flag. The event area hides its children on Awake and reveals them
 * once, so its state is a one-way latch.
 */
#include "world/map_props.h"

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/physics/layers.h"
#include "engine/ui/fields.h"
#include "engine/world.h"
#include "platform/cutscenes.h"
#include "platform/platform.h"

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test must come first: with a shorter s the subtraction would wrap and substr would
  // throw. "MainCharacter" (13) against "Character" (9) compares from index 4.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The loaded scene that holds the object; empty when none does.
std::string SceneOf(const qv::Object* obj) {
  qv::World* world = qv::World::Current();
  if (!world || !obj) return {};
  // Scenes list only their roots, so the climb to the topmost parent is needed before comparing.
  const qv::Object* root = obj;
  while (root->parent()) root = root->parent();
  for (const std::string& scene : world->loadedSceneNames())
    for (const qv::Object* r : world->SceneRoots(scene))
      if (r == root) return scene;
  return {};
}

}  // namespace

// ---- CutscenePlay ----

void CutscenePlay::LoadFields(const qv::Json& fields) {
  qv::FieldReader r(fields, this);
  r.Float("m_FogStart", m_FogStart);
  r.Float("m_FogEnd", m_FogEnd);
}

// Works with two names: m_CutSceneName, the first loaded scene with "CutScene" in its name, is the
// one to unload; the local cutscene is the one to play and falls back to the former. When there is
// nothing to play it returns before touching the fog or registering a handler.
void CutscenePlay::Start() {
  qv::World* world = qv::World::Current();
  if (world) {
    for (const std::string& scene : world->loadedSceneNames()) {
      if (scene.find("CutScene") != std::string::npos) {
        m_CutSceneName = scene;
        break;
      }
    }
  }
  // The cutscene is the one of the scene this component stands in, whatever that scene is called;
  // only a scene named as a cutscene is taken away at the end.
  std::string cutscene = SceneOf(object());
  if (cutscene.empty()) cutscene = m_CutSceneName;
  if (cutscene.empty() || !qv::Object::Find("Cutscene")) {
    qv::Log::Warning("cutscene " + cutscene + ": no \"Cutscene\" to play");
    return;
  }
  // Saved before the two writes below, since the fog settings are global and OnCursceneFinished
  // restores from these copies.
  m_PrevFogStart = qv::RenderSettings::fogStartDistance;
  m_PrevFogEnd = qv::RenderSettings::fogEndDistance;
  qv::RenderSettings::fogStartDistance = m_FogStart;
  qv::RenderSettings::fogEndDistance = m_FogEnd;
  auto& cutscenes = qv::platform::Platform::Cutscenes();
  qv::Ref<CutscenePlay> self = this;
  // Registered before Play so that an end reported during Play is not missed. The handler holds a
  // Ref and checks it, as the component may be gone when the cutscene ends.
  handler_ = cutscenes.AddFinishedHandler(cutscene, [self](const std::string&) {
    if (CutscenePlay* play = self.get()) play->OnCursceneFinished();
  });
  (void)cutscenes.Play(cutscene);
}

void CutscenePlay::OnDestroy() {
  // A negative handler_ means Start registered nothing; resetting it afterwards keeps a second
  // call from removing the handler twice.
  if (handler_ >= 0) qv::platform::Platform::Cutscenes().RemoveFinishedHandler(handler_);
  handler_ = -1;
}

void CutscenePlay::OnCursceneFinished() {
  // The fog goes back before the unload, which can take the scene holding this component with it.
  qv::RenderSettings::fogStartDistance = m_PrevFogStart;
  qv::RenderSettings::fogEndDistance = m_PrevFogEnd;
  if (qv::World* world = qv::World::Current(); world && !m_CutSceneName.empty())
    world->UnloadScene(m_CutSceneName);
}

bool CutscenePlay::BindPlayer(std::string_view scene, const qv::Object* character) {
  qv::World* world = qv::World::Current();
  if (world && character) {
    for (qv::Object* root : world->SceneRoots(scene)) {
      if (root->name() != "Cutscene") continue;
      // Ends the search rather than trying another root: the first "Cutscene" decides, and without
      // a "Player" child the call falls through to the warning.
      if (!root->FindChild("Player")) break;
      qv::platform::Platform::Cutscenes().Bind(scene, "Player", character->name());
      return true;
    }
  }
  qv::Log::Warning("cutscene " + std::string(scene) +
                   (character ? ": no \"Cutscene\" with a \"Player\" track" : ": no character to bind"));
  return false;
}

// ---- DoorOpen ----

void DoorOpen::Methods(qv::MethodTable<DoorOpen>& m) {
  m.Add<&DoorOpen::OnTriggerEnter>("OnTriggerEnter");
  m.Add<&DoorOpen::OnTriggerExit>("OnTriggerExit");
}

void DoorOpen::Start() {
  animator = object()->GetComponent<qv::Animator>();
}

void DoorOpen::OnTriggerEnter(qv::Ref<qv::Object> other) {
  // Matches by name ending, so "MainCharacter" and "OtherCharacter" both work the door. No count
  // of those inside is kept.
  if (other && EndsWith(other->name(), "Character")) {
    if (qv::Animator* a = animator.get()) a->SetBool("Open", true);
  }
}

void DoorOpen::OnTriggerExit(qv::Ref<qv::Object> other) {
  if (other && EndsWith(other->name(), "Character")) {
    if (qv::Animator* a = animator.get()) a->SetBool("Open", false);
  }
}

// ---- MapEventArea ----

void MapEventArea::Methods(qv::MethodTable<MapEventArea>& m) {
  m.Add<&MapEventArea::OnTriggerEnter>("OnTriggerEnter");
}

void MapEventArea::LoadFields(const qv::Json& fields) {
  std::string clip;
  // A missing or empty field leaves the clip null. Awake adds the audio source only for a clip
  // already set, so the fields have to be loaded before it runs.
  if (qv::FieldReader(fields, this).String("m_audioclip", clip) && !clip.empty())
    m_audioclip = qv::AudioClips::Find(clip);
}

void MapEventArea::Awake() {
  // Emptied first so that a repeated Awake does not list the children twice.
  m_gobjEventList.clear();
  for (qv::Object* child : object()->children()) {
    m_gobjEventList.push_back(child);
    child->SetActive(false);
  }
  if (m_audioclip) {
    auto* source = object()->AddComponent<qv::AudioSource>();
    source->SetClip(m_audioclip);
    m_as = source;
  }
}

void MapEventArea::OnTriggerEnter(qv::Ref<qv::Object> other) {
  if (m_bEvent) return;
  if (other && other->layer() == qv::LayerMask::NameToLayer("Character")) {
    for (const qv::Ref<qv::Object>& obj : m_gobjEventList) {
      // Children destroyed since Awake read as null and are skipped.
      if (obj && !obj->activeSelf()) obj->SetActive(true);
    }
    if (qv::AudioSource* source = m_as.get()) source->Play();
  }
  // Set outside the layer test, so a null collider spends the area as well.
  m_bEvent = true;
}
