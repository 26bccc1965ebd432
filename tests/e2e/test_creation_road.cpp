// The character screens over loopback: the returning road (the latest played character stands
// selected and starts), a start whose zone move the server refuses, a creation whose answer is late
// while the player presses Back, and a reconnect in the middle of a creation.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/input.h"
#include "launch/canvas_character_select.h"
#include "launch/sign_in.h"
#include "road_fixture.h"
#include "screen/wnd_popup_type01.h"
#include "support/screen_harness.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class CreationRoadTest : public RoadTest {
 protected:
  // A new guest's account: signed in, class choice shown.
  void NewAccountAtClassChoice(const std::string& guest) {
    StoreGuest(guest);
    AgreedBefore();
    ReachSignIn();
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectClass"); }, 30));
  }
  // From class choice through the class explanation to customization, as the player taps.
  void ChooseClass(const std::string& button) {
    const std::vector<std::string> errors =
        PlayScript("until Canvas_Login/Intro_SelectClass/" + button +
                       " 10\n"
                       "wait 0.5\n"
                       "tap Canvas_Login/Intro_SelectClass/" +
                       button +
                       "\n"
                       "until Canvas_Login/Intro_ClassExplain 10\n"
                       "wait 3\n"
                       "until Canvas_Login/Intro_ClassExplain/Btn_Create 10\n"
                       "tap Canvas_Login/Intro_ClassExplain/Btn_Create\n"
                       "until Canvas_Login/Intro_Customize 5\n"
                       "wait 0.5\n",
                   40);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  // Names the character and confirms it in the box.
  void ConfirmCreation(const std::string& name) {
    const std::vector<std::string> errors =
        PlayScript("type Canvas_Login/Intro_Customize/Left_Info/InputField " + name +
                       "\n"
                       "tap Canvas_Login/Intro_Customize/Right_Info/Btn_CharacterCreate\n"
                       "until Canvas_Login/Intro_Customize/Wnd_CreateCharacter 5\n"
                       "tap Canvas_Login/Intro_Customize/Wnd_CreateCharacter/Btn_Ok\n",
                   10);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  // The lost-link box after the route broke, answered by its reconnect.
  void Reconnect() {
    const std::size_t lists = server->Count("charlist");
    BreakRouteAndReconnect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([&] { return server->Count("charlist") > lists; }, 20));
  }
};

TEST_F(CreationRoadTest, ARelaunchSelectsTheLatestPlayedCharacterAndStartsIt) {
  StoreGuest("guest-0077");
  AgreedBefore();
  Json mina = standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0);
  mina["lastConnect"] = "2024-01-01 10:00:00";
  Json luna = standin::DemoWorld::NewCharacter("Luna", 3, 1, 6, 5, 10924528, 0);
  luna["lastConnect"] = "2024-05-01 10:00:00";
  luna["zone"] = 102000;
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0077", mina);
    w.demo.AddCharacter("guest-0077", luna);
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  ASSERT_TRUE(StepUntil([] { return Active("SelectCharModel_Mirror") != nullptr; }));
  auto* select = Active("Intro_SelectCharacter")->GetComponent<Canvas_CharacterSelect>();
  EXPECT_EQ(select->m_SelectCharNo, 1);
  EXPECT_TRUE(HasLine("window", "Intro_SelectCharacter shown: "));

  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  Settle(0.1);
  // A second tap at once, under the fade that has begun: it changes nothing.
  if (qv::Object* again = ActiveIn("Intro_SelectCharacter", "Btn_StartGame"))
    qv::Input::TapNow(again->Path());
  ASSERT_TRUE(StepUntil([&] { return server->Count("save") >= 1; }, 5));
  EXPECT_EQ(LastReceived("save")["data"],
            Json({{"type", "MoveZone"}, {"nextzone", 102000}, {"channelId", 0}}));
  EXPECT_EQ(PlayerInfo::LastCharIndex, 1);
  Settle(2);
  EXPECT_EQ(server->Count("save"), 1);
}

TEST_F(CreationRoadTest, ARefusedStartShowsWhyAndTheScreenStartsAgain) {
  StoreGuest("guest-0078");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0078", standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0));
  });
  // The first start finds the server busy, the second the channel full; the third goes.
  static const char* const kReasons[] = {"ServerBusy", "CountFull"};
  std::atomic<int> refused{0};
  server->On("save", [&refused](standin::Session& s, const Json&) {
    s.Send("save", {{"result", false}, {"type", "MoveZone"}, {"message", kReasons[refused.load() % 2]}});
    ++refused;
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  Settle(0.3);
  const std::string texts[] = {"ServerBusy", Texts::Get(72106)};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kReasons[i]);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
    ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_N"); }, 5)) << "the refusal is shown";
    qv::Object* box = Active("Wnd_Popup_N");
    EXPECT_EQ(box->GetComponent<Wnd_Popup_Type01>()->m_PopupType, 0);
    EXPECT_EQ(testsupport::TextOf(box, "Contents/Title_Text"), Texts::Get(72105));
    EXPECT_EQ(testsupport::TextOf(box, "Contents/Contents"), texts[i]);
    EXPECT_FALSE(IsActive("FX_FadeEffect"));
    Settle(0.5);
    ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_N", "Btn_Confirm")));
    ASSERT_TRUE(StepUntil([] { return !IsActive("Wnd_Popup_N"); }, 3));
    Settle(0.5);
  }
  EXPECT_EQ(refused.load(), 2);
  server->On("save", nullptr);
  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  ASSERT_TRUE(StepUntil([] { return HasLine("scene", "Zone_Dawnmere"); }, 30)) << "the screen started again";
  EXPECT_EQ(server->Count("save"), 3u);
}

TEST_F(CreationRoadTest, BackWaitsForALateCreationAnswerAndTheSuccessHandsOver) {
  NewAccountAtClassChoice("guest-0079");
  if (HasFatalFailure()) return;
  ChooseClass("Btn_HME");
  if (HasFatalFailure()) return;
  // The server answers late: the player presses Back and the back key meanwhile.
  server->SetDelay(1500);
  ConfirmCreation("Luna");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([&] { return server->Count("createchar") == 1; }, 5));
  Settle(0.3);
  EXPECT_FALSE(qv::Input::TapNow("Canvas_Login/Intro_Customize/Btn_Back").ok) << "Back waits";
  qv::Input::PressBack();
  Settle(0.3);
  qv::Input::PressBack();
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"createchar\""); }, 5));
  server->SetDelay(0);
  // The success hands over as ever: the opening dialogue of the new character, no class choice.
  ASSERT_TRUE(StepUntil([] { return IsActive("DialogBox"); }, 10));
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectClass"));
  EXPECT_EQ(server->Inspect([](standin::World& w) { return w.demo.Characters("guest-0079"); }).size(), 1u);
  EXPECT_EQ(PlayerInfo::LastCharIndex, 0);
  EXPECT_NE(qv::Object::Find("CharacterCustomize"), nullptr) << "the preview stays for the dialogue";
}

TEST_F(CreationRoadTest, AReconnectDuringCustomizationCreatesTheClassThePlayerThenPicks) {
  NewAccountAtClassChoice("guest-0080");
  if (HasFatalFailure()) return;
  ChooseClass("Btn_HME");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Active("Intro_Customize")->FindChild("Left_Info/Style/Btn_Style_2")));
  Reconnect();
  if (HasFatalFailure()) return;
  // The new list opens class choice anew, with every creation screen and the old preview gone.
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectClass"); }, 10));
  for (const char* screen : {"Intro_Customize", "Intro_ClassExplain", "Intro_Skill_View"})
    EXPECT_FALSE(SignIn::IsShown(screen)) << screen;
  // A Warrior woman this time.
  ChooseClass("Btn_HWW");
  if (HasFatalFailure()) return;
  ConfirmCreation("Mira");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([&] { return server->Count("createchar") == 1; }, 5));
  const Json sent = LastReceived("createchar")["data"];
  EXPECT_EQ(sent["name"], "Mira");
  EXPECT_EQ(sent["class"], 1);
  EXPECT_EQ(sent["sex"], 2);
  EXPECT_EQ(sent["face"], 3) << "style 1 of a Warrior woman";
  EXPECT_EQ(sent["hair"], 3);
  EXPECT_EQ(sent["skinColor"], 10924528);
  EXPECT_EQ(sent["hairColor"], 255 + 256 * 92 + 65536 * 146);
  ASSERT_TRUE(StepUntil([] { return IsActive("DialogBox"); }, 10));
  const std::vector<Json> made =
      server->Inspect([](standin::World& w) { return w.demo.Characters("guest-0080"); });
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]["class"], 1);
}

}  // namespace
