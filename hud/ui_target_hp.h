#pragma once
// Target bars "TargetHP" (normal, boss in layers of 500000, defence), the rising floating number
// `UI_NpcDamage` of the damage templates, and `UI_FontEffect`, a label kept over a world point.
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/value.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_TargetHP : public qv::Component {
  QV_COMPONENT(UI_TargetHP)
 public:
  static void Methods(qv::MethodTable<UI_TargetHP>& m);
  static constexpr std::int64_t kBossLayer = 500000;

  std::string m_NormalTargetKeyID;
  std::string m_BossTargetKeyID;
  float m_ShowNormalTargetTime = 0;
  float m_ShowBossTargetTime = 0;
  float m_ShowDefenceTargetTime = 0;

  static UI_TargetHP* Find();

  // By name: {"KeyID", "Name", "CurHP", "MaxHP"}; the defence bar's without "KeyID".
  void AZ_SetNormalTargetHP(const std::string& KeyID, const std::string& Name, std::int64_t CurHP,
                            std::int64_t MaxHP);
  void AZ_SetBossTargetHP(const std::string& KeyID, const std::string& Name, std::int64_t CurHP,
                          std::int64_t MaxHP);
  void AZ_SetDefenceTargetHP(const std::string& Name, std::int64_t CurHP, std::int64_t MaxHP);

  void Start() override;
  void Update() override;

 private:
  void Panel(std::string_view path, bool show);
  void Warning(std::string_view path, bool on);
  void WriteLine();
  qv::screen::WindowLine line_;
};

// A rising number waits 0.1 s from its start, then climbs by m_DamageSpeed a frame, slowing by 2.45
// a second down to 0.01, and goes once more than a second passed since it began to climb. It keeps
// the steps of a sequence awaiting the end of each frame (two steps in the frame it begins to
// climb, and it stops for good when its object is deactivated), taken in its own late update, as a
// sequence per number cost the frame more than the numbers themselves.
class UI_NpcDamage : public qv::Component {
  QV_COMPONENT(UI_NpcDamage)
 public:
  float m_DamageSpeed = 4;
  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  enum class Phase : std::uint8_t { Unstarted, Waiting, Rising, Stopped };
  // One step of the climb; false once the number is gone.
  bool Climb();
  Phase phase_ = Phase::Unstarted;
  double waitUntil_ = 0;
  std::uint64_t waitFrame_ = 0;
  double start_ = 0;
};

class UI_FontEffect : public qv::Component {
  QV_COMPONENT(UI_FontEffect)
 public:
  qv::Vec3 m_worldPos;
  qv::Vec2 m_offsetPos;
  qv::Ref<qv::Object> m_rcParent;
  qv::Ref<qv::Object> m_UICamera;
  void LoadFields(const qv::Json& fields) override;
  void LateUpdate() override;
};
