// The demo world's answers to the growth windows over the wire: each rule, its price in the
// currencies the answer carries, the item pushes before the answer, and the refusals' words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/growth_answers.h"
#include "standin/server.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "smith";
constexpr int kCoat = 203030010;  // class 3, grade 2, chest
constexpr int kCrystal1 = 405010020;
constexpr int kCrystal2 = 405010030;
constexpr int kCoupon = 600010010;
constexpr int kWhetstone = 401000010;
constexpr int kIronOre = 404000010;
constexpr int kRecipe = 406000010;

std::string KeyOf(const Json& list, int id, int nth = 0) {
  for (const Json& i : list)
    if (i.value("id", 0) == id && nth-- == 0) return i.value("keyId", "");
  return "";
}

int LevelOf(const Json& list, const std::string& key) {
  for (const Json& i : list)
    if (i.value("keyId", "") == key) return i.value("level", 0);
  return -1;
}

class GrowthAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->demo().AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Luna", 3, 2, 1, 1, 1, 1));
    Enter();
  }
  void TearDown() override { qv::WallClock::UseSystem(); }

  void Enter() {
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    character = c->Next("initchar")["character"];
    inventory = c->Next("initinventory");
  }
  // The answer `type`; the item pushes that came before it go to `before`.
  Json Ask(const std::string& type, const Json& data, std::vector<std::string>* before = nullptr) {
    c->unread.clear();
    c->Send(type, data);
    for (;;) {
      std::optional<std::string> line = c->link.ReadLine();
      if (!line) return nullptr;
      Json m = Json::parse(*line, nullptr, false);
      if (!m.is_object()) continue;
      const std::string t = m.value("type", "");
      if (t == type) return m["data"];
      // The zone's own pushes (quests, characters around) are not the answer's.
      if (before && (t.starts_with("item") || t.starts_with("trinium"))) before->push_back(t);
    }
  }

  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> c;
  Json character;
  Json inventory;
};

TEST_F(GrowthAnswersTest, ALevelUpGainsALevelPerFeedUpToTwentyAndRemovesTheFeeds) {
  const std::string coat = KeyOf(inventory["inventory"], kCoat);
  const std::string stone = KeyOf(inventory["inventory"], kWhetstone);
  const std::string ring = KeyOf(inventory["inventory"], 301000010);
  std::vector<std::string> before;
  const Json a = Ask("itemupgrade", {{"targetItem", coat}, {"sourceItems", {stone, ring}}}, &before);
  ASSERT_TRUE(a.value("result", false)) << a.dump();
  EXPECT_EQ(a["keyId"], coat);
  EXPECT_EQ(a["prevLevel"], 1);
  EXPECT_EQ(a["itemLevel"], 3);
  // Grade-2 armour row: 100 gold and 2 trinium a feed.
  EXPECT_EQ(a["characterGold"], 50000 - 200);
  EXPECT_EQ(a["characterTrinium"], 250 - 4);
  EXPECT_EQ(a["characterBindGold"], 0);
  EXPECT_EQ(before, (std::vector<std::string>{"itemremove", "itemremove", "itemupdate"}));

  // A level-20 chest stays at 20.
  const std::string top = KeyOf(inventory["inventory"], kCoat, 1);
  const std::string ore = KeyOf(inventory["inventory"], 402000010);
  EXPECT_EQ(Ask("itemupgrade", {{"targetItem", top}, {"sourceItems", {ore}}})["itemLevel"], 20);

  struct Refused {
    const char* what;
    Json ask;
  };
  const Refused refused[] = {
      {"a feed already used", {{"targetItem", coat}, {"sourceItems", {stone}}}},
      {"the target as its own feed", {{"targetItem", coat}, {"sourceItems", {coat}}}},
      {"no feeds", {{"targetItem", coat}, {"sourceItems", Json::array()}}},
      {"an unknown target", {{"targetItem", "nobody"}, {"sourceItems", {ore}}}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Ask("itemupgrade", r.ask).value("result", true), false);
  }
  Enter();
  EXPECT_EQ(LevelOf(inventory["inventory"], coat), 3) << "the store kept the level";
  EXPECT_EQ(KeyOf(inventory["inventory"], kWhetstone), "");
}

TEST_F(GrowthAnswersTest, APromotionTakesCrystalsOfTheGradeOrACouponAndGold) {
  const std::string fresh = KeyOf(inventory["inventory"], kCoat);
  const std::string top = KeyOf(inventory["inventory"], kCoat, 1);
  const std::string second = KeyOf(inventory["inventory"], kCoat, 2);
  const std::string ones = KeyOf(inventory["triniumInven"], kCrystal1);
  const std::string twos = KeyOf(inventory["triniumInven"], kCrystal2);
  const std::string coupon = KeyOf(inventory["inventory"], kCoupon);
  struct Case {
    const char* what;
    std::string target, sub;
    bool crystal;
    const char* code;  // nullptr: promoted
  };
  const Case cases[] = {
      {"below level 20", fresh, twos, true, "NotEnoughLevel"},
      {"crystals of another grade", top, ones, true, "GradeNotMatch"},
      {"a coupon asked as crystals", top, coupon, true, "NoSubItem"},
      {"10 crystals of grade 2", top, twos, true, nullptr},
      {"the crystals used up", second, twos, true, "NoSubItem"},
      {"a coupon", second, coupon, false, nullptr},
      {"the promoted chest, at level 1 again", second, coupon, false, "NotEnoughLevel"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> before;
    const Json a = Ask("itempromotion",
                       {{"targetItem", k.target}, {"subItem", k.sub}, {"isCrystal", k.crystal}}, &before);
    if (k.code) {
      EXPECT_EQ(a.value("result", true), false);
      EXPECT_EQ(a.value("code", ""), k.code);
      continue;
    }
    ASSERT_TRUE(a.value("result", false)) << a.dump();
    EXPECT_EQ(a["itemGrade"], 3);
    EXPECT_EQ(a["itemPoint"], 20) << "the grade-3 power of the coat";
    EXPECT_TRUE(a.contains("characterGold"));
    EXPECT_EQ(before.back(), "itemupdate");
    EXPECT_EQ(before.front(), k.crystal ? "triniumremove" : "itemremove");
  }
  Enter();
  EXPECT_EQ(character["gold"], 50000) << "a new zone entry starts a new purse";
}

TEST_F(GrowthAnswersTest, ADismantlingGivesTheSplitTablesMaterialsPerItem) {
  const std::string coat = KeyOf(inventory["inventory"], kCoat);
  std::vector<std::string> before;
  const Json a = Ask("itemsplit", {{"keyId", coat}, {"count", 1}, {"ui", true}}, &before);
  ASSERT_TRUE(a.value("result", false)) << a.dump();
  // Split group 2 at grade 2.
  EXPECT_EQ(a["ui"], true);
  EXPECT_EQ(a["gold"], 50000 - 400);
  ASSERT_TRUE(a["items"].is_array());
  EXPECT_FALSE(a["items"].empty());
  EXPECT_EQ(before.front(), "itemremove");
  struct Refused {
    const char* what;
    Json ask;
    const char* word;
  };
  const Refused refused[] = {
      {"gone already", {{"keyId", coat}, {"count", 1}, {"ui", true}}, "ItemNotFount"},
      {"no split group",
       {{"keyId", KeyOf(inventory["inventory"], kCoupon)}, {"count", 1}, {"ui", true}},
       "ItemCantSplit"},
      {"more than the stack",
       {{"keyId", KeyOf(inventory["inventory"], kWhetstone)}, {"count", 99}, {"ui", false}},
       "ItemNotFount"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const Json no = Ask("itemsplit", r.ask);
    EXPECT_EQ(no.value("result", true), false);
    EXPECT_EQ(no.value("message", ""), r.word);
    EXPECT_EQ(no["ui"], r.ask["ui"]);
  }
}

TEST_F(GrowthAnswersTest, ACraftRunsOnTheClockAndFinishesForGemsOrWhenDue) {
  qv::WallClock::SetFixed(qv::WallClock::NowUtc());
  const Json started = Ask("combine", {{"id", kRecipe}});
  ASSERT_TRUE(started.value("result", false)) << started.dump();
  EXPECT_EQ(started["id"], kRecipe);
  EXPECT_TRUE(started["time"].is_string());
  EXPECT_EQ(Ask("combine", {{"id", kRecipe}}).value("message", ""), "AlreadyRunning");
  EXPECT_EQ(Ask("receivecombine", Json::object()).value("message", ""), "NotComplete");
  Enter();
  ASSERT_TRUE(character["combine"].is_object()) << "zone entry carries the running craft";
  EXPECT_EQ(character["combine"]["id"], kRecipe);
  // The recipe takes 60 s: 40 gems with 61 s to go would be wrong; 20 with 59 s left.
  qv::WallClock::Advance(1);
  std::vector<std::string> before;
  const Json instant = Ask("instantcombine", Json::object(), &before);
  ASSERT_TRUE(instant.value("result", false)) << instant.dump();
  EXPECT_EQ(instant["gem"], 100 - 20);
  EXPECT_EQ(before, std::vector<std::string>{"itemadd"});
  EXPECT_EQ(Ask("instantcombine", Json::object()).value("message", ""), "NotRunning");
}

TEST_F(GrowthAnswersTest, ACollectedCraftGivesItsResultOnce) {
  qv::WallClock::SetFixed(qv::WallClock::NowUtc());
  ASSERT_TRUE(Ask("combine", {{"id", kRecipe}}).value("result", false));
  qv::WallClock::Advance(60);
  EXPECT_EQ(Ask("instantcombine", Json::object()).value("message", ""), "AlreadyComplete");
  std::vector<std::string> before;
  EXPECT_TRUE(Ask("receivecombine", Json::object(), &before).value("result", false));
  EXPECT_EQ(before, std::vector<std::string>{"itemadd"});
  EXPECT_EQ(Ask("receivecombine", Json::object()).value("message", ""), "NotRunning");
  // Five of the six mana dusts went with the first craft.
  EXPECT_EQ(Ask("combine", {{"id", kRecipe}}).value("message", ""), "NotEnoughMaterial");
}

TEST_F(GrowthAnswersTest, TriniumRefinesInHundredsAndCrystalsPromoteFiveToOne) {
  std::vector<std::string> before;
  const Json refined = Ask("refinetrinium", {{"count", 200}}, &before);
  ASSERT_TRUE(refined.value("result", false)) << refined.dump();
  EXPECT_EQ(refined["id"], kCrystal1);
  EXPECT_EQ(refined["count"], 2);
  EXPECT_EQ(refined["charTrinium"], 50);
  EXPECT_EQ(refined["charGold"], 50000 - 4000);
  EXPECT_EQ(before, std::vector<std::string>{"triniumupdate"});
  for (int count : {50, 150, 100}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(Ask("refinetrinium", {{"count", count}}).value("result", true), false)
        << "not a hundred, or more than the 50 left";
  }
  before.clear();
  const Json promoted = Ask("promotetrinium", {{"id", kCrystal1}, {"count", 2}}, &before);
  ASSERT_TRUE(promoted.value("result", false)) << promoted.dump();
  EXPECT_EQ(promoted["id"], kCrystal2);
  EXPECT_EQ(promoted["count"], 2);
  EXPECT_EQ(before, (std::vector<std::string>{"triniumupdate", "triniumupdate"}));
  EXPECT_EQ(Ask("promotetrinium", {{"id", kCrystal1}, {"count", 1}}).value("result", true), false)
      << "4 crystals of grade 1 are left";
}

TEST(FinishNowGemsTest, TenAndTenMorePerFullHalfMinute) {
  const std::pair<double, int> cases[] = {{29, 10}, {30, 20}, {59, 20}, {60, 30}, {3600, 1210}};
  for (const auto& [seconds, gems] : cases) EXPECT_EQ(standin::FinishNowGems(seconds), gems) << seconds;
}

}  // namespace
