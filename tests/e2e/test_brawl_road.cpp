// The brawl over loopback: the training centre's brawl entry, the battle window, four snapshots from
// the stand-in, the brawl arena with its countdown, its fighters' kills ranked live and its 180 s
// clock, the result with the server's weekly score, a rematch in the same arena, and the exit home
// to the village.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/ref.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "modes/battle/ui_pvp_ranking.h"
#include "modes/battle/ui_pvp_time_attack.h"
#include "modes/battle/wnd_training_center.h"
#include "road_fixture.h"

namespace {

using e2e::RoadTest;

class BrawlRoadTest : public RoadTest {
 protected:
  // Game time moved on in frames of 1/20 s, as fast as they run, until pred holds or `seconds` of
  // game time passed.
  bool StepGameUntil(const std::function<bool()>& pred, double seconds) {
    const double end = qv::Time::time() + seconds;
    while (qv::Time::time() < end) {
      world->Step(1.0f / 20.0f);
      if (pred()) return true;
    }
    return pred();
  }
  static std::size_t Count(std::string_view kind, std::string_view fragment) {
    std::size_t n = 0;
    for (const std::string& line : Lines(kind)) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  // One fight in the arena, from its start to the result's weekly score: the start waits for the
  // five fighters, counts down and arms the clock; the result opens at the clock's end, reports the
  // player's place in the list it read and shows the server's answer.
  void FightToTheResult(int round) {
    const std::size_t countdowns = Count("hud", "VS_CountDown shown");
    const std::size_t clocks = Count("hud", "UI_PVP_TimeAttack: 03:00");
    const std::size_t results = Count("window", "UI_PVPResult redrawn: ");
    ASSERT_TRUE(StepUntil([&] { return Count("hud", "VS_CountDown shown") > countdowns; }, 40));
    ASSERT_TRUE(StepUntil([&] { return Count("hud", "UI_PVP_TimeAttack: 03:00") > clocks; }, 20));
    ASSERT_TRUE(StepUntil([] { return Canvas("UI_PVP_Ranking") != nullptr; }, 5));
    auto* ranking = Canvas("UI_PVP_Ranking")->GetComponent<UI_PVP_Ranking>();
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ranking->m_BattleList.size() == 5; }, 5));
    EXPECT_EQ(ranking->m_BattleList.back().KeyID, PlayerInfo::keyId);
    for (const auto& m : ranking->m_BattleList) EXPECT_EQ(m.KillCount, 0) << m.KeyID;
    std::string rows;
    for (const std::string& line : Lines("hud"))
      if (line.rfind("UI_PVP_Ranking: ", 0) == 0) rows = line;
    EXPECT_NE(rows.find("| *Kael 0 0"), std::string::npos) << rows;
    qv::Object* clockObj = Canvas("UI_PVP_TimeAttack");
    ASSERT_NE(clockObj, nullptr);
    auto* clock = clockObj->GetComponent<UI_PVP_TimeAttack>();
    ASSERT_TRUE(StepUntil([&] { return clock->m_IsTimeAttack; }, 5));
    const double started = clock->m_StartCombatTime;
    const std::size_t hits = Count("hit", "hit ");

    // The fight runs on the game clock; the result opens when the 180 s are over, not before.
    ASSERT_TRUE(StepGameUntil([] { return Canvas("UI_PVPResult") != nullptr; }, 185));
    EXPECT_GE(qv::Time::time() - started, 180 - 0.1);
    EXPECT_GT(Count("hit", "hit "), hits);
    EXPECT_FALSE(ranking->object()->activeSelf());
    std::size_t place = 0;
    while (place < ranking->m_BattleList.size() && ranking->m_BattleList[place].KeyID != PlayerInfo::keyId)
      ++place;
    ASSERT_LT(place, ranking->m_BattleList.size());
    const int kills = ranking->m_BattleList[place].KillCount;
    const std::string report = "{\"type\":\"melee\",\"win\":" + std::string(place == 0 ? "true" : "false") +
                               ",\"killCount\":" + std::to_string(kills) +
                               ",\"rank\":" + std::to_string(place + 1) + "}";
    ASSERT_TRUE(StepUntil([&] { return HasLine("send", report); }, 5)) << report;
    ASSERT_TRUE(StepUntil([&] { return Count("window", "UI_PVPResult redrawn: ") > results; }, 10));
    EXPECT_EQ(PlayerInfo::weeklyRecord.meleeCount, round);
  }
};

TEST_F(BrawlRoadTest, FromTheTrainingCentreToTheResultAtTheClocksEndAgainAndBackToTheVillage) {
  SignInAndStart("guest-2402", standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return Canvas("MainMenu") != nullptr && PlayerInfo::MapID == 101000; }, 30));
  Settle(1.0);
  ASSERT_NE(Wnd_TrainingCenter::Open(), nullptr);
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_TrainingCenter"); }, 5));
  ASSERT_TRUE(Tap(Canvas("Wnd_TrainingCenter/ScrollView/Viewport/Content/Menu_Confusedfight/Btn_Enter")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Battle"); }, 5));
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"meleeranks\""); }, 10));
  ASSERT_TRUE(Tap(Canvas("Wnd_Battle/Btn_Start")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":500300"); }, 10));
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::MapID == 500300; }, 40));
  ASSERT_NO_FATAL_FAILURE(FightToTheResult(1));
  EXPECT_TRUE(HasLine("hud", "UI_PVP_TimeAttack: 00:00"));
  const int firstScore = PlayerInfo::weeklyRecord.meleeScore;
  EXPECT_GT(firstScore, 0);

  // Again: four new battle characters in the same arena, a new brawl screen, a second result that
  // shows only the new fight's gain.
  qv::Ref<qv::Object> firstScreen(Canvas("UI_PVP_Ranking"));
  ASSERT_TRUE(Tap(Canvas("UI_PVPResult/Btn_Group/Btn_Again")));
  ASSERT_TRUE(StepUntil(
      [&] { return Canvas("UI_PVP_Ranking") && Canvas("UI_PVP_Ranking") != firstScreen.get(); }, 20));
  EXPECT_EQ(Global::PrevBattleScore, firstScore);
  ASSERT_NO_FATAL_FAILURE(FightToTheResult(2));
  const int gain = PlayerInfo::weeklyRecord.meleeScore - firstScore;
  qv::Object* gainText = Canvas("UI_PVPResult/Score/Weekly_BattlePoint/Weekly_Battle_Point/BasicAbility");
  ASSERT_NE(gainText, nullptr);
  EXPECT_EQ(gainText->GetComponent<qv::Text>()->text(), "(" + std::to_string(gain));
  EXPECT_EQ(PlayerInfo::MapID, 500300);
  EXPECT_EQ(Count("send", "\"nextzone\":500300"), 1u) << "the rematch stays in the arena";

  ASSERT_TRUE(Tap(Canvas("UI_PVPResult/Btn_Group/Btn_Exit")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":101000"); }, 10));
  ASSERT_TRUE(
      StepUntil([] { return Global::mapInfo && Global::mapInfo->id == 101000 && Canvas("MainMenu"); }, 40));
  EXPECT_TRUE(Global::BattleCharList.empty());
}

}  // namespace
