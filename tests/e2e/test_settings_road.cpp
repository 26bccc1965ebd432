// The settings on the login scene's road: the settings window over the character selection, its
// changes stored at Close and applied at the next start, and the language change that returns to
// character selection through "save".
#include <gtest/gtest.h>

#include <string>

#include "engine/display.h"
#include "engine/ui/controls.h"
#include "launch/sign_in.h"
#include "road_fixture.h"
#include "settings/wnd_option.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

TEST_F(RoadTest, SettingsOverTheSelectionScreenAreStoredAtCloseAndTheLanguageReturnsThroughSave) {
  StoreGuest("guest-0042");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0042", standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0));
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  qv::Object* canvas = qv::Object::Find("Canvas_Login");
  ASSERT_NE(canvas, nullptr);

  // The selection screen's settings button opens it under the login canvas.
  ASSERT_NE(Wnd_Option::Open(canvas), nullptr);
  Settle(0.2);
  EXPECT_TRUE(HasLine("window", "Wnd_Options shown: "));
  EXPECT_FALSE(IsActive("Btn_Tab_Info"));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Options", "Btn_Best")));
  EXPECT_EQ(qv::Display::width(), 1920);
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Options", "Btn_Tab_Device")));
  ASSERT_TRUE(Tap(ActiveIn("BGM_Volume", "Btn_Minus")));
  EXPECT_FLOAT_EQ(Global::OptionBGMVolume, 0.4f);
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Options", "Btn_Close")));
  EXPECT_FALSE(IsActive("Wnd_Options"));
  EXPECT_TRUE(HasLine("window", "Wnd_Options closed"));
  auto record = PlayerInfo::FetchSettingsRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["OptionGraphicQuality"], 3);
  EXPECT_FLOAT_EQ((*record)["OptionBGMVolume"].get<float>(), 0.4f);

  // The language: English, stored at once, then back to character selection behind the fade.
  ASSERT_NE(Wnd_Option::Open(canvas), nullptr);
  Settle(0.1);
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Options", "Btn_Language")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_SelectLanguage"); }));
  Settle(0.1);
  ASSERT_TRUE(Tap(ActiveIn("Wnd_SelectLanguage", "Btn_Eng")));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_SelectLanguage", "Btn_Confirm")));
  EXPECT_EQ((*PlayerInfo::FetchSettingsRecord())["LanguageNo"], 1);
  EXPECT_TRUE(IsActive("FX_FadeEffect"));
  ASSERT_TRUE(StepUntil([&] { return server->Count("save") >= 1; }, 5));
  EXPECT_EQ(LastReceived("save")["data"],
            Json({{"type", "SelectCharacter"}, {"nextzone", 0}, {"channelId", 0}}));
  EXPECT_FALSE(IsActive("Wnd_SelectLanguage"));
}

}  // namespace
