// The lost-link pop-up: its countdown text, the reconnect button from the third second, the
// automatic reconnect at 30 s and the quit button.
#include <gtest/gtest.h>

#include <string>

#include "boxes_fixture.h"
#include "screen/lost_link.h"
#include "screen/wnd_popup_disconnect.h"
#include "screen/wnd_popup_type01.h"

namespace {

using namespace boxes_testing;

// Opens the lost-link box and steps game time along its 30 s countdown. The text shows the whole
// seconds left, the connect button works from 3 s on, and at 30 s the box reconnects by itself
// unless a button was pressed first. Whether a reconnect happened is read from the socket's link
// generation, and a local server gives it something to reach.
constexpr const char* kConnect = "Server/Btn_Field/Btn_Connect";
constexpr const char* kQuit = "Server/Btn_Field/Btn_Quit";

class DisconnectTest : public BoxesTest {
 protected:
  // The server must be listening before a box can reconnect, since most checks here expect the new
  // link to succeed.
  void SetUp() override {
    BoxesTest::SetUp();
    StartServer();  // where a reconnect goes: the main server, no channel server chosen yet
    socket_ = ClientSocket::GetInstance();
  }
  // As the protocol opens it on the frame after the link was lost.
  qv::Object* OpenBox() {
    qv::Object* box = OpenLostLinkWindow(false);
    EXPECT_NE(box, nullptr);
    return box;
  }
  // Starts at 0 in these tests and is 1 after one successful reconnect, so a second, unwanted one
  // would show as 2.
  std::uint64_t Reconnects() const { return socket_->linkGeneration(); }

  ClientSocket* socket_ = nullptr;
};

// The number is 30 minus the full seconds gone by: 29 at 1.05 s and 1 at 29.05 s. Times are taken
// from each box's own opening, because the second round starts later.
TEST_F(DisconnectTest, TheTextFollowsTheWeakNetworkFlagAndCountsDown) {
  for (bool weak : {true, false}) {
    SCOPED_TRACE(weak ? "weak network" : "lost link");
    Global::IsNetworkWeak = weak;
    const int id = weak ? 80748 : 80625;
    const double start = qv::Time::time();
    qv::Object* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "Wnd_Popup_Disconnect");
    EXPECT_EQ(box->parent(), canvas_);
    EXPECT_EQ(TextOf(box, "Server/Text"), qv::Format(Texts::Get(id), 30));
    StepTo(start + 1.05);
    EXPECT_EQ(TextOf(box, "Server/Text"), qv::Format(Texts::Get(id), 29));
    StepTo(start + 29.05);
    EXPECT_EQ(TextOf(box, "Server/Text"), qv::Format(Texts::Get(id), 1));
    // Destroyed before the 30 s are up, so this box makes no reconnect and the count at the end
    // stays 0.
    qv::Object::Destroy(box);
  }
  // If both ids gave the same text, the rounds above could not tell which one was used.
  EXPECT_NE(Texts::Get(80748), Texts::Get(80625));
  EXPECT_EQ(Reconnects(), 0u);
}

TEST_F(DisconnectTest, TheButtonIsUsableFromTheThirdSecondAndStopsTheCountdown) {
  qv::Object* box = OpenBox();
  EXPECT_FALSE(Press(box, kConnect));
  // The message does not go through the locked button, so the method has to check the elapsed time
  // itself.
  box->SendMessage("OnDirectConnect");  // by name it is refused as well
  StepTo(2.95);
  EXPECT_FALSE(Press(box, kConnect));
  EXPECT_EQ(Reconnects(), 0u);
  StepTo(3.05);
  ASSERT_TRUE(Press(box, kConnect));
  EXPECT_EQ(Reconnects(), 1u);
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_FALSE(Press(box, kConnect));
  EXPECT_FALSE(Press(box, kQuit));
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(StateOf(box), "Disappear");
  qv::Ref<qv::Object> ref(box);
  StepTo(3.5);
  EXPECT_FALSE(ref) << "the end of the closing animation destroys the box";
  // Well past the 30 s mark, where a countdown that had kept running would have connected again.
  StepTo(35);
  EXPECT_EQ(Reconnects(), 1u) << "no automatic reconnect after the button";
  EXPECT_FALSE(Device().IsQuitRequested());
}

TEST_F(DisconnectTest, ReconnectsByItselfThirtySecondsAfterOpeningWithoutTheClosingAnimation) {
  qv::Object* box = OpenBox();
  qv::Ref<qv::Object> ref(box);
  StepTo(29.95);
  EXPECT_TRUE(ref);
  EXPECT_EQ(Reconnects(), 0u);
  EXPECT_NE(StateOf(box), "Disappear");
  StepTo(30.05);
  // Gone within 0.05 s of the mark: the automatic path destroys the box directly, unlike the
  // button.
  EXPECT_FALSE(ref);
  EXPECT_EQ(Reconnects(), 1u);
  EXPECT_TRUE(socket_->isConnected());
}

TEST_F(DisconnectTest, AFailedReconnectOpensAFreshBox) {
  // With the server closed the connection attempt must fail, which sends the protocol back to its
  // lost-link handling.
  server_.reset();  // nobody listens any more
  qv::Object* box = OpenBox();
  qv::Ref<qv::Object> ref(box);
  StepTo(3.05);
  ASSERT_TRUE(Press(box, kConnect));
  // The old box may still be playing its closing animation under the same name, so the search
  // below leaves it out.
  world->StepFrames(2);  // the protocol opens the next box on its next frame step
  qv::Object* next = nullptr;
  for (qv::Object* c : canvas_->children())
    if (c->name() == "Wnd_Popup_Disconnect" && c != box) next = c;
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(TextOf(next, "Server/Text"), qv::Format(Texts::Get(80625), 30));
  EXPECT_FALSE(Press(next, kConnect)) << "a fresh count: the button waits again";
}

TEST_F(DisconnectTest, QuitEndsTheApplicationWithoutAReconnect) {
  qv::Object* box = OpenBox();
  qv::Ref<qv::Object> ref(box);
  StepTo(1);
  ASSERT_TRUE(Press(box, kQuit));
  // Quitting also removes the box at once, and with it the countdown; the step to 31 s shows that
  // nothing connects afterwards.
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Device().IsQuitRequested());
  StepTo(31);
  EXPECT_EQ(Reconnects(), 0u);
}

TEST_F(DisconnectTest, TheProtocolOpensItThroughItsHookUnderTheTaggedScreenRoot) {
  // Off a zone the screen root is the scene's object tagged "Canvas".
  qv::Object::Destroy(canvas_);
  qv::Object* login = qv::Object::Create("Canvas_Login");
  login->SetTag("Canvas");
  // The protocol reaches the window only through this function, so an empty hook would mean that
  // no box ever opens.
  ASSERT_TRUE(ClientSocket::hooks().openLostLinkWindow) << "the screen's registration fills the hook";
  struct Case {
    bool shutDown;
    const char* window;
  };
  for (const Case c : {Case{false, "Wnd_Popup_Disconnect"}, Case{true, "Wnd_Popup_N"}}) {
    SCOPED_TRACE(c.window);
    Global::IsShutDown = c.shutDown;
    // Only marks the link as lost; the window appears in the frame step that follows.
    socket_->SetDisconnected();
    world->Step(1.0f / 60.0f);
    qv::Object* box = login->FindChild(c.window);
    ASSERT_NE(box, nullptr);
    // Being attached to another root must not change the size of the box.
    EXPECT_EQ(box->localScale(), qv::Vec3(1, 1, 1));
    if (c.shutDown) {
      EXPECT_EQ(box->GetComponent<Wnd_Popup_Type01>()->m_PopupType, 998);
    }
  }
}

}  // namespace
