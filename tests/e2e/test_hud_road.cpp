// The in-game screen over loopback, played by an input script: the quick menu opens the menu grid
// and its back button closes it, the potion is drunk (the stand-in answers with a "status" push),
// and the system menu's return sends "regen" and its character selection "save".
#include <gtest/gtest.h>

#include <string>

#include "app/script.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/world.h"
#include "hud/ui_slots.h"
#include "screen/window_kit.h"
#include "standin/demo_world.h"
#include "standin/world.h"
#include "support/screen_harness.h"

namespace {

class HudRoadTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    StartServer(true);
    ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
    // A character in the field on this link, so the stand-in answers its item use.
    const std::string account = ClientSocket::GetInstance()->m_UserId;
    server_->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter("Road", 1, 1, 1, 1, 0, 0));
    });
    ClientSocket::GetInstance()->ReqInitChar(0, 102000, 1, 0, 0);
    for (const char* g :
         {"NoticeGroupBeforeMenu", "NoticeGroup", "FX_FadeEffect", "MainMenu", "MenuLink", "Wnd_Panel"})
      ASSERT_NE(qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + g, ""}, canvas_, g,
                                       qv::screen::Policy::New, qv::screen::Place::Own),
                nullptr)
          << g;
    Global::mapInfo = *TableInfo::Map()->Item(102000, 1);
    PlayerInfo::MapID = 102000;
    Step();
  }

  // Runs the script against the client's input until it ends.
  void Play(const std::string& text) {
    qv::app::ScriptParse parsed = qv::app::ParseScript(text);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    qv::app::ScriptActions a;
    a.tap = [](const std::string& path) {
      qv::Input::Tap(path);
      return std::string();
    };
    a.exists = [](const std::string& path) { return qv::Object::Find(path) != nullptr; };
    a.report = [this](const std::string& line) {
      if (line.rfind("error", 0) == 0) errors.push_back(line);
    };
    qv::app::ScriptRunner runner(parsed.commands, a);
    ASSERT_TRUE(StepUntil([&] { return !runner.Tick(qv::Time::time()) || runner.finished(); }, 60));
  }
  std::vector<std::string> errors;
};

TEST_F(HudRoadTest, QuickMenuGridPotionAndSystemMenu) {
  canvas_->FindChild("MainMenu/Potion")
      ->GetComponent<UI_HealingPotion>()
      ->AZ_SetPotion("i2", 300110010, 10);  // the kit's potions
  Play(
      "tap Canvas_InGame/MainMenu/Menu/Btn_Quick_MainMenu\n"
      "until Canvas_InGame/MenuLink/Btn_Back 2\n"
      "wait 0.6\n"
      "tap Canvas_InGame/MenuLink/Btn_Back\n"
      "wait 0.7\n"
      "tap Canvas_InGame/MainMenu/Potion/Btn_Slot\n"
      "wait 0.3\n"
      "tap Canvas_InGame/MainMenu/Menu/Btn_Quick_System\n"
      "until Canvas_InGame/Wnd_System_Menu/Btn_Return 2\n"
      "tap Canvas_InGame/Wnd_System_Menu/Btn_Return\n"
      "wait 1.2\n"
      "tap Canvas_InGame/MainMenu/Menu/Btn_Quick_System\n"
      "until Canvas_InGame/Wnd_System_Menu/Btn_SelectChar 2\n"
      "tap Canvas_InGame/Wnd_System_Menu/Btn_SelectChar\n"
      "wait 1.5\n");
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(server_->WaitForCount("save", 1, 5));
  EXPECT_EQ(server_->Count("itemuse"), 1u);
  EXPECT_EQ(server_->Count("regen"), 1u);
  ASSERT_TRUE(StepUntil([] {
    for (const std::string& l : testsupport::Lines("recv"))
      if (l.find("\"status\"") != std::string::npos) return true;
    return false;
  }));
  const auto windows = testsupport::Lines("window");
  EXPECT_NE(std::find(windows.begin(), windows.end(), "MenuLink hidden"), windows.end());
  EXPECT_EQ(canvas_->FindChild("MainMenu/Potion")->GetComponent<UI_HealingPotion>()->m_PotionCount, 9);
}

}  // namespace
