#pragma once
// Components placed by hand in zone and cutscene scenes.
//
// CutscenePlay (in an additive cutscene scene): plays the cutscene of the scene it stands in under
// its own fog, puts the fog back when it ends and unloads the first loaded scene whose name holds
// "CutScene" (none: the scene stays). Template fields: m_FogStart, m_FogEnd. `BindPlayer` gives the
// cutscene's actor track "Player" the local character, as whoever loads such a scene does.
// DoorOpen (on a door with an animator and a trigger volume): "Open" while a character stands in
// it; the first character to leave closes it.
// MapEventArea (on a trigger volume whose children are hidden scenery): the first collider to
// enter spends it, and only one on the layer "Character" reveals the children and plays the
// sound. Template field: m_audioclip (clip path).
// Tutorial_System: no behaviour.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"

namespace qv {
class Animator;
}  // namespace qv

class CutscenePlay : public qv::Component {
  QV_COMPONENT(CutscenePlay)
 public:
  float m_FogStart = 0;
  float m_FogEnd = 0;
  std::string m_CutSceneName;
  float m_PrevFogStart = 0;
  float m_PrevFogEnd = 0;

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void OnDestroy() override;
  void OnCursceneFinished();

  // Binds the track "Player" of the loaded scene's first root "Cutscene" to the character; false
  // (with a warning) when the scene has no such root and track, or there is no character.
  static bool BindPlayer(std::string_view scene, const qv::Object* character);

 private:
  int handler_ = -1;
};

class DoorOpen : public qv::Component {
  QV_COMPONENT(DoorOpen)
 public:
  static void Methods(qv::MethodTable<DoorOpen>& m);

  qv::Ref<qv::Animator> animator;

  void Start() override;
  void OnTriggerEnter(qv::Ref<qv::Object> other);
  void OnTriggerExit(qv::Ref<qv::Object> other);
};

class MapEventArea : public qv::Component {
  QV_COMPONENT(MapEventArea)
 public:
  static void Methods(qv::MethodTable<MapEventArea>& m);

  std::vector<qv::Ref<qv::Object>> m_gobjEventList;
  bool m_bEvent = false;
  qv::AudioClipPtr m_audioclip;
  qv::Ref<qv::AudioSource> m_as;

  void LoadFields(const qv::Json& fields) override;
  void Awake() override;
  void OnTriggerEnter(qv::Ref<qv::Object> other);
};

class Tutorial_System : public qv::Component {
  QV_COMPONENT(Tutorial_System)
};
