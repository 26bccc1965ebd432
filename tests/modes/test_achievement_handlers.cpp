// The achievement messages: progress records and their platform mirror, the window's redraw, and
// the reward reply's notices, purse and support button.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "platform/call_record.h"
#include "screen/ui_notice_group.h"
#include "support/call_probe.h"
#include "support/handler_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::platform::CallRecord;
using testsupport::CallProbe;

// Week and month are the day values plus 1 and plus 2, so a handler that mixes up two periods
// gives a wrong number. Counters(3, 1, 7, 2) yields day 3/1, week 4/2, month 5/3 and permanent
// 7/2.
Json Counters(int day, int dayReward, int permanent, int permanentReward) {
  return {{"day", day},
          {"dayRewardCount", dayReward},
          {"week", day + 1},
          {"weekRewardCount", dayReward + 1},
          {"month", day + 2},
          {"monthRewardCount", dayReward + 2},
          {"permanent", permanent},
          {"permanentReward", permanentReward},
          {"time", "2026-12-29 09:30:00"}};
}

class AchievementHandlers : public testsupport::HandlerHarness {
 protected:
  // The call record also holds the platform's answers, so entries of another kind are left out and
  // one report gives one string.
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const auto& e : CallRecord::Find("gameService", "ReportProgress"))
      if (e.kind == qv::platform::CallKind::Call) out.push_back(e.args);
    return out;
  }
  // Looks the channel up anew on each use and does not check for null, so the notice group must
  // already be on the canvas.
  qv::Object* Reward() { return UI_NoticeGroup::Find(UI_NoticeGroup::kReward)->object(); }
};

TEST_F(AchievementHandlers, APushFillsTheTypesRecordAndRedrawsTheWindowByName) {
  // The handler finds the window by its object name, so the probe has to sit on an object called
  // exactly this.
  auto* probe = CallProbe::On(qv::Object::Create("Wnd_Achievement", canvas_), {"AZ_SetAchievements"});
  net->Deliver("achievementprogress", {{"type", "MonsterKill"}, {"achievement", Counters(3, 1, 7, 2)}});
  ASSERT_EQ(PlayerInfo::AchievementProgress.count("MonsterKill"), 1u);
  const MyAchievementInfo& r = PlayerInfo::AchievementProgress["MonsterKill"];
  EXPECT_EQ(r.type, "MonsterKill");
  EXPECT_EQ((std::vector<int>{r.day, r.dayReward, r.week, r.weekReward, r.month, r.monthReward, r.permanent,
                              r.permanentReward}),
            (std::vector<int>{3, 1, 4, 2, 5, 3, 7, 2}));
  EXPECT_EQ(r.time, (qv::DateTime{2026, 12, 29, 9, 30, 0, 0}));
  EXPECT_EQ(probe->Count("AZ_SetAchievements"), 1u);

  // A time that does not read is the earliest time; a push without its counters changes nothing.
  Json bad = Counters(9, 0, 0, 0);
  bad["time"] = "soon";
  net->Deliver("achievementprogress", {{"type", "MonsterKill"}, {"achievement", bad}});
  // The unreadable time does not reject the push: day 9 from the same message is stored, as the
  // check after the next push shows.
  EXPECT_EQ(PlayerInfo::AchievementProgress["MonsterKill"].time, (qv::DateTime{1, 1, 1, 0, 0, 0, 0}));
  net->Deliver("achievementprogress", {{"type", "MonsterKill"}});
  EXPECT_EQ(PlayerInfo::AchievementProgress["MonsterKill"].day, 9);
  EXPECT_TRUE(qv::Log::Contains("achievementprogress", qv::LogLevel::Warning));
  // Two of the three pushes redraw the window, and the one without counters does not.
  EXPECT_EQ(probe->Count("AZ_SetAchievements"), 2u);
}

TEST_F(AchievementHandlers, TypesPastTheLimitAreNotKept) {
  // One type more than the 256 that are kept. Queue leaves the messages waiting, so the single
  // Step below handles the whole batch.
  for (std::size_t i = 0; i < 257; ++i)
    net->Queue("achievementprogress",
               {{"type", "T" + std::to_string(i)}, {"achievement", Counters(1, 0, 0, 0)}});
  Step();
  EXPECT_EQ(PlayerInfo::AchievementProgress.size(), 256u);
  EXPECT_EQ(qv::Log::Count("is not kept", qv::LogLevel::Warning), 1u);
  // The limit applies to new types. T0 already has a record, so it is updated although the map is
  // full.
  net->Deliver("achievementprogress", {{"type", "T0"}, {"achievement", Counters(5, 0, 0, 0)}});
  EXPECT_EQ(PlayerInfo::AchievementProgress["T0"].day, 5) << "a kept type still updates";
}

// Each push asks the platform for its achievement list, and the percentage is worked out when the
// answer arrives, from the record as it stands by then.
TEST_F(AchievementHandlers, TwoPushesBeforeOneListReportTheRecordAsItIsThen) {
  qv::platform::Settings s;
  s.gameService.signedIn = true;
  s.gameService.achievements = {{"QV_ACH_0004", 0, false}, {"QV_ACH_0005", 100, true}};
  qv::platform::Platform::Configure(s);
  // "Level": goal 5 (QV_ACH_0004), 10 (QV_ACH_0005, completed), 30 (none).
  net->Queue("achievementprogress", {{"type", "Level"}, {"achievement", Counters(0, 0, 1, 0)}});
  net->Queue("achievementprogress", {{"type", "Level"}, {"achievement", Counters(0, 0, 4, 0)}});
  Step(3);
  // Asks and answers are both recorded, so two pushes leave four entries.
  EXPECT_EQ(CallRecord::Count("gameService", "LoadAchievements"), 4u) << "two asks, two answers";
  // Permanent 4 of goal 5 is 80 percent. A value fixed at the first push would have been 1 of 5,
  // or 20. QV_ACH_0005 is already completed and gets no report.
  EXPECT_EQ(Reports(), (std::vector<std::string>{R"("QV_ACH_0004", 80)", R"("QV_ACH_0004", 80)"}));
  Step(3);
  EXPECT_TRUE(qv::Log::Contains("ReportProgress: QV_ACH_0004 + False : 0"));

  // Signed out: stored, nothing asked.
  s.gameService.signedIn = false;
  qv::platform::Platform::Configure(s);
  // The earlier entries have to go, since the count below covers the whole gameService record.
  CallRecord::Clear();
  net->Deliver("achievementprogress", {{"type", "Level"}, {"achievement", Counters(0, 0, 9, 0)}});
  EXPECT_EQ(PlayerInfo::AchievementProgress["Level"].permanent, 9);
  EXPECT_EQ(CallRecord::Count("gameService"), 1u) << "only the sign-in query";
}

// Each case first puts a long notice on the reward channel, then claims. The claim's line has to
// show within a few steps, so it cannot be waiting for the earlier notice to run out.
TEST_F(AchievementHandlers, AClaimAnnouncesItsRewardNextOnTheRewardChannel) {
  struct Case {
    const char* name;
    int id;
    std::string line;
    std::string icon;  // "" for none
  };
  const std::vector<Case> cases = {
      {"gold", 1, "Received 5000 gold.", "Icon/Mark/Icon_Gold.png"},
      {"gem", 3, "Received 20 gems.", "Icon/Mark/Icon_Gem.png"},
      {"trinium", 34, "Received 100 trinium.", "Icon/Mark/Icon_Trinium.png"},
      {"support", 35, "Received 1 support points.", "Icon/Mark/Icon_Support_Alice.png"},
      {"an item: its name and 1", 23, "Received Small Healing Potion x1.", "Icon/Item/Potion_01.png"},
      {"a row the table lacks", 999, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward);
    reward->AZ_SetNoticeInfo(1, "Mail", "an earlier reward", 0, 0, 60, "");
    Step();
    // Drops the earlier notice's line, so what is read below comes from the claim.
    qv::Transcript::Clear();
    // The totals are small and unrelated to the expected lines. "Received 5000 gold." arrives with
    // bindgold 1, so the amount must come from the table row of the id.
    net->Deliver("achievementreward", {{"result", true},
                                       {"id", c.id},
                                       {"bindgold", 1},
                                       {"bindgem", 2},
                                       {"explorepoint", 3},
                                       {"explorepointstack", 4}});
    Step(5);
    const auto notices = testsupport::Lines("notice");
    ASSERT_FALSE(notices.empty()) << "the earlier notice was cut short";
    // For id 999 a notice still appears, with an empty line. The icon object is shown too, and its
    // picture is left unchecked because that case names none.
    EXPECT_EQ(notices.back(), c.line);
    EXPECT_EQ(testsupport::Shown(Reward(), "Icon"), true);
    if (!c.icon.empty()) {
      EXPECT_NE(testsupport::SpriteOf(Reward(), "Icon/Icon").find(c.icon), std::string::npos);
    }
    // Ends the claim's notice and gives the channel time to empty, so the next case starts from
    // the same state.
    reward->AZ_SetNoticeShowTime(0);
    Step(200);
  }
  // After all these claims the notice group is still the last child of the canvas.
  EXPECT_EQ(canvas_->children().back()->name(), "NoticeGroup");
}

TEST_F(AchievementHandlers, RefusalsShowTheirTextAndChangeNothing) {
  struct Case {
    const char* message;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"AchievementNotFound", "The achievement could not be found."},
      {"AchievementRewardAlready", "This achievement reward was already received."},
      {"SomethingElse", ""},
  };
  // A value that differs from the bindgold 1 in the replies, so a refusal that wrote its totals
  // would show up.
  PlayerInfo::BindGold = 77;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    StepGame(5);  // the last notice has gone
    qv::Transcript::Clear();
    net->Deliver("achievementreward", {{"result", false}, {"message", c.message}, {"bindgold", 1}});
    Step(5);
    const auto notices = testsupport::Lines("notice");
    // A refusal word without a text of its own brings up no notice at all, not an empty one.
    if (c.text.empty()) {
      EXPECT_TRUE(notices.empty());
    } else {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], c.text);
    }
    EXPECT_EQ(PlayerInfo::BindGold, 77);
  }
}

TEST_F(AchievementHandlers, APaidClaimSetsThePurseAndRefreshesTheGoodsAndTheSupportButton) {
  auto* goods = CallProbe::On(qv::Object::Create("Wnd_MyGoods", canvas_), {"AZ_SetGoodsInfo"});
  qv::Object* support = qv::Object::Create("Btn_Support", canvas_);
  qv::Object* off = qv::Object::Create("Support_Off", support);
  qv::Object* on = qv::Object::Create("Support_On", support);
  qv::Object::Create("Count", on)->AddComponent<qv::Text>();
  // The reply carries no support points. The button is redrawn from the PlayerInfo value set here,
  // 0 for the off picture and 12345 for the on picture.
  for (int points : {0, 12345}) {
    SCOPED_TRACE(points);
    PlayerInfo::SupportPoint = points;
    net->Deliver("achievementreward", {{"result", true},
                                       {"id", 1},
                                       {"bindgold", 5000},
                                       {"bindgem", 20},
                                       {"explorepoint", 30},
                                       {"explorepointstack", 17000}});
    EXPECT_EQ(PlayerInfo::BindGold, 5000);
    EXPECT_EQ(PlayerInfo::BindGem, 20);
    EXPECT_EQ(PlayerInfo::ExplorePoint, 30);
    EXPECT_EQ(PlayerInfo::ExplorePointStack, 17000);
    EXPECT_EQ(off->activeSelf(), points == 0);
    EXPECT_EQ(on->activeSelf(), points > 0);
  }
  // The loop ended on 12345, so the count is read with its thousands separator.
  EXPECT_EQ(testsupport::TextOf(support, "Support_On/Count"), "12,345");
  // One refresh for each of the two paid replies. The reply without totals must leave this number
  // as it is.
  EXPECT_EQ(goods->Count("AZ_SetGoodsInfo"), 2u);
  // A paid reply without its totals changes nothing.
  net->Deliver("achievementreward", {{"result", true}, {"id", 1}});
  EXPECT_EQ(PlayerInfo::BindGold, 5000);
  EXPECT_EQ(goods->Count("AZ_SetGoodsInfo"), 2u);
}

}  // namespace
