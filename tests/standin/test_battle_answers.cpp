// The demo world's battle answers over the wire: the weekly record at zone entry and the snapshots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>

#include "line_client.h"
#include "standin/battle_answers.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "duelist";

class BattleAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    // The character has to be in the world before the link asks for index 0 of this account. Zone
    // 101000 then becomes the last general zone that the mode map test expects.
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 1, 1));
    });
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    character = c->Next("initchar")["character"];
  }

  // Declared before the client, so it is destroyed after it: the link closes while the server
  // still exists.
  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> c;
  Json character;
};

TEST_F(BattleAnswers, ZoneEntryCarriesAFreshWeeklyRecord) {
  EXPECT_EQ(character["weeklyRecord"]["dualCount"], 0);
  EXPECT_EQ(character["weeklyRecord"]["meleeScore"], 0);
  EXPECT_EQ(character["weeklyRecord"]["dualReward"], false);
  EXPECT_EQ(character["conquests"], Json::array());
  EXPECT_EQ(character["battlepointstack"], 0);
  EXPECT_EQ(character["battlepoint"], 0);  // the spendable points are the shop purse's
}

TEST_F(BattleAnswers, SnapshotsComeOneAReplyWithFreshKeys) {
  c->Send("battleinfo", {{"count", 4}});
  std::set<std::string> keys;
  std::set<int> classes;
  // One request for four brings four separate messages, each holding one fighter. The sets drop
  // duplicates, so four keys prove that no key was repeated, while the classes may repeat but must
  // cover 1 to 3.
  for (int i = 0; i < 4; ++i) {
    const Json fighter = c->Next("battleinfo")["character"];
    keys.insert(fighter["keyid"].get<std::string>());
    classes.insert(fighter["class"].get<int>());
    EXPECT_GE(fighter["level"].get<int>(), 3);
    EXPECT_LE(fighter["level"].get<int>(), 12);
    EXPECT_TRUE(fighter["equipment"]["weapon"].is_object());
    EXPECT_TRUE(fighter["equipment"].contains("earring"));
  }
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(classes, (std::set<int>{1, 2, 3}));
  c->Send("battleinfo", {{"count", 1}});
  // The turn carries over between requests: this is the fifth snapshot, so it does not start again
  // at fighter 0, Rowan.
  EXPECT_EQ(c->Next("battleinfo")["character"]["name"], "Tavish");  // the fighters in turn
}

TEST_F(BattleAnswers, TheRosterDressesEachFighterForItsClass) {
  const auto tables = standin::DemoTables::Load("");
  for (int n = 0; n < standin::DemoFighterCount(); ++n) {
    const Json f = standin::DemoFighter(tables, n, "k");
    SCOPED_TRACE(f["name"].get<std::string>());
    const Json& weapon = f["equipment"]["weapon"];
    ASSERT_TRUE(weapon.is_object());
    const auto* row = tables.Item(weapon["id"].get<int>());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cls, f["class"].get<int>());
    // at() throws for a class without a basic attack, so a gap in the table fails the test too.
    EXPECT_EQ(f["skillSlot"]["basic"], tables.basicAttack.at(f["class"].get<int>()));
  }
  EXPECT_EQ(standin::DemoFighter(tables, 0, "k")["name"], "Rowan");
}

}  // namespace

namespace {

TEST_F(BattleAnswers, AResultAddsTheFightAndPushesTheDayAndThePoints) {
  struct Case {
    Json ask;
    const char* score;
    int total;
    const char* conquest;
    // The totals run on from row to row: a duel won gives 30, and one lost adds 10 for 40. The
    // melee row has its own score and its own conquest, so its count starts at 1 again.
    int count;
  } cases[] = {
      {{{"type", "dual"}, {"win", true}, {"killCount", 0}, {"rank", 1}}, "dualScore", 30, "C0001", 1},
      {{{"type", "dual"}, {"win", false}, {"killCount", 0}, {"rank", 1}}, "dualScore", 40, "C0001", 2},
      {{{"type", "melee"}, {"win", false}, {"killCount", 3}, {"rank", 2}}, "meleeScore", 55, "C0002", 1},
  };
  int stack = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ask.dump());
    c->Send("battleresult", k.ask);
    const Json answer = c->Next("battleresult");
    EXPECT_EQ(answer["type"], k.ask["type"]);
    EXPECT_EQ(answer[k.score], k.total);
    // Next sets other types aside, so these reads require both pushes to arrive but do not fix
    // their order.
    const Json day = c->Next("conquestinfo");
    EXPECT_EQ(day["id"], k.conquest);
    EXPECT_EQ(day["count"], k.count);
    const Json points = c->Next("battlepoint");
    EXPECT_GT(points["battlepointstack"].get<int>(), stack);
    stack = points["battlepointstack"].get<int>();
    EXPECT_EQ(points["battlepoint"], stack);  // the purse started empty
  }
  c->Send("battleresult", {{"type", "team"}});
  EXPECT_FALSE(c->Next("battleresult").contains("dualScore"));
}

TEST_F(BattleAnswers, TheRankingPagesAndTheWeeksReward) {
  c->Send("dualranks", {{"from", 0}, {"to", 19}});
  Json page = c->Next("dualranks");
  EXPECT_EQ(page["count"], 5);
  // Ranks count from 0, so 5 is the place after the five listed fighters.
  EXPECT_EQ(page["rank"], 5);  // not ranked this week: after the last
  EXPECT_EQ(page["prevscore"], 0);
  ASSERT_EQ(page["list"].size(), 5u);
  EXPECT_EQ(page["list"][0]["name"], "Rowan");
  EXPECT_EQ(page["list"][0]["equipment"]["weapon"]["intension"], 0);
  c->Send("rankreward", {{"type", "dual"}});
  EXPECT_EQ(c->Next("rankreward")["result"], false);  // no score this week

  // Twenty wins at 30 points make the 600 checked below. The two pushes after each result are not
  // read here and wait in the client's unread list.
  for (int i = 0; i < 20; ++i) {
    c->Send("battleresult", {{"type", "dual"}, {"win", true}, {"killCount", 0}, {"rank", 1}});
    c->Next("battleresult");
  }
  c->Send("dualranks", {{"from", 0}, {"to", 19}});
  page = c->Next("dualranks");
  EXPECT_EQ(page["count"], 6);
  // Four scores are higher, so the zero-based rank is 4, and one listed fighter now stands below
  // the character.
  EXPECT_EQ(page["rank"], 4);  // 600 points: after 1480, 1210, 960 and 720
  EXPECT_EQ(page["prevscore"], 600);
  c->Send("dualranks", {{"from", 20}, {"to", 39}});
  // Only six are ranked, so a page starting at 20 answers with an empty list.
  EXPECT_EQ(c->Next("dualranks")["list"].size(), 0u);
  c->Send("rankreward", {{"type", "dual"}});
  EXPECT_EQ(c->Next("rankreward")["result"], true);
  c->Send("rankreward", {{"type", "dual"}});
  EXPECT_EQ(c->Next("rankreward")["result"], false);  // once a week
}

TEST_F(BattleAnswers, AModeMapKeepsTheLastGeneralZoneAndAPortalPlacesTheCharacter) {
  // A second entry over the same link. SetUp has already consumed the first reply, so Next returns
  // this one; the zone kept is 101000, not the mode map 500100.
  c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 500100}, {"portalId", 5001020}});
  const Json duel = c->Next("initchar")["character"];
  EXPECT_EQ(duel["lastZone"], 101000);
  EXPECT_NEAR(duel["position"]["x"].get<double>(), 105.0, 1e-6);
  EXPECT_NEAR(duel["position"]["z"].get<double>(), 100.0, 1e-6);
}

}  // namespace
