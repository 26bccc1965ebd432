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

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "duelist";

class BattleAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->demo().AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 1, 1));
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    character = c->Next("initchar")["character"];
  }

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
    EXPECT_EQ(f["skillSlot"]["basic"], tables.basicAttack.at(f["class"].get<int>()));
  }
  EXPECT_EQ(standin::DemoFighter(tables, 0, "k")["name"], "Rowan");
}

}  // namespace
