#pragma once
// The zone camera "Main Camera". Late in every frame, after everything moved, it places itself
// behind the camera target (the local player's "T_Camera") from Global's orbit values, with wheel
// and pinch zoom, a short shake and a linear 0.5 s hand-over when the target jumps 3.5 to 35 units
// (a larger jump snaps). The mission-clear sweep, the look at a non-player character and the
// directing clips of its animator replace the follow for a while.
//
// HideMesh (on obstacles) hides an obstacle while it stands between the camera and the player.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace qv {
class Animator;
class Collider;
class Renderer;
}  // namespace qv

class Game_Camera : public qv::Component {
  QV_COMPONENT(Game_Camera)
 public:
  static void Methods(qv::MethodTable<Game_Camera>& m);

  static constexpr float kNearest = 2;
  static constexpr float kFarthest = 17;
  static constexpr float kEaseFrom = 3.5f;
  static constexpr float kSnapFrom = 35;

  float m_camJitterTime = 0;
  float m_camJitterPower = 0;
  bool m_CameraAnimation = false;
  int m_EffectCameraType = 0;  // 0 follow, 1 mission-clear sweep, 2 look at a non-player character
  float m_MCETransValue = 0;
  float m_MCEZoominValue = 0;
  float m_MCERotateValueX = 0;
  float m_MCERotateValueY = 0;
  int m_ViewTargetID = 0;
  int m_ViewTargetCount = 0;
  qv::Ref<qv::Object> m_ViewTargetObj;
  float m_ViewTime = 0;
  float m_CamEyeChangeValue = 0;
  qv::Vec3 m_CamEyeChangePos;
  float m_CamLookChangeValue = 0;
  qv::Vec3 m_CamLookChangePos;
  qv::Vec3 m_CamLookAtPos;
  bool m_IsEyeMovingEftStop = false;
  bool m_IsLookMovingEftStop = false;
  bool m_IsEyeMovingEftPlay = false;
  bool m_IsLookMovingEftPlay = false;

  // The camera of "Main Camera" in the current scene; nullptr without one.
  static Game_Camera* Find();

  // null: the local player's "T_Camera" (cleared without a local player).
  void AZ_SetCamTargetTransform(qv::Object* CamTarget, bool SettingLookPos);
  void AZ_CamJitter(qv::Vec3 vecArg);
  // By name: {"pitch", "yaw"}.
  void Orbit(float pitch, float yaw);
  void AZ_SetMissionClearEffect();
  void AZ_InitEffectCamera();
  // By name: {"TargetID", "ViewTime"}.
  void AZ_SetViewCamera(int TargetID, float ViewTime);
  void AZ_SetCameraMovingPlayEft(bool IsStop);
  void AZ_OnAnimationStart(const std::string& AnimationName);
  void AZ_OnAnimationEnd();
  void AZ_OnAnimationEndConnectChar();
  void AZ_OnChangeScreen();

  void Start() override;
  void LateUpdate() override;

 private:
  void Follow(float dt);
  void Sweep(float dt);
  void Look(float dt);
  void SetRootMotion(bool on);
  void ShowInGameUnlessDialogue();
  // The local player's "T_Camera"; nullptr without a local player.
  static qv::Object* PlayerCameraPoint();
  qv::Animator* animator_ = nullptr;
};

class HideMesh : public qv::Component {
  QV_COMPONENT(HideMesh)
 public:
  qv::Ref<qv::Object> mainCam;
  qv::Ref<qv::Object> target;
  qv::Ref<qv::Collider> collider;
  std::vector<qv::Ref<qv::Renderer>> renderers;

  void Start() override;
  void Update() override;
};
