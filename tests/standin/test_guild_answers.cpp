// The demo world's guilds over the wire: founding and its refusals, the list, joining, the guild's
// record with who is connected, rank changes within what each rank may touch, leaving, and the
// guild a character carries into its next zone entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/social_answers.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

class GuildAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    for (const char* name : {"Luna", "Bram", "Cora"})
      server->Inspect([&](standin::World& w) {
        w.demo.AddCharacter(name, standin::DemoWorld::NewCharacter(name, 1, 1, 1, 1, 1, 1));
      });
  }
  // A link whose character (account = name) entered the village; its "initchar" character.
  Json Enter(std::unique_ptr<LineClient>& c, const std::string& name) {
    const int before = server->acceptedSessions();
    c = std::make_unique<LineClient>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    Send(*c, "initchar", {{"id", name}, {"index", 0}, {"zoneId", 101000}});
    const Json init = Next(*c, "initchar");
    // The zone entry's own answers (mailbox slot included) are in place once the greeting came.
    Next(*c, "chat");
    return init.is_object() ? init["character"] : Json();
  }
  static void Send(LineClient& c, const std::string& type, const Json& data) { c.SendMessage(type, data); }
  static Json Next(LineClient& c, const std::string& type, double seconds = 3.0) {
    return c.NextOfType(type, seconds);
  }

  static Json Ask(LineClient& c, const std::string& type, const Json& data) {
    Send(c, type, data);
    return Next(c, type);
  }
  static Json Create(LineClient& c, const std::string& name) {
    return Ask(
        c, "createguild",
        {{"name", name}, {"emblem", 4}, {"emblemColor", 2445184}, {"flag", 2}, {"flagColor", 10341375}});
  }
  // The welcome gold taken, so the character can pay for a guild.
  static void TakeWelcomeGold(LineClient& c) {
    Send(c, "receivemail", {{"ids", Json::array({"welcome-gold"})}});
    ASSERT_TRUE(Next(c, "expinfo").is_object());
  }
  static Json Members(LineClient& c, const std::string& id) {
    const Json info = Ask(c, "guildinfo", {{"id", id}});
    return info.is_object() && info.contains("info") ? info["info"]["members"] : Json();
  }
  static std::string Word(const Json& reply) {
    return reply.is_object() ? reply.value("message", "") : "<none>";
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(GuildAnswersTest, FoundingTakesTheGoldOnceAndRefusesWhatTheWorldAlreadyHas) {
  std::unique_ptr<LineClient> c;
  Enter(c, "Luna");
  // The list holds the world's first two guilds, Rowan the master of the first.
  const Json list = Ask(*c, "guildlist", {{"filter", ""}});
  ASSERT_EQ(list["list"].size(), 2u);
  EXPECT_EQ(list["list"][0]["name"], standin::kDawnguard);
  EXPECT_EQ(list["list"][0]["members"][0]["name"], "Rowan");
  EXPECT_EQ(list["list"][1]["name"], standin::kLakewatch);
  EXPECT_EQ(Ask(*c, "guildlist", {{"filter", "Lake"}})["list"].size(), 1u);
  EXPECT_EQ(Word(Create(*c, "Lakers")), "NotEnoughGold");
  TakeWelcomeGold(*c);
  struct Case {
    const char* name;
    const char* word;
  } refused[] = {{"A", "DBError"}, {"ABCDEFGHI", "DBError"}, {"Da wn", "DBError"}};
  for (const Case& r : refused) EXPECT_EQ(Word(Create(*c, r.name)), r.word) << r.name;
  const Json made = Create(*c, "Lakers");
  ASSERT_EQ(made["result"], true) << made.dump();
  EXPECT_EQ(made["guildInfo"]["rank"], "master");
  EXPECT_EQ(made["guildInfo"]["emblem"], 4);
  EXPECT_EQ(made["gold"], 150000 - 100000);
  EXPECT_EQ(Word(Create(*c, "Second")), "AlreadyHasGuild");
  std::unique_ptr<LineClient> other;
  Enter(other, "Bram");
  TakeWelcomeGold(*other);
  EXPECT_EQ(Word(Create(*other, "Lakers")), "AlreadyExist");
  EXPECT_EQ(Ask(*c, "guildlist", {{"filter", ""}})["list"].size(), 3u);
  EXPECT_EQ(Ask(*c, "charinfo", {{"charid", "Rowan-id"}}), Json::object());
}

TEST_F(GuildAnswersTest, MembersJoinAsNewbiesAndRanksChangeWithinWhatEachRankMayTouch) {
  std::unique_ptr<LineClient> luna, bram, cora;
  Enter(luna, "Luna");
  Enter(bram, "Bram");
  Enter(cora, "Cora");
  TakeWelcomeGold(*luna);
  const std::string id = Create(*luna, "Lakers")["guildInfo"]["_id"];
  EXPECT_EQ(Word(Ask(*bram, "joinguild", {{"id", "nope"}})), "NotExist");
  const Json joined = Ask(*bram, "joinguild", {{"id", id}});
  EXPECT_EQ(joined["guildInfo"]["rank"], "newbie");
  EXPECT_EQ(Ask(*cora, "joinguild", {{"id", id}})["result"], true);
  EXPECT_EQ(Word(Ask(*cora, "joinguild", {{"id", id}})), "AlreadyHasGuild");
  Json members = Members(*luna, id);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0]["name"], "Luna");
  EXPECT_EQ(members[1]["id"], "Bram-id");
  EXPECT_EQ(members[1]["conn"], true);
  EXPECT_TRUE(members[1]["time"].is_string());
  EXPECT_EQ(Word(Ask(*bram, "guildinfo", {{"id", "nope"}})), "NotExist");

  struct Case {
    LineClient* by;
    const char* command;
    const char* param1;
    const char* param2;
    bool done;
  } cases[] = {
      {bram.get(), "rankchange", "Cora-id", "member", false},  // a newbie touches no one
      {luna.get(), "rankchange", "Bram-id", "submaster", true},
      {bram.get(), "rankchange", "Luna-id", "newbie", false},     // nor a submaster the master
      {bram.get(), "rankchange", "Cora-id", "submaster", false},  // nor makes another submaster
      {bram.get(), "rankchange", "Cora-id", "special", true},
      {bram.get(), "masterchange", "Cora-id", "", false},
      {luna.get(), "rankchange", "Bram-id", "master", false},
      {bram.get(), "introduce", "Hello", "", false},
      {luna.get(), "introduce", "Hello all", "", true},
      {luna.get(), "rankchange", "Nobody-id", "member", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.param1 + " " + c.param2);
    const Json reply =
        Ask(*c.by, "guildedit", {{"command", c.command}, {"param1", c.param1}, {"param2", c.param2}});
    EXPECT_EQ(reply["result"], c.done);
    EXPECT_EQ(reply["command"], c.command);
  }
  members = Members(*luna, id);
  EXPECT_EQ(members[1]["rank"], "submaster");
  EXPECT_EQ(members[2]["rank"], "special");
  EXPECT_EQ(Ask(*luna, "guildinfo", {{"id", id}})["info"]["description"], "Hello all");
  // A master with members may not leave; handing over puts the new master first.
  EXPECT_EQ(Word(Ask(*luna, "leaveguild", Json::object())), "DBError");
  EXPECT_EQ(
      Ask(*luna, "guildedit", {{"command", "masterchange"}, {"param1", "Bram-id"}, {"param2", ""}})["result"],
      true);
  members = Members(*luna, id);
  EXPECT_EQ(members[0]["name"], "Bram");
  EXPECT_EQ(members[0]["rank"], "master");
  EXPECT_EQ(members[1]["rank"], "submaster");
  // The new master expels; the expelled has no guild left.
  EXPECT_EQ(
      Ask(*bram, "guildedit", {{"command", "expelmember"}, {"param1", "Cora-id"}, {"param2", ""}})["result"],
      true);
  EXPECT_EQ(Word(Ask(*cora, "leaveguild", Json::object())), "NotHasGuild");
  EXPECT_EQ(Word(Ask(*cora, "guildinfo", {{"id", id}})), "NotHasGuild");
  EXPECT_EQ(Ask(*luna, "leaveguild", Json::object())["result"], true);
  EXPECT_EQ(Members(*bram, id).size(), 1u);
  // The master of a guild of one may leave, and the guild goes with it.
  EXPECT_EQ(Ask(*bram, "leaveguild", Json::object())["result"], true);
  EXPECT_EQ(Ask(*bram, "guildlist", {{"filter", ""}})["list"].size(), 2u);
}

TEST_F(GuildAnswersTest, TheNextZoneEntryCarriesTheCharactersGuild) {
  std::unique_ptr<LineClient> c;
  EXPECT_FALSE(Enter(c, "Luna").contains("GuildInfo"));
  EXPECT_EQ(Ask(*c, "joinguild", {{"id", "g-lakewatch"}})["result"], true);
  std::unique_ptr<LineClient> again;
  const Json character = Enter(again, "Luna");
  ASSERT_TRUE(character.contains("GuildInfo")) << character.dump();
  EXPECT_EQ(character["GuildInfo"]["_id"], "g-lakewatch");
  EXPECT_EQ(character["GuildInfo"]["name"], standin::kLakewatch);
  EXPECT_EQ(character["GuildInfo"]["rank"], "newbie");
}

}  // namespace
