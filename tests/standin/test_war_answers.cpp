// The demo world's trinium war over loopback: the raid state at entry and when the raid ends, the
// keeper's hits broadcast to the map and summed per alliance, trinium accrued every 10 s, kills
// told to the killer, and the standing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/clock.h"
#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/war_answers.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

// Runs a server in-process on a test clock and plays the trinium war through real client links,
// checking the messages each link receives. SetUp seeds one character for each of alliances 1 to
// 3; Enter logs one in and returns the key that Skill names as attacker. Tests move raid time with
// Advance, and a link on another map serves as the control that must hear nothing. Messages are
// read in turn from each link, so an entry push must be read before a later one of the same name.
class WarAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the server starts, so the raid's start time can't be earlier.
    before = qv::WallClock::UnixMillis();
    standin::Options options;
    options.testClock = true;
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->Inspect([](standin::World& w) { return w.war != nullptr; }));
    for (int alliance : {1, 2, 3}) {
      Json c = standin::DemoWorld::NewCharacter("W" + std::to_string(alliance), 1, 1, 1, 1, 0, 0);
      c["alliance"] = alliance;
      // The account id "a1" to "a3" is what Enter logs in with; the character's own name, "W1" to
      // "W3", is not used for that.
      server->Inspect([&](standin::World& w) { w.demo.AddCharacter("a" + std::to_string(alliance), c); });
    }
  }
  void TearDown() override { server.reset(); }

  // A link whose character of alliance `alliance` enters `map`; its key.
  std::string Enter(std::unique_ptr<Client>& c, int alliance, int map = standin::kWarMap) {
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", Json{{"id", "a" + std::to_string(alliance)}, {"index", 0}, {"zoneId", map}});
    return c->Next("initchar").value("keyId", "");
  }
  static Json Skill(const std::string& attacker) {
    return Json{{"attackerId", attacker}, {"targetId", "n-keeper"}, {"skillId", 1101}, {"first", true}};
  }

  std::int64_t before = 0;
  std::unique_ptr<standin::Server> server;
};

TEST_F(WarAnswers, TheRaidRunsTenMinutesThenTheTopDamageDealerIsGuarded) {
  std::unique_ptr<Client> a, b, village;
  const std::string ka = Enter(a, 1);
  const std::string kb = Enter(b, 2);
  Enter(village, 3, 101000);
  Json state = a->Next("triniumraidstate");
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["state"], true);
  EXPECT_EQ(state["alliance"], 0);
  EXPECT_GE(state["startTime"].get<std::int64_t>(), before);
  EXPECT_EQ(state["endTime"].get<std::int64_t>() - state["startTime"].get<std::int64_t>(), 600000);
  EXPECT_TRUE(village->Next("triniumraidstate", 0.3).is_null()) << "only on the war map";
  // The later entrant gets the identical state, so start and end belong to the raid and not to the
  // entry.
  EXPECT_EQ(b->Next("triniumraidstate"), state);

  // Alliance 2 hits twice, alliance 1 once: both see each hit with the keeper's hit points.
  a->Send("skill", Skill(ka));
  // Waiting for this hit before alliance 2 attacks keeps `dealt` the damage of exactly one hit.
  Json hit = b->Next("npcstate");
  ASSERT_TRUE(hit.is_object());
  EXPECT_EQ(hit["type"], "broadcast");
  EXPECT_EQ(hit["id"], standin::kKeeperId);
  EXPECT_EQ(hit["maxhp"], 1250000);
  const std::int64_t dealt = 1250000 - hit["curhp"].get<std::int64_t>();
  EXPECT_GT(dealt, 0);
  for (int i = 0; i < 2; ++i) b->Send("skill", Skill(kb));
  // Three: a's own hit comes back to it along with b's two.
  EXPECT_EQ(a->All("npcstate", 0.5).size(), 3u);
  EXPECT_TRUE(village->Next("npcstate", 0.2).is_null());

  b->Send("twstate", Json::object());
  const Json standing = b->Next("twstate");
  // The index is the alliance number. Alliance 3 counts 0 because its character stands on map
  // 101000.
  EXPECT_EQ(standing["allianceCount"], (Json{0, 1, 1, 0}));
  // Relies on every hit dealing the same damage: if the first takes 1000, the sums are 0, 1000,
  // 2000, 0.
  EXPECT_EQ(standing["damageSum"], (Json{0, dealt, 2 * dealt, 0}));
  EXPECT_EQ(standing["battlepoint"], 2 * dealt);
  EXPECT_EQ(standing["kill"], 0);

  // 540 s stops a minute short of the 600 s raid, so no end is pushed; the next 60 s reach it.
  server->Advance(540);
  EXPECT_TRUE(a->Next("triniumraidstate", 0.2).is_null());
  server->Advance(60);
  for (Client* c : {a.get(), b.get()}) {
    state = c->Next("triniumraidstate");
    EXPECT_EQ(state["state"], false);
    EXPECT_EQ(state["alliance"], 2);
  }
  std::unique_ptr<Client> late;
  // Logs in as "a3" again while the village link is still open.
  Enter(late, 3);
  EXPECT_EQ(late->Next("triniumraidstate")["alliance"], 2) << "a later entry hears the guard";
}

TEST_F(WarAnswers, WithoutHitsTheKeeperGuardsNobody) {
  std::unique_ptr<Client> a;
  Enter(a, 1);
  a->Next("triniumraidstate");
  server->Advance(600);
  const Json state = a->Next("triniumraidstate");
  EXPECT_EQ(state["state"], false);
  // A running raid also reports alliance 0, so only `state` tells the two apart.
  EXPECT_EQ(state["alliance"], 0);
}

TEST_F(WarAnswers, TriniumAccruesEveryTenSecondsOnTheWarMapOnly) {
  std::unique_ptr<Client> a, village;
  Enter(a, 1);
  Enter(village, 2, 101000);
  // 25 s pass the 10 s and 20 s marks, giving two charges.
  server->Advance(25);
  const auto charges = a->All("triniumcharge", 0.4);
  ASSERT_GE(charges.size(), 2u);
  EXPECT_EQ(charges[0]["amount"], standin::kChargeAmount);
  // The amount is a running total, not the gain of each tick.
  EXPECT_EQ(charges[1]["amount"], 2 * standin::kChargeAmount);
  EXPECT_TRUE(village->Next("triniumcharge", 0.2).is_null());
}

TEST_F(WarAnswers, AKillOnTheWarMapIsToldToTheKiller) {
  std::unique_ptr<Client> a, village;
  const std::string ka = Enter(a, 1);
  const std::string kv = Enter(village, 2, 101000);
  // Both links send the same three hits at "m-wolf-1", so the map is what decides whether a kill
  // is told.
  for (const auto& [client, key] : {std::pair{a.get(), ka}, {village.get(), kv}})
    for (int i = 0; i < 3; ++i)
      client->Send("skill",
                   Json{{"attackerId", key}, {"targetId", "m-wolf-1"}, {"skillId", 1101}, {"first", i == 0}});
  const Json told = a->Next("twuserstate");
  EXPECT_EQ(told, (Json{{"kill", 1}, {"death", 0}}));
  EXPECT_TRUE(village->Next("twuserstate", 0.3).is_null());
  a->Send("twstate", Json::object());
  EXPECT_EQ(a->Next("twstate")["kill"], 1);
}

}  // namespace
