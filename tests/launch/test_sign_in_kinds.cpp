// The sign-in kinds of the panel and of the stored method, through the platform's stand-ins.
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "platform/call_record.h"
#include "sign_in_fixture.h"

namespace launch_testing {
namespace {

using qv::platform::CallRecord;
using qv::platform::LoginOutcome;
using qv::platform::Platform;
using Method = PlayerInfo::LoginMethod;

constexpr const char* kSocialId = "100000000000001";
constexpr const char* kPlayerId = "g0123456789";

// Reduces the recorded sign-up events to their method names in call order, so a test can compare
// the full list and notice an extra event as well. An event that names none of the three methods
// adds nothing.
std::vector<std::string> SignUps() {
  std::vector<std::string> out;
  for (const auto& e : CallRecord::Find("analytics", "LogSignUp")) {
    for (const char* m : {"guest", "google", "facebook"}) {
      if (e.args.find(std::string("\"") + m + "\"") != std::string::npos) out.push_back(m);
    }
  }
  return out;
}

bool Tap(const std::string& path) {
  return qv::Input::TapNow("Canvas_Login/" + path).ok;
}

class SignInKinds : public SignInTest {
 protected:
  // Connected, version accepted, panel open and its services ready.
  void OpenPanel() {
    BuildScene();
    Connect();
    ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
    ASSERT_TRUE(StepUntil([] { return Pressable("Intro_SelectID/Btn_FacebookID"); }));
    // Calls made while the scene came up are dropped, so later counts cover just what the test
    // itself sets off.
    CallRecord::Clear();
  }
};

TEST_F(SignInKinds, SocialFromThePanel) {
  OpenPanel();
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_FacebookID"));
  // Checked with no frame after the tap: the button must be blocked at once, or a second tap could
  // start another login while the first is still running.
  EXPECT_FALSE(Pressable("Intro_SelectID/Btn_FacebookID"));
  ASSERT_TRUE(WaitSent("login"));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", kSocialId}}));
  EXPECT_EQ(PlayerInfo::UserID, kSocialId);
  EXPECT_EQ(PlayerInfo::LoginBy, Method::Facebook);
  EXPECT_EQ(SignUps(), std::vector<std::string>{"facebook"});
  EXPECT_FALSE(Shown("Intro_SelectID"));
  // Not stored now: the record is written at its next save.
  EXPECT_FALSE(PlayerInfo::FetchSettingsRecord().has_value());
}

class FailedSocial : public SignInKinds, public ::testing::WithParamInterface<LoginOutcome> {};

TEST_P(FailedSocial, LeavesItsButtonNotPressableAndTheOtherKindsWorking) {
  Configure([](qv::platform::Settings& s) { s.social.loginResult = GetParam(); });
  OpenPanel();
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_FacebookID"));
  // The record was cleared when the panel opened, so two calls after one tap mean that a failed
  // login is tried again before the panel gives up.
  ASSERT_TRUE(StepUntil([] { return CallRecord::Count("social", "LogInWithReadPermissions") >= 2; }));
  Settle(0.1);
  EXPECT_EQ(Sent("login"), 0u);
  EXPECT_TRUE(Shown("Intro_SelectID"));
  EXPECT_FALSE(Pressable("Intro_SelectID/Btn_FacebookID"));
  EXPECT_TRUE(Pressable("Intro_SelectID/Btn_GoogleID"));
  // The guest road has to work after the failure, and the sign-up list must hold guest alone: the
  // failed social attempt may not be reported as a sign-up.
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_GuestID"));
  ASSERT_TRUE(WaitSent("login"));
  EXPECT_EQ(SignUps(), std::vector<std::string>{"guest"});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailedSocial,
                         ::testing::Values(LoginOutcome::Cancelled, LoginOutcome::Error));

TEST_F(SignInKinds, GameServiceFromThePanel) {
  OpenPanel();
  // OpenPanel waits for the social button, not for this one, which becomes pressable after its own
  // authentication; tapping without the wait would depend on which service is faster.
  ASSERT_TRUE(StepUntil([] { return Pressable("Intro_SelectID/Btn_GoogleID"); }));
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_GoogleID"));
  ASSERT_TRUE(WaitSent("login"));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", kPlayerId}}));
  EXPECT_EQ(PlayerInfo::UserID, kPlayerId);
  EXPECT_EQ(PlayerInfo::LoginBy, Method::GooglePlay);
  EXPECT_EQ(SignUps(), std::vector<std::string>{"google"});
  EXPECT_FALSE(Shown("Intro_SelectID"));
}

TEST_F(SignInKinds, AFailedAuthenticationLeavesTheGameServiceButtonNotPressable) {
  Configure([](qv::platform::Settings& s) { s.gameService.authenticateSucceeds = false; });
  OpenPanel();
  // Something that must not happen cannot be waited for, so the world runs on for a while before
  // the button is checked.
  Settle();
  EXPECT_FALSE(Pressable("Intro_SelectID/Btn_GoogleID"));
  EXPECT_TRUE(qv::Log::Contains("sign-in failed", qv::LogLevel::Warning));
}

TEST_F(SignInKinds, AValidSocialTokenWithTheSocialMethodSignsInAtOnce) {
  Configure([](qv::platform::Settings& s) { s.social.loggedIn = true; });
  PlayerInfo::LoginBy = Method::Facebook;  // signed out of the account, not of the social network
  BuildScene();
  Connect();
  ASSERT_TRUE(WaitSent("login"));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", kSocialId}}));
  EXPECT_FALSE(Shown("Intro_SelectID"));
  // The accepted version finds the login of this link and sends no second one.
  ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
  // The list is requested after a good login answer, so both the version and the login have been
  // handled by then; the count of one afterwards shows that neither led to a repeat.
  ASSERT_TRUE(WaitSent("charlist"));
  Settle();
  EXPECT_EQ(Sent("login"), 1u);
}

// ---- Sign-in by the stored method ----

struct StoredCase {
  // Becomes the last part of the test's name through the generator below, so it must be unique and
  // made of letters, digits or underscores.
  const char* name;
  Method method;
  std::function<void(qv::platform::Settings&)> settings;
  const char* sentId;  // nullptr: nothing is sent and the title shows
};

class StoredMethod : public SignInKinds, public ::testing::WithParamInterface<StoredCase> {};

// The id and method are in place before the connection, so the accepted version alone has to start
// the sign-in. Success keeps the stored method but takes the id the service reports; failure sends
// nothing and falls back to the title.
TEST_P(StoredMethod, SignsInAgainOrShowsTheTitle) {
  const StoredCase& c = GetParam();
  Configure(c.settings);
  PlayerInfo::UserID = "stored-id";
  PlayerInfo::LoginBy = c.method;
  BuildScene();
  // The scene is put on the update screen by hand. With the title hidden at the start, its
  // appearance in the failing cases is a real result and not a leftover.
  SignIn::Screen("Intro_Title")->SetActive(false);
  SignIn::Screen("Intro_UpdateAndStory")->SetActive(true);
  Connect();
  ASSERT_TRUE(StepUntil([&] { return controller->versionAccepted == 1; }));
  if (c.sentId) {
    ASSERT_TRUE(WaitSent("login"));
    EXPECT_EQ(LastReceived("login")["data"], Json({{"id", c.sentId}}));
    EXPECT_EQ(PlayerInfo::UserID, c.sentId);
    EXPECT_EQ(PlayerInfo::LoginBy, c.method);
    EXPECT_FALSE(Shown("Intro_Title"));
  } else {
    ASSERT_TRUE(StepUntil([] { return Shown("Intro_Title"); }));
    Settle();
    EXPECT_EQ(Sent("login"), 0u);
  }
  EXPECT_FALSE(Shown("Intro_SelectID"));  // a stored account never sees the panel
  EXPECT_TRUE(SignUps().empty());
}

// The guest sends the stored id itself, while the two services replace it with their own. Each
// service is tried with a session already open, with a fresh login that succeeds, and with one
// that fails; the failing rows carry nullptr.
INSTANTIATE_TEST_SUITE_P(
    Methods, StoredMethod,
    ::testing::Values(
        StoredCase{"Guest", Method::Guest, [](qv::platform::Settings&) {}, "stored-id"},
        StoredCase{"SocialLoggedIn", Method::Facebook,
                   [](qv::platform::Settings& s) { s.social.loggedIn = true; }, kSocialId},
        StoredCase{"SocialLogsIn", Method::Facebook, [](qv::platform::Settings&) {}, kSocialId},
        StoredCase{"SocialCancelled", Method::Facebook,
                   [](qv::platform::Settings& s) { s.social.loginResult = LoginOutcome::Cancelled; },
                   nullptr},
        StoredCase{"GameServiceSignedIn", Method::GooglePlay,
                   [](qv::platform::Settings& s) { s.gameService.signedIn = true; }, kPlayerId},
        StoredCase{"GameServiceAuthenticates", Method::GooglePlay, [](qv::platform::Settings&) {}, kPlayerId},
        StoredCase{"GameServiceFails", Method::GooglePlay,
                   [](qv::platform::Settings& s) { s.gameService.authenticateSucceeds = false; }, nullptr}),
    [](const ::testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

// ---- Typed id (test build) ----

TEST_F(SignInKinds, TypedIdWindowOfTheTestBuild) {
  // The build kind is set before the panel is built, as the direct button belongs to the test
  // build; the live build below keeps it hidden.
  TestBuild();
  OpenPanel();
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_Direct"));
  EXPECT_FALSE(Shown("Intro_SelectID"));
  qv::Object* window = SignIn::Screen("WndInputID");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(qv::RectTransform::Of(window)->anchoredPosition3D(), (qv::Vec3{0, -200, 0}));

  qv::Input::Type("Canvas_Login/WndInputID/InputID", "tester-0007");
  world->Step(1.0f / 60.0f);
  ASSERT_TRUE(Tap("WndInputID/Btn_Login"));
  EXPECT_EQ(PlayerInfo::UserID, "tester-0007");
  EXPECT_EQ(PlayerInfo::LoginBy, Method::Guest);
  // The typed id is written to the settings record within the tap, before the server has answered.
  // The social sign-in above differs: there no record exists yet after the login was sent.
  auto record = PlayerInfo::FetchSettingsRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->value("UserID", ""), "tester-0007");
  // Both controls are away for 5 s against repeated presses.
  EXPECT_FALSE(Shown("WndInputID/InputID"));
  EXPECT_FALSE(Shown("WndInputID/Btn_Login"));
  ASSERT_TRUE(WaitSent("login"));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", "tester-0007"}}));
  // The good answer removes the window and asks for the list.
  ASSERT_TRUE(WaitSent("charlist"));
  ASSERT_TRUE(StepUntil([] { return SignIn::Screen("WndInputID") == nullptr; }));
}

TEST_F(SignInKinds, TypedIdControlsComeBackAfterFiveSeconds) {
  TestBuild();
  // A good answer removes the window, so the server is kept silent here; otherwise the controls
  // would be gone before their five seconds were over.
  server->On("login", [](standin::Session&, const Json&) {});  // no answer: the window stays
  OpenPanel();
  // Set once the panel is open, because a stored id present at connection time can sign in by
  // itself, as the StoredMethod cases show. The window must then offer this id in its field.
  PlayerInfo::UserID = "typed-secret-01";
  ASSERT_TRUE(Tap("Intro_SelectID/Btn_Direct"));
  qv::Object* window = SignIn::Screen("WndInputID");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FindChild("InputID")->GetComponent<qv::InputField>()->text(), "typed-secret-01");
  ASSERT_TRUE(Tap("WndInputID/Btn_Login"));
  // Brackets the five seconds: at 4.9 s the button is still away, and at 5.1 s both controls must
  // be back.
  StepGame(4.9);
  EXPECT_FALSE(Shown("WndInputID/Btn_Login"));
  StepGame(0.2);
  EXPECT_TRUE(Shown("WndInputID/InputID"));
  EXPECT_TRUE(Shown("WndInputID/Btn_Login"));
  // The window's line shows the id it was filled with only masked.
  bool opened = false;
  // rfind with position 0 tests for a line that begins with the given words. The flag makes sure
  // the window's line was written at all, since the search for the bare id would also pass on an
  // empty log.
  for (const std::string& line : Lines("window")) {
    EXPECT_EQ(line.find("typed-secret-01"), std::string::npos) << line;
    opened = opened || line.rfind("WndInputID shown", 0) == 0;
  }
  EXPECT_TRUE(opened);
}

TEST_F(SignInKinds, TheLiveBuildHasNoTypedId) {
  OpenPanel();
  EXPECT_FALSE(Shown("Intro_SelectID/Btn_Direct"));
  // Sends the click's message past the hidden button, so the handler itself has to refuse in the
  // live build: no window appears and the panel stays.
  SignIn::Screen("Intro_SelectID")->SendMessage("AZ_OnClick_Direct");
  EXPECT_EQ(SignIn::Screen("WndInputID"), nullptr);
  EXPECT_TRUE(Shown("Intro_SelectID"));
}

}  // namespace
}  // namespace launch_testing
