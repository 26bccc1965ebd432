// Navigation to quest targets, phases, position warps, the guidance and the tracker.
#include <gtest/gtest.h>

#include "quest_fixture.h"
#include "screen/ui_notice_group.h"
#include "world/quest/ui_dialog.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::CallProbe;
using testsupport::Press;
using testsupport::Shown;
using testsupport::TextOf;

// Runs quest navigation on records written for these tests, beside others such as 1001 that are
// not listed in Quests. A test places quests with Init as {id, state, count}, calls the quest
// system or the tracker directly, and reads the outcome from the messages in net, the objects
// under canvas_ or the recorded calls. Init also starts the quests' own sequences, so a test that
// must judge one call alone clears the sent messages first or fills the slots by hand.
class QuestNavigation : public questtest::QuestFixture {
 protected:
  // The fields given here are laid over a base record. A map of 0 ties a step to no map, so 5202
  // can warp the character where it stands, while 5205 has to lead to 200100.
  std::vector<Json> Quests() const override {
    return {
        QuestRecord(5201, {{"type", "Main"},
                           {"startmap", 101000},
                           {"startcondition", "Talk"},
                           {"starttalk", 1},
                           {"effectsound", "null"}}),
        QuestRecord(5202, {{"type", "Main"},
                           {"phaseoption", "Allience"},
                           {"startphase", 2},
                           {"startmap", 0},
                           {"startcondition", "Meet"},
                           {"effectsound", "null"}}),
        QuestRecord(5203, {{"type", "Main"},
                           {"progresscondition", "ItemGrowth"},
                           {"progressmap", 0},
                           {"progresscount", 10}}),
        QuestRecord(5204, {{"type", "Main"},
                           {"progresscondition", "OpenSubQuest"},
                           {"progressmap", 0},
                           {"uievent", "MenuLink"}}),
        QuestRecord(5205, {{"type", "Main"}, {"progresscondition", "Hunt"}, {"progressmap", 200100}}),
        QuestRecord(5206, {{"type", "Sub"}, {"startmap", 0}, {"startcondition", "Meet"}, {"reqlevel", 1}}),
        QuestRecord(10002900,
                    {{"type", "Main"}, {"startmap", 0}, {"startcondition", "Meet"}, {"effectsound", "null"}}),
    };
  }
  std::vector<std::string> Texts(qv::Object* root, std::initializer_list<const char*> paths) {
    std::vector<std::string> out;
    for (const char* p : paths) out.push_back(TextOf(root, p));
    return out;
  }
};

TEST_F(QuestNavigation, AnotherMapShowsItsNameAndSendsNoQuery) {
  Init({{1001, 2, 0}});  // complete at the Elder, in this map
  // Init may already have sent messages of its own; without this the count of one below would not
  // belong to the call alone.
  net->ClearSent();
  EXPECT_TRUE(quests->AZ_FindQuestCodinate(1001, false));
  ASSERT_EQ(net->Sent("findnpc").size(), 1u);
  EXPECT_EQ(net->Sent("findnpc")[0]["data"],
            (Json{{"questid", 1001}, {"findType", "Meet"}, {"id", 100001}, {"func", 0}}));
  // The same quest in the same state, now seen from another map, so the map is the one thing that
  // differs from the first half.
  Enter(102000);
  Init({{1001, 2, 0}});
  net->ClearSent();
  // False means no way was found on this map. The second argument marks a tap by the player; it
  // makes no difference to the missing query.
  EXPECT_FALSE(quests->AZ_FindQuestCodinate(1001, true));
  EXPECT_TRUE(net->Sent("findnpc").empty());
  Step();
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"),
            "You need to travel to Dawnmere Village.");
}

TEST_F(QuestNavigation, TheTriniumWarButtonFlashesWhenThatMapIsOnEitherSide) {
  // Create takes the parent second, so the nesting reads inside out: MainMenu, then Menu, then the
  // button. The quest system looks the button up by this path.
  qv::Object* button = qv::Object::Create(
      "Btn_Quick_TriniumWar", qv::Object::Create("Menu", qv::Object::Create("MainMenu", canvas_)));
  Init({{5205, 1, 0}});
  quests->AZ_FindQuestCodinate(5205, false);
  // Looks while the flash is up; the longer step below passes its end. The effect hangs beside the
  // button, under the button's parent, and not inside it.
  StepGame(0.6);
  // The focus template is the ui bundle's "Prefab/FX_Focus_1".
  EXPECT_NE(button->parent()->FindChild("FXFocus"), nullptr);
  StepGame(10);
  EXPECT_EQ(button->parent()->FindChild("FXFocus"), nullptr);
}

TEST_F(QuestNavigation, ATalkOpensOnlyFromATap) {
  ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/DialogBox"), canvas_), nullptr);
  // The new dialogue box needs a frame before Find is asked for it.
  Step();
  auto* box = UI_Dialog::Find();
  // List and slot are filled by hand because Init would run the start sequence, which could open
  // the talk before the calls below are judged.
  PlayerInfo::QuestList = {{5201, 0, 0}};
  quests->m_QuestID[0] = 5201;  // placed without its sequence
  // Both calls return false, since a talk on this map sends no query. The box type tells them
  // apart: it stays 0 without a tap and becomes 1 with one.
  EXPECT_FALSE(quests->AZ_FindQuestCodinate(5201, false));
  EXPECT_EQ(box->m_DialogBoxType, 0);
  EXPECT_FALSE(quests->AZ_FindQuestCodinate(5201, true));
  EXPECT_EQ(box->m_DialogBoxType, 1);
  EXPECT_EQ(box->m_QuestID, 5201);
}

TEST_F(QuestNavigation, PhasesAreEnteredOnceAndNeverInMapsWithout) {
  // One entry into a phase. The phase is what the quest asks for, and sent holds the indices the
  // server should receive after two equal calls.
  struct Case {
    int map;
    int alliance;
    int phase;
    std::string option;
    std::vector<int> sent;
  };
  // With the option "Allience" a player of alliance 2 gets phase 2 as 3, but phase 1 stays 1.
  // Phase 0 sends nothing, and neither does map 403010 even for phase 2.
  const std::vector<Case> cases = {
      {101000, 1, 2, "null", {2}},     {101000, 1, 0, "null", {}}, {101000, 2, 2, "Allience", {3}},
      {101000, 2, 1, "Allience", {1}}, {403010, 1, 2, "null", {}}, {500200, 1, 0, "null", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + " phase " + std::to_string(c.phase));
    // Clears the messages and the remembered phase of the previous case; otherwise the {2} of the
    // first case would show up again in the second, which expects nothing.
    Restart();
    Global::mapInfo->id = c.map;
    PlayerInfo::Alliance = c.alliance;
    quests->AZ_EnterQuestPhase(4242, 0, c.phase, c.option);
    quests->AZ_EnterQuestPhase(4242, 0, c.phase, c.option);  // equal: nothing more
    std::vector<int> sent;
    // The default of -1 turns a message without the field into a plain mismatch instead of an
    // exception.
    for (const Json& m : net->Sent("enterphase")) sent.push_back(m["data"].value("phaseIndex", -1));
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(QuestNavigation, PositionsUseTheAllianceMarkers) {
  for (const char* name : {"StartPosition", "StartPosition_2"}) {
    qv::Object* marker =
        qv::Object::Create(name, qv::Object::Create("5202", qv::Object::Create("QuestInfo")));
    // "StartPosition" has 13 characters, so index 13 is the terminating zero there and the
    // underscore in "StartPosition_2". The plain marker therefore lands at -4 and the alliance 2
    // marker at 4.
    marker->SetPosition(name[13] ? qv::Vec3{4, 0, 4} : qv::Vec3{-4, 0, -4});
    marker->SetEulerAngles({0, 90, 0});
  }
  // Must be set before Init, because the start sequence picks both the marker and the phase by
  // alliance.
  PlayerInfo::Alliance = 2;
  Init({{5202, 0, 0}});
  StepGame(1);
  // Four proves that the "_2" marker was used. The camera ends half a turn from the marker's
  // heading: 90 + 180 = 270.
  EXPECT_NEAR(character->position().x, 4, 1e-4);
  EXPECT_NEAR(Global::CameraAngle.y, 270, 1e-3);
  // Phase 2 of an alliance-2 player is phase 3.
  ASSERT_EQ(net->Sent("enterphase").size(), 1u);
  EXPECT_EQ(net->Sent("enterphase")[0]["data"].value("phaseIndex", -1), 3);
}

TEST_F(QuestNavigation, TheMenuGridWaitGivesUpAfterThreeSeconds) {
  auto blockers = [&] { return canvas_->FindChild("UIBlocker") != nullptr; };
  Init({{5204, 0, 0}});
  quests->StartSequence(quests->AZ_WaitingMenuLinkQuest());
  StepGame(3.2);
  // The quest now reaches the state the wait was for, but only after 3.2 seconds. A wait still
  // running would react within the next half second.
  quests->m_QuestState[0] = 1;
  StepGame(0.5);
  // Gave up: the blocker template is never asked for.
  EXPECT_FALSE(blockers());
}

TEST_F(QuestNavigation, GuidanceStepsGoInOrder) {
  auto* inventory = qv::Object::Create("Wnd_Inventory", canvas_);
  auto* detail = qv::Object::Create("Wnd_ItemDetail_Inventory", canvas_);
  // The probes record these messages by name and argument, so no real inventory window is needed.
  auto* inv = CallProbe::On(inventory, {"AZ_FoucsInventoryItem"});
  auto* det = CallProbe::On(detail, {"AZ_FocusForItemDetailBtn"});
  Init({{5203, 1, 0}});
  quests->AZ_ShowFxFocusInDetail("OpenItemDetail");  // out of order: the step must be 1
  EXPECT_EQ(det->calls.size(), 0u);
  // This call arrives as a message with a JSON argument and the next one as a plain string; both
  // lead to the same step counter, which goes from 0 to 1 and then to 2.
  quests->object()->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(Json{{"eventKey", "OpenInventory"}}));
  quests->AZ_ShowFxFocusInDetail("OpenItemDetail");
  EXPECT_EQ(inv->calls,
            (std::vector<std::string>{
                R"(AZ_FoucsInventoryItem {"SubType":"None","Class":1,"Grade":1,"Level":1,"ItemID":0})"}));
  EXPECT_EQ(det->calls, (std::vector<std::string>{"AZ_FocusForItemDetailBtn BtnGroup/SubMenu/Btn_Upgrade"}));
  EXPECT_EQ(quests->m_FocusEftIndex, 2);
}

TEST_F(QuestNavigation, TrackerRowsColoursAndLeaveButton) {
  qv::Object* exit =
      qv::Object::Create("Btn_IM_Exit", qv::Object::Create("Menu", qv::Object::Create("MainMenu", canvas_)));
  Init({{1001, 1, 1}, {5206, 0, 0}});
  EXPECT_EQ(Texts(Row(0), {"Contents_Title", "Contents"}),
            (std::vector<std::string>{"Wolf Trouble", "Defeat Field Wolves 1/3"}));
  EXPECT_TRUE(Shown(Row(0), "Mark_Exclamation"));
  const qv::Color sub = Row(1)->FindChild("Contents_Title")->GetComponent<qv::Text>()->color();
  // The sub quest's own title colour. The level check repaints the title, and red rises to 1.
  EXPECT_NEAR(sub.r, 0.537037f, 1e-5);
  Trace()->AZ_CheckQuestLevel();
  EXPECT_EQ(Row(1)->FindChild("Contents_Title")->GetComponent<qv::Text>()->color().r, 1.0f);
  EXPECT_FALSE(exit->activeSelf());
  // A phase on the last row filled shows the leave button.
  const QuestInfo* q = TableInfo::Quest()->Item(5206);
  // The fifth argument is the phase. Here it is 2, which brings up the leave button; the later
  // call passes 0.
  Trace()->AZ_SetQuestInfo(*q, 0, "x", "y", 2, false);
  EXPECT_TRUE(exit->activeSelf());
  // "null" hides the row although the slot holds the quest.
  Trace()->AZ_SetQuestInfo(*q, 0, "x", "null", 0, false);
  EXPECT_FALSE(Row(1)->activeSelf());
  // Hiding a row does not free its slot. The log counts rows from one, so Row(1) is Trace_2.
  EXPECT_EQ(Trace()->m_QuestID[1], 5206);
  EXPECT_EQ(testsupport::Lines("quest").back(), "Trace_2 hidden");
}

TEST_F(QuestNavigation, ATapStartsAndStopsAutomaticQuest) {
  Init({{1001, 1, 0}});
  net->ClearSent();
  ASSERT_TRUE(Press(Row(0)->parent(), "Trace_1"));
  EXPECT_TRUE(Shown(Row(0), "FX_Auto_Quest"));
  EXPECT_EQ(characterCalls->Count("AZ_SetAutoQuest"), 1u);
  EXPECT_EQ(net->Sent("findnpc").size(), 1u);
  // The second tap on the same row is the stop: the mark goes and the character is told to cancel.
  ASSERT_TRUE(Press(Row(0)->parent(), "Trace_1"));
  EXPECT_FALSE(Shown(Row(0), "FX_Auto_Quest"));
  EXPECT_EQ(characterCalls->Count("AZ_CancelAutoQuest"), 1u);
}

TEST_F(QuestNavigation, TheGameTitleShowsOnceForItsQuest) {
  Init({{10002900, 0, 0}});
  Trace()->AZ_OnClick_OK(0);
  Trace()->AZ_OnClick_OK(0);
  int titles = 0;
  // Counts the direct children by name, because FindChild alone could not reveal a second title.
  for (qv::Object* c : canvas_->children()) titles += c->name() == "FXGameTitle";
  EXPECT_EQ(titles, 1);
  StepGame(15.5);
  EXPECT_EQ(canvas_->FindChild("FXGameTitle"), nullptr);
}

}  // namespace
