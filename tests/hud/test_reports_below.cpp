// The HUD's reports by name reach the shipped receivers below it with the members their methods
// name: the quest system counts what a widget finished, and the follow camera turns with a drag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/calls.h"
#include "engine/log.h"
#include "hud/ui_buff_gauge.h"
#include "hud/ui_small_widgets.h"
#include "hud/wnd_info_guide.h"
#include "hud_fixture.h"
#include "support/test_main.h"
#include "world/game_camera.h"
#include "world/quest/quest_system.h"

using namespace hud_testing;

namespace {

// Ids of the two quests that SetUp adds to the table. kBarNpc is both the first quest's target and
// the id handed to the progress bar; the two must match for the quest to count.
constexpr int kBarQuest = 90000011;
constexpr int kBookQuest = 90000012;
constexpr int kBarNpc = 300100;

class ReportsBelowTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    EditTable("Quest", "Quests", [](Json& rows) {
      // Both start as copies of a shipped row, so fields not set here keep usable values. A count
      // of 1 with no map or sub target lets a single report finish the quest.
      Json bar = rows[0], book = rows[0];
      for (Json* q : {&bar, &book}) {
        (*q)["type"] = "Sub";
        (*q)["progressmap"] = 0;
        (*q)["progresssubtargetid"] = 0;
        (*q)["progresscount"] = 1;
        (*q)["progressfaildcondition"] = "null";
      }
      bar["id"] = kBarQuest;
      bar["progresscondition"] = "ProgressBar";
      bar["progresstargetid"] = kBarNpc;
      book["id"] = kBookQuest;
      book["progresscondition"] = "OpenInfoBook";
      book["progresstargetid"] = 0;
      rows.push_back(bar);
      rows.push_back(book);
    });
    EditTable("Recipe", "RecipeInfoes", [](Json& rows) {
      rows[0]["id"] = 101000010;  // a warrior's weapon, listed in the book
      rows[0]["showinfobook"] = true;
      // Only this recipe stays in the table, so the book lists exactly one group, which the
      // childCount assertion below relies on.
      rows = Json::array({rows[0]});
    });
    PlayerInfo::Class = 1;
  }
  // The quest system with the one quest in progress.
  Quest_System* Quests(int questId) {
    auto* quests = qv::Object::Create("QuestSystem")->AddComponent<Quest_System>();
    Step();
    // The list must be filled before the update call that makes the system read it. The quest goes
    // in with 1 and 0 after its id, and its finished report carries 2 and 1.
    PlayerInfo::QuestList = {{questId, 1, 0}};
    quests->AZ_NetRev_UpdateQuestInfo(0);
    Step(2);
    return quests;
  }
  // The "questprogress" reports sent, as "id state count".
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const Json& m : net->Sent("questprogress"))
      out.push_back(m["data"]["id"].dump() + " " + m["data"]["state"].dump() + " " +
                    m["data"]["count"].dump());
    return out;
  }
};

TEST_F(ReportsBelowTest, AFinishedWidgetIsCountedByTheQuestSystem) {
  struct Case {
    const char* what;
    int quest;
    std::function<void()> finish;
  };
  const Case cases[] = {
      {"the progress bar's end", kBarQuest,
       [this] {
         MakeCharacter();
         Group("UI_ProgressBar")->GetComponent<UI_ProgressBar>()->AZ_SetProgressTime("npc7", kBarNpc, 1);
         // The bar was given 1 s, so 1.1 s passes its end.
         StepGame(1.1);
       }},
      {"a group of the information book opened", kBookQuest,
       [this] {
         qv::Object* guide = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Infomation_Guide"), canvas_,
                                                    "Wnd_Infomation_Guide");
         // An ASSERT here leaves only the lambda, so the loop still goes on to compare the
         // reports.
         ASSERT_NE(guide, nullptr);
         Step();
         qv::Object* list = guide->FindChild(Wnd_GameInfoGuide::kListPath);
         ASSERT_EQ(list->childCount(), 1u);
         ASSERT_TRUE(testsupport::Press(list->GetChild(0), "Group_Item"));
         Step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Quests(c.quest);
    // Requests and warnings from setting up the quest are dropped, so the checks below see only
    // what finish() caused.
    net->ClearSent();
    qv::Log::Clear();
    c.finish();
    EXPECT_EQ(Reports(), std::vector<std::string>{std::to_string(c.quest) + " 2 1"});
    // A warning naming this method would mean the call by name did not fit its receiver.
    EXPECT_EQ(qv::Log::Count("AZ_QuestProgressCheck", qv::LogLevel::Warning), 0u);
    // The fixture is rebuilt by hand so that the next case starts without this one's quest system.
    // SetUp comes last, so gtest's own TearDown finds a live fixture after the final case.
    TearDown();
    testsupport::FreshStart();
    SetUp();
  }
}

TEST_F(ReportsBelowTest, ADragTurnsTheFollowCamera) {
  qv::Object* camera = qv::Object::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Game_Camera>();
  qv::Object* character = MakeCharacter()->object();
  Global::camTargetTransform = qv::Object::Create("T_Camera", character);
  Global::CameraView_3D = true;
  Global::CameraAngle = {30, 0, 0};
  Group("RotateCamera")->GetComponent<UI_RotateCamera>()->OnDrag({10, 4, 0});
  // Each unit of drag turns 0.75 degrees: 4 takes x from 30 to 27, and 10 takes y from 0 to -7.5,
  // which is stored as 352.5.
  EXPECT_FLOAT_EQ(Global::CameraAngle.x, 27);
  EXPECT_FLOAT_EQ(Global::CameraAngle.y, 352.5f);
}

}  // namespace
