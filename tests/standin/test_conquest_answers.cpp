// The demo world's dungeons: one count per character, count key and day, told after the zone entry
// into a dungeon's map and nowhere else; entries priced by that count; the populations whose last
// death clears a dungeon, and the vault's crates that come back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "line_client.h"
#include "standin/conquest_answers.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

class ConquestAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    options.testClock = true;
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
    for (const char* account : {"first", "second"})
      server->Inspect([&](standin::World& w) {
        w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter("Rin", 1, 1, 1, 1, 1, 1));
      });
  }
  // A new link whose character entered the map; its key.
  std::string Join(std::unique_ptr<Client>& c, const char* account, int map) {
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", account}, {"index", 0}, {"zoneId", map}});
    const Json reply = c->Next("initchar");
    EXPECT_FALSE(reply.is_null());
    EXPECT_TRUE(c->Next("initachievement").is_object());
    return reply.value("keyId", "");
  }
  // The "conquestinfo" after entering the map; null when none came.
  Json Enter(const char* account, int map) {
    std::unique_ptr<Client> c;
    Join(c, account, map);
    return c->Next("conquestinfo", map / 1000 == 301 || map / 1000 == 401 ? 3.0 : 0.5);
  }
  // The "save" answer to a move from the village into `map`.
  static Json Move(Client& c, int map) {
    c.Send("save", {{"type", "MoveZone"}, {"nextzone", map}, {"channelId", 1}});
    return c.Next("save");
  }
  static Json Skill(const std::string& attacker, const std::string& target) {
    return Json{{"attackerId", attacker}, {"targetId", target}, {"skillId", 1101}, {"first", true}};
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(ConquestAnswers, EachDungeonEntryIsCountedPerCharacterAndKey) {
  Json info = Enter("first", 301010);
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info["id"], "B301010");
  EXPECT_EQ(info["count"], 1);
  EXPECT_EQ(info["time"].get<std::string>().size(), 19u);
  EXPECT_EQ(Enter("first", 301010)["count"], 2);
  EXPECT_EQ(Enter("first", 401031)["id"], "A200500");
  EXPECT_EQ(Enter("first", 401032)["count"], 2);  // the gold maps share their key
  EXPECT_EQ(Enter("second", 301010)["count"], 1);
  EXPECT_TRUE(Enter("first", 101000).is_null());
}

TEST_F(ConquestAnswers, EveryZoneEntryTellsTheDaysCountsAndANewRunCountsOn) {
  const auto conquests = [](const Json& reply) {
    std::map<std::string, int> counts;
    for (const Json& c : reply["character"]["conquests"]) counts[c.value("id", "")] = c.value("count", -1);
    return counts;
  };
  const auto enterVillage = [&](const char* account) {
    std::unique_ptr<Client> c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", account}, {"index", 0}, {"zoneId", 101000}});
    return c->Next("initchar");
  };
  EXPECT_TRUE(conquests(enterVillage("first")).empty());
  Enter("first", 301010);
  Enter("first", 301010);
  Enter("first", 401031);
  EXPECT_EQ(conquests(enterVillage("first")), (std::map<std::string, int>{{"B301010", 2}, {"A200500", 1}}));
  EXPECT_TRUE(conquests(enterVillage("second")).empty()) << "the counts are the character's";

  // A new run of the server over the same accounts file counts on from the kept counts.
  const testsupport::TempDir dir;
  standin::Options o;
  o.accountsFile = (dir / "accounts.json").string();
  server = standin::Server::Start(o);
  ASSERT_NE(server, nullptr);
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("first", standin::DemoWorld::NewCharacter("Rin", 1, 1, 1, 1, 1, 1));
  });
  Enter("first", 301010);
  server.reset();
  server = standin::Server::Start(o);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(conquests(enterVillage("first")), (std::map<std::string, int>{{"B301010", 1}}));
  EXPECT_EQ(Enter("first", 301010)["count"], 2);
  server.reset();
}

TEST_F(ConquestAnswers, TheDaysCountPricesTheEntry) {
  // Each character starts with the demo purse of 200 gems; the count is the character's.
  struct Case {
    int entries;  // made before the link asks
    int map;
    std::vector<std::string> answers;  // one per move asked on the same link
  };
  const Case cases[] = {
      {0, 301010, {"ok", "ok"}},                  // no entry made yet: free each time
      {1, 301010, {"ok", "ok", "NotEnoughGem"}},  // 100 each: two of them
      {2, 301010, {"ok", "NotEnoughGem"}},        // 200
      {3, 301010, {"NotEnoughGem"}},              // 300
      {4, 301010, {"CountFull"}},                 // no fifth entry
      {5, 510010, {"ok", "ok", "NotEnoughGem"}},  // a party dungeon: 100 at any count
      {5, 102000, {"ok", "ok", "ok", "ok"}},      // not a dungeon
  };
  const char* accounts[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};
  int n = 0;
  for (const Case& c : cases) {
    const char* account = accounts[n++];
    SCOPED_TRACE(std::string(account) + " into " + std::to_string(c.map));
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter("Rin", 1, 1, 1, 1, 1, 1));
    });
    for (int e = 0; e < c.entries; ++e) Enter(account, c.map / 1000 == 102 ? 301010 : c.map);
    std::unique_ptr<Client> link;
    Join(link, account, 101000);
    std::vector<std::string> answers;
    for (std::size_t k = 0; k < c.answers.size(); ++k) {
      const Json save = Move(*link, c.map);
      answers.push_back(save.value("result", false) ? "ok" : save.value("message", "?"));
    }
    EXPECT_EQ(answers, c.answers);
  }
}

TEST_F(ConquestAnswers, TheRankFollowsTheClearTimeAgainstTheLimit) {
  struct Case {
    double seconds;
    int limit;
    const char* rank;
  };
  for (const Case& c : {Case{0, 600, "SSS"}, Case{60, 600, "SSS"}, Case{61, 600, "SS"}, Case{120, 600, "SS"},
                        Case{200, 600, "S"}, Case{300, 600, "A"}, Case{450, 600, "B"}, Case{451, 600, "C"},
                        Case{50, 0, "SSS"}, Case{61, -5, "SS"}, Case{31, 300, "SS"}})
    EXPECT_EQ(standin::RankOf(c.seconds, c.limit), c.rank) << c.seconds << " of " << c.limit;
}

TEST_F(ConquestAnswers, TheQueensLastBreathClearsTheNestAndANewVisitFindsHerAgain) {
  std::unique_ptr<Client> c;
  const std::string me = Join(c, "first", 301010);
  const std::vector<Json> seen = c->All("npcappear", 0.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["keyId"], "m-queen");
  EXPECT_EQ(seen[0]["id"], 200101);
  const int hp = seen[0]["curHP"].get<int>();
  EXPECT_LE(hp, 500) << "a weak queen";
  EXPECT_LT(std::abs(seen[0]["position"]["z"].get<double>() + 20), 10.0) << "by the entry point";
  Json conquest;
  for (int blow = 0; blow < 20 && conquest.is_null(); ++blow) {
    c->Send("skill", Skill(me, "m-queen"));
    conquest = c->Next("conquest", 0.3);
  }
  ASSERT_TRUE(conquest.is_object());
  EXPECT_EQ(conquest, (Json{{"rank", "SSS"},
                            {"exp", 600},
                            {"gold", 1000},
                            {"items", Json::array({{{"id", 300110012}, {"count", 5}}})}}));
  EXPECT_FALSE(c->Next("expinfo").is_null());
  c->Send("skill", Skill(me, "m-queen"));
  EXPECT_TRUE(c->Next("conquest", 0.5).is_null()) << "one clear";

  // Alone again in the nest: she is back.
  std::unique_ptr<Client> again;
  Join(again, "first", 301010);
  const std::vector<Json> back = again->All("npcappear", 0.5);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]["curHP"], hp);
}

TEST_F(ConquestAnswers, TheVaultsCratesComeBackAndItEndsOnItsOwnClock) {
  std::unique_ptr<Client> c;
  const std::string me = Join(c, "first", 401030);
  const std::vector<Json> crates = c->All("npcappear", 0.5);
  ASSERT_EQ(crates.size(), 6u);
  for (const Json& crate : crates) {
    EXPECT_EQ(crate["id"], 200007);
    c->Send("skill", Skill(me, crate["keyId"]));
  }
  EXPECT_TRUE(c->Next("conquest", 0.5).is_null());
  ASSERT_TRUE(c->Sync());
  server->Advance(standin::kNpcDisappearSeconds);
  const Json gone = c->Next("npcdisappear");
  ASSERT_FALSE(gone.is_null());
  server->Advance(standin::kCrateReturnSeconds - standin::kNpcDisappearSeconds);
  const Json back = c->Next("npcappear");
  ASSERT_FALSE(back.is_null());
  EXPECT_EQ(back["regen"], true);
}

TEST_F(ConquestAnswers, AClearListenerFillsTheCatacombsPush) {
  // The catacomb's own answers name its floor's rewards.
  server->Inspect([](standin::World& w) {
    standin::OnDungeonCleared(*w.conquests, [](int, int map, Json& push) {
      if (map == standin::kCatacombMap) push["gold"] = 4321;
    });
  });
  std::unique_ptr<Client> c;
  const std::string me = Join(c, "first", standin::kCatacombMap);
  Json conquest;
  for (const Json& m : c->All("npcappear", 0.5))
    for (int blow = 0; blow < 20 && conquest.is_null(); ++blow) {
      c->Send("skill", Skill(me, m["keyId"]));
      const Json hit = c->Next("skill", 1);
      if (hit.value("targethp", 1) == 0) break;
    }
  conquest = c->Next("conquest", 2);
  ASSERT_TRUE(conquest.is_object());
  EXPECT_EQ(conquest["gold"], 4321);
  EXPECT_EQ(conquest["rank"], "");

  // The clear raised the floors: the next entry plays the second floor.
  auto next = std::make_unique<Client>(server->mainPort());
  next->Send("initchar", {{"id", "first"}, {"index", 0}, {"zoneId", standin::kCatacombMap}});
  const Json reply = next->Next("initchar");
  ASSERT_TRUE(reply.is_object());
  EXPECT_EQ(reply["character"]["catacombFloor"], 1);
}

}  // namespace
