// The training centre and the battle window: set-up by mode, grade bar and place share, ranking
// pages pulled in, the reward, the start and the ways out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "modes/battle/wnd_battle.h"
#include "modes/battle/wnd_training_center.h"
#include "support/handler_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::TextOf;

// One row of a ranking page. The class runs through 1, 2 and 3 as n grows, so n = 0 gives 1 and n
// = 5 gives 3, and it stays in the valid range for every n from 0 up.
Json Entry(int n, int score) {
  return {{"name", "F" + std::to_string(n)},
          {"level", 5},
          {"class", 1 + n % 3},
          {"sex", 1},
          {"face", 1},
          {"hair", 1},
          {"skinColor", 0},
          {"hairColor", 0},
          {"equipment", Json::object()},
          {"score", score}};
}

// Builds a ranking answer whose names and scores continue from the given place, so pages fit
// together in falling order: Page(0, 20) ends at 9981 and Page(20, 3) starts at 9980. rank is the
// player's own place counted from 0.
Json Page(int from, int n, int rank = 4, int count = 9, int prevscore = 0) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(Entry(from + i, 10000 - from - i));
  return {{"prevscore", prevscore}, {"rank", rank}, {"count", count}, {"list", list}};
}

// Adds a main character object to the handler harness. It starts without a Character_Object; the
// test that needs a living or dead player adds one.
class BattleWindowTest : public testsupport::HandlerHarness {
 protected:
  void SetUp() override {
    HandlerHarness::SetUp();
    me = qv::Object::Create("Me");
    Global::MainCharObject = qv::Ref<qv::Object>(me);
  }
  // Steps once after opening, so that the set-up is done and, for the two known modes, the first
  // page has been requested when the window is returned.
  Wnd_Battle* OpenBattle(const std::string& mode) {
    Wnd_Battle* w = Wnd_Battle::Open(mode);
    Step();
    return w;
  }
  // Picks the ranking requests out of everything sent and keys each range by its message type, so
  // one comparison covers both the mode and the range. A message without a type is passed over.
  std::vector<Json> Pages() const {
    std::vector<Json> out;
    for (const auto& m : net->Sent()) {
      const std::string t = m.value("type", "");
      if (t == "dualranks" || t == "meleeranks") out.push_back(Json{{t, m["data"]}});
    }
    return out;
  }
  qv::Object* me = nullptr;
};

// Entering depends on the character being alive: a dead one gets notice 72100 and no window, and
// the same centre must still work once m_Live is true again.
TEST_F(BattleWindowTest, TheTrainingCentreShowsTheGradeAndEntersWhileAlive) {
  PlayerInfo::BattlePointStack = 1750;
  auto* centre = Wnd_TrainingCenter::Open();
  ASSERT_NE(centre, nullptr);
  Step();
  qv::Object* c = centre->object();
  EXPECT_FALSE(Shown(c, "ScrollView/Viewport/Content/Menu_Challengefight/Lock"));
  EXPECT_EQ(TextOf(c, "My_BattlePoint/Battle_Point/Count"), "1,750");
  EXPECT_EQ(TextOf(c, "My_BattlePoint/Battle_Grade/Grade"), Texts::Get(80480));
  // The icon files count from 1 and the grades from 0, so grade 1, which 1750 points give, shows
  // icon 2.
  EXPECT_EQ(testsupport::SpriteOf(c, "My_BattlePoint/Battle_Grade/Icon_Grade"),
            "Assets/Data/ui/Icon/Mark/Icon_BattleGrade_2.png");

  me->AddComponent<Character_Object>()->m_Live = false;
  ASSERT_TRUE(testsupport::Press(c, "ScrollView/Viewport/Content/Menu_Challengefight/Btn_Enter"));
  EXPECT_EQ(TextOf(canvas_, "NoticeGroup/Noticetype_Normal/Message"), Texts::Get(72100));
  EXPECT_EQ(canvas_->FindChild("Wnd_Battle"), nullptr);
  me->GetComponent<Character_Object>()->m_Live = true;
  ASSERT_TRUE(testsupport::Press(c, "ScrollView/Viewport/Content/Menu_Confusedfight/Btn_Enter"));
  Step();
  auto* battle = canvas_->FindChild("Wnd_Battle")
                     ? canvas_->FindChild("Wnd_Battle")->GetComponent<Wnd_Battle>()
                     : nullptr;
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->m_BattleGroundType, "Confusedfight");
  EXPECT_EQ(canvas_->FindChild("Wnd_TrainingCenter"), nullptr);
  // The range includes both ends, so 0 to 19 asks for 20 entries, and the Confusedfight button
  // leads to meleeranks.
  EXPECT_EQ(Pages(), (std::vector<Json>{{{"meleeranks", {{"from", 0}, {"to", 19}}}}}));
}

// The start button shows the entries left out of ten: 7 used gives 3/10, and 10 used gives 0/10
// and locks the button. Without an entry for today the text has a space before the bracket and the
// full 10/10.
TEST_F(BattleWindowTest, TheSetUpFollowsTheModeAndTheDaysEntries) {
  struct Case {
    const char* mode;
    int used;  // -1: no entry today
    const char* startText;
    bool pressable;
  } cases[] = {
      {"Challengefight", 7, "{0}(3/10)", true},
      {"Challengefight", 10, "{0}(0/10)", false},
      {"Challengefight", -1, "{0} (10/10)", true},
      {"Confusedfight", 2, "{0}(8/10)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.used));
    PlayerInfo::conquestInfo.clear();
    // The two modes count their entries under separate keys, C0001 for the duel and C0002 for the
    // brawl.
    const std::string key = std::string(c.mode) == "Challengefight" ? "C0001" : "C0002";
    if (c.used >= 0) PlayerInfo::conquestInfo[key] = ConquestInfo{key, {}, c.used};
    Wnd_Battle* w = OpenBattle(c.mode);
    EXPECT_EQ(TextOf(w->object(), "Btn_Start/Text"), qv::Format(c.startText, Texts::Get(80485)));
    EXPECT_EQ(Pressable(w->object(), "Btn_Start"), c.pressable);
    // The gem button stays hidden in every row, even when the day's entries are used up.
    EXPECT_FALSE(Shown(w->object(), "Btn_Gem_Start"));
    // The next row needs a new window, because the entries are read during set-up.
    qv::Object::Destroy(w->object());
  }
  PlayerInfo::weeklyRecord.dualCount = 1234;
  PlayerInfo::weeklyRecord.dualWin = 5;
  PlayerInfo::weeklyRecord.dualScore = 80;
  PlayerInfo::weeklyRecord.meleeCount = 1234;
  qv::Object* duel = OpenBattle("Challengefight")->object();
  // The duel line shows fights and wins, with the fights grouped in thousands; the brawl line
  // below shows the fights alone and without grouping.
  EXPECT_EQ(TextOf(duel, "Player_Info_1VS1/Successive_Record/Count"),
            "1,234" + Texts::Get(80486) + "5" + Texts::Get(80487));
  EXPECT_EQ(Global::PrevBattleScore, 80);
  EXPECT_EQ(TextOf(duel, "Title"), Texts::Get(80214));
  qv::Object::Destroy(duel);
  qv::Object* brawl = OpenBattle("Confusedfight")->object();
  EXPECT_EQ(TextOf(brawl, "Player_Info_1VS1/Successive_Record/Count"), "1234" + Texts::Get(80589));
  // Opening the brawl must replace the 80 left by the duel, although dualScore itself is
  // unchanged.
  EXPECT_EQ(Global::PrevBattleScore, 0);
  qv::Object::Destroy(brawl);
  // The windows opened so far have already asked for pages, and those requests would hide what
  // this mode does.
  net->ClearSent();
  OpenBattle("Armoredforces");
  EXPECT_TRUE(Pages().empty());  // another word asks for no page
}

// Both functions are static and need no window, so this runs without the fixture.
TEST(BattleWindowMath, GradeFillAndPlaceShare) {
  struct Fill {
    int stack, grade;
    float fill;
  } fills[] = {{1750, 1, 0.5f}, {9980, 5, 1},    {20000, 5, 1}, {0, 0, 0},
               {-50, 0, 0},     {500, -1, 0.5f}, {500, 9, 0}};
  // The fill is held between 0 and 1 whatever the input: 20000 points stay at 1 and -50 at 0. A
  // grade outside the table is tolerated too: 500 points give half a bar for grade -1 and an empty
  // one for grade 9.
  for (const Fill& f : fills) EXPECT_FLOAT_EQ(Wnd_Battle::GradeFill(f.stack, f.grade), f.fill) << f.stack;
  struct Share {
    int rank, count, percent;
  } shares[] = {{4, 9, 44}, {0, 0, 0}, {30, 20, 100}, {-3, 10, 0}, {0, 1, 0}};
  // The share uses the rank as sent: 4 of 9 is 44.4 and gives 44. A count of 0 gives 0 instead of
  // a division by zero, 30 of 20 is capped at 100, and a negative rank gives 0.
  for (const Share& s : shares) EXPECT_EQ(Wnd_Battle::Percentage(s.rank, s.count), s.percent) << s.rank;
}

TEST_F(BattleWindowTest, BattlePointsFillTheGradeBar) {
  PlayerInfo::BattlePointStack = 1750;
  qv::Object* w = OpenBattle("Challengefight")->object();
  EXPECT_EQ(TextOf(w, "Player_Info_1VS1/HonorPoint/Point"), "1,750");
  EXPECT_EQ(TextOf(w, "Ranking/Battle_Grade/Bar/Value"), "50%");
  EXPECT_EQ(testsupport::SpriteOf(w, "Ranking/Battle_Grade/Icon_Achievement"),
            "Assets/Data/ui/Icon/Mark/Icon_Achievement_B_2.png");
  // The window stays open, so the new values can reach the bar only if the message makes it
  // redraw.
  net->Deliver("battlepoint", {{"battlepoint", 3}, {"battlepointstack", 9980}});
  EXPECT_EQ(TextOf(w, "Ranking/Battle_Grade/Bar/Value"), "100%");
  // rfind with position 0 matches at the start alone, so this checks that the newest "window" line
  // begins with the redraw text.
  EXPECT_EQ(testsupport::Lines("window").back().rfind("Wnd_Battle redrawn: ", 0), 0u);
}

// Follows the paging from start to end: the first page, a pull past the end, one request at a
// time, a short page, and pages that must be dropped.
TEST_F(BattleWindowTest, PagesGrowTheListWhenItIsPulledPastItsEnd) {
  Wnd_Battle* w = OpenBattle("Challengefight");
  qv::Object* list = w->object()->FindChild(Wnd_Battle::kContent);
  net->Deliver("dualranks", Page(0, 20));
  EXPECT_EQ(w->m_CurRank, 20);
  ASSERT_EQ(list->childCount(), 20u);
  EXPECT_EQ(TextOf(list->GetChild(0), "Ranking"), qv::Format(Texts::Get(80590), 1));
  EXPECT_EQ(TextOf(list->GetChild(19), "Ranking"), qv::Format(Texts::Get(80590), 20));
  EXPECT_EQ(TextOf(list->GetChild(0), "Score"), "10,000");
  // The server counts places from 0 and the window from 1, so rank 4 is shown as 5. The percentage
  // beside it uses the 4 unchanged.
  EXPECT_EQ(TextOf(w->object(), "Player_Info_1VS1/Player_Ranking/Ranking"), qv::Format(Texts::Get(80590), 5));
  EXPECT_EQ(TextOf(w->object(), "Player_Info_1VS1/Player_Ranking/Percentage"),
            qv::Format(Texts::Get(80591), 44));
  EXPECT_FALSE(Shown(list->GetChild(0), "Class_Guild/Guild_Mark"));

  auto* scroll = w->object()->FindChild(Wnd_Battle::kScroll)->GetComponent<qv::ScrollRect>();
  // Removes the request made on opening, so that the counts below cover scrolling alone.
  net->ClearSent();
  Step(3);
  EXPECT_TRUE(Pages().empty());  // at the top: nothing asked
  scroll->DragBy({0, 5000});
  Step();
  // The next range starts at m_CurRank, which is 20 after the first page, and again spans 20
  // entries.
  EXPECT_EQ(Pages(), (std::vector<Json>{{{"dualranks", {{"from", 20}, {"to", 39}}}}}));
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
  scroll->DragBy({0, 5000});
  Step();
  EXPECT_EQ(Pages().size(), 1u);  // one page outstanding
  net->Deliver("dualranks", Page(20, 3));
  // Numbering goes on across pages: the first entry of the second page is child 20 and place 21.
  EXPECT_EQ(TextOf(list->GetChild(20), "Ranking"), qv::Format(Texts::Get(80590), 21));
  EXPECT_EQ(w->m_CurRank, 23);
  net->Deliver("dualranks", Page(0, 0));  // not asked for: dropped
  EXPECT_EQ(w->m_CurRank, 23);
  net->Deliver("meleeranks", Page(0, 5));  // the other mode's
  EXPECT_EQ(w->m_CurRank, 23);
}

// The button needs a previous score above 0 and a reward not yet claimed in the same mode. A
// claimed brawl reward locks the brawl window but leaves the duel window alone, as the last row
// shows.
TEST_F(BattleWindowTest, TheRewardButtonFollowsThePreviousScoreAndTheWeeksClaim) {
  struct Case {
    const char* mode;
    int prevscore;
    bool dualClaimed, meleeClaimed, pressable;
  } cases[] = {
      {"Challengefight", 0, false, false, false},
      {"Confusedfight", 500, false, true, false},
      {"Challengefight", 500, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.prevscore));
    PlayerInfo::weeklyRecord.dualReward = c.dualClaimed;
    PlayerInfo::weeklyRecord.meleeReward = c.meleeClaimed;
    Wnd_Battle* w = OpenBattle(c.mode);
    // Hands the page straight to the window, which leaves prevscore and the claim flags as the
    // only things that differ between rows.
    w->AZ_SetRank(qv::ShareJson(Page(0, 1, 0, 1, c.prevscore)));
    EXPECT_EQ(Pressable(w->object(), "Player_Info_1VS1/PlayerInfo/Btn_Reward"), c.pressable);
    qv::Object::Destroy(w->object());
  }
  Wnd_Battle* w = OpenBattle("Challengefight");
  net->ClearSent();
  // No page has been delivered to this new window, so the button can be pressed before the
  // previous score is known.
  ASSERT_TRUE(testsupport::Press(w->object(), "Player_Info_1VS1/PlayerInfo/Btn_Reward"));
  EXPECT_EQ(net->Sent("rankreward").at(0)["data"], (Json{{"type", "dual"}}));
  // The claim is marked when the button is pressed, before any reply, and the button locks with
  // it. This keeps a second press from sending the request twice.
  EXPECT_TRUE(PlayerInfo::weeklyRecord.dualReward);
  EXPECT_FALSE(Pressable(w->object(), "Player_Info_1VS1/PlayerInfo/Btn_Reward"));
  net->Deliver("rankreward", {{"result", false}});
  EXPECT_TRUE(PlayerInfo::weeklyRecord.dualReward);  // kept after a refusal
}

TEST_F(BattleWindowTest, StartMakesTheLoaderAndTheWaysOutReopenWhatCameBefore) {
  Wnd_Battle* w = OpenBattle("Confusedfight");
  // The brawl asks for four fighters. The battle window stays open while the loader waits, so the
  // rest of the test can still use it.
  ASSERT_TRUE(testsupport::Press(w->object(), "Btn_Start"));
  EXPECT_EQ(Global::BattleCharCount, 4);
  EXPECT_NE(qv::Object::Find("NetObj_BattleCharInfo"), nullptr);
  ASSERT_TRUE(testsupport::Press(w->object(), "Btn_RewardList"));
  Step();
  ASSERT_NE(canvas_->FindChild("Wnd_Battle_RewardList"), nullptr);
  ASSERT_TRUE(testsupport::Press(canvas_->FindChild("Wnd_Battle_RewardList"), "Btn_Close"));
  // The reward list needs some time to go after its close button, so a single step would not be
  // enough to rely on.
  StepGame(1.0);
  EXPECT_EQ(canvas_->FindChild("Wnd_Battle_RewardList"), nullptr);
  ASSERT_TRUE(testsupport::Press(w->object(), "Btn_Close"));
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Battle"), nullptr);
  // Closing the battle window brings back the training centre, which was never opened before in
  // this test.
  ASSERT_NE(canvas_->FindChild("Wnd_TrainingCenter"), nullptr);

  qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
  // The menu is hidden first, so that finding it active afterwards proves that Btn_Back showed it
  // again.
  menu->SetActive(false);
  ASSERT_TRUE(testsupport::Press(canvas_->FindChild("Wnd_TrainingCenter"), "Btn_Back"));
  Step();
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(canvas_->FindChild("Wnd_TrainingCenter"), nullptr);
}

// Each window gets its focus message by name and must open a hole of its own size in UIBlocker:
// 490 by 100 for the training centre, 590 by 110 for the battle window.
TEST_F(BattleWindowTest, TheFocusStepsPutTheBlockerHoleOverTheirButtons) {
  struct Case {
    bool centre;
    qv::Vec2 hole;
  } cases[] = {{true, {490, 100}}, {false, {590, 110}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    qv::Object* w =
        c.centre ? Wnd_TrainingCenter::Open()->object() : Wnd_Battle::Open("Challengefight")->object();
    Step();
    w->SendMessage(c.centre ? "AZ_FocusForTrainingCenter" : "AZ_FocusForBattleMap");
    Step(2);
    qv::Object* hole = canvas_->FindChild("UIBlocker/Hole");
    ASSERT_NE(hole, nullptr);
    const qv::Vec2 size = qv::RectTransform::Of(hole)->sizeDelta();
    EXPECT_EQ(size.x, c.hole.x);
    EXPECT_EQ(size.y, c.hole.y);
    qv::Object::Destroy(w);
  }
}

}  // namespace
