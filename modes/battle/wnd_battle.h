#pragma once
// The battle window, the lobby of one mode ("Challengefight", the AI duel, or "Confusedfight", the
// brawl): the weekly record, the day's entries left, battle points and grade, the player's place,
// the week's ranking growing page by page as the list is pulled past its end, the ranking reward,
// the reward list and the start, which makes the snapshot loader.
//
// Bounds: the grade is held to 0..5, the place's share to 0..100 (0 for a count of 0); a page keeps
// 20 entries and the list 1,000 rows; a class outside 1..3 leaves the template's emblem.
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "engine/sequence.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_Battle : public qv::screen::Window {
  QV_COMPONENT(Wnd_Battle)
 public:
  static void Methods(qv::MethodTable<Wnd_Battle>& m);

  static constexpr const char* kDuel = "Challengefight";
  static constexpr const char* kBrawl = "Confusedfight";
  static constexpr const char* kScroll = "Ranking/Scroll View";
  static constexpr const char* kContent = "Ranking/Scroll View/Viewport/Content";
  static constexpr int kPage = 20;
  static constexpr int kMaxRows = 1000;

  std::string m_BattleGroundType;
  int m_CurRank = 0;
  bool m_RequestRank = false;

  // "Prefab/Wnd/Wnd_Battle" under the canvas, named after the class, for that mode.
  static Wnd_Battle* Open(const std::string& mode);

  void AZ_OnClick_StartBattle();
  void AZ_OnClick_RewardItem();
  void AZ_OnClick_RewardList();
  void AZ_OnClick_Close();
  // A ranking page {prevscore, rank, count, list}.
  void AZ_SetRank(qv::JsonPtr e);
  void AZ_SetBattlePoint();
  qv::Sequence<> AZ_FocusForBattleMap();

  // The bar fill of the battle grade: 1 from the top threshold on, else the share of the way to
  // the next grade (never below 0).
  static float GradeFill(int stack, int grade);
  // The place's share in percent: rank / count × 100 truncated, 0 for count 0, held to 0..100.
  static int Percentage(int rank, int count);

  void LateUpdate() override;

 protected:
  void Started() override;

 private:
  void RequestPage();
};
