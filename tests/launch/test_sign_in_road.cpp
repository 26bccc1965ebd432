// The sign-in road over a real loopback link to the stand-in server: version check, the sign-in
// panel or the stored method, "login", "charlist" and the screen the list opens.
#include "sign_in_fixture.h"

#include "engine/json/json_access.h"
#include "launch/intro_select_id.h"
#include "screen/wnd_notice_pictures.h"
#include "screen/wnd_popup_type01.h"
#include "standin/world.h"

namespace launch_testing {
namespace {

using qv::platform::Platform;

// Nothing is stored beforehand, so signing in has to wait for a choice on the panel. The checks
// right after Connect() run without another frame between them, which is what ties the open panel
// to the connection step itself.
TEST_F(SignInTest, NoStoredAccountSendsTheVersionAndOpensThePanelInTheSameStep) {
  BuildScene();
  Connect();
  // The connection step itself opened the panel and set it up.
  EXPECT_TRUE(Shown("Intro_SelectID"));
  auto* panel = SignIn::Screen("Intro_SelectID")->GetComponent<Intro_SelectID>();
  ASSERT_TRUE(panel && panel->isSetUp());
  ASSERT_TRUE(WaitSent("checkversion"));
  const Json sent = LastReceived("checkversion");
  EXPECT_EQ(sent["data"], Json({{"version", qv::platform::BuildSettings::Get().version}}));

  // The readiness answers arrive on later frames and are not undone by the set-up.
  ASSERT_TRUE(StepUntil([] { return Pressable("Intro_SelectID/Btn_FacebookID"); }));
  ASSERT_TRUE(StepUntil([] { return Pressable("Intro_SelectID/Btn_GoogleID"); }));
  EXPECT_TRUE(Shown("Intro_SelectID/Btn_GoogleID"));  // the live build
  EXPECT_FALSE(Shown("Intro_SelectID/Btn_Direct"));
  EXPECT_TRUE(Pressable("Intro_SelectID/Btn_GuestID"));

  // The accepted version shows the title under the panel and sends nothing more.
  ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
  EXPECT_TRUE(Shown("Intro_Title"));
  EXPECT_TRUE(Shown("Intro_SelectID"));
  // Zero counts prove something only after a stray "login" or "charlist" has had time to reach the
  // server, so the test settles first.
  Settle();
  EXPECT_EQ(Sent("login"), 0u);
  EXPECT_EQ(Sent("charlist"), 0u);
}

// TestBuild() has to come before BuildScene() and Connect(), because the connection step sets the
// panel up. The outcome is the reverse of the live build: Btn_Direct shows and Btn_GoogleID is
// hidden.
TEST_F(SignInTest, PanelSetUpFollowsTheBuildIdentifierOnly) {
  TestBuild();
  BuildScene();
  Connect();
  EXPECT_FALSE(Shown("Intro_SelectID/Btn_GoogleID"));
  EXPECT_TRUE(Shown("Intro_SelectID/Btn_Direct"));
  // In the live build the buttons become pressable only on later frames. Without this wait the
  // check below would pass merely because it came too early.
  Settle();
  // The test build does not ask the game service at all.
  EXPECT_FALSE(Pressable("Intro_SelectID/Btn_GoogleID"));
  EXPECT_FALSE(Platform::StandIn().gameService.IsAuthenticated());
}

TEST_F(SignInTest, GuestStoresTheRecordBeforeLoginGoesOut) {
  BuildScene();
  // What the preference store held at the moment "login" left the client.
  std::string storedAtSend = "<no login sent>";
  // The sink runs while the line is being written, so it reads the preference store at the moment
  // of sending. The three placeholder texts tell apart no login, no record and a record without an
  // id.
  qv::Transcript::SetSink([&](const std::string& line) {
    if (line.find(R"( send {"type":"login")") == std::string::npos) return;
    auto record = PlayerInfo::FetchSettingsRecord();
    storedAtSend = record ? record->value("UserID", "<no id>") : "<no record>";
  });
  Connect();
  ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
  // No frame is stepped between this tap and the checks on storedAtSend, so the record and the
  // "login" line must both be made inside the tap. The version is already accepted here; the
  // opposite order has its own test further down.
  ASSERT_TRUE(qv::Input::TapNow("Canvas_Login/Intro_SelectID/Btn_GuestID").ok);

  const std::string device = Platform::Device().UniqueId();
  EXPECT_EQ(storedAtSend, device);
  EXPECT_EQ(PlayerInfo::UserID, device);
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::Guest);
  EXPECT_FALSE(Shown("Intro_SelectID"));

  // Login true asks for the list of that account; the empty list opens class choice.
  ASSERT_TRUE(WaitSent("charlist"));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", device}}));
  EXPECT_EQ(LastReceived("charlist")["data"], Json({{"id", device}}));
  ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectClass"); }));
  EXPECT_FALSE(Shown("Intro_SelectCharacter"));
  EXPECT_EQ(Sent("login"), 1u);

  // The id stays out of the log and the transcript.
  for (const std::string& line : qv::Transcript::Lines())
    EXPECT_EQ(line.find(device), std::string::npos) << line;
  for (const auto& e : qv::Log::Entries()) EXPECT_EQ(e.text.find(device), std::string::npos) << e.text;
}

TEST_F(SignInTest, StoredGuestSignsInRightAfterTheAcceptedVersionWithoutThePanel) {
  StoreGuest("guest-0042");
  BuildScene();
  // The update screen is put in front and the title hidden, as after a download, so the probe on
  // it can count the call that stops the story once the version is accepted.
  qv::Object* update = SignIn::Screen("Intro_UpdateAndStory");
  update->SetActive(true);
  SignIn::Screen("Intro_Title")->SetActive(false);
  Connect();
  EXPECT_FALSE(Shown("Intro_SelectID"));
  ASSERT_TRUE(WaitSent("login"));
  // "login" has reached the server by now, so a count of 1 shows that the acceptance came first.
  EXPECT_EQ(controller->versionAccepted, 1);
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", "guest-0042"}}));
  EXPECT_EQ(update->GetComponent<testsupport::CallProbe>()->Count("AZ_StopStoryScroll"), 1u);
  ASSERT_TRUE(WaitSent("charlist"));
  ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectClass"); }));
  EXPECT_FALSE(Shown("Intro_SelectID"));
  // Shown() sees only the present state. The window lines keep the history, so a panel that opened
  // and closed again between two checks would still be caught.
  for (const std::string& line : Lines("window"))
    EXPECT_EQ(line.find("Intro_SelectID"), std::string::npos) << line;
}

// A guest is stored on purpose: an accepted version would sign that account in without a tap, so
// the zero counts below show that the refusal holds the login back.
TEST_F(SignInTest, RefusedVersionOpensTheUpdateBoxAndNothingMore) {
  StoreGuest("guest-0042");
  server->Inspect([&](standin::World& w) { w.demo.SetAcceptedVersion("9.9.9"); });
  BuildScene();
  Connect();
  ASSERT_TRUE(StepUntil([] { return qv::Object::Find("Canvas_Login/Wnd_Popup_N") != nullptr; }));
  auto* box = qv::Object::Find("Canvas_Login/Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_PopupType, 999);
  Settle();
  EXPECT_EQ(controller->versionAccepted, 0);
  EXPECT_EQ(Sent("login"), 0u);
  EXPECT_EQ(Sent("charlist"), 0u);
  // Opening the box must not quit by itself.
  EXPECT_FALSE(Platform::Device().IsQuitRequested());
}

TEST_F(SignInTest, RefusedLoginQuitsAtOnce) {
  StoreGuest("guest-0042");
  // This handler answers in place of the server's usual one, so the stored guest gets a refusal
  // although its request is well formed.
  server->On("login", [](standin::Session& s, const Json&) { s.Send("login", {{"result", false}}); });
  BuildScene();
  Connect();
  ASSERT_TRUE(StepUntil([] { return Platform::Device().IsQuitRequested(); }));
  EXPECT_EQ(Sent("charlist"), 0u);
  EXPECT_EQ(qv::Object::Find("Canvas_Login/Wnd_Popup_N"), nullptr);  // without a message
}

TEST_F(SignInTest, APanelSignInBeforeTheVersionAnswerIsNotSentTwice) {
  // The version answer is held back until the test releases it.
  server->On("checkversion", [](standin::Session&, const Json&) {});
  BuildScene();
  Connect();
  // The tap must fall between the question and its answer. Waiting for "checkversion" first makes
  // sure the link is up and the answer is still outstanding.
  ASSERT_TRUE(WaitSent("checkversion"));
  ASSERT_TRUE(qv::Input::TapNow("Canvas_Login/Intro_SelectID/Btn_GuestID").ok);
  ASSERT_TRUE(WaitSent("login"));
  server->Push("checkversion", {{"result", true}});
  ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
  ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectClass"); }));
  Settle();
  // The tap left a stored account behind, and an accepted version normally signs such an account
  // in. A second "login" would come from there, so both counts are taken after settling.
  EXPECT_EQ(Sent("login"), 1u);
  EXPECT_EQ(Sent("charlist"), 1u);
}

TEST_F(SignInTest, AReconnectOnTheSignInLinkSignsInAgainAndSwitchesScreensAgain) {
  StoreGuest("guest-0042");
  // Two characters make the list open the selection screen instead of class choice, and give the
  // size check at the end something to double if the second reply were appended.
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0042", standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0));
    w.demo.AddCharacter("guest-0042", standin::DemoWorld::NewCharacter("Joon", 3, 1, 1, 1, 0, 0));
  });
  BuildScene();
  Connect();
  ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectCharacter"); }));
  ASSERT_EQ(CharacterList::CharList.size(), 2u);

  // Only the transcript is emptied; the server's message counts run on, hence the 2 in the waits
  // below. A "hidden" line found from here on belongs to the second reply.
  qv::Transcript::Clear();
  ClientSocket::GetInstance()->Reconnect();  // no channel server chosen yet: the sign-in link again
  ASSERT_TRUE(WaitSent("checkversion", 2));
  ASSERT_TRUE(WaitSent("charlist", 2));
  EXPECT_EQ(Sent("login"), 2u);
  // The list reply ran its switch again: selection hidden, then shown anew.
  ASSERT_TRUE(StepUntil([&] {
    const auto lines = Lines("window");
    // Both conditions are needed: the screen is already shown from the first list, and the hidden
    // line alone would also match halfway through the switch.
    return std::find(lines.begin(), lines.end(), "Intro_SelectCharacter hidden") != lines.end() &&
           Shown("Intro_SelectCharacter");
  }));
  // Still 2 and not 4: the second reply replaces the list.
  EXPECT_EQ(CharacterList::CharList.size(), 2u);
  EXPECT_FALSE(Shown("Intro_SelectID"));
}

// ---- The character list's screen switch ----

struct ListCase {
  // Number of characters on the account before it signs in; 0 leaves the account empty.
  int characters;
  const char* opens;
  // The screen that must remain hidden when the other one opens.
  const char* stays;
  // The value BurnOut must receive, compared exactly, so it is a float literal like the argument
  // itself.
  float burn;
};

class CharListScreens : public SignInTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CharListScreens, OpensByCountWithItsBurnTime) {
  const ListCase c = GetParam();
  StoreGuest("guest-0042");
  for (int i = 0; i < c.characters; ++i)
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter("guest-0042",
                          standin::DemoWorld::NewCharacter("C" + std::to_string(i), 1, 1, 1, 1, 0, 0));
    });
  BuildScene();
  Connect();
  ASSERT_TRUE(StepUntil([&] { return Shown(c.opens); }));
  // Taken in the frame where the switch is first seen; the title's delay is measured from here.
  const double replyAt = qv::Time::time();
  EXPECT_FALSE(Shown(c.stays));
  auto* bg = SignIn::Screen("Intro_Title/BG")->GetComponent<testsupport::CallProbe>();
  // This must stop the test on failure, because the next line reads the first recorded call.
  ASSERT_EQ(bg->Count("BurnOut"), 1u);
  EXPECT_EQ(std::get<float>(bg->received[0].arg), c.burn);
  // The logos go at once; the title itself 3.5 s after the reply, whatever the burn time.
  EXPECT_FALSE(Shown("Intro_Title/Logo_Tolmex"));
  EXPECT_FALSE(Shown("Intro_Title/Version"));
  EXPECT_FALSE(Shown("Intro_Title/Copyright"));
  EXPECT_TRUE(Shown("Intro_Title"));
  // The two steps bracket the delay: at 3.4 s the title is still there, at 3.6 s it is gone. In
  // the case with burn time 1.5 this shows that the delay does not follow the burn time.
  StepGame(3.4);
  EXPECT_TRUE(Shown("Intro_Title"));
  StepGame(0.2);
  EXPECT_FALSE(Shown("Intro_Title"));
  EXPECT_GE(qv::Time::time() - replyAt, 3.5 - 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Lists, CharListScreens,
                         ::testing::Values(ListCase{0, "Intro_SelectClass", "Intro_SelectCharacter", 1.5f},
                                           ListCase{2, "Intro_SelectCharacter", "Intro_SelectClass", 3.5f}));

// The reply carries a false result and a slot count of 5 together. The slot count still has to be
// taken over, and the empty list still leads to class choice.
TEST_F(SignInTest, MaxSlotAppliesEvenWhenTheResultIsFalse) {
  StoreGuest("guest-0042");
  server->On("charlist", [](standin::Session& s, const Json&) {
    s.Send("charlist", {{"result", false}, {"maxslot", 5}, {"characters", Json::array()}});
  });
  BuildScene();
  Connect();
  ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectClass"); }));
  EXPECT_EQ(Global::MaxCharacterSlot, 5);
}

TEST_F(SignInTest, NoticePicturesFollowTheLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // The language is set before the reply is handled, since the reply creates the windows and
    // their file names. For window 2, language 0 gives OnCreate_2 and language 1 gives
    // OnCreate_2_Eng.
    Global::LanguageNo = language;
    CharacterList::Reset();
    // The canvas and the controller's object are separate, so a repeated round has to destroy both
    // before it builds a new scene.
    if (canvas) {
      qv::Object::Destroy(canvas);
      qv::Object::Destroy(controller->object());
    }
    BuildScene();
    // The handler is called directly and no link is opened, so the windows can be checked without
    // stepping frames.
    SignIn::NetRevCharList(*controller, {{"result", true}, {"maxslot", 3}, {"characters", Json::array()}});
    for (int n = 1; n <= 3; ++n) {
      qv::Object* window = canvas->FindChild("Wnd_OnCreate_" + std::to_string(n));
      ASSERT_NE(window, nullptr) << n;
      EXPECT_EQ(window->GetComponent<Wnd_OnCreate>()->m_FileName,
                "OnCreate_" + std::to_string(n) + (language == 0 ? "" : "_Eng"));
      // Later pictures lie above earlier ones.
      if (n > 1) {
        EXPECT_GT(window->siblingIndex(),
                  canvas->FindChild("Wnd_OnCreate_" + std::to_string(n - 1))->siblingIndex());
      }
    }
    world->Step(1.0f / 60.0f);
  }
}

TEST_F(SignInTest, ACharListWithoutCharactersIsAnEmptyAccountAndOfAnotherTypeChangesNothing) {
  struct Case {
    const char* name;
    Json reply;
    // True when the reply must take effect; false when it must leave the list, the slot count and
    // the screens as they were.
    bool applied;
  };
  const std::vector<Case> cases = {
      {"null, as the game's writer writes an empty list",
       {{"result", true}, {"maxslot", 5}, {"characters", nullptr}},
       true},
      {"absent", {{"result", true}, {"maxslot", 5}}, true},
      {"a text", {{"result", true}, {"maxslot", 5}, {"characters", "none"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    // The starting values, 3 slots and one list entry, differ from what an applied reply gives, 5
    // and none, so both outcomes can be told from the start.
    Global::MaxCharacterSlot = 3;
    if (canvas) {
      qv::Object::Destroy(canvas);
      qv::Object::Destroy(controller->object());
    }
    BuildScene();
    // Done after BuildScene() and right before the reply, so the entry is sure to be there when
    // the handler runs.
    CharacterList::CharList.resize(1);
    SignIn::NetRevCharList(*controller, c.reply);
    EXPECT_EQ(CharacterList::CharList.size(), c.applied ? 0u : 1u);
    EXPECT_EQ(Global::MaxCharacterSlot, c.applied ? 5 : 3);
    EXPECT_EQ(Shown("Intro_SelectClass"), c.applied);
    EXPECT_FALSE(Shown("Intro_SelectCharacter"));
    // A warning is expected exactly when the reply is ignored. The log is cleared at the start of
    // each round, so an earlier warning cannot count here.
    EXPECT_EQ(qv::Log::Contains("charlist", qv::LogLevel::Warning), !c.applied);
    world->Step(1.0f / 60.0f);
  }
}

}  // namespace
}  // namespace launch_testing
