// The demo world's other players: who is shown to whom, the answers by key, and the bot's walk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

// The next message of that type the client receives (others are skipped); null when none came.
Json Next(LineClient& c, const std::string& type, double seconds = 3.0) {
  // The deadline is fixed once, before the loop, so skipped messages use up the same wait: a
  // stream of other types cannot stretch a three second limit.
  const auto deadline = LineClient::Deadline(seconds);
  for (;;) {
    std::optional<std::string> line = c.ReadLineUntil(deadline);
    if (!line) return nullptr;
    Json m = Json::parse(*line, nullptr, false);
    if (m.is_object() && m.value("type", "") == type) return m["data"];
  }
}

// A bare character record without skills; the transform test counts on their absence to see the
// server's own array arrive.
Json Record(const std::string& name) {
  return Json{
      {"name", name}, {"class", 1}, {"position", Json{{"x", 1}, {"y", 0}, {"z", 2}}}, {"transformId", 0}};
}

class OtherPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    options.testClock = true;
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
  }
  // Calls EnteredZone inside Inspect instead of sending "initchar", so a test picks the key, user,
  // map and channel itself and can expect fixed keys such as "ka".
  void Entered(int session, const std::string& key, const std::string& user, int map, int channel,
               const Json& character) {
    server->Inspect([&](standin::World& w) {
      standin::EnteredZone(*w.others, session, key, user, map, channel, character);
    });
  }
  // A connected client and its session id.
  int Connect(std::unique_ptr<LineClient>& c) {
    // The count is read before connecting, so the wait sees this link being accepted.
    // lastSession() is this link only while no other client connects in between, so tests connect
    // one at a time.
    const int before = server->acceptedSessions();
    c = std::make_unique<LineClient>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    return server->lastSession();
  }
  // A client on the first channel server that entered map 101000 with the account's first character.
  std::unique_ptr<LineClient> Enter(const std::string& account, const std::string& name) {
    server->Inspect([&](standin::World& w) {
      // An account that exists already is left alone, so entering a second time brings back the
      // stored character with its last place instead of a new one.
      if (!w.demo.HasAccount(account))
        w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter(name, 1, 1, 1, 1, 0, 0));
    });
    auto c = std::make_unique<LineClient>(server->channelPorts().at(0));
    c->Send(Json{{"type", "initchar"}, {"data", {{"id", account}, {"index", 0}, {"zoneId", 101000}}}}.dump() +
            "\n");
    // Reading the answer here means the character has entered before the test's next step. A
    // missing answer comes as null and only records a failure; the client is still returned.
    EXPECT_EQ(Next(*c, "initchar")["result"], true);
    return c;
  }
  void TearDown() override { server.reset(); }

  std::unique_ptr<standin::Server> server;
};

TEST_F(OtherPlayersTest, PlayersOfOneMapAndChannelSeeEachOtherAndTheBot) {
  std::unique_ptr<LineClient> a, b, c;
  const int sa = Connect(a);
  const int sb = Connect(b);
  const int sc = Connect(c);
  Entered(sa, "ka", "ua", 101000, 1, Record("Ann"));
  EXPECT_EQ(Next(*a, "appear")["keyId"], "bot-1");
  Entered(sc, "kc", "uc", 101000, 2, Record("Cy"));  // another channel
  Entered(sb, "kb", "ub", 101000, 1, Record("Bo"));
  const Json seenByA = Next(*a, "appear");
  EXPECT_EQ(seenByA["keyId"], "kb");
  EXPECT_EQ(seenByA["character"]["name"], "Bo");
  // A newcomer is told of the players already there first and of the bot after them; the two reads
  // depend on this order.
  const Json first = Next(*b, "appear");
  EXPECT_EQ(first["keyId"], "ka");
  EXPECT_EQ(Next(*b, "appear")["keyId"], "bot-1");

  // "otherchar" is answered to the asker with an "appear" for that one key, and works for the
  // bot's key as for a player's.
  b->Send(R"({"type":"otherchar","data":{"keyId":"ka"}})"
          "\n");
  EXPECT_EQ(Next(*b, "appear")["keyId"], "ka");
  b->Send(R"({"type":"otherchar","data":{"keyId":"bot-1"}})"
          "\n");
  EXPECT_EQ(Next(*b, "appear")["character"]["name"], "Rowan");

  server->Inspect([&](standin::World& w) { standin::LeftZone(*w.others, sa); });
  EXPECT_EQ(Next(*b, "disappear"), (Json{{"keyId", "ka"}}));
  const std::string cSaw = c->Drain(0.3);
  EXPECT_EQ(cSaw.find("\"ka\""), std::string::npos) << "another channel sees nothing of them";
}

// The zone answers feed the other players: "initchar" enters, "action" moves, "save" and a closed
// link leave.
TEST_F(OtherPlayersTest, TheZoneAnswersTellWhoEntersMovesAndLeaves) {
  auto a = Enter("acct-a", "Ann");
  EXPECT_EQ(Next(*a, "appear")["character"]["name"], "Rowan");
  auto b = Enter("acct-b", "Bo");
  const Json annSeen = Next(*b, "appear");
  EXPECT_EQ(annSeen["character"]["name"], "Ann");
  const std::string annKey = annSeen["keyId"];
  EXPECT_EQ(Next(*b, "appear")["keyId"], "bot-1");
  const Json boSeen = Next(*a, "appear");
  EXPECT_EQ(boSeen["character"]["name"], "Bo");
  const std::string boKey = boSeen["keyId"];

  a->Send(R"({"type":"action","data":{"curPos":"3,0,4","targetPos":"3,0,5"}})"
          "\n");
  for (;;) {  // the bot walks meanwhile
    // The loop ends at Ann's own action. When nothing comes in time, act is null and the assertion
    // ends the test, so it does not spin on a silent link.
    const Json act = Next(*b, "action");
    ASSERT_TRUE(act.is_object());
    if (act["keyId"] == annKey) break;
  }
  b->Send(Json{{"type", "otherchar"}, {"data", {{"keyId", annKey}}}}.dump() + "\n");
  // The record follows curPos and not targetPos: "3,0,4" is kept as x 3, y 0, z 4, while the z of
  // 5 she is heading for does not show.
  EXPECT_EQ(Next(*b, "appear")["character"]["position"], (Json{{"x", 3.0}, {"y", 0.0}, {"z", 4.0}}));

  a->Send(R"({"type":"save","data":{"type":"MoveZone","nextzone":101000,"channelId":0}})"
          "\n");
  EXPECT_EQ(Next(*b, "disappear"), (Json{{"keyId", annKey}}));
  // Enter runs to its end before the assignment destroys the old client, so for a moment both
  // links are open. Her "save" has already taken the old one out of the zone.
  a = Enter("acct-a", "Ann");
  EXPECT_EQ(Next(*a, "appear")["keyId"], boKey);
  const Json again = Next(*b, "appear");
  EXPECT_EQ(again["character"]["name"], "Ann");
  EXPECT_EQ(again["character"]["position"], (Json{{"x", 3.0}, {"y", 0.0}, {"z", 4.0}}))
      << "where she last stood";
  a.reset();  // the link closes
  EXPECT_EQ(Next(*b, "disappear"), (Json{{"keyId", again["keyId"]}}));
}

// Unlike "appear", these messages cross channels: Ann is on channel 1 and Bo on 2, and both
// receive them, the sender too.
TEST_F(OtherPlayersTest, TransformAndRideGoToTheWholeMap) {
  std::unique_ptr<LineClient> a, b;
  const int sa = Connect(a);
  const int sb = Connect(b);
  Entered(sa, "ka", "ua", 200100, 1, Record("Ann"));
  Entered(sb, "kb", "ub", 200100, 2, Record("Bo"));
  a->Send(R"({"type":"ride","data":{"transformId":1}})"
          "\n");
  for (LineClient* c : {a.get(), b.get()}) {
    EXPECT_EQ(Next(*c, "ride"),
              (Json{{"result", true}, {"keyId", "ka"}, {"transformId", 1}, {"instant", false}}));
  }
  a->Send(R"({"type":"transform","data":{"transformId":2}})"
          "\n");
  for (LineClient* c : {a.get(), b.get()}) {
    const Json t = Next(*c, "transform");
    EXPECT_EQ(t["keyId"], "ka");
    EXPECT_EQ(t["transformId"], 2);
    EXPECT_EQ(t["character"]["name"], "Ann");
    EXPECT_TRUE(t["character"]["skills"].is_array());
  }
}

TEST_F(OtherPlayersTest, TheBotWalksItsSquareInItsMap) {
  std::unique_ptr<LineClient> a;
  const int sa = Connect(a);
  Entered(sa, "ka", "ua", 101000, 3, Record("Ann"));
  server->Advance(1);
  const Json first = Next(*a, "action");
  server->Advance(1);
  const Json second = Next(*a, "action");
  // Both values are const, and looking up a key in a const null value throws, so a missing action
  // has to stop the test here.
  ASSERT_TRUE(first.is_object());
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(first["keyId"], "bot-1");
  EXPECT_EQ(first["targetPos"], second["curPos"]) << "each leg starts where the last one ended";
  EXPECT_EQ(first["skillID"], "0");
}

}  // namespace
