// The account handlers over the link: creation, deletion, the slot purchase and the account move.
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "engine/ui/register.h"
#include "launch/sign_in_handlers.h"
#include "platform/call_record.h"
#include "screen/ui_notice_group.h"
#include "sign_in_fixture.h"
#include "standin/world.h"
#include "support/message_harness.h"

namespace launch_testing {
namespace {

using qv::platform::CallRecord;
using Method = PlayerInfo::LoginMethod;

// A client signed in as a stored guest, the character list received.
class AccountHandlers : public SignInTest {
 protected:
  // Signs in over the link as far as the class screen, then empties the server's received lines
  // and the transcript. The server counts "charlist" when the request arrives, which can be before
  // the client has handled the reply, so the screen is waited for as well.
  void SignedIn() {
    StoreGuest("guest-0042");
    BuildScene();
    Connect();
    ASSERT_TRUE(WaitSent("charlist"));
    ASSERT_TRUE(StepUntil([] { return Shown("Intro_SelectClass"); }));
    // Without this the sign-in's own "charlist" would still be counted, and a later
    // WaitSent("charlist") would return at once.
    server->ClearReceived();
    qv::Transcript::Clear();
  }
  // The zone's screen with its notice channel and, when asked, the settings window.
  qv::Object* InGameCanvas(bool withOptions) {
    Json channel = Leaf("Noticetype_Normal",
                        Json::array({{{"type", "UI_NoticeGroup"}, {"m_NoticeType", "Normal"}}}), false);
    channel["children"] = Json::array({Label("Message", "")});
    Json notices = Leaf("NoticeGroup");
    notices["children"] = Json::array({channel});
    Json c = {{"name", "Canvas_InGame"}, {"tag", "Canvas"}, {"children", Json::array({notices})}};
    // The probe answers AZ_OnAccountMove, so a move that reaches the open window is recorded in
    // its calls.
    if (withOptions) c["children"].push_back(Leaf("Wnd_Options", Json::array({ScreenProbe()})));
    return qv::Assets::Instantiate(c);
  }
  // Works only after BuildScene, since the button is looked up by its path in the login canvas on
  // each call.
  qv::Button* CreateButton() const {
    return SignIn::Screen("Intro_Customize/Right_Info/Btn_CharacterCreate")->GetComponent<qv::Button>();
  }
};

TEST_F(AccountHandlers, CreationSuccessGoesToTheCreationScreen) {
  SignedIn();
  SignIn::Screen("Intro_Customize")->SetActive(true);
  ClientSocket::GetInstance()->ReqCreateChar("Hana", 2, 2, 1, 3, Color32(10, 20, 30), Color32(1, 2, 3));
  auto* screen = SignIn::Screen("Intro_Customize")->GetComponent<testsupport::CallProbe>();
  ASSERT_TRUE(StepUntil([&] { return screen->Count("AZ_SuccessCreateCharacter") > 0; }));
  // Index 0 is the first call the probe recorded, whichever of its answered methods that was, so
  // an earlier call to this screen would fail the test here too.
  const Json created = *std::get<qv::JsonPtr>(screen->received[0].arg);
  EXPECT_EQ(created["result"], true);
  EXPECT_EQ(created["character"]["name"], "Hana");
  EXPECT_EQ(CallRecord::Count("analytics", "LogEvent"), 1u);
  EXPECT_TRUE(CallRecord::Contains("\"CreateCharacter\""));
}

TEST_F(AccountHandlers, ARefusedCreationAlwaysLetsThePlayerTryAgain) {
  BuildScene();
  // No link is opened in this test. The harness hands the replies over, which lets the test choose
  // their exact shape.
  testsupport::MessageHarness net(*world);
  SignIn::Screen("Intro_Customize")->SetActive(true);
  const std::string refused = Texts::Get(SignInHandlers::kTextCreateRefused);
  // Checked first so that the notice below is compared with real words and not with an empty
  // string.
  ASSERT_FALSE(refused.empty());
  // With a reason word, and without one.
  for (const Json& reply : {Json{{"result", false}, {"message", "exist"}}, Json{{"result", false}}}) {
    SCOPED_TRACE(reply.dump());
    qv::Transcript::Clear();
    CreateButton()->SetInteractable(false);  // as the creation screen leaves it when it asks
    net.Deliver("createchar", reply);
    EXPECT_TRUE(CreateButton()->interactable());
    EXPECT_EQ(Lines("notice"), std::vector<std::string>{refused});
    EXPECT_EQ(SignIn::Screen("Intro_Customize")
                  ->GetComponent<testsupport::CallProbe>()
                  ->Count("AZ_SuccessCreateCharacter"),
              0u);
  }
  // A refusal is settled on the client: neither reply makes it send a request.
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(AccountHandlers, DeletionAndSlotPurchaseAskForTheListAgain) {
  SignedIn();
  ClientSocket::GetInstance()->ReqDeleteChar(7);  // refused by the server: asked again all the same
  ASSERT_TRUE(WaitSent("charlist"));
  ClientSocket::GetInstance()->ReqExpandCharSlot();
  // The count runs on from the clearing in SignedIn: the deletion's request is the first and the
  // purchase's is the second.
  ASSERT_TRUE(WaitSent("charlist", 2));
  // The server can count the request before the client has the reply, so the new slot count is
  // waited for and not read at once.
  ASSERT_TRUE(StepUntil([] { return Global::MaxCharacterSlot == 4; }));
  EXPECT_EQ(LastReceived("charlist")["data"], Json({{"id", "guest-0042"}}));
}

// An id to move to and the login method that has to be stored with it. The request is given the id
// alone, so the two cases differ only in the form of the id.
struct MoveCase {
  const char* id;
  Method method;
};

class AccountMove : public AccountHandlers, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AccountMove, MovesTheAccountAndStoresItWithTheSettingsWindowClosed) {
  SignedIn();
  InGameCanvas(false);
  ClientSocket::GetInstance()->ReqAccountMove(GetParam().id);
  // Waits for any new id, not for the expected one, so that a wrong id fails in the comparison
  // below with both values printed instead of as a timeout.
  ASSERT_TRUE(StepUntil([] { return !PlayerInfo::UserID.empty() && PlayerInfo::UserID != "guest-0042"; }));
  EXPECT_EQ(PlayerInfo::UserID, GetParam().id);
  EXPECT_EQ(PlayerInfo::LoginBy, GetParam().method);
  EXPECT_EQ(ClientSocket::GetInstance()->m_UserId, GetParam().id);
  auto record = PlayerInfo::FetchSettingsRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->value("UserID", ""), GetParam().id);
  // A missing field gives the default of -1, which fails as a mismatch and does not throw.
  EXPECT_EQ(record->value("LoginMethod", -1), static_cast<int>(GetParam().method));
  ASSERT_TRUE(StepUntil([&] { return !Lines("notice").empty(); }));
  EXPECT_EQ(Lines("notice"), std::vector<std::string>{Texts::Get(SignInHandlers::kTextAccountMoved)});
  // The account id must not appear in the transcript, which SignedIn emptied just before the move.
  for (const std::string& line : qv::Transcript::Lines())
    EXPECT_EQ(line.find(GetParam().id), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Ids, AccountMove,
                         ::testing::Values(MoveCase{"g0123456789", Method::GooglePlay},
                                           MoveCase{"100000000000001", Method::Facebook}));

TEST_F(AccountHandlers, AnOpenSettingsWindowRedraws) {
  SignedIn();
  qv::Object* screen = InGameCanvas(true);
  ClientSocket::GetInstance()->ReqAccountMove("g0123456789");
  auto* window = screen->FindChild("Wnd_Options")->GetComponent<testsupport::CallProbe>();
  ASSERT_TRUE(StepUntil([&] { return !window->calls.empty(); }));
  // The probe writes a call as its name followed by its argument. Comparing the whole list also
  // shows that nothing else was called on the window first.
  EXPECT_EQ(window->calls, std::vector<std::string>{"AZ_OnAccountMove g0123456789"});
}

TEST_F(AccountHandlers, ARefusedMoveChangesNothing) {
  // Gives "g-taken" a character before the client connects, so the id already belongs to an
  // account when the move asks for it.
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("g-taken", standin::DemoWorld::NewCharacter("Other", 1, 1, 1, 1, 0, 0));
  });
  SignedIn();
  InGameCanvas(false);
  ClientSocket::GetInstance()->ReqAccountMove("g-taken");
  ASSERT_TRUE(StepUntil([&] { return !Lines("notice").empty(); }));
  EXPECT_EQ(Lines("notice"), std::vector<std::string>{Texts::Get(SignInHandlers::kTextAccountMoveRefused)});
  EXPECT_EQ(PlayerInfo::UserID, "guest-0042");
  EXPECT_EQ(PlayerInfo::LoginBy, Method::Guest);
  EXPECT_EQ(ClientSocket::GetInstance()->m_UserId, "guest-0042");
  // StoreGuest sets only the fields in memory, so a record found here would have been written by
  // the sign-in or by the refused move.
  EXPECT_FALSE(PlayerInfo::FetchSettingsRecord().has_value());
}

TEST_F(AccountHandlers, AReplyWithoutABooleanResultGivesUpTheLinkAndTheReconnectAsksAgain) {
  server->On("checkversion", [](standin::Session&, const Json&) {});  // the road waits on each reply
  BuildScene();
  ClientSocket& socket = *ClientSocket::GetInstance();
  for (const char* key : {"checkversion", "login", "createchar", "accountmove"}) {
    SCOPED_TRACE(key);
    qv::Log::Clear();
    // The count is never cleared between passes, so each pass measures from its own start. The
    // first goes from 0 to 1 on connecting and to 2 on reconnecting; the second starts at 2 and
    // waits for 3 and then 4.
    const std::size_t asked = server->Count("checkversion");
    Connect();
    ASSERT_TRUE(server->WaitForCount("checkversion", asked + 1, 3));
    server->Push(key, {{"result", "yes"}});
    ASSERT_TRUE(StepUntil([] { return qv::Object::Find("Wnd_Popup_Disconnect") != nullptr; }));
    EXPECT_FALSE(socket.isConnected());
    EXPECT_TRUE(
        qv::Log::Contains(std::string(key) + ": the reply has no boolean \"result\"", qv::LogLevel::Warning));
    // What the pop-up's button does: the sign-in link again, which asks for the version again.
    socket.Reconnect();
    ASSERT_TRUE(server->WaitForCount("checkversion", asked + 2, 3));
    // The next pass needs a fresh start: a pop-up left over from this one would satisfy its wait
    // before the pushed reply had been handled.
    qv::Object::Destroy(qv::Object::Find("Wnd_Popup_Disconnect"));
    socket.CloseSocket();
    world->Step(1.0f / 60.0f);
  }
  // Covers all four passes: the text "yes" is not taken for true, even in the version reply.
  EXPECT_EQ(controller->versionAccepted, 0);
  EXPECT_FALSE(qv::platform::Platform::Device().IsQuitRequested());
}

TEST_F(AccountHandlers, RepliesWithoutAReceiverOrWithoutAResultAreSkipped) {
  ClientSocket& socket = *ClientSocket::GetInstance();
  // No login scene: the login answer reports the analytics event and does nothing else.
  ASSERT_TRUE(MessageCatalog::Dispatch(socket, "login", {{"result", false}}));
  EXPECT_EQ(CallRecord::Count("analytics", "LogLogin"), 1u);
  EXPECT_FALSE(qv::platform::Platform::Device().IsQuitRequested());
  ASSERT_TRUE(MessageCatalog::Dispatch(socket, "charlist", {{"maxslot", 5}, {"characters", Json::array()}}));
  // The reply offers 5 slots, but with no login scene to receive it the count stays at 3.
  EXPECT_EQ(Global::MaxCharacterSlot, 3);

  BuildScene();
  qv::Log::Clear();
  // The log is cleared once for the whole loop. The key at the front of the warning keeps one pass
  // from matching another's line.
  for (const char* key : {"checkversion", "login", "createchar", "accountmove"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(MessageCatalog::Dispatch(socket, key, {{"result", "yes"}}));
    EXPECT_TRUE(qv::Log::Contains(std::string(key) + ": the reply has no boolean", qv::LogLevel::Warning));
  }
  // Runs one frame before the checks, so that work put off until the next frame would show up in
  // them.
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(controller->versionAccepted, 0);
  EXPECT_EQ(qv::Object::Find("Canvas_Login/Wnd_Popup_N"), nullptr);
  EXPECT_FALSE(qv::platform::Platform::Device().IsQuitRequested());
  // A move without the new id changes nothing.
  ASSERT_TRUE(MessageCatalog::Dispatch(socket, "accountmove", {{"result", true}}));
  EXPECT_TRUE(PlayerInfo::UserID.empty());
  EXPECT_EQ(socket.m_UserId, "1234");
}

}  // namespace
}  // namespace launch_testing
