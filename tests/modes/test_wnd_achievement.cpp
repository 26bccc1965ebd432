// The achievement window: the row chosen per ladder and its order, the rows' drawing, the tab marks,
// the exploration grade, tab changes and redraws by push, and the ways it closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/ui/controls.h"
#include "modes/wnd_achievement.h"
#include "screen/ui_notice_group_side.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// "Kill" by day 5 / 10 / 20, "Mine" by day 5, "Free" by day with goal 0, a week ladder, a
// permanent row.
constexpr const char* kTable = R"({"Achievements": [
  {"id": 1, "name": ["", "Kill 5"], "desc": ["", "Defeat 5"], "icon": "", "period": "day", "type": "Kill", "goal": 5, "rewardtype": "gold", "rewardvalue": 5000, "googleid": "null"},
  {"id": 2, "name": ["", "Kill 10"], "desc": ["", "Defeat 10"], "icon": "", "period": "day", "type": "Kill", "goal": 10, "rewardtype": "gem", "rewardvalue": 50, "googleid": "null"},
  {"id": 3, "name": ["", "Kill 20"], "desc": ["", "Defeat 20"], "icon": "", "period": "day", "type": "Kill", "goal": 20, "rewardtype": "gold", "rewardvalue": 20000, "googleid": "null"},
  {"id": 4, "name": ["", "Mine 5"], "desc": ["", "Mine 5"], "icon": "", "period": "day", "type": "Mine", "goal": 5, "rewardtype": "trinium", "rewardvalue": 10, "googleid": "null"},
  {"id": 5, "name": ["", "Free"], "desc": ["", "Nothing to do"], "icon": "", "period": "day", "type": "Free", "goal": 0, "rewardtype": "gem", "rewardvalue": 1, "googleid": "null"},
  {"id": 11, "name": ["", "Week 3"], "desc": ["", "Defeat 3"], "icon": "", "period": "week", "type": "Kill", "goal": 3, "rewardtype": "gold", "rewardvalue": 100, "googleid": "null"},
  {"id": 31, "name": ["", "Level 5"], "desc": ["", "Reach 5"], "icon": "", "period": "permanent", "type": "Level", "goal": 5, "rewardtype": "gem", "rewardvalue": 100, "googleid": "null"}
]})";

// Fixture that runs the window on the small table above instead of the game's own, so the expected
// rows depend on nothing but kTable and the progress a test sets. Progress has to be written
// before Open, or pushed through the message harness afterwards.
class WndAchievement : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    std::filesystem::create_directories(tables_.path() / "Tables");
    testsupport::WriteFile(tables_.path() / "Tables" / "Achievement.json", kTable);
    // The temporary folder comes first so that its achievement table is found before the one in
    // the data folder, while prefabs and pictures still come from the second root.
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    // Names and descriptions in the table are arrays indexed by language, and 1 picks texts such
    // as "Kill 10".
    Global::LanguageNo = 1;
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    // Released before the base class takes down the world that it was built from.
    net.reset();
    ScreenHarness::TearDown();
  }
  // The reward arguments count the rungs already claimed in a ladder, so dayReward 1 means that
  // the first daily goal has been collected. The call replaces the whole record of the type,
  // leaving its month and permanent counters at their defaults.
  static void Progress(const std::string& type, int day, int dayReward, int week = 0, int weekReward = 0) {
    MyAchievementInfo p;
    p.type = type;
    p.day = day;
    p.dayReward = dayReward;
    p.week = week;
    p.weekReward = weekReward;
    PlayerInfo::AchievementProgress[type] = p;
  }
  Wnd_Achievement* Open() {
    auto* w = qv::screen::Open<Wnd_Achievement>(qv::screen::Source::Wnd("Wnd_Achievement"), canvas_,
                                                "Wnd_Achievement");
    Step();
    return w;
  }
  // The listed rows: "name value pressable".
  static std::vector<std::string> Rows(Wnd_Achievement* w) {
    std::vector<std::string> out;
    qv::Object* content = w->object()->FindChild(Wnd_Achievement::kContent);
    for (qv::Object* row : content->children()) {
      // A redraw destroys the old rows, and these can still be among the children when the list is
      // read right after a push.
      if (row->destroyed()) continue;
      out.push_back(row->name() + " " + TextOf(row, "Bar/Value") +
                    (Pressable(row, "Btn_Receive") ? " on" : " off"));
    }
    return out;
  }
  // One flag per tab in the order of kTabs, where index 0 is the daily tab, 1 the weekly and 3 the
  // permanent one.
  static std::vector<bool> Marks(Wnd_Achievement* w) {
    std::vector<bool> out;
    for (std::string_view tab : Wnd_Achievement::kTabs)
      out.push_back(Shown(w->object(), std::string(tab) + "/Icon_New"));
    return out;
  }

  testsupport::TempDir tables_;
  std::unique_ptr<testsupport::MessageHarness> net;
};

TEST_F(WndAchievement, EachTypeListsItsNextRungFurthestPastItsGoalFirst) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::pair<int, int>>> progress;  // type: day, claimed
    std::vector<std::string> rows;
    bool dailyMark;
  };
  // The claimed count is the index of the next rung of a type: Kill with 1 claimed lists the goal
  // of 10, even when progress 25 is past the goal of 20. Rows are sorted by progress minus goal,
  // largest first: 7 - 5 = +2 comes before 2 - 5 = -3. Without progress, Free has 0 and both Kill
  // and Mine have -5, so those two keep their table order. Free has a goal of 0 and is reached
  // from the start, which is why most rows mark it as claimed.
  const std::vector<Case> cases = {
      {"claimed 1, progress 12",
       {{"Kill", {12, 1}}, {"Mine", {5, 1}}, {"Free", {0, 1}}},
       {"Achievement_2 12 / 10 on"},
       true},
      {"claimed 3: nothing of that type", {{"Kill", {30, 3}}, {"Mine", {5, 1}}, {"Free", {0, 1}}}, {}, false},
      {"+2 before -3",
       {{"Mine", {2, 0}}, {"Kill", {7, 0}}, {"Free", {0, 1}}},
       {"Achievement_1 7 / 5 on", "Achievement_4 2 / 5 off"},
       true},
      {"claimed 1, past the third goal",
       {{"Kill", {25, 1}}, {"Mine", {0, 1}}, {"Free", {0, 1}}},
       {"Achievement_2 25 / 10 on"},
       true},
      {"no progress: first rungs, goal 0 reached, equal differences in table order",
       {},
       {"Achievement_5 0 / 0 on", "Achievement_1 0 / 5 off", "Achievement_4 0 / 5 off"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The progress map is static, so entries of the previous case would otherwise add rows to this
    // one.
    PlayerInfo::AchievementProgress.clear();
    for (const auto& [type, p] : c.progress) Progress(type, p.first, p.second);
    Wnd_Achievement* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(w), c.rows);
    EXPECT_EQ(Marks(w)[0], c.dailyMark);
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(WndAchievement, ARowDrawsItsTextsPicturesAndBar) {
  // One rung claimed and progress 12 makes Achievement_2, with its goal of 10, the listed row, and
  // it is already reached.
  Progress("Kill", 12, 1);
  Wnd_Achievement* w = Open();
  qv::Object* row = w->object()->FindChild(std::string(Wnd_Achievement::kContent) + "/Achievement_2");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextOf(row, "Title"), "Kill 10");
  EXPECT_EQ(TextOf(row, "Contents"), "Defeat 10");
  EXPECT_NE(SpriteOf(row, "Icon_Achievement").find("Icon_Achievement_Silver"), std::string::npos);
  EXPECT_NE(SpriteOf(row, "Reward/Icon").find("Icon_Bind_Gem"), std::string::npos);
  EXPECT_EQ(TextOf(row, "Reward/Count"), "50");
  // 12 / 10 would be 1.2; the bar holds at full while its text still shows the real numbers.
  EXPECT_FLOAT_EQ(row->FindChild("Bar")->GetComponent<qv::Slider>()->value(), 1.0f);
  qv::Object* first = w->object()->FindChild(std::string(Wnd_Achievement::kContent) + "/Achievement_4");
  // Mine stands at 0 of 5, and a row not yet reached keeps the default picture.
  EXPECT_NE(SpriteOf(first, "Icon_Achievement").find("Icon_Achievement_Default"), std::string::npos);
  EXPECT_EQ(TextOf(w->object(), std::string(Wnd_Achievement::kContent) + "/Achievement_5/Bar/Value"),
            "0 / 0");

  // With the link down a press changes nothing.
  net->SetLinkDown(true);
  ASSERT_TRUE(testsupport::Press(row, "Btn_Receive"));
  // No claim went out, so the button has to stay usable for another try.
  EXPECT_TRUE(Pressable(row, "Btn_Receive"));
  net->SetLinkDown(false);
  net->ClearSent();
  // A press claims once; the next drawing makes it pressable again.
  ASSERT_TRUE(testsupport::Press(row, "Btn_Receive"));
  // The button locks as soon as the claim is sent, without waiting for a reply, and this keeps a
  // quick second press from claiming twice.
  EXPECT_FALSE(Pressable(row, "Btn_Receive"));
  const auto sent = net->Sent("achievementreward");
  ASSERT_EQ(sent.size(), 1u);
  // The message names the row by its id alone and carries neither the progress nor the reward.
  EXPECT_EQ(sent[0]["data"], (Json{{"id", 2}}));
  EXPECT_FALSE(testsupport::Press(row, "Btn_Receive"));
  EXPECT_EQ(net->Sent("achievementreward").size(), 1u);
}

TEST_F(WndAchievement, ThePermanentRowReachedShowsGold) {
  // The Progress helper fills just the daily and weekly counters, so this record is built by hand.
  MyAchievementInfo level;
  level.type = "Level";
  level.permanent = 9;
  PlayerInfo::AchievementProgress["Level"] = level;
  Wnd_Achievement* w = Open();
  testsupport::SetToggle(w->object(), Wnd_Achievement::kTabs[3], true);
  Step();
  EXPECT_EQ(w->m_SelectPeriod, "permanent");
  EXPECT_EQ(Rows(w), std::vector<std::string>{"Achievement_31 9 / 5 on"});
  EXPECT_NE(SpriteOf(w->object(), std::string(Wnd_Achievement::kContent) + "/Achievement_31/Icon_Achievement")
                .find("Icon_Achievement_Gold"),
            std::string::npos);
  // The daily mark comes from the goal of 0, which is reached without progress. The weekly Kill
  // row stands at 0 of 3, the table has no monthly row, and the permanent row is past its goal
  // with 9 of 5.
  EXPECT_EQ(Marks(w), (std::vector<bool>{true, false, false, true}));
}

TEST_F(WndAchievement, TheGradeBlockShowsTheExplorationGrade) {
  struct Case {
    int stack;
    std::string icon, value, title;
    float fill;
  };
  // A stack of 17000 lies halfway through the second grade. The last grade is full at 936000, and
  // a larger stack changes neither picture nor fill. A negative stack is drawn as the first grade
  // at 0%.
  const std::vector<Case> cases = {
      {17000, "Icon_Achievement_2", "50%", "Exploration grade: Wanderer", 0.5f},
      {936000, "Icon_Achievement_8", "100%", "Exploration grade: Worldwalker", 1.0f},
      {2000000, "Icon_Achievement_8", "100%", "Exploration grade: Worldwalker", 1.0f},
      {-50, "Icon_Achievement_1", "0%", "Exploration grade: Novice Explorer", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stack);
    PlayerInfo::ExplorePointStack = c.stack;
    Wnd_Achievement* w = Open();
    qv::Object* block = w->object()->FindChild(Wnd_Achievement::kGrade);
    EXPECT_NE(SpriteOf(block, "Icon_Achievement").find(c.icon), std::string::npos);
    EXPECT_EQ(TextOf(block, "Bar/Value"), c.value);
    EXPECT_EQ(TextOf(block, "Title"), c.title);
    EXPECT_FLOAT_EQ(block->FindChild("Bar")->GetComponent<qv::Slider>()->value(), c.fill);
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(WndAchievement, TabsAndPushesRebuildTheListAndAllMarks) {
  // Daily and weekly progress are both 2, below the daily goal of 5 and the weekly goal of 3, so
  // neither Kill row sets a mark.
  Progress("Kill", 2, 0, 2, 0);
  Wnd_Achievement* w = Open();
  EXPECT_EQ(Marks(w), (std::vector<bool>{true, false, false, false}));  // the goal-0 row
  testsupport::SetToggle(w->object(), Wnd_Achievement::kTabs[1], true);
  Step();
  EXPECT_EQ(w->m_SelectPeriod, "week");
  EXPECT_EQ(Rows(w), std::vector<std::string>{"Achievement_11 2 / 3 off"});
  const auto redrawn = testsupport::Lines("window");
  EXPECT_NE(redrawn.back().find("Wnd_Achievement redrawn:"), std::string::npos) << redrawn.back();

  // The push raises the weekly counter from 2 to 3, exactly the goal, which is enough to make the
  // row claimable.
  Json counters = {{"day", 2},
                   {"dayRewardCount", 0},
                   {"week", 3},
                   {"weekRewardCount", 0},
                   {"month", 0},
                   {"monthRewardCount", 0},
                   {"permanent", 0},
                   {"permanentReward", 0},
                   {"time", "2026-12-29 10:00:00"}};
  net->Deliver("achievementprogress", {{"type", "Kill"}, {"achievement", counters}});
  // Read without a step in between, so the list has to be rebuilt while the push is being handled.
  EXPECT_EQ(Rows(w), std::vector<std::string>{"Achievement_11 3 / 3 on"});
  // The marks are worked out for all tabs and not just the open one: the daily mark stays while
  // the weekly one is added.
  EXPECT_EQ(Marks(w), (std::vector<bool>{true, true, false, false}));
}

TEST_F(WndAchievement, ClosingBackOrByDestructionTidiesUp) {
  // The side notices that the loop adds and looks up through UI_NoticeGroupSide::Find live in this
  // prefab, so it has to be on the canvas first.
  ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroupBeforeMenu"), canvas_),
            nullptr);
  auto* canvasCalls = CallProbe::On(canvas_, {"AZ_ShowInGameUI"});
  qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
  // Starts hidden, so that finding it active afterwards shows that the way of closing brought it
  // back.
  menu->SetActive(false);
  struct Case {
    const char* name;
    const char* press;  // "" destroys it
    bool menuBack;
  };
  const std::vector<Case> cases = {
      {"close", "Achievement/Btn_Close", false},
      {"back", "Achievement/Btn_Back", true},
      {"destroyed", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UI_NoticeGroupSide::Find()->AZ_OnSideNotice(30, "Achievement", "waiting");
    Step();
    // Makes sure that there is a notice to remove; otherwise the check for an empty list at the
    // end would prove nothing.
    ASSERT_EQ(UI_NoticeGroupSide::Find()->m_NoticeSideList.size(), 1u);
    // Placed by hand to stand for a focus still in progress; all three ways of closing have to
    // remove it, including destruction without a button.
    qv::Object::Create("UIBlocker", canvas_);
    Wnd_Achievement* w = Open();
    if (*c.press) {
      ASSERT_TRUE(testsupport::Press(w->object(), c.press));
    } else {
      qv::Object::Destroy(w->object());
    }
    StepGame(1);
    EXPECT_EQ(qv::Object::Find("Wnd_Achievement"), nullptr);
    EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
    EXPECT_EQ(menu->activeSelf(), c.menuBack);
    EXPECT_TRUE(UI_NoticeGroupSide::Find()->m_NoticeSideList.empty());
    // Hidden again because the back button's row leaves it active, which would spoil the check of
    // the next row.
    menu->SetActive(false);
  }
  // Counted after the loop, so the total covers all three passes: just one of the ways of closing
  // asks the canvas to show the in-game UI.
  EXPECT_EQ(canvasCalls->Count("AZ_ShowInGameUI"), 1u);
}

}  // namespace
