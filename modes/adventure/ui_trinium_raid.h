#pragma once
// The raid panel "Trinium_Accrue" of the in-game screen: the raid's countdown or, between raids,
// the standing notice; the trinium accrued (on the war map only); the keeper's hit points in layers
// of 500,000 drawn as a count, an upper bar and a lower bar for the last layer.
#include <cstdint>

#include "engine/object.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_TriniumRaid : public qv::Component {
  QV_COMPONENT(UI_TriniumRaid)
 public:
  static void Methods(qv::MethodTable<UI_TriniumRaid>& m);

  static constexpr int kWarMap = 200100;
  static constexpr std::int64_t kLayer = 500000;

  bool m_CheckRaidTime = false;
  double m_RaidDurationTime = 0;
  double m_RaidStartTime = 0;

  // "hh:mm:ss" of whole seconds left; hours as many digits as they take. Empty below 0.
  static std::string Countdown(double remaining);

  void AZ_ShowTriniumRaidUI();
  // By name: {"TriniumRaid", "RaidTime"}.
  void AZ_ShowKeeperInfo(bool TriniumRaid, float RaidTime);
  void AZ_NetRev_AccumulateTrinium(int TriniumAmount);
  // By name: {"MaxHP", "CurHP"}.
  void AZ_NetRev_KeeperHP(std::int64_t MaxHP, std::int64_t CurHP);

  void Awake() override;
  void Update() override;

 private:
  void Redrawn();
  qv::screen::WindowLine line_;
};
