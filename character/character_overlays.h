#pragma once
// What every player character shows beside itself. Character_UI: the widgets on
// "Canvas_InGame/NpcPanel" that follow the character's name anchor (name plate, alliance mark, HP
// bar, the menu on another player, the chat balloon) and the floating numbers. Character_DecalEft:
// the effects under and around the character (guidance circle and arrow, immortality, barrier).
// BillBoard keeps an object facing along the camera's line of sight.
#include <string>

#include "engine/assets/asset.h"
#include "engine/camera/kept_screen_point.h"
#include "engine/math.h"
#include "engine/object.h"

class Character_UI : public qv::Component {
  QV_COMPONENT(Character_UI)
 public:
  static void Methods(qv::MethodTable<Character_UI>& m);

  static constexpr float kNameRange = 20;
  static constexpr float kMenuRange = 10;
  static constexpr float kHpBarSeconds = 10;
  static constexpr float kBalloonSeconds = 10;
  static constexpr float kMarkAbove = 30;
  static constexpr float kBarAboveMark = 60;
  static constexpr float kBarAbove = 30;
  static constexpr float kMenuAbove = 1;
  static constexpr float kCriticalSeconds = 1;
  static constexpr float kNormalSeconds = 0.75f;
  static constexpr float kNumberSeconds = 1;

  std::string m_KeyID;
  std::string m_CharName;
  int m_Alliance = 0;
  int m_CurHP = 0;
  int m_MaxHP = 0;

  qv::Ref<qv::Object> m_nameTran;     // the model's child "Name"
  qv::Ref<qv::Object> m_canvasPanel;  // "Canvas_InGame/NpcPanel"
  qv::Ref<qv::Object> m_UICamera;     // "Canvas_InGame/UI_Camera"
  qv::Ref<qv::Object> m_name;
  bool m_IsShowName = false;
  qv::Ref<qv::Object> m_hpBar;
  float m_ShowHPTime = 0;
  qv::Ref<qv::Object> m_wordBalloon;
  float m_ShowWordBallonTime = 0;
  qv::Ref<qv::Object> m_rtMarkAlliance;
  qv::Ref<qv::Object> m_PopupMenu;

  bool IsLocal() const;
  // A floating damage number; `hp` and the attacker are not shown. By name: {hp, damage, critical,
  // AttackerKeyID}.
  void OnDamage(int hp, int damage, bool critical, const std::string& attackerKeyId);
  void AZ_OnHealCount(int healCount);
  void AZ_OnRespCollect(int amount);
  void AZ_ShowHPBar();
  void AZ_ShowPopupMenu();
  void AZ_SetWordBalloonText(const std::string& text);
  // The name anchor in the panel's local coordinates; (0, 0) without the panel or the UI camera.
  qv::Vec2 GetNameScreenPosition() const;
  // The HP bar's fill: 0 when the maximum is 0 or less.
  static float HpFill(int cur, int max);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Finds the panel, the UI camera and the name anchor once.
  void Bind();
  qv::Object* MakeWidget(const qv::Asset& templ, std::string_view what);
  void FloatNumber(std::string_view templ, std::string_view child, int amount, qv::Vec2 offset,
                   float seconds);
  void UpdateOthersWidgets();
  void UpdateBalloon();
  bool bound_ = false;
  mutable qv::KeptScreenPoint namePoint_;  // the name anchor's point on the panel
};

class Character_DecalEft : public qv::Component {
  QV_COMPONENT(Character_DecalEft)
 public:
  static void Methods(qv::MethodTable<Character_DecalEft>& m);

  static constexpr float kArrowHideRange = 5;
  static constexpr const char* kCircle = "Effect/FX_PC_Decal";
  static constexpr const char* kArrow = "Effect/FX_PC_Decal_arrow";
  static constexpr const char* kArrowTransformed = "Effect/FX_PC_Decal_arrow02";
  static constexpr const char* kImmortal = "Effect/Immortal";
  static constexpr const char* kBarrier = "Effects/FX_Nak_RobotAttackA01_shield";

  qv::Ref<qv::Object> m_Decal_Circle;
  qv::Ref<qv::Object> m_Decal_Arrow;
  qv::Vec3 m_TargetPos;
  bool m_IsShowArrow = false;
  qv::Ref<qv::Object> m_ImmortalEft;
  qv::Ref<qv::Object> m_BarrierEft;

  void AZ_SetDecalArrowTarget(qv::Vec3 targetPos);
  void AZ_HideDecalArrow();
  void AZ_ShowImmortalEft(bool show);
  void AZ_ShowBarrierEft(bool show);

  void Awake() override;
  void LateUpdate() override;

 private:
  qv::Object* MakeDecal(std::string_view path);
};

class BillBoard : public qv::Component {
  QV_COMPONENT(BillBoard)
 public:
  qv::Ref<qv::Object> m_Camera;
  void Start() override;
  void LateUpdate() override;
};
