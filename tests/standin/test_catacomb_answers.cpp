// The demo world's progress answers over the wire: the catacomb floor played and raised by a
// clear, the progress flags after quests 1001 and 1005, exploration points with the week's record
// of the dungeon, support charges paid in gold, and level-up boxes with their refusals; each kept
// with the character for its next zone entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "line_client.h"
#include "standin/catacomb_answers.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "climber";

class CatacombAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    Json character = standin::DemoWorld::NewCharacter("Rin", 1, 1, 1, 1, 1, 1);
    character["level"] = 15;
    server->Inspect([&](standin::World& w) { w.demo.AddCharacter(kAccount, character); });
  }
  // A link whose character entered the map, and the character its "initchar" carried.
  std::unique_ptr<Client> Enter(int map, Json* character = nullptr) {
    auto c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", map}});
    const Json reply = c->Next("initchar");
    EXPECT_FALSE(reply.is_null());
    if (character) *character = reply["character"];
    // The link's session is the world's once the zone entry's pushes are out.
    EXPECT_FALSE(c->Next("initachievement").is_null());
    return c;
  }
  Json Ask(Client& c, const std::string& type, const Json& data) {
    c.Send(type, data);
    return c.Next(type);
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(CatacombAnswers, TheCatacombPlaysTheNextFloorAndAClearRaisesIt) {
  Json character;
  auto c = Enter(standin::kCatacombMap, &character);
  EXPECT_EQ(character["catacombFloor"], 0);
  const auto played = [&](int session) {
    return server->Inspect(
        [&](standin::World& w) { return standin::CatacombFloorPlayed(*w.catacomb, session); });
  };
  const auto clear = [&](int session) {
    return server->Inspect(
        [&](standin::World& w) { return standin::ClearCatacombFloor(*w.catacomb, session); });
  };
  const int session = server->lastSession();
  EXPECT_EQ(played(session), 1);
  EXPECT_EQ(clear(session), 1);
  EXPECT_EQ(played(session), 2);

  // The next floor's entry carries the floors cleared.
  c = Enter(standin::kCatacombMap, &character);
  EXPECT_EQ(character["catacombFloor"], 1);

  // No clear outside the catacomb, and none past the last floor.
  c = Enter(101000);
  EXPECT_EQ(clear(server->lastSession()), std::nullopt);
  server->Inspect([&](standin::World& w) {
    w.demo.SetCharacterState(kAccount, 0, "progress", Json{{"floor", 99}});
  });
  c = Enter(standin::kCatacombMap, &character);
  EXPECT_EQ(character["catacombFloor"], 99);
  EXPECT_EQ(clear(server->lastSession()), 100);
  EXPECT_EQ(played(server->lastSession()), std::nullopt);
  EXPECT_EQ(clear(server->lastSession()), std::nullopt);
  // A stored floor out of range reads as the nearest.
  server->Inspect([&](standin::World& w) {
    w.demo.SetCharacterState(kAccount, 0, "progress", Json{{"floor", 250}});
  });
  Enter(standin::kCatacombMap, &character);
  EXPECT_EQ(character["catacombFloor"], 100);
}

TEST_F(CatacombAnswers, RewardedQuestsRaiseTheProgressFlag) {
  struct Case {
    int quest;
    int flag;
  };
  for (const Case& k : {Case{1001, 101000}, Case{1005, 300100}}) {
    SCOPED_TRACE(k.quest);
    // The quest stands done, waiting for its reward.
    server->Inspect([&](standin::World& w) {
      w.demo.SetCharacterState(kAccount, 0, "quests",
                               Json::array({Json{{"id", k.quest}, {"state", 2}, {"count", 0}}}));
    });
    auto c = Enter(101000);
    c->Send("questprogress", {{"id", k.quest}, {"state", 3}, {"count", 0}});
    EXPECT_EQ(c->Next("openflag"), (Json{{"openflag", k.flag}}));
    Json character;
    Enter(101000, &character);
    EXPECT_EQ(character["openflag"], k.flag);
  }
  // A later quest of the first flag does not lower it.
  server->Inspect([&](standin::World& w) {
    w.demo.SetCharacterState(kAccount, 0, "quests",
                             Json::array({Json{{"id", 1001}, {"state", 2}, {"count", 0}}}));
  });
  auto c = Enter(101000);
  c->Send("questprogress", {{"id", 1001}, {"state", 3}, {"count", 0}});
  EXPECT_EQ(c->Next("openflag"), (Json{{"openflag", 300100}}));
}

TEST_F(CatacombAnswers, ExplorationPointsAddUpWithTheWeekOfTheDungeonStoodIn) {
  auto c = Enter(301010);  // the Queen's Nest, a boss fight
  Json r = Ask(*c, "exploreresult", {{"point", 37}});
  EXPECT_EQ(r, (Json{{"explorepoint", 37},
                     {"explorepointstack", 37},
                     {"weeklyexplore", {{"Bossfight", {{"point", 37}, {"count", 1}}}}}}));
  r = Ask(*c, "exploreresult", {{"point", 3}});
  EXPECT_EQ(r["explorepoint"], 40);
  EXPECT_EQ(r["weeklyexplore"]["Bossfight"], (Json{{"point", 40}, {"count", 2}}));
  // Refused points change nothing.
  for (const Json& bad : {Json(-1), Json("many"), Json(standin::kMaxExplorePoint + 1), Json(nullptr)}) {
    SCOPED_TRACE(bad.dump());
    r = Ask(*c, "exploreresult", {{"point", bad}});
    EXPECT_EQ(r["explorepoint"], 40);
    EXPECT_EQ(r["explorepointstack"], 40);
    EXPECT_EQ(r["weeklyexplore"]["Bossfight"]["count"], 2);
  }
  // Outside a dungeon the points count, the week's records stay.
  c = Enter(101000);
  r = Ask(*c, "exploreresult", {{"point", 10}});
  EXPECT_EQ(r["explorepoint"], 50);
  EXPECT_EQ(r["weeklyexplore"], (Json{{"Bossfight", {{"point", 40}, {"count", 2}}}}));
  Json character;
  Enter(101000, &character);
  EXPECT_EQ(character["explorepoint"], 50);
  EXPECT_EQ(character["explorepointstack"], 50);
  EXPECT_EQ(character["weeklyexplore"]["Bossfight"]["point"], 40);
}

TEST_F(CatacombAnswers, SupportChargesPayTenPointsPerTenThousandGold) {
  auto c = Enter(101000);
  struct Case {
    Json index;
    bool result;
    int support;
    int gold;
  };
  // A new character holds 50,000 gold: the offers cost 10,000 times their number.
  const std::vector<Case> cases = {
      {0, true, 10, 40000},   {2, true, 40, 10000},    {1, false, 40, 10000}, {3, false, 40, 10000},
      {-1, false, 40, 10000}, {"1", false, 40, 10000}, {0, true, 50, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index.dump());
    const Json r = Ask(*c, "supportcharge", {{"index", k.index}});
    EXPECT_EQ(r["result"], k.result);
    if (!k.result) continue;
    EXPECT_EQ(r["supportPoint"], k.support);
    EXPECT_EQ(r["gold"], k.gold);
    EXPECT_EQ(r["bindgold"], 0);
  }
  Json character;
  Enter(101000, &character);
  EXPECT_EQ(character["supportPoint"], 50);
}

TEST_F(CatacombAnswers, LevelUpBoxesOpenInOrderAtTheirLevelWithRoomForTheirItems) {
  auto c = Enter(101000);
  struct Case {
    Json level;
    const char* message;  // "" paid
  };
  // The character is level 15; the boxes open at 10, 20, ...
  for (const Case& k :
       {Case{20, "InvalidLevel"}, Case{7, "InvalidLevel"}, Case{"10", "InvalidLevel"},
        Case{1, "InvalidLevel"}, Case{10, ""}, Case{10, "AlreadyReceived"}, Case{20, "LevelNotEnough"}}) {
    SCOPED_TRACE(k.level.dump());
    const Json r = Ask(*c, "levelupbox", {{"level", k.level}});
    EXPECT_EQ(r["message"], k.message);
    EXPECT_EQ(r["result"], std::string(k.message).empty());
    if (!r["result"].get<bool>()) continue;
    EXPECT_EQ(r["level"], 10);
    EXPECT_EQ(r["bindtrinium"], 0);
    // Box 10 holds two items.
    EXPECT_EQ(c->Next("itemadd")["item"]["id"], 300110010);
    EXPECT_EQ(c->Next("itemadd")["item"]["id"], 401000010);
  }
  Json character;
  c = Enter(101000, &character);
  EXPECT_EQ(character["levelUpBox"], 10);

  // A full inventory takes no box and keeps the claim where it was.
  Json character20 = standin::DemoWorld::NewCharacter("Kai", 2, 1, 1, 1, 1, 1);
  character20["level"] = 30;
  server->Inspect([&](standin::World& w) { w.demo.AddCharacter("full", character20); });
  Client first(server->mainPort());
  first.Send("initchar", {{"id", "full"}, {"index", 0}, {"zoneId", 101000}});
  ASSERT_FALSE(first.Next("initachievement").is_null());
  Json store = server->Inspect([](standin::World& w) { return w.demo.CharacterState("full", 0, "items"); });
  ASSERT_TRUE(store.is_object());
  store["maxinventory"] = store["inventory"].size() + 1;
  server->Inspect([&](standin::World& w) { w.demo.SetCharacterState("full", 0, "items", store); });
  Client full(server->mainPort());
  full.Send("initchar", {{"id", "full"}, {"index", 0}, {"zoneId", 101000}});
  ASSERT_FALSE(full.Next("initachievement").is_null());
  EXPECT_EQ(Ask(full, "levelupbox", {{"level", 10}})["message"], "NotEnoughInventory");
  EXPECT_TRUE(full.Next("itemadd", 0.3).is_null());
  EXPECT_EQ(server->Inspect(
                [](standin::World& w) { return w.demo.CharacterState("full", 0, "progress"); })["levelUpBox"],
            1);
}

}  // namespace
