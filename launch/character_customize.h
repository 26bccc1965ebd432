#pragma once
// Character_Customize: the preview of a new character, the only component of "CharacterCustomize",
// which the class choice creates. It loads the model of Global::SelectCharNo twice, the preview
// "CustomizeCharacter" and its floor reflection "CustomizeCharacter_Mirror" (children of the owner,
// layer "CharacterView"), dresses both in the recruit outfit with the defaults of the character
// number, counts the 17 expected loads (both models, then face, hair, five armour parts and the
// weapon of each) and reports k/17 to the class choice; the 17th plays the class voice, once. It
// places the camera and the models for the class explanation, the skill preview and the
// customization; each placement and AZ_PlaySkill skips a model that does not exist.
//
// CharCreateCamera: a camera mover that glides towards named anchors with critically damped
// smoothing; the scene's controls may use it.
#include <array>
#include <string>

#include "core/color32.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

struct CharacterBasicInfo;

class Character_Customize : public qv::Component {
  QV_COMPONENT(Character_Customize)
 public:
  static void Methods(qv::MethodTable<Character_Customize>& m);

  static constexpr int kExpectedLoads = 17;
  static constexpr std::array<int, 6> FaceNo{5, 3, 5, 0, 7, 3};
  static constexpr std::array<int, 6> HairNo{6, 3, 5, 1, 7, 3};
  static constexpr std::array<Color32, 6> HairColor{Color32(34, 101, 178), Color32(255, 92, 146),
                                                    Color32(255, 76, 16),  Color32(19, 213, 179),
                                                    Color32(25, 195, 163), Color32(255, 95, 171)};
  static constexpr std::array<float, 6> CharRotation{-10, -40, 0, 10, 15, -10};
  static constexpr Color32 kSkinColor{240, 177, 166};

  qv::Ref<qv::Object> m_CustomizeCharacter;
  qv::Ref<qv::Object> m_CustomizeCharacter_Mirror;
  int m_AsyncLoadCompleteCount = 0;

  // "Voice/HMW_Intro_01" .. by character number; empty outside 1..6.
  static std::string VoiceOf(int n);
  // The preview record of character number n (1..6).
  static CharacterBasicInfo RecordOf(int n);
  // The owner's component; nullptr without one.
  static Character_Customize* Find();
  // Both models exist and every expected load has completed.
  bool Loaded() const;

  void OnAsyncCompleted(const std::string& path);
  void AZ_SetCamera_ClassExplain(int CharNo);
  void AZ_SetCamera_SkillView(int CharNo);
  void AZ_SetCamera_CharCustomize(int CharNo);
  void AZ_PlaySkill(int SkillID);
  // By name with {"CharNo", "IsPlayVoice"}.
  qv::Sequence<> AZ_ShowClassExplain(int CharNo, bool IsPlayVoice);

  void Start() override;
  void OnDestroy() override;

 private:
  qv::Sequence<> LoadSequence();
  // Both models, the preview first; nullptr entries for missing ones.
  std::array<qv::Object*, 2> Models() const;
  bool BothModels() const;
  void SendToModels(std::string_view message, const qv::Value& arg);
  // Both models: the class's recruit weapon at its sheath, weapon state off, "Idle".
  void IdleWithRecruitWeapon(int cls);
  static void MoveCamera(std::string_view anchor);
};

class CharCreateCamera : public qv::Component {
  QV_COMPONENT(CharCreateCamera)
 public:
  static void Methods(qv::MethodTable<CharCreateCamera>& m);

  static constexpr float kSmoothTime = 0.3f;
  static constexpr float kStopDistance = 0.05f;

  bool m_IsStart = false;
  qv::Vec3 m_PosVel;
  qv::Vec3 m_RotVel;
  qv::Ref<qv::Object> m_TargetTrans;

  void AZ_StartCameraMoveForChar(int CharNo);
  void AZ_StartCameraMoveForFarChar(int CharNo);
  void AZ_StartCameraMoveForCustomize(int CharNo);
  void AZ_StartCameraMoveForDistance();
  void AZ_StartCameraMoveForSelectChar();
  void AZ_StartCameraMoveForCoordinate(const std::string& name);

  void Update() override;

 private:
  void Target(qv::Object* anchor);
};
