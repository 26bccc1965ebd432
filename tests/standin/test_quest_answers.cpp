// The demo world's quest answers over the wire: the log listed at zone entry and kept with the
// character, progress with its rewards and link, kills, give-ups and the empty mailbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/quest_answers.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

constexpr const char* kAccount = "quester";

class QuestAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Luna", 3, 1, 1, 1, 1, 1));
    });
  }
  // A link whose character entered the village; its session id.
  int Enter(std::unique_ptr<LineClient>& c) {
    const int before = server->acceptedSessions();
    c = std::make_unique<LineClient>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    Send(*c, "initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    return server->lastSession();
  }
  static void Send(LineClient& c, const std::string& type, const Json& data) { c.SendMessage(type, data); }
  static Json Next(LineClient& c, const std::string& type, double seconds = 3.0) {
    return c.NextOfType(type, seconds);
  }

  static Json Entry(int id, int state, int count) { return {{"id", id}, {"state", state}, {"count", count}}; }
  Json Progress(LineClient& c, int id, int state, int count) {
    Send(c, "questprogress", {{"id", id}, {"state", state}, {"count", count}});
    return Next(c, "questprogress");
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(QuestAnswersTest, TheChainMovesAndItsLogStaysWithTheCharacter) {
  std::unique_ptr<LineClient> c;
  Enter(c);
  EXPECT_EQ(Next(*c, "initquest")["quests"],
            (Json{Entry(90001000, 3, 0), Entry(1001, 0, 0), Entry(2001, 0, 0), Entry(2002, 0, 0),
                  Entry(10010000, 3, 0)}));
  EXPECT_EQ(Progress(*c, 1001, 1, 0), (Json{{"changed", Entry(1001, 1, 0)}}));
  EXPECT_EQ(Progress(*c, 1001, 2, 0), (Json{{"changed", Entry(1001, 2, 0)}}));
  EXPECT_EQ(Progress(*c, 1001, 3, 0), (Json{{"changed", Entry(1001, 3, 0)}, {"new", Entry(1002, 0, 0)}}));
  const Json exp = Next(*c, "expinfo");
  EXPECT_EQ(exp["exp"], 120);
  EXPECT_EQ(exp["gold"], 50500);
  const Json item = Next(*c, "itemadd");
  EXPECT_EQ(item["item"]["id"], 300110010);
  EXPECT_EQ(item["item"]["count"], 5);

  // The next zone entry lists the log as it was left; the character list does not carry it.
  std::unique_ptr<LineClient> again;
  Enter(again);
  EXPECT_EQ(Next(*again, "initquest")["quests"],
            (Json{Entry(90001000, 3, 0), Entry(1001, 3, 0), Entry(2001, 0, 0), Entry(2002, 0, 0),
                  Entry(10010000, 3, 0), Entry(1002, 0, 0)}));
  Send(*again, "charlist", {{"id", kAccount}});
  EXPECT_FALSE(Next(*again, "charlist")["characters"][0].contains("state"));
}

TEST_F(QuestAnswersTest, RequestsOutOfStepAreNotAnswered) {
  std::unique_ptr<LineClient> c;
  Enter(c);
  Send(*c, "questprogress", {{"id", 1001}, {"state", 2}, {"count", 0}});
  Send(*c, "questprogress", {{"id", 1001}, {"state", "one"}});
  Send(*c, "questprogress", {{"id", 4242}, {"state", 1}, {"count", 0}});
  // Only the last, a step in order, is answered.
  EXPECT_EQ(Progress(*c, 2001, 1, 0), (Json{{"changed", Entry(2001, 1, 0)}}));
}

TEST_F(QuestAnswersTest, KillsCountForTheHuntAndGiveUpsOfferAgain) {
  std::unique_ptr<LineClient> c;
  const int session = Enter(c);
  Progress(*c, 1001, 1, 0);
  server->Inspect([&](standin::World& w) {
    standin::CountQuestKill(*w.quests, session, 200002);  // not a wolf
    for (int i = 0; i < 3; ++i) standin::CountQuestKill(*w.quests, session, 200001);
  });
  EXPECT_EQ(Next(*c, "questprogress"), (Json{{"changed", Entry(1001, 1, 1)}}));
  EXPECT_EQ(Next(*c, "questprogress"), (Json{{"changed", Entry(1001, 1, 2)}}));
  EXPECT_EQ(Next(*c, "questprogress"), (Json{{"changed", Entry(1001, 2, 3)}}));

  Send(*c, "questrelease", {{"id", 1001}, {"delete", false}});
  EXPECT_EQ(Next(*c, "questrelease"), (Json{{"removed", {1001}}}));
  EXPECT_EQ(Next(*c, "questprogress"), (Json{{"new", Entry(1001, 0, 0)}}));
  Send(*c, "questrelease", {{"id", 2001}, {"delete", true}});
  EXPECT_EQ(Next(*c, "questrelease"), (Json{{"removed", {2001}}}));

  // The mail list is the mailbox's: a new character's holds the welcome mail and the potions.
  Send(*c, "mails", Json::object());
  const Json mails = Next(*c, "mails");
  EXPECT_EQ(mails["result"], true);
  ASSERT_EQ(mails["mails"].size(), 2u);
  EXPECT_EQ(mails["mails"][0]["_id"], "welcome-gold");
}

}  // namespace
