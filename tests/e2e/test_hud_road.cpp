// The in-game screen over loopback, played by an input script: the quick menu opens the menu grid
// and its back button closes it, the potion is drunk (the stand-in answers with a "status" push),
// and the system menu's return sends "regen" and its character selection "save"; each button of
// the grid opens its own windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/script.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "hud/ui_slots.h"
#include "items/inventory/wnd_inventory.h"
#include "items/shop/wnd_shop.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "screen/window_kit.h"
#include "standin/demo_world.h"
#include "standin/world.h"
#include "support/screen_harness.h"

namespace {

// Fixture for the in-game screen: SetUp puts a character on the server and builds the HUD under
// canvas_, Play feeds a script to the client's input, and the tests then read the server's counts,
// the log lines and the canvas.
class HudRoadTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before anything uses the harness.
    if (HasFatalFailure()) return;
    StartServer(true);
    ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
    // A character in the field on this link, so the stand-in answers its item use.
    const std::string account = ClientSocket::GetInstance()->m_UserId;
    // The character is stored under the link's own user id and before ReqInitChar goes out, so
    // that the server can find it when the request arrives.
    server_->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter("Road", 1, 1, 1, 1, 0, 0));
    });
    ClientSocket::GetInstance()->ReqInitChar(0, 102000, 1, 0, 0);
    // In the in-game screen's order: what comes later is drawn over what comes before.
    for (const char* g : {"MainMenu", "Wnd_Panel", "MenuLink", "Wnd_MyGoods", "NoticeGroupBeforeMenu",
                          "NoticeGroup", "FX_FadeEffect"})
      ASSERT_NE(qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + g, ""}, canvas_, g,
                                       qv::screen::Policy::New, qv::screen::Place::Own),
                nullptr)
          << g;
    // The same pair, 102000 and 1, went into ReqInitChar above; the client's map state is set by
    // hand to match, and the row must exist in the loaded tables because it is dereferenced at
    // once.
    Global::mapInfo = *TableInfo::Map()->Item(102000, 1);
    PlayerInfo::MapID = 102000;
    Step();
  }

  // Runs the script against the client's input until it ends.
  void Play(const std::string& text) {
    // A script that does not parse fails here with the parser's message, before any command has
    // run.
    qv::app::ScriptParse parsed = qv::app::ParseScript(text);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    qv::app::ScriptActions a;
    a.tap = [](const std::string& path) {
      qv::Input::Tap(path);
      return std::string();
    };
    a.exists = [](const std::string& path) { return qv::Object::Find(path) != nullptr; };
    a.report = [this](const std::string& line) {
      // rfind with position 0 matches only at the start of the line, so a line beginning with
      // "error" is kept and one that mentions it further on is not.
      if (line.rfind("error", 0) == 0) errors.push_back(line);
    };
    qv::app::ScriptRunner runner(parsed.commands, a);
    // Each step ticks the runner once with the game's time. Either a false Tick or a finished
    // runner ends the loop; the quick menu script's waits add up to 4.3, well inside the limit of
    // 60.
    ASSERT_TRUE(StepUntil([&] { return !runner.Tick(qv::Time::time()) || runner.finished(); }, 60));
  }
  // Filled by Play and not cleared between calls; googletest builds a new fixture for each test,
  // so one test's errors do not reach another.
  std::vector<std::string> errors;
};

TEST_F(HudRoadTest, QuickMenuGridPotionAndSystemMenu) {
  // The slot's count is set directly to 10, which is the number the last check of this test counts
  // down from.
  canvas_->FindChild("MainMenu/Potion")
      ->GetComponent<UI_HealingPotion>()
      ->AZ_SetPotion("i2", 300110010, 10);  // the kit's potions
  // The literals join into one script, one command a line. An until line waits for a button to
  // exist before the tap that needs it, and the system menu is opened twice, first for the return
  // and then for the character selection.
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
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The save belongs to the script's last tap, so waiting for it first gives the earlier item use
  // and regen time to be counted; those two are then compared exactly, which also catches a
  // doubled request.
  ASSERT_TRUE(server_->WaitForCount("save", 1, 5));
  EXPECT_EQ(server_->Count("itemuse"), 1u);
  EXPECT_EQ(server_->Count("regen"), 1u);
  // The push arrives on its own time, so the client keeps stepping until its receive log shows
  // one. The quotes in the search keep longer words that contain status from matching.
  ASSERT_TRUE(StepUntil([] {
    for (const std::string& l : testsupport::Lines("recv"))
      if (l.find("\"status\"") != std::string::npos) return true;
    return false;
  }));
  const auto windows = testsupport::Lines("window");
  EXPECT_NE(std::find(windows.begin(), windows.end(), "MenuLink hidden"), windows.end());
  // One potion drunk: 10 - 1 = 9.
  EXPECT_EQ(canvas_->FindChild("MainMenu/Potion")->GetComponent<UI_HealingPotion>()->m_PotionCount, 9);
}

// The rows share one canvas and one grid, so each pass sets its own guild state, opens the grid,
// presses, checks, and then destroys what was opened before the next row begins.
TEST_F(HudRoadTest, EachButtonOfTheGridOpensItsOwnWindowsAsOneTable) {
  struct Case {
    const char* button;
    bool guildMember;
    std::vector<std::string> windows;  // created under the canvas, in drawing order
    const char* tab;                   // the inventory's tab; "" without the inventory
    bool panelStays;
    bool goodsStay;
  };
  // The window lists are compared in order: the craft row expects the inventory first, the
  // dismantling row expects it second. The guild button has two rows because its window depends on
  // membership.
  const Case cases[] = {
      {"Btn_Inventory", false, {"Wnd_Inventory", "Wnd_Equipment"}, "Armor", true, true},
      {"Btn_Costume", false, {"Wnd_Costume"}, "", true, true},
      {"Btn_Skill", false, {"Wnd_SkillActive"}, "", true, true},
      {"Btn_SkillChange", false, {"Wnd_SkillRigister"}, "", true, true},
      {"Btn_Trinium", false, {"Wnd_Inventory", "Wnd_Trinium"}, "Trinium", true, true},
      {"Btn_Stat", false, {"Wnd_Stat"}, "", true, true},
      {"Btn_TrainingCenter", false, {"Wnd_TrainingCenter"}, "", true, true},
      {"Btn_Explore", false, {"Wnd_Adventure"}, "", true, true},
      {"Btn_CashShop", false, {"Wnd_Shop"}, "", true, true},
      {"Btn_Quest", false, {"Wnd_Quest"}, "", true, true},
      {"Btn_Combine", false, {"Wnd_Inventory", "Wnd_Combine"}, "Consumable", true, true},
      {"Btn_Split", false, {"Wnd_Split", "Wnd_Inventory"}, "Weapon", true, true},
      {"Btn_Achievement", false, {"Wnd_Achievement"}, "", true, true},
      {"Btn_ItemWikiBook", false, {"Wnd_Infomation_Guide"}, "", true, true},
      {"Btn_Guild", true, {"Wnd_Guild_Lobby"}, "", false, true},
      {"Btn_Guild", false, {"Wnd_Guild_Main"}, "", false, false},
      {"Btn_Community", false, {}, "", false, true},
  };
  // The names the loop looks for and cleans up. A window used in a row above must be listed here
  // too, or it would be left out of the opened list and stay on the canvas for the next row.
  const std::vector<std::string> every = {
      "Wnd_Inventory",   "Wnd_Equipment", "Wnd_Costume",        "Wnd_SkillActive", "Wnd_SkillRigister",
      "Wnd_Trinium",     "Wnd_Stat",      "Wnd_TrainingCenter", "Wnd_Adventure",   "Wnd_Shop",
      "Wnd_Quest",       "Wnd_Combine",   "Wnd_Split",          "Wnd_Achievement", "Wnd_Infomation_Guide",
      "Wnd_Guild_Lobby", "Wnd_Guild_Main"};
  PlayerInfo::QuestList = {{10021400, 1, 0}};  // the training centre and the adventures are open
  qv::platform::BuildSettings::Mutable().communityPageUrl = "https://community.quoravel.invalid/";
  qv::Object* grid = canvas_->FindChild("MenuLink");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.guildMember ? " (a member)" : ""));
    if (c.guildMember) {
      PlayerInfo::GuildInfo = MyGuildinfo{};
    } else {
      PlayerInfo::GuildInfo.reset();
    }
    // Opened pages add up over the whole run, so the check below uses the difference made by this
    // press.
    const std::size_t pagesBefore = testsupport::Device().OpenedUrls().size();
    // The previous press hid the grid, so each pass shows it again and lets it run for a while
    // before pressing.
    grid->SetActive(true);
    StepGame(0.5);
    // A guild row ends with the panel hidden; it must be back by now, or the panelStays check
    // below would say nothing about this press.
    ASSERT_TRUE(testsupport::Shown(canvas_, "Wnd_Panel"));
    ASSERT_TRUE(testsupport::Press(grid, c.button));
    StepGame(1.3);
    EXPECT_FALSE(grid->activeSelf()) << "the grid makes way";
    std::vector<std::string> opened;
    // A listed window clears the flag and a NoticeGroup after it sets it again, so the last of
    // them decides: Wnd_Quest then NoticeGroup ends true, the reverse ends false. With no window
    // opened it stays true.
    bool noticesAbove = true;
    for (qv::Object* child : canvas_->children()) {
      // A destroyed object can still be among the children, and must not count as opened.
      if (child->destroyed()) continue;
      if (child->name() == "NoticeGroup") noticesAbove = true;
      if (std::find(every.begin(), every.end(), child->name()) == every.end()) continue;
      opened.push_back(child->name());
      noticesAbove = false;
    }
    EXPECT_EQ(opened, c.windows);
    EXPECT_TRUE(noticesAbove) << "notices stay above the new windows";
    // An empty tab string starts with its terminator, which reads as false, so rows without the
    // inventory skip this block.
    if (*c.tab) {
      qv::Object* inventory = canvas_->FindChild("Wnd_Inventory");
      ASSERT_NE(inventory, nullptr);
      EXPECT_EQ(inventory->GetComponent<Wnd_Inventory>()->m_Tab_ItemType, c.tab);
      // The tab's toggle shows the listing, so a tap on another tab switches at once.
      for (const char* tab : Wnd_Inventory::kTabs) {
        qv::Object* toggle = inventory->FindChild(std::string("Btn_Tab_") + tab);
        ASSERT_NE(toggle, nullptr) << tab;
        // Exactly the expected tab may be on. The std::string makes this a comparison of text, not
        // of two pointers.
        EXPECT_EQ(toggle->GetComponent<qv::Toggle>()->isOn(), std::string(tab) == c.tab) << tab;
      }
    }
    if (qv::Object* shop = canvas_->FindChild("Wnd_Shop")) {
      EXPECT_TRUE(shop->GetComponent<Wnd_Shop>()->m_IsFromMenu) << "its back button returns to the grid";
    }
    EXPECT_EQ(testsupport::Shown(canvas_, "Wnd_Panel"), c.panelStays);
    EXPECT_EQ(testsupport::Shown(canvas_, "Wnd_MyGoods"), c.goodsStay);
    EXPECT_EQ(testsupport::Device().OpenedUrls().size() - pagesBefore,
              c.button == std::string("Btn_Community") ? 1u : 0u)
        << "only the community button opens the web page";
    for (const std::string& name : every)
      if (qv::Object* w = canvas_->FindChild(name)) qv::Object::Destroy(w);
    // These two may come up beside a row's windows; they are not checked, only removed so that
    // they do not stay over the next row.
    for (const char* other : {"Popup_Message", "Wnd_OnShop"})
      if (qv::Object* w = canvas_->FindChild(other)) qv::Object::Destroy(w);
    Step(2);
  }
}

// Taps under a window: a window or box whose backdrop covers the screen takes the taps on the
// in-game screen beneath it (its own buttons work); a window over part of the screen and the
// tutorial blocker's overlay leave the screen pressable. The quick menu's buttons are under each.
TEST_F(HudRoadTest, AWindowThatCoversTheScreenTakesTheTapsOnTheScreenBeneath) {
  struct Case {
    const char* what;
    // A function rather than an object, so that each window is created in its own pass and not
    // while the table is built.
    std::function<qv::Object*()> open;
    const char* own;  // a button of the window that stays pressable; "" for none
    bool covers;
  };
  // The returned function outlives this call, so it captures the two names by value.
  const auto wnd = [this](const char* templ, const char* name) {
    return
        [this, templ, name] { return qv::screen::OpenObject(qv::screen::Source::Wnd(templ), canvas_, name); };
  };
  const Case cases[] = {
      {"the mailbox", wnd("Wnd_Mail", "Wnd_Mail"), "Mail/Btn_Close", true},
      {"the system menu", wnd("Wnd_System_Menu", "Wnd_System_Menu"), "Btn_Continue", true},
      {"the general message box", wnd("Wnd_Popup_N", "Wnd_Popup_N"), "", true},
      {"the confirm box", wnd("Wnd_Popup_Submit", "Wnd_Popup_Submit"), "Btn_Group/Btn_Cancel", true},
      {"the inventory, over part of the screen", wnd("Wnd_Inventory", "Wnd_Inventory"), "", false},
      {"the tutorial blocker",
       [this] {
         return qv::screen::OpenObject({"ui", "Prefab/UIBlocker_InGame", ""}, canvas_, "UIBlocker");
       },
       "", false},
  };
  const std::string under = "Canvas_InGame/MainMenu/Menu/Btn_Quick_Mail";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The control for the check below: the same button must take a tap before the window opens. It
    // is a real press, hence the removal of the mailbox that follows.
    ASSERT_TRUE(qv::Input::TapNow(under).ok) << "nothing over the screen yet";
    // The loop runs over a copy of the child list, so destroying objects cannot disturb the
    // iteration.
    for (qv::Object* o : std::vector<qv::Object*>(canvas_->children()))
      if (o->name() == "Wnd_Mail") qv::Object::Destroy(o);  // what the quick menu's press opened
    qv::Object* window = c.open();
    ASSERT_NE(window, nullptr);
    // Later siblings are drawn over earlier ones, so this puts the window above the quick menu
    // whatever order it was created in.
    window->SetAsLastSibling();
    Step(2);
    const qv::InputResult r = qv::Input::TapNow(under);
    EXPECT_EQ(r.ok, !c.covers) << r.message;
    if (c.covers) {
      // A refused tap alone could have another cause; the message must name this window as the one
      // on top.
      EXPECT_NE(r.message.find(" is under " + window->Path()), std::string::npos) << r.message;
    }
    if (*c.own) {
      auto* own = window->FindChild(c.own)->GetComponent<qv::Button>();
      // Asks whether the button could be pressed without pressing it, so the window stays as it
      // is.
      EXPECT_TRUE(own->IsPressable(true)) << own->BlockedReason(true);
    }
    // Where the window does not cover the screen the second tap went through as well, so a mailbox
    // may need removing along with the window.
    for (qv::Object* o : std::vector<qv::Object*>(canvas_->children()))
      if (o->name() == "Wnd_Mail" || o == window) qv::Object::Destroy(o);
    Step(2);
  }
}

}  // namespace
