// The demo world's party answers over the wire: the relayed invitation and its answers, the member
// lists each change pushes, leaving and expelling, the bot's acceptance and the dungeon matching.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/other_players.h"
#include "standin/party_answers.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

// Reads both shapes of a member list, plain id strings and objects with a "userId", and keeps
// their order, so a comparison checks who stands first as well.
std::vector<std::string> Ids(const Json& members) {
  std::vector<std::string> out;
  for (const Json& m : members) out.push_back(m.is_string() ? m.get<std::string>() : m.value("userId", ""));
  return out;
}

class PartyAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    options.testClock = true;
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
    // Each account enters before the next one starts, and clients keeps this order: Ann(), Bo()
    // and Cy() are its indexes 0, 1 and 2. The names are "N" plus the account, so "ann" is called
    // "Nann".
    for (const char* account : {"ann", "bo", "cy"}) {
      server->Inspect([&](standin::World& w) {
        w.demo.AddCharacter(account,
                            standin::DemoWorld::NewCharacter(std::string("N") + account, 1, 1, 1, 1, 0, 0));
      });
      auto c = std::make_unique<Client>(server->mainPort());
      c->Send("initchar", {{"id", account}, {"index", 0}, {"zoneId", 101000}});
      c->Next("initchar");
      clients.push_back(std::move(c));
    }
  }
  Client& Ann() { return *clients[0]; }
  Client& Bo() { return *clients[1]; }
  Client& Cy() { return *clients[2]; }
  // Ann invites `who`, who accepts.
  void Join(Client& who, const std::string& account) {
    // The account must be the one `who` entered with. Both answers are read off here, but the
    // "updateparty" lists are not; a caller has to reckon with those still waiting.
    Ann().Send("reqjoinparty", {{"userId", account}});
    ASSERT_EQ(who.Next("reqjoinparty")["from"], "ann");
    who.Send("respjoinparty", {{"userId", "ann"}, {"accept", true}});
    who.Next("respjoinparty");
    Ann().Next("respjoinparty");
  }

  std::unique_ptr<standin::Server> server;
  std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(PartyAnswers, AnAcceptedInvitationFormsThePartyWithTheInviterLeading) {
  Ann().Send("reqjoinparty", {{"userId", "bo"}});
  EXPECT_EQ(Bo().Next("reqjoinparty"), Json({{"result", true}, {"from", "ann"}, {"name", "Nann"}}));
  Bo().Send("respjoinparty", {{"userId", "ann"}, {"accept", true}});
  const Json reply = Bo().Next("respjoinparty");
  EXPECT_TRUE(reply["result"]);
  // Inviter and invited get the very same answer, so both learn the same party.
  EXPECT_EQ(Ann().Next("respjoinparty"), reply);
  for (Client* c : {&Ann(), &Bo()}) {
    const Json members = c->Next("updateparty")["members"];
    EXPECT_EQ(Ids(members), (std::vector<std::string>{"ann", "bo"}));
    EXPECT_TRUE(members[0]["leader"]);
    EXPECT_FALSE(members[1]["leader"]);
    EXPECT_EQ(members[1]["name"], "Nbo");
  }
  // An unknown account, or oneself, is refused to the sender.
  Ann().Send("reqjoinparty", {{"userId", "nobody"}});
  EXPECT_EQ(Ann().Next("reqjoinparty"), Json({{"result", false}}));
  Ann().Send("reqjoinparty", {{"userId", "ann"}});
  EXPECT_EQ(Ann().Next("reqjoinparty"), Json({{"result", false}}));
}

TEST_F(PartyAnswers, ARefusalChangesNothing) {
  Ann().Send("reqjoinparty", {{"userId", "bo"}});
  Bo().Next("reqjoinparty");
  Bo().Send("respjoinparty", {{"userId", "ann"}, {"accept", false}});
  EXPECT_EQ(Ann().Next("respjoinparty"), Json({{"result", true}, {"accept", false}, {"partyId", ""}}));
  // With no party formed, "exitparty" still gets its answer but no member list follows; the short
  // wait of 0.3 s is there to see that none comes.
  Ann().Send("exitparty", nullptr);
  Ann().Next("exitparty");
  EXPECT_TRUE(Ann().Next("updateparty", 0.3).is_null());
}

TEST_F(PartyAnswers, LeavingAndExpellingPushTheNewLists) {
  Join(Bo(), "bo");
  Join(Cy(), "cy");
  // Each reads up to the list of three.
  for (Client* c : {&Ann(), &Bo(), &Cy()}) {
    Json members;
    // members starts as null, whose size is 0, so the loop reads at least once. Lists of two from
    // the first joining may come before the list of three, hence up to three tries.
    for (int i = 0; i < 3 && members.size() != 3; ++i) members = c->Next("updateparty")["members"];
    ASSERT_EQ(members.size(), 3u);
  }
  // Only the leader expels.
  Bo().Send("removepartymember", {{"memberId", "cy"}});
  Ann().Send("removepartymember", {{"memberId", "cy"}});
  EXPECT_EQ(Cy().Next("updateparty")["members"], Json::array());
  for (Client* c : {&Ann(), &Bo()})
    EXPECT_EQ(Ids(c->Next("updateparty")["members"]), (std::vector<std::string>{"ann", "bo"}));
  // The last but one to leave ends the party for both.
  Bo().Send("exitparty", nullptr);
  // A party of two cannot lose one and go on: the one who stays gets an empty list too, not a list
  // of one.
  EXPECT_EQ(Bo().Next("updateparty")["members"], Json::array());
  EXPECT_EQ(Ann().Next("updateparty")["members"], Json::array());
}

TEST_F(PartyAnswers, TheBotAcceptsAfterASecond) {
  Ann().Send("reqjoinparty", {{"userId", standin::kBotUserId}});
  // The request has to be with the server before the clock moves, or the bot's delay would start
  // late and the two halves would not add up to it.
  ASSERT_TRUE(Ann().Sync());
  const double delay = std::chrono::duration<double>(standin::kBotAcceptDelay).count();
  server->Advance(delay / 2);
  EXPECT_TRUE(Ann().Next("respjoinparty", 0.5).is_null()) << "he thinks it over first";
  server->Advance(delay / 2);
  // The second half brings the clock to exactly the delay, which is already enough.
  EXPECT_TRUE(Ann().Next("respjoinparty", 2)["accept"]);
  const Json members = Ann().Next("updateparty")["members"];
  EXPECT_EQ(Ids(members), (std::vector<std::string>{"ann", standin::kBotUserId}));
  EXPECT_EQ(members[1]["name"], "Rowan");
}

TEST_F(PartyAnswers, MatchingFillsAPlaceEveryTwoSecondsOrEndsWhenCancelled) {
  Join(Bo(), "bo");
  // Two are in the party and three are wanted, so one step fills the last place: the lists go from
  // 2 members to 3 under the same partyId.
  Ann().Send("joinPartyDungeon", {{"dungeonId", 4}, {"maxCount", 3}});
  EXPECT_EQ(Ann().Next("joinPartyDungeon"), Json({{"result", true}}));
  Json state = Bo().Next("partydungeonstate");
  EXPECT_EQ(Ids(state["members"]), (std::vector<std::string>{"ann", "bo"}));
  EXPECT_EQ(state["maxCount"], 3);
  EXPECT_EQ(state["dungeonId"], 4);
  const double step = std::chrono::duration<double>(standin::kMatchStep).count();
  const Json first = Ann().Next("partydungeonstate", 4);  // then the full one
  server->Advance(step);
  const Json last = Ann().Next("partydungeonstate", 4);
  EXPECT_EQ(first["members"].size(), 2u);
  EXPECT_EQ(last["members"].size(), 3u);
  EXPECT_EQ(last["partyId"], state["partyId"]);
  // A matching of one, cancelled before it fills.
  Cy().Send("joinPartyDungeon", {{"dungeonId", 4}, {"maxCount", 4}});
  EXPECT_EQ(Cy().Next("partydungeonstate")["members"].size(), 1u);
  Cy().Send("cancelpartydungeon", nullptr);
  EXPECT_EQ(Cy().Next("partydungeonstate")["members"], Json::array());
  // A whole step passes after the cancelling, in which a running matching would have gained a
  // member; silence shows that no timed step was left behind.
  server->Advance(step);
  EXPECT_TRUE(Cy().Next("partydungeonstate", 0.5).is_null());
}

}  // namespace
