#pragma once
// Canvas_ClassExplain: the class explanation screen "Canvas_Login/Intro_ClassExplain". The chosen
// class's description, attack type and four ability bars (filling 2 s after each set-up, 2 units a
// second, fill x 378 wide); turning the preview, a pinch zoom towards "CameraInfo/CharacterZoomIn"
// and a vertical shift of the zoomed view. Back works once every bar is full; the skill preview and
// the customization wait until the preview has loaded (the class choice covers this screen until
// then).
#include <array>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Canvas_ClassExplain : public qv::Component {
  QV_COMPONENT(Canvas_ClassExplain)
 public:
  static void Methods(qv::MethodTable<Canvas_ClassExplain>& m);

  static constexpr const char* kScreen = "Intro_ClassExplain";
  static constexpr float kBarWidth = 378;
  static constexpr float kFillPerSecond = 2;
  static constexpr float kDelay = 2;
  static constexpr std::array<float, 6> kZoomHeight{1.2f, 0.95f, 1.0f, 0.9f, 0.8f, 0.8f};
  static constexpr std::array<float, 6> kZoomDepth{-1.5f, -1.25f, -1.25f, -1.25f, -1.0f, -1.0f};
  static constexpr std::array<float, 6> kHeightLimit{0.75f, 0.7f, 0.7f, 0.7f, 0.5f, 0.5f};

  float m_Ability_Power = 0, m_Ability_Intelligence = 0, m_Ability_health = 0, m_Ability_Agility = 0;
  float m_Ability_MaxPower = 0, m_Ability_MaxIntelligence = 0, m_Ability_Maxhealth = 0,
        m_Ability_MaxAgility = 0;
  float m_DelayAbilityTime = 1.5f;
  bool m_EnableBackBtn = false;
  float m_ZoomValue = 0;
  float m_ZoomHeight = 0;

  void AZ_SetClassInfo();
  void AZ_OnClick_BackCharExplain();
  void AZ_OnClick_ShowClassSkill();
  void AZ_OnClick_CharacterCreate();
  qv::Sequence<> AZ_ChangeToClassSelect();
  qv::Sequence<> AZ_ChangeToShowClassSkill();
  qv::Sequence<> CharacterCreateRoutine();
  void OnDrag(qv::Vec3 delta);

  void OnEnable() override;
  void Update() override;

 private:
  // The preview has loaded, so the ways on may go.
  static bool PreviewReady();
  void PlaceCamera();
  bool leaving_ = false;
};
