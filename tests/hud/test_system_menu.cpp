/*
 * Opens the system menu with the main menu's button and checks what each choice does and when.
 * Choices act after a delay, so most tests step the clock to just before and just after the
 * expected moment. Continue and the options button first let the menu close, the return button
 * sends "regen" or points at a phase's exit, and character selection fades the screen before it
 * sends "save". The last test covers the separate help box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/input.h"
#include "hud/ui_main_menu.h"
#include "hud/wnd_exit_menu.h"
#include "hud_fixture.h"
#include "platform/platform.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class SystemMenuTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    Probe("Chatting", {"AZ_CancelAutoCombat"});
    Probe("QuestAndParty/QuestInfo", {"AZ_CancelAutoQuest"});
    // Character selection shows this effect by name, so it has to be on the canvas beforehand.
    qv::screen::OpenObject({"ui", "Prefab/InGame/FX_FadeEffect", ""}, canvas_, "FX_FadeEffect");
    menu = Group("MainMenu");
    MapInfo m;
    m.id = 102000;  // its record starts at (12, 0, -40)
    m.subtype = "General";
    // These start values differ on purpose from the table record's (12, 0, -40), so the return
    // test can tell which of the two is sent.
    m.startx = 10;
    m.starty = 2;
    m.startz = 30;
    Global::mapInfo = m;
    Step();
  }
  // Returns null when the menu did not appear. The press is checked with EXPECT, so a failure
  // there is reported and the caller still gets the result.
  Wnd_ExitMenu* OpenMenu() {
    EXPECT_TRUE(testsupport::Press(menu, "Menu/Btn_Quick_System"));
    Step();
    qv::Object* o = canvas_->FindChild("Wnd_System_Menu");
    return o ? o->GetComponent<Wnd_ExitMenu>() : nullptr;
  }
  qv::Object* menu = nullptr;
};

TEST_F(SystemMenuTest, ContinueClosesAfterItsSecondAndTakesOnePress) {
  Wnd_ExitMenu* m = OpenMenu();
  ASSERT_NE(m, nullptr);
  // The reference turns null when the object is destroyed, so the test can ask about the menu's
  // end without touching a dead object.
  qv::Ref<qv::Object> ref(m->object());
  EXPECT_EQ(canvas_->children().back()->name(), "Wnd_System_Menu");
  ASSERT_TRUE(testsupport::Press(m->object(), "Btn_Continue"));
  EXPECT_FALSE(testsupport::Press(m->object(), "Btn_Return"));  // one press acts
  // 0.9 s and then 0.2 s more enclose the one second the menu takes to close.
  StepGame(0.9);
  EXPECT_NE(ref.get(), nullptr);
  StepGame(0.2);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(SentTypes().empty());
  const auto lines = testsupport::Lines("window");
  EXPECT_EQ(lines.back(), "Wnd_System_Menu closed");
  // The button opens one menu at a time.
  OpenMenu();
  testsupport::Press(menu, "Menu/Btn_Quick_System");
  Step();
  int menus = 0;
  // Destroyed menus are left out, because a closed one may still be listed among the children.
  for (qv::Object* c : canvas_->children()) menus += c->name() == "Wnd_System_Menu" && !c->destroyed();
  EXPECT_EQ(menus, 1);
}

TEST_F(SystemMenuTest, TheSettingsWindowAppearsOnlyAfterTheMenuHasGone) {
  Wnd_ExitMenu* m = OpenMenu();
  ASSERT_TRUE(testsupport::Press(m->object(), "Btn_Option"));
  StepGame(0.9);
  // Still absent at 0.9 s; by 1.1 s the menu is gone and the window stands in its place.
  EXPECT_EQ(canvas_->FindChild("Wnd_Options"), nullptr);
  StepGame(0.2);
  qv::Object* options = canvas_->FindChild("Wnd_Options");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_System_Menu"), nullptr);
}

TEST_F(SystemMenuTest, ReturnSendsRegenToTheStartPointOrPointsAtThePhaseExit) {
  Wnd_ExitMenu* m = OpenMenu();
  testsupport::Press(m->object(), "Btn_Return");
  Step();
  ASSERT_EQ(net->Sent("regen").size(), 1u);
  EXPECT_EQ(net->Sent("regen")[0]["data"]["gem"], false);
  // 12 and -40 come from the map's table record, not from the 10 and 30 put in Global::mapInfo.
  EXPECT_EQ(net->Sent("regen")[0]["data"]["x"], 12);
  EXPECT_EQ(net->Sent("regen")[0]["data"]["z"], -40);
  // Inside a private phase: the notice, the focus beside the phase exit for 5 s, no "regen".
  net->ClearSent();
  // Gives the first menu time to close, since OpenMenu finds the menu by name and could otherwise
  // return the old one.
  StepGame(1.5);
  Global::PhaseIndex = 3;
  qv::Object* exit = menu->FindChild("Menu/Btn_IM_Exit");  // the shipped quick menu's leave button
  ASSERT_NE(exit, nullptr);
  m = OpenMenu();
  testsupport::Press(m->object(), "Btn_Return");
  Step();
  EXPECT_TRUE(net->Sent("regen").empty());
  EXPECT_EQ(Notices().back(), hud_util::Text(72090));
  // The focus is added beside the leave button, under the same parent, so it is looked up from
  // there.
  qv::Object* focus = exit->parent()->FindChild("FXFocus");
  ASSERT_NE(focus, nullptr);
  qv::Ref<qv::Object> ref(focus);
  StepGame(5.1);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(SystemMenuTest, ReturnWhileRidingGetsOffFirstAndSendsRegenASecondLater) {
  PlayerInfo::TransformId = 1;  // the vehicle
  Wnd_ExitMenu* m = OpenMenu();
  testsupport::Press(m->object(), "Btn_Return");
  Step();
  // Only the request to get off has gone out so far; "regen" follows between 0.9 and 1.1 s later.
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"ride"});
  StepGame(0.9);
  EXPECT_EQ(SentTypes().size(), 1u);
  StepGame(0.2);
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"ride", "regen"}));
}

TEST_F(SystemMenuTest, CharacterSelectionFadesAndSendsSaveAfterAQuarterMore) {
  Wnd_ExitMenu* m = OpenMenu();
  // Set to a real map first, so that the reset to 0 checked below is visible.
  PlayerInfo::MapID = 101000;
  testsupport::Press(m->object(), "Btn_SelectChar");
  Step();
  EXPECT_TRUE(Shown(canvas_, "FX_FadeEffect"));
  // The save is due 1.25 s after the press, so it must be missing at 1.2 s and sent by 1.3 s.
  StepGame(1.2);
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.1);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  const Json data = net->Sent("save")[0]["data"];
  EXPECT_EQ(data["type"], "SelectCharacter");
  EXPECT_EQ(PlayerInfo::MapID, 0);
  EXPECT_NE(canvas_->FindChild("Wnd_System_Menu"), nullptr);  // stays until the scene changes
}

TEST_F(SystemMenuTest, TheHelpBoxShowsItsTextsAndGoesAfterDisappear) {
  Wnd_Help* box = Wnd_Help::Open("Title", "What it does");
  ASSERT_NE(box, nullptr);
  Step();
  EXPECT_EQ(TextOf(box->object(), "Contents/Title_Text"), "Title");
  qv::Ref<qv::Object> ref(box->object());
  ASSERT_TRUE(testsupport::Press(box->object(), "Btn_Close"));
  // The box is not gone at once: it plays its closing first, and 0.6 s is enough for that.
  StepGame(0.6);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
