#pragma once
// The war statistics: the in-game screen's button "TW_StatBtn" with the player's kills and deaths,
// the window "Wnd_TWStat" it opens (asks for the war's standing and shows the scores, each
// alliance's count as numbers and a ring of three segments, and each alliance's share of the damage
// dealt to the keeper), and the raid reward list opened from that window's help button.
#include <array>
#include <cstdint>

#include "engine/sequence.h"
#include "engine/value.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_TWStatBtn : public qv::Component {
  QV_COMPONENT(UI_TWStatBtn)
 public:
  static void Methods(qv::MethodTable<UI_TWStatBtn>& m);

  int m_KillCount = 0;
  int m_DieCount = 0;

  void AZ_NetRev_TWStatInfo();
  // By name "AZ_NetRev_TWStatInfo" with {"kill", "death"}: kept, then drawn; without arguments only
  // drawn.
  void SetCounts(int kill, int death);
  void AZ_OnClick_TWStat();

  void Start() override;

 private:
  qv::screen::WindowLine line_;
};

class Wnd_TW_Stat : public qv::screen::Window {
  QV_COMPONENT(Wnd_TW_Stat)
 public:
  static void Methods(qv::MethodTable<Wnd_TW_Stat>& m);

  static constexpr std::string_view kName = "Wnd_TWStat";

  // Each alliance's part of the whole (1..3); all 0 when the whole is 0. Negative entries count 0.
  static std::array<double, 3> Shares(const std::array<std::int64_t, 3>& values);

  void AZ_NetRev_TWStatInfo(const qv::JsonPtr& jsonObj);
  void AZ_OnClick_Close();
  void AZ_OnClick_TriniumRaidHelp();
  void AZ_FocusForQuestTab();

 protected:
  void Started() override;
};

class Wnd_TriniumRaidRewardList : public qv::screen::Window {
  QV_COMPONENT(Wnd_TriniumRaidRewardList)
 public:
  static void Methods(qv::MethodTable<Wnd_TriniumRaidRewardList>& m);

  void AZ_OnClick_Close();

 protected:
  void Started() override;
};
