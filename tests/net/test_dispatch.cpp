// The frame step: dispatch of the whole queue in arrival order, the heartbeat, and the lost link.
// The heartbeat runs on the world's real-time clock, which these tests advance by hand.
#include "net_fixture.h"
#include "support/message_harness.h"

namespace net_test {
namespace {

class Dispatch : public NetTest {
 protected:
  // Connects and waits until the server has the link's first line.
  void Open() {
    const std::size_t before = server_->Count("checkversion");
    ASSERT_TRUE(ConnectMain());
    ASSERT_TRUE(server_->WaitForCount("checkversion", before + 1, 3));
  }
  // The messages of one write, so that they arrive together and are handled in one frame step.
  void PushTogether(const std::vector<std::pair<std::string, Json>>& messages) {
    std::string bytes;
    for (const auto& [type, data] : messages) bytes += Envelope(type, data) + "\r\n";
    server_->PushRaw(bytes);
  }
};

TEST_F(Dispatch, OneFrameHandlesTheWholeBatchInOrderAndSkipsWhatHasNoHandler) {
  auto order = std::make_shared<std::vector<std::string>>();
  for (const std::string key : {"notice", "chat", "coupon"}) {
    Handle(key, [order, key](ClientSocket&, const Json& data) {
      order->push_back(key + ":" + std::to_string(data.value("n", -1)));
    });
  }
  testsupport::MessageHarness net(*world_);
  net.Queue("notice", {{"n", 1}});
  net.QueueMessage({{"data", {{"n", 2}}}});
  net.Queue("nosuchkey", {{"n", 3}});
  net.QueueMessage({{"type", 7}, {"data", Json::object()}});
  net.Queue("otherchar", {{"n", 4}});
  net.Queue("chat", {{"n", 5}});
  net.Queue("coupon", {{"n", 6}});
  net.Queue("notice", {{"n", 7}});
  ASSERT_EQ(socket_->queuedMessages(), 8u);
  net.Step();
  EXPECT_EQ(*order, (std::vector<std::string>{"notice:1", "chat:5", "coupon:6", "notice:7"}));
  EXPECT_EQ(socket_->queuedMessages(), 0u);
}

// A handler passing its payload on shares the received message instead of copying it; the share
// keeps the message alive after the frame, and a value that is not the payload is copied.
TEST_F(Dispatch, APassedOnPayloadIsTheReceivedOneAndOutlivesTheFrame) {
  struct Seen {
    bool sameAsPayload = false;
    bool otherCopied = false;
    qv::JsonPtr kept;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  Handle("notice", [seen](ClientSocket&, const Json& data) {
    Seen s;
    s.kept = ClientSocket::SharePayload(data);
    s.sameAsPayload = s.kept.get() == &data;
    const Json other = data;
    const qv::JsonPtr copied = ClientSocket::SharePayload(other);
    s.otherCopied = copied.get() != &other && *copied == other;
    seen->push_back(std::move(s));
  });
  testsupport::MessageHarness net(*world_);
  net.Queue("notice", {{"n", 1}, {"text", "first"}});
  net.Queue("notice", {{"n", 2}});
  net.Step();
  ASSERT_EQ(seen->size(), 2u);
  for (const Seen& s : *seen) {
    EXPECT_TRUE(s.sameAsPayload);
    EXPECT_TRUE(s.otherCopied);
  }
  // Outside a handler nothing is being dispatched: a share is a copy.
  const Json loose = {{"n", 3}};
  EXPECT_NE(ClientSocket::SharePayload(loose).get(), &loose);
  net.Step();
  EXPECT_EQ(*(*seen)[0].kept, (Json{{"n", 1}, {"text", "first"}}));
  EXPECT_EQ(*(*seen)[1].kept, (Json{{"n", 2}}));
}

TEST_F(Dispatch, WithoutALinkOnlyWhatWasQueuedByHandIsDispatched) {
  auto notices = Collect("notice");
  Open();
  server_->Push("notice", {{"n", 1}});
  ASSERT_TRUE(WaitQueued(1));
  socket_->CloseSocket();  // as the zone-move reply does: the link's last message waits
  testsupport::MessageHarness net(*world_);
  net.Deliver("notice", {{"n", 2}});
  net.Step();
  ASSERT_EQ(notices->size(), 1u);
  EXPECT_EQ((*notices)[0]["n"], 2);
  EXPECT_EQ(socket_->queuedMessages(), 1u);

  // The next link's first step takes the rest, in order.
  Open();
  net.Step();
  ASSERT_EQ(notices->size(), 2u);
  EXPECT_EQ((*notices)[1]["n"], 1);
  EXPECT_EQ(LostLinkWindows(false), 0);
}

TEST_F(Dispatch, AFailingHandlerSkipsOnlyItsMessage) {
  auto seen = Collect("chat");
  Handle("notice", [](ClientSocket&, const Json& data) {
    (void)data.at("missing").get<int>();  // trusts the payload too far
  });
  Open();
  PushTogether({{"notice", {{"n", 1}}}, {"chat", {{"n", 2}}}});
  ASSERT_TRUE(StepUntil([&] { return !seen->empty(); }));
  EXPECT_TRUE(qv::Log::Contains("the handler of \"notice\" failed", qv::LogLevel::Warning));
  EXPECT_TRUE(socket_->isConnected());
}

TEST_F(Dispatch, AHandlerThatClosesTheLinkLeavesTheRestOfTheBatchDispatched) {
  auto notices = Collect("notice");
  // Stands in for the zone-move reply, which closes the link without raising the lost-link flag.
  Handle("save", [](ClientSocket& s, const Json&) { s.CloseSocket(); });
  Open();
  PushTogether(
      {{"notice", {{"n", 1}}}, {"save", {{"result", true}}}, {"notice", {{"n", 2}}}, {"notice", {{"n", 3}}}});
  ASSERT_TRUE(WaitFor([&] { return socket_->queuedMessages() >= 4; }));
  Step();
  EXPECT_EQ(notices->size(), 3u);
  EXPECT_FALSE(socket_->isConnected());
  Step(30);
  EXPECT_FALSE(socket_->isDisconnected());
  EXPECT_EQ(LostLinkWindows(false), 0);
}

TEST_F(Dispatch, TheFirstHeartbeatGoesOutAtTheFirstFrameStep) {
  Open();
  EXPECT_EQ(server_->Count("alive"), 0u);
  Step();
  ASSERT_TRUE(server_->WaitForCount("alive", 1, 3));
  const Json beat = Json::parse(server_->Received("alive")[0].text);
  EXPECT_TRUE(beat["data"]["time"].is_number());
}

TEST_F(Dispatch, AnUnansweredHeartbeatLosesTheLinkAfterFiveSeconds) {
  server_->On("alive", [](standin::Session&, const Json&) {});  // never answers
  Open();
  Step(1, 0.125f);  // realtime 0: the first heartbeat
  ASSERT_TRUE(server_->WaitForCount("alive", 1, 3));
  Step(40, 0.125f);  // 5.0 s after it: not yet more than 5
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_FALSE(Global::IsNetworkWeak);
  Step(2, 0.125f);  // the check at 5.125 s closes; the next frame opens the pop-up
  EXPECT_FALSE(socket_->isConnected());
  EXPECT_TRUE(Global::IsNetworkWeak);
  EXPECT_EQ(LostLinkWindows(false), 1);
  EXPECT_EQ(server_->Count("alive"), 1u);
  EXPECT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 0; }, 3));

  // A good connect clears the weak-network mark.
  ASSERT_TRUE(ConnectMain());
  EXPECT_FALSE(Global::IsNetworkWeak);
}

TEST_F(Dispatch, AnAnsweringServerKeepsTheLink) {
  Step(1, 1.0f);  // start the clock, so that every heartbeat's time differs from "none yet"
  Open();
  std::size_t beats = 0;
  double lastSend = 0;
  for (int frame = 0; frame < 32; ++frame) {
    Step(1, 1.0f);
    if (socket_->lastAliveSend != lastSend) {
      lastSend = socket_->lastAliveSend;
      ++beats;
      // Let the answer come in before the clock moves on.
      ASSERT_TRUE(server_->WaitForCount("alive", beats, 3));
      ASSERT_TRUE(WaitFor([&] { return socket_->queuedMessages() >= 1; }));
    }
  }
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_EQ(beats, 6u);  // at 1, 7, 13, 19, 25 and 31 s
  EXPECT_FALSE(Global::IsNetworkWeak);
  EXPECT_GT(socket_->lastAliveReceived, socket_->lastAliveSend);
}

TEST_F(Dispatch, AfterShutdownALostLinkOpensTheMaintenanceBox) {
  Open();
  server_->SendShutdown();
  server_->CloseSessions();
  ASSERT_TRUE(WaitLinkDown());
  Step();
  EXPECT_TRUE(Global::IsShutDown);
  EXPECT_EQ(LostLinkWindows(false), 0);
  EXPECT_EQ(LostLinkWindows(true), 1);

  // Every later lost link of the run does the same.
  Open();
  server_->CloseSessions();
  ASSERT_TRUE(WaitLinkDown());
  Step();
  EXPECT_EQ(LostLinkWindows(true), 2);
  EXPECT_EQ(LostLinkWindows(false), 0);
}

}  // namespace
}  // namespace net_test
