// The link over real loopback sockets against the stand-in server: framing, encoding, sends,
// connects and closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <locale>

#include "engine/json/wire.h"
#include "net_fixture.h"

namespace net_test {
namespace {

class Transport : public NetTest {};

TEST_F(Transport, ReadsCutAnywhereGiveWholeMessagesInOrder) {
  auto notices = Collect("notice");
  ASSERT_TRUE(ConnectMain());
  // Seeing the client's first message proves that the server has a session before the test pushes
  // anything into it.
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));

  // Two lines in one read, a line feed alone, and "\r\n\r\n".
  server_->PushRaw(Envelope("notice", {{"n", 1}}) + "\r\n" + Envelope("notice", {{"n", 2}}) + "\n\r\n\r\n");
  // One line over three reads.
  const std::string three = Envelope("notice", {{"n", 3}}) + "\r\n";
  // Two cuts make three pieces, with a pause of 30 ms between them so that they don't merge into
  // one read.
  server_->SplitNextWrite({4, 17}, 30);
  server_->PushRaw(three);
  ASSERT_TRUE(StepUntil([&] { return notices->size() >= 3; }));
  ASSERT_EQ(notices->size(), 3u);
  // Index i must hold n = i + 1, so a lost or swapped message shows up here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*notices)[static_cast<std::size_t>(i)]["n"], i + 1);
}

TEST_F(Transport, TextAfterTheLastLineFeedWaitsForTheNextRead) {
  auto notices = Collect("notice");
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  const std::string line = Envelope("notice", {{"n", 7}});
  // The first chunk ends with the carriage return; the line feed comes 300 ms later.
  server_->SplitNextWrite({line.size() + 1}, 300);
  server_->PushRaw(line + "\r\n");
  // After 100 ms the whole JSON text and its carriage return are due, but not the line feed, so a
  // receiver that took complete JSON as a complete message would already deliver it in this step.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Step();
  EXPECT_TRUE(notices->empty());
  ASSERT_TRUE(StepUntil([&] { return !notices->empty(); }));
  ASSERT_EQ(notices->size(), 1u);
}

TEST_F(Transport, AKoreanCharacterAcrossTheReadBoundaryArrivesIntact) {
  auto chats = Collect("chat");
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  // Pad so that byte 1024 of the line falls on the second byte of a three-byte character.
  const std::string hangul = "\xED\x95\x9C";  // 한
  const std::string prefix = R"({"type":"chat","data":{"message":")";
  // The prefix is 34 bytes, so the padding is 1024 - 34 - 1 = 989 bytes and the first character
  // takes bytes 1023 to 1025, counted from zero.
  std::string padding(1024 - prefix.size() - 1, 'a');
  std::string text = padding + hangul + hangul + hangul;
  const std::string line = prefix + text + R"("}})" + "\r\n";
  ASSERT_EQ(line.substr(1023, 3), hangul);
  // The first piece ends with \xED, and \x95\x9C follow 50 ms later. Decoding each read by itself
  // would spoil the character; the bytes have to be joined first.
  server_->SplitNextWrite({1024}, 50);
  server_->PushRaw(line);
  ASSERT_TRUE(StepUntil([&] { return !chats->empty(); }));
  ASSERT_EQ(chats->size(), 1u);
  EXPECT_EQ((*chats)[0]["message"], text);
}

TEST_F(Transport, ChatWithQuotesAndReverseSolidusRoundTrips) {
  auto chats = Collect("chat");
  // The server echoes the chat data, so one message tests the encoding on the way out and the
  // decoding on the way back.
  server_->On("chat", [](standin::Session& s, const Json& data) { s.Send("chat", data); });
  ASSERT_TRUE(ConnectMain());
  const std::string message = "say \"hi\" \\ C:\\path\\ \"\"\nnext line\rend";
  socket_->ReqChat(1, "", message);
  ASSERT_TRUE(server_->WaitForCount("chat", 1, 3));
  const auto sent = server_->Received("chat")[0].text;
  // Quotes and reverse solidi are escaped, while the line feed and the carriage return each become
  // one space before sending. The echo below therefore has spaces too, not the original line
  // breaks.
  EXPECT_EQ(
      sent,
      R"({"type":"chat","data":{"type":1,"target":"","message":"say \"hi\" \\ C:\\path\\ \"\" next line end"}})");
  ASSERT_TRUE(StepUntil([&] { return !chats->empty(); }));
  ASSERT_EQ(chats->size(), 1u);
  EXPECT_EQ((*chats)[0]["message"], "say \"hi\" \\ C:\\path\\ \"\" next line end");
}

TEST_F(Transport, ADecimalCommaLocaleChangesNoNumber) {
  // The string is copied because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The C++ global locale governs newly made streams, so it is set along with the C locale. The
  // constructor throws for a locale that isn't installed, which the check above rules out.
  std::locale::global(std::locale("de_DE.UTF-8"));
  auto notices = Collect("notice");
  ASSERT_TRUE(ConnectMain());
  socket_->ReqRegen({1.5f, 0.0f, -2.25f}, true);
  PACKET_ACTION act;
  act.curPos = {1.5f, 0.0f, -2.25f};
  act.speed = 0.5f;
  socket_->ReqAction(act);
  // "regen" went out first on the same link, so once "action" has arrived both texts can be read.
  ASSERT_TRUE(server_->WaitForCount("action", 1, 3));
  server_->Push("notice", {{"v", 2.5}});
  StepUntil([&] { return !notices->empty(); });
  // The order matters: setting a named C++ global locale also sets the C locale, so the saved C
  // locale has to be put back last.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, before.c_str());

  EXPECT_EQ(server_->Received("regen")[0].text,
            R"({"type":"regen","data":{"x":1.5,"y":0,"z":-2.25,"gem":true}})");
  const Json action = Json::parse(server_->Received("action")[0].text);
  // The vector travels as one comma-separated string. With decimal commas it would read
  // "1,5,0,-2,25", which splits into five parts instead of three.
  EXPECT_EQ(action["data"]["curPos"], "1.5,0,-2.25");
  EXPECT_EQ(action["data"]["speed"], 0.5);
  ASSERT_EQ(notices->size(), 1u);
  EXPECT_EQ((*notices)[0]["v"], 2.5);
}

TEST_F(Transport, SendsWithoutALinkAreDropped) {
  socket_->ReqCharList();
  socket_->WriteSocket("{\"type\":\"x\"}");
  ASSERT_TRUE(ConnectMain());
  socket_->CloseSocket();  // as the zone-move reply does
  socket_->ReqMails();
  Step(3);
  // Neither a dropped send nor a close by the client itself counts as a lost link, so no window
  // may open.
  EXPECT_FALSE(socket_->isDisconnected());
  EXPECT_EQ(LostLinkWindows(false), 0);
  EXPECT_FALSE(qv::Log::Contains("Send Error", qv::LogLevel::Warning));
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  // The counts below prove an absence, so a message that was sent by mistake first gets time to
  // arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server_->Count("charlist"), 0u);
  EXPECT_EQ(server_->Count("mails"), 0u);
  EXPECT_EQ(server_->Received().size(), 1u);  // only the connect's "checkversion"
}

TEST_F(Transport, ConnectWhileConnectedReplacesTheLinkQuietly) {
  auto notices = Collect("notice");
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  // On the live first link, a line whose end is still on its way when the link is replaced: its
  // head must not run into the new link's first line.
  const std::string old = Envelope("notice", {{"from", "old"}}) + "\r\n";
  // All but the last 4 bytes go out at once; the rest, line feed included, is held back for 1.5 s,
  // long enough for the new link to be in place first.
  server_->SplitNextWrite({old.size() - 4}, 1500);
  // lastSession() is still the first link here; the same call after the second connect gives the
  // new one.
  server_->Push("notice", {{"from", "old"}}, server_->lastSession());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the head arrives
  ASSERT_TRUE(socket_->Connect("127.0.0.1", server_->channelPorts()[0]));
  EXPECT_EQ(socket_->linkGeneration(), 2u);
  ASSERT_TRUE(server_->WaitForCount("checkversion", 2, 3));
  server_->Push("notice", {{"from", "new"}}, server_->lastSession());
  ASSERT_TRUE(StepUntil([&] { return !notices->empty(); }));
  // The old session has to end on the server too. The steps that follow give a late sign of its
  // closing the chance to be mistaken for a loss of the new link.
  ASSERT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 1; }, 3));
  Step(5);
  EXPECT_FALSE(socket_->isDisconnected());
  EXPECT_EQ(LostLinkWindows(false), 0);
  ASSERT_EQ(notices->size(), 1u);
  EXPECT_EQ((*notices)[0]["from"], "new");
  // Channel listeners count from 1, so channelPorts()[0] is listener 1.
  EXPECT_EQ(server_->Received("checkversion").back().listener, 1);
}

TEST_F(Transport, EachFailedConnectOpensOnePopup) {
  // Nothing listens on this port any more, so loopback refuses the connect at once and no time-out
  // is involved.
  const int deadPort = [] {
    auto s = standin::Server::Start();
    return s->mainPort();  // closed again when s goes
  }();
  EXPECT_FALSE(socket_->Connect("127.0.0.1", deadPort));
  EXPECT_TRUE(socket_->isDisconnected());
  Step(3);
  EXPECT_EQ(LostLinkWindows(false), 1);
  // Stepping turns the flag into a window and clears it, so one failure can't open a second window
  // on a later step.
  EXPECT_FALSE(socket_->isDisconnected());

  // The address before the first zone move is empty: the pop-up's reconnect fails the same way.
  EXPECT_FALSE(socket_->Connect(Global::address, Global::port));
  Step(3);
  // The count runs on from the first failure: one window for each of the two connects.
  EXPECT_EQ(LostLinkWindows(false), 2);
  EXPECT_FALSE(qv::Log::Contains("net:", qv::LogLevel::Warning));  // a failed connect is no warning
}

TEST_F(Transport, AServerThatClosesTheLinkOpensThePopup) {
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  server_->CloseSessions();
  ASSERT_TRUE(WaitLinkDown());
  Step();
  EXPECT_EQ(LostLinkWindows(false), 1);
  // The loss is reported once; further steps must not open the window again.
  Step(10);
  EXPECT_EQ(LostLinkWindows(false), 1);
}

TEST_F(Transport, AResetLinkWarnsAndOpensThePopup) {
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  // A reset makes the receive call fail, whereas an orderly close reads as end of stream. Hence
  // the warning expected here besides the window.
  server_->ResetSessions();
  ASSERT_TRUE(WaitLinkDown());
  Step();
  EXPECT_TRUE(qv::Log::Contains("Socket EndReceive Error! - ", qv::LogLevel::Warning));
  EXPECT_EQ(LostLinkWindows(false), 1);
}

TEST_F(Transport, AConnectThatNeverCompletesFailsAtTheTimeOut) {
  // A listener whose queue is full neither accepts nor refuses: new connects just wait.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero, so the system picks a free one, and getsockname writes it back into
  // addr for the connects below.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking sockets let connect return at once, even for those fillers that find the queue
    // full and stay pending.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The limit is 0.3 seconds, which keeps the test short.
  ClientSocket::SetConnectTimeout(0.3);
  EXPECT_FALSE(socket_->Connect("127.0.0.1", ntohs(addr.sin_port)));
  EXPECT_TRUE(qv::Log::Contains("timed out"));
  Step();
  EXPECT_EQ(LostLinkWindows(false), 1);
  // The fillers stay open until now because closing them earlier could free a place in the queue.
  for (int fd : fillers) ::close(fd);
  ::close(listener);
}

TEST_F(Transport, TheMainServerLinkGivesUpASendAfterOneSecond) {
  // InitSocket connects to the main server by itself, as the "checkversion" that follows shows.
  socket_->InitSocket();
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  server_->SetReading(false);  // the server's buffers fill and the send blocks
  // 16 << 20 is 16,777,216 bytes, meant to be more than the socket buffers on both sides can hold
  // while nobody reads.
  socket_->WriteSocket(std::string(16 << 20, 'x'));
  // The link is already down when WriteSocket returns; the step below is needed just for the
  // window.
  EXPECT_FALSE(socket_->isConnected());
  EXPECT_TRUE(qv::Log::Contains("Send Error: the send timed out", qv::LogLevel::Warning));
  Step();
  EXPECT_EQ(LostLinkWindows(false), 1);
  server_->SetReading(true);
}

TEST_F(Transport, AnEndlessLineIsAProtocolViolation) {
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  server_->PushRaw(std::string((1 << 20) + 4096, 'x'));
  ASSERT_TRUE(WaitLinkDown());
  Step();
  EXPECT_EQ(LostLinkWindows(false), 1);
  EXPECT_TRUE(qv::Log::Contains("1 MiB", qv::LogLevel::Warning));
  EXPECT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 0; }, 3));
}

TEST_F(Transport, TheSignInLinkAsksForTheVersionAndOffersTheSignInPanel) {
  PlayerInfo::UserID.clear();  // no stored account
  qv::Object* canvas = qv::Object::Create("Canvas_Login");
  qv::Object* panel = qv::Object::Create("Intro_SelectID", canvas);
  auto* probe = panel->AddComponent<PopupProbe>();
  // The panel starts inactive, so finding it active later proves that the connect switched it on.
  panel->SetActive(false);
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  EXPECT_EQ(server_->Received("checkversion")[0].text, R"({"type":"checkversion","data":{"version":")" +
                                                           qv::platform::BuildSettings::Get().version +
                                                           R"("}})");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(probe->connectedCalls, 1);
  EXPECT_EQ(server_->Count("initchar"), 0u);
}

TEST_F(Transport, AZoneLinkInitialisesTheCharacter) {
  // Another test connects to this same channel port without this canvas and gets "checkversion",
  // so the port alone doesn't decide which message opens the link.
  qv::Object::Create("Canvas_InGame");
  socket_->m_UserId = "acct-9";
  PlayerInfo::LastCharIndex = 2;
  PlayerInfo::MapID = 101000;
  PlayerInfo::ChannelID = 3;
  PlayerInfo::PortalId = 17;
  ASSERT_TRUE(socket_->Connect("127.0.0.1", server_->channelPorts()[0]));
  ASSERT_TRUE(server_->WaitForCount("initchar", 1, 3));
  EXPECT_EQ(server_->Received("initchar")[0].text,
            R"({"type":"initchar","data":{"id":"acct-9","index":2,"zoneId":101000,"channel":3,"portalId":17,)"
            R"("phaseIndex":0,"phaseUniqueId":""}})");
  // The portal is used up by the message that carried 17, so a later connect doesn't send it
  // again.
  EXPECT_EQ(PlayerInfo::PortalId, 0);
  EXPECT_EQ(server_->Count("checkversion"), 0u);
}

TEST_F(Transport, ReconnectGoesToTheMainServerUntilAChannelIsChosen) {
  socket_->InitSocket();
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  server_->CloseSessions();
  ASSERT_TRUE(WaitLinkDown());
  Step();
  ASSERT_EQ(LostLinkWindows(false), 1);

  // Before any zone move: the sign-in link again, which asks for the version again.
  socket_->Reconnect();
  ASSERT_TRUE(server_->WaitForCount("checkversion", 2, 3));
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_EQ(server_->Received("checkversion")[1].listener, standin::kMainServer);

  // Once a channel server was chosen, that one.
  Global::address = "127.0.0.1";
  Global::port = server_->channelPorts()[1];
  // The link is still up at this point, so this reconnect also replaces a live link.
  socket_->Reconnect();
  ASSERT_TRUE(server_->WaitForCount("checkversion", 3, 3));
  EXPECT_EQ(server_->Received("checkversion")[2].listener, 2);
}

TEST_F(Transport, ReceivedLinesShowAsTheyArrivedWithAccountIdsMasked) {
  std::vector<std::string> lines;
  qv::Transcript::SetSink([&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
  const std::string move = R"({"type":"accountmove","data":{"result":true,"id":"g0123456789","list":[]}})";
  const std::string notice = R"({ "type" : "notice", "data" : {"v": 1.50, "none": [], "empty": {}} })";
  server_->PushRaw(move + "\r\n" + notice + "\r\n");
  // Both messages are queued before the step, so a single step handles them both.
  ASSERT_TRUE(WaitQueued(2));
  Step();
  qv::Transcript::SetSink(nullptr);
  std::vector<std::string> received;
  for (const auto& l : lines) {
    const auto at = l.find(" recv ");
    // The marker " recv " is 6 characters long; skipping it leaves the line itself.
    if (at != std::string::npos) received.push_back(l.substr(at + 6));
  }
  // The notice keeps its odd spacing and its 1.50, which parsing and writing it again would lose.
  // In the other line just the id changes, from g0123456789 to its first two characters and ***.
  EXPECT_EQ(received,
            (std::vector<std::string>{
                R"({"type":"accountmove","data":{"result":true,"id":"g0***","list":[]}})", notice}));
}

TEST_F(Transport, TheTranscriptShowsMessagesWithSecretsMasked) {
  std::vector<std::string> lines;
  qv::Transcript::SetSink([&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(ConnectMain());
  socket_->ReqLogin("account-secret-42");
  socket_->ReqStoreIAP(R"({"orderId":"order-secret-7"})");
  ASSERT_TRUE(server_->WaitForCount("storeiap", 1, 3));
  // The sink refers to the local vector, so it is removed before that vector goes away.
  qv::Transcript::SetSink(nullptr);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("send {\"type\":\"login\",\"data\":{\"id\":\"ac***\"}}"), std::string::npos) << all;
  EXPECT_EQ(all.find("account-secret-42"), std::string::npos);
  EXPECT_EQ(all.find("order-secret-7"), std::string::npos);
  // Both test values contain "secret", so one search of the log covers the account and the order.
  for (const auto& e : qv::Log::Entries()) EXPECT_EQ(e.text.find("secret"), std::string::npos) << e.text;
  // The server still gets the real id.
  EXPECT_EQ(server_->Received("login")[0].text, R"({"type":"login","data":{"id":"account-secret-42"}})");
}

}  // namespace
}  // namespace net_test
