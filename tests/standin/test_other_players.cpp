// The demo world's other players: who is shown to whom, the answers by key, and the bot's walk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "line_client.h"
#include "standin/other_players.h"
#include "standin/server.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

// The next message of that type the client receives (others are skipped); null when none came.
Json Next(LineClient& c, const std::string& type, double seconds = 3.0) {
  for (;;) {
    std::optional<std::string> line = c.ReadLine(seconds);
    if (!line) return nullptr;
    Json m = Json::parse(*line, nullptr, false);
    if (m.is_object() && m.value("type", "") == type) return m["data"];
  }
}

Json Record(const std::string& name) {
  return Json{
      {"name", name}, {"class", 1}, {"position", Json{{"x", 1}, {"y", 0}, {"z", 2}}}, {"transformId", 0}};
}

class OtherPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    others = standin::InstallOtherPlayers(*server);
  }
  // A connected client and its session id.
  int Connect(std::unique_ptr<LineClient>& c) {
    const int before = server->acceptedSessions();
    c = std::make_unique<LineClient>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    return server->lastSession();
  }
  void TearDown() override {
    others.reset();
    server.reset();
  }

  std::unique_ptr<standin::Server> server;
  std::shared_ptr<standin::OtherPlayers> others;
};

TEST_F(OtherPlayersTest, PlayersOfOneMapAndChannelSeeEachOtherAndTheBot) {
  std::unique_ptr<LineClient> a, b, c;
  const int sa = Connect(a);
  const int sb = Connect(b);
  const int sc = Connect(c);
  standin::EnteredZone(*others, sa, "ka", "ua", 101000, 1, Record("Ann"));
  EXPECT_EQ(Next(*a, "appear")["keyId"], "bot-1");
  standin::EnteredZone(*others, sc, "kc", "uc", 101000, 2, Record("Cy"));  // another channel
  standin::EnteredZone(*others, sb, "kb", "ub", 101000, 1, Record("Bo"));
  const Json seenByA = Next(*a, "appear");
  EXPECT_EQ(seenByA["keyId"], "kb");
  EXPECT_EQ(seenByA["character"]["name"], "Bo");
  const Json first = Next(*b, "appear");
  EXPECT_EQ(first["keyId"], "ka");
  EXPECT_EQ(Next(*b, "appear")["keyId"], "bot-1");

  b->Send(R"({"type":"otherchar","data":{"keyId":"ka"}})"
          "\n");
  EXPECT_EQ(Next(*b, "appear")["keyId"], "ka");
  b->Send(R"({"type":"otherchar","data":{"keyId":"bot-1"}})"
          "\n");
  EXPECT_EQ(Next(*b, "appear")["character"]["name"], "Rowan");

  standin::LeftZone(*others, sa);
  EXPECT_EQ(Next(*b, "disappear"), (Json{{"keyId", "ka"}}));
  const std::string cSaw = c->Drain(0.3);
  EXPECT_EQ(cSaw.find("\"ka\""), std::string::npos) << "another channel sees nothing of them";
}

TEST_F(OtherPlayersTest, TransformAndRideGoToTheWholeMap) {
  std::unique_ptr<LineClient> a, b;
  const int sa = Connect(a);
  const int sb = Connect(b);
  standin::EnteredZone(*others, sa, "ka", "ua", 200100, 1, Record("Ann"));
  standin::EnteredZone(*others, sb, "kb", "ub", 200100, 2, Record("Bo"));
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
  standin::EnteredZone(*others, sa, "ka", "ua", 101000, 3, Record("Ann"));
  const Json first = Next(*a, "action");
  const Json second = Next(*a, "action");
  ASSERT_TRUE(first.is_object());
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(first["keyId"], "bot-1");
  EXPECT_EQ(first["targetPos"], second["curPos"]) << "each leg starts where the last one ended";
  EXPECT_EQ(first["skillID"], "0");
}

}  // namespace
