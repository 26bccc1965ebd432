// Attendance and achievements over loopback, through the real client: the book at zone entry with a
// monthly and then a weekly claim, an achievement reached by a kill and claimed from the window the
// menu grid opens, the ladder's next rung after the claim, and the permanent progress that the zone
// entry and the kill's push mirror to the platform's game service.
#include <gtest/gtest.h>

#include <string>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "modes/wnd_achievement.h"
#include "modes/wnd_event_roll_book.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class AttendanceRoadTest : public RoadTest {
 protected:
  void EnterVillage() {
    Configure([](qv::platform::Settings& s) {
      s.gameService.signedIn = true;
      s.gameService.achievements = {{"QV_ACH_0004", 0, false}, {"QV_ACH_0001", 0, false}};
    });
    SignInAndStart("guest-0303", standin::DemoWorld::NewCharacter("Vera", 1, 1, 1, 1, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("m-wolf-1"); }, 30));
  }
  static bool TabOn(qv::Object* book, std::string_view tab) {
    qv::Object* t = book->FindChild(tab);
    return t && t->GetComponent<qv::Toggle>()->isOn();
  }
};

TEST_F(AttendanceRoadTest, TheBookAtZoneEntryAndAnAchievementClaimMovingItsLadder) {
  EnterVillage();
  if (HasFatalFailure()) return;
  // The zone entry mirrors the permanent "Level" 1 of 5 to the platform: 20 %.
  ASSERT_TRUE(StepUntil(
      [] { return qv::platform::CallRecord::Contains(R"(ReportProgress("QV_ACH_0004", 20))"); }, 5));

  // The book comes up by itself, on the monthly board.
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Event_RollBook") != nullptr; }, 10));
  qv::Object* book = Canvas("Wnd_Event_RollBook");
  Settle(0.5);
  EXPECT_TRUE(TabOn(book, Wnd_Event_RollBook::kMonthlyTab));
  ASSERT_TRUE(Tap(book));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_Event_RollBook got monthly 1"); }, 5));
  EXPECT_EQ(PlayerInfo::Attend.monthlyCount, 1);
  // The weekly day is still open: the book turns to it, and the next tap claims it.
  ASSERT_TRUE(StepUntil([&] { return TabOn(book, Wnd_Event_RollBook::kWeeklyTab); }, 2));
  ASSERT_TRUE(Tap(book));
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "Wnd_Event_RollBook got weekly 1"); }, 5));
  EXPECT_EQ(PlayerInfo::Attend.weeklyCount, 1);
  // A third tap is refused by the server and changes nothing.
  ASSERT_TRUE(Tap(book));
  ASSERT_TRUE(StepUntil([&] { return server->Count("attend") >= 3; }, 5));
  Settle(0.3);
  EXPECT_EQ(PlayerInfo::Attend.weeklyCount, 1);
  ASSERT_TRUE(Tap(book->FindChild("Contents/Btn_Close")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Event_RollBook") == nullptr; }, 3));

  // A wolf's death counts "MonsterKill": the day's first rung is reached.
  for (int i = 0; i < 3 && Npc("m-wolf-1"); ++i) {
    ClientSocket::GetInstance()->ReqSkill(PlayerInfo::keyId, "m-wolf-1", 1101, i == 0);
    Settle(0.2);
  }
  ASSERT_TRUE(StepUntil(
      [] {
        auto it = PlayerInfo::AchievementProgress.find("MonsterKill");
        return it != PlayerInfo::AchievementProgress.end() && it->second.day >= 1;
      },
      5));
  // The push's permanent count goes to the platform too: 1 of 1 for the first rung's service id.
  EXPECT_TRUE(StepUntil(
      [] { return qv::platform::CallRecord::Contains(R"(ReportProgress("QV_ACH_0001", 100))"); }, 5));

  // The grid's achievement button opens the window; the first rung is claimed.
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
  ASSERT_TRUE(StepUntil(
      [] { return Canvas("MenuLink/Btn_Achievement") && Canvas("MenuLink")->activeInHierarchy(); }, 3));
  Settle(0.5);
  ASSERT_TRUE(Tap(Canvas("MenuLink/Btn_Achievement")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Achievement") != nullptr; }, 5));
  Settle(0.5);
  const std::string list = std::string("Wnd_Achievement/") + std::string(Wnd_Achievement::kContent);
  ASSERT_NE(Canvas(list + "/Achievement_1"), nullptr);
  ASSERT_TRUE(Tap(Canvas(list + "/Achievement_1/Btn_Receive")));
  ASSERT_TRUE(StepUntil([&] { return Canvas(list + "/Achievement_2") != nullptr; }, 5))
      << "the push after the claim moves the ladder to its next rung";
  // The server's totals: the two attendance days' bound gold and the reward's.
  EXPECT_EQ(PlayerInfo::BindGold, 1000 + 10000 + 5000);
  EXPECT_EQ(PlayerInfo::AchievementProgress["MonsterKill"].dayReward, 1);
  const std::string line = qv::Format(Texts::Get(72016), 5000);
  EXPECT_TRUE(StepUntil([&] { return HasLine("notice", line); }, 5)) << line;
}

}  // namespace
