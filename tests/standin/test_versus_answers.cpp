// The demo world's versus duel over the wire: the challenge and its answer, the shared instance of
// 500100, the ready answers, hits between the two, and every way the duel ends.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "line_client.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/versus_answers.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAna = "ana";  // the challenger, Kael
constexpr const char* kBen = "ben";  // the challenged player, Isolde
// The two places of entry to the duel map: ana comes in at the first, ben at the second.
constexpr int kPortalA = 5001010;
constexpr int kPortalB = 5001020;
constexpr int kUnknownSkill = 999999;  // a skill the table lacks hits for the base damage

// Each test plays both sides, with a and b as the links of the two players. Moving a player to
// another map means a new link through Enter, which also gives a new "initchar" reply to take the
// keyId from.
class VersusAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    // Lets the tests move the time limits of the duel with Advance instead of waiting for them.
    options.testClock = true;
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(kAna, standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 1, 1));
      w.demo.AddCharacter(kBen, standin::DemoWorld::NewCharacter("Isolde", 3, 2, 1, 1, 1, 1));
    });
  }
  // Stops the server while both clients still exist. Left to the destructor, the members would go
  // in reverse order, the clients first and the server last.
  void TearDown() override { server.reset(); }

  // A link whose character entered `map`; its "initchar" reply.
  Json Enter(std::unique_ptr<Client>& c, const char* account, int map, const std::string& phase = "",
             int portal = 0) {
    c = std::make_unique<Client>(server->mainPort());
    Json ask = {{"id", account}, {"index", 0}, {"zoneId", map}, {"channel", 1}, {"portalId", portal}};
    // A phase id marks the entry as one into a shared instance, with index 1; without it the entry
    // is an ordinary one with index 0.
    ask["phaseIndex"] = phase.empty() ? 0 : 1;
    ask["phaseUniqueId"] = phase;
    c->Send("initchar", ask);
    return c->Next("initchar");
  }

  // Both in the village, ana challenges ben and ben answers; the answer both got.
  Json Challenge(bool accept) {
    Enter(a, kAna, 101000);
    Enter(b, kBen, 101000);
    // A challenge names the account, while the other side is shown the account and the character's
    // name. The answer below names the challenger's account in turn.
    a->Send("reqversus", {{"userId", kBen}});
    const Json asked = b->Next("reqversus");
    EXPECT_EQ(asked, (Json{{"result", true}, {"from", kAna}, {"name", "Kael"}}));
    b->Send("respversus", {{"userId", kAna}, {"accept", accept}});
    const Json toB = b->Next("respversus");
    // Both sides must get the same answer, since each takes the versusId from it to find the
    // shared instance.
    EXPECT_EQ(a->Next("respversus"), toB);
    return toB;
  }

  // Accepted and both moved into the instance; both ready and answered.
  void Fight() {
    versusId = Challenge(true)["versusId"].get<std::string>();
    // Hits and verdicts name the fighters by the keyId of this entry, so it is read here and not
    // from the village entry.
    keyA = Enter(a, kAna, standin::kVersusMap, versusId, kPortalA)["keyId"].get<std::string>();
    keyB = Enter(b, kBen, standin::kVersusMap, versusId, kPortalB)["keyId"].get<std::string>();
    a->Send("versusready", nullptr);
    b->Send("versusready", nullptr);
    ASSERT_FALSE(a->Next("versusready").is_null());
    ASSERT_FALSE(b->Next("versusready").is_null());
  }

  // Only sends the hit; the caller reads what follows. by and at are keyIds, not accounts, and
  // need not be the two fighters, which lets a test aim at something else.
  void Hit(std::unique_ptr<Client>& from, const std::string& by, const std::string& at) {
    from->Send("skill", {{"attackerId", by}, {"targetId", at}, {"skillId", kUnknownSkill}, {"first", true}});
  }

  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> a, b;
  std::string versusId, keyA, keyB;
};

TEST_F(VersusAnswers, TheChallengeReachesThatAccountAndTheAnswerBothSides) {
  const Json accepted = Challenge(true);
  EXPECT_EQ(accepted["result"], true);
  EXPECT_EQ(accepted["accept"], true);
  EXPECT_EQ(accepted["reqUser"], kAna);
  EXPECT_FALSE(accepted["versusId"].get<std::string>().empty());
}

TEST_F(VersusAnswers, ARefusalReachesBothWithoutAnInstance) {
  const Json refused = Challenge(false);
  // The empty versusId tells both sides that there is no instance to enter.
  EXPECT_EQ(refused, (Json{{"result", true}, {"accept", false}, {"reqUser", kAna}, {"versusId", ""}}));
  // Nothing is left open: ana may ask again.
  a->Send("reqversus", {{"userId", kBen}});
  EXPECT_EQ(b->Next("reqversus")["result"], true);
}

TEST_F(VersusAnswers, RequestsNobodyCanAnswerAreRefusedToTheAsker) {
  Enter(a, kAna, 101000);
  Enter(b, kBen, 101000);
  // Left unanswered on purpose: the cases below need ana and ben with an open challenge between
  // them.
  a->Send("reqversus", {{"userId", kBen}});
  ASSERT_EQ(b->Next("reqversus")["result"], true);
  std::unique_ptr<Client> c;
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("cid", standin::DemoWorld::NewCharacter("Cid", 2, 1, 1, 1, 1, 1));
  });
  Enter(c, "cid", 101000);
  struct Case {
    const char* name;
    Client* from;
    std::string to;
  } cases[] = {
      {"an account in no map", c.get(), "nobody"},        {"itself", c.get(), "cid"},
      {"the bot", c.get(), standin::kBotUserId},          {"one with a challenge open", c.get(), kBen},
      {"from one with a challenge open", a.get(), "cid"}, {"no user id", c.get(), ""},
  };
  for (const Case& k : cases) {
    // The refusal goes to the asker on the link that sent the request, with no reason given.
    SCOPED_TRACE(k.name);
    k.from->Send("reqversus", {{"userId", k.to}});
    EXPECT_EQ(k.from->Next("reqversus"), (Json{{"result", false}}));
  }
  EXPECT_TRUE(b->Next("reqversus", 0.3).is_null()) << "no second box";
  // An answer to a challenge that was never made is refused to its sender only.
  c->Send("respversus", {{"userId", kAna}, {"accept", true}});
  // "accept" repeats what was sent, so "result" is what tells the client that no duel follows.
  EXPECT_EQ(c->Next("respversus"),
            (Json{{"result", false}, {"accept", true}, {"reqUser", kAna}, {"versusId", ""}}));
  EXPECT_TRUE(a->Next("respversus", 0.3).is_null());
}

TEST_F(VersusAnswers, AChallengeLapsesUnanswered) {
  Enter(a, kAna, 101000);
  Enter(b, kBen, 101000);
  a->Send("reqversus", {{"userId", kBen}});
  ASSERT_EQ(b->Next("reqversus")["result"], true);
  // One second past the time a challenge stays open.
  server->Advance(standin::kVersusAskSeconds + 1);
  b->Send("respversus", {{"userId", kAna}, {"accept", true}});
  EXPECT_EQ(b->Next("respversus")["result"], false);
  // The lapsed challenge must no longer hold either of them, or this request would be refused as
  // one with a challenge open.
  a->Send("reqversus", {{"userId", kBen}});
  EXPECT_EQ(b->Next("reqversus")["result"], true);
}

TEST_F(VersusAnswers, BothEnterOneInstanceAtTheirPortalsAndLearnTheOther) {
  versusId = Challenge(true)["versusId"].get<std::string>();
  // The same tables give the expected positions, so the test follows the portals if they are
  // moved.
  const standin::DemoTables tables = standin::DemoTables::Load("");
  const Json entryA = Enter(a, kAna, standin::kVersusMap, versusId, kPortalA);
  EXPECT_EQ(entryA["character"]["position"]["x"], tables.portals.at(kPortalA).x);
  EXPECT_EQ(entryA["character"]["position"]["z"], tables.portals.at(kPortalA).z);
  // Ready before the other is in: the answer waits for it.
  a->Send("versusready", nullptr);
  // The short wait shows that no answer comes yet. It arrives further down once ben has entered,
  // before he has sent his own ready.
  EXPECT_TRUE(a->Next("versusready", 0.3).is_null());
  const Json entryB = Enter(b, kBen, standin::kVersusMap, versusId, kPortalB);
  EXPECT_EQ(entryB["character"]["position"]["z"], tables.portals.at(kPortalB).z);
  EXPECT_EQ(a->Next("versusready"), (Json{{"enemyname", "Isolde"},
                                          {"enemylevel", 1},
                                          {"enemycurhp", standin::kDemoHp},
                                          {"enemymaxhp", standin::kDemoMaxHp},
                                          {"enemyclass", 3}}));
  b->Send("versusready", nullptr);
  EXPECT_EQ(b->Next("versusready")["enemyname"], "Kael");
  // They see each other as players of one map.
  EXPECT_EQ(b->Next("appear")["keyId"], entryA["keyId"]);
}

// Accepting a challenge does not by itself make an opponent: the entry must be to the duel map and
// carry that duel's id. In each case ana's ready stays unanswered.
TEST_F(VersusAnswers, AnEntryOfAnotherInstanceOrMapGetsNoOpponent) {
  versusId = Challenge(true)["versusId"].get<std::string>();
  struct Case {
    const char* name;
    int map;
    std::string phase;
  } cases[] = {
      {"the versus map with a stranger's id", standin::kVersusMap, "versus-other"},
      {"the versus map without an id", standin::kVersusMap, ""},
      {"the duel against a battle character", 500200, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Enter(a, kAna, k.map, k.phase);
    a->Send("versusready", nullptr);
    EXPECT_TRUE(a->Next("versusready", 0.3).is_null());
  }
}

TEST_F(VersusAnswers, HitsLowerTheOthersHpForBothUntilADeath) {
  versusId = Challenge(true)["versusId"].get<std::string>();
  keyA = Enter(a, kAna, standin::kVersusMap, versusId, kPortalA)["keyId"].get<std::string>();
  keyB = Enter(b, kBen, standin::kVersusMap, versusId, kPortalB)["keyId"].get<std::string>();
  // Sent on ana's link ahead of her ready, so the server reads it before the duel can begin.
  Hit(a, keyA, keyB);  // before both are ready: no hit
  a->Send("versusready", nullptr);
  b->Send("versusready", nullptr);
  ASSERT_FALSE(a->Next("versusready").is_null());
  ASSERT_FALSE(b->Next("versusready").is_null());
  Hit(b, keyB, keyA);  // in the countdown: no hit
  // Waits until the server has taken the hit. Without it the clock could move first, and the hit
  // would fall after the countdown and count.
  ASSERT_TRUE(b->Sync());
  server->Advance(standin::kVersusCountdown);
  Hit(a, keyA, "npc-somewhere");  // not the opponent: nothing
  Hit(b, keyB, keyA);
  // Each hit reaches both fighters as a "skill" push and a "status" with the new hp. The first
  // push names keyB as the attacker, which shows that ana's hits before it brought none.
  for (Client* c : {a.get(), b.get()}) {
    const Json push = c->Next("skill");
    EXPECT_EQ(push["type"], "charattack");
    EXPECT_EQ(push["attacker"], keyB);
    EXPECT_EQ(push["target"], keyA);
    EXPECT_EQ(push["damage"], standin::kBaseDamage);
    EXPECT_EQ(push["targethp"], standin::kDemoHp - standin::kBaseDamage) << "the early hits did not count";
    const Json status = c->Next("status");
    EXPECT_EQ(status["keyId"], keyA);
    EXPECT_EQ(status["hp"], standin::kDemoHp - standin::kBaseDamage);
    EXPECT_EQ(status["maxhp"], standin::kDemoMaxHp);
  }
  // Ben has lost nothing so far, so this many hits use up his hp, provided kDemoHp is a multiple
  // of kBaseDamage. The division rounds down: 1,000 hp at 300 a hit would give 3 hits and leave
  // 100.
  const int toKill = standin::kDemoHp / standin::kBaseDamage;
  for (int i = 0; i < toKill; ++i) Hit(a, keyA, keyB);
  const Json verdict = {
      {"winnerId", keyA}, {"winnerName", "Kael"}, {"loserId", keyB}, {"loserName", "Isolde"}};
  EXPECT_EQ(a->Next("versusresult"), verdict);
  EXPECT_EQ(b->Next("versusresult"), verdict);
  // Collects the pushes of all the hits; the last one must show exactly 0 hp.
  const auto pushes = a->All("skill", 0.3);
  EXPECT_EQ(pushes.back()["targethp"], 0);
  // After the verdict no hit counts and no second verdict comes.
  Hit(b, keyB, keyA);
  EXPECT_TRUE(a->Next("skill", 0.3).is_null());
  EXPECT_TRUE(a->Next("versusresult", 0.1).is_null());
}

TEST_F(VersusAnswers, TheTimeLimitGoesToTheHigherShareOfHp) {
  // Each hit takes the same base damage from the other side, so the counts alone decide the
  // shares. With 2 hits against 1 ben has lost more and ana wins; on a tie ben wins, as ana was
  // the challenger.
  struct Case {
    const char* name;
    int hitsByA;
    int hitsByB;
    bool anaWins;
  } cases[] = {
      {"ana hit more", 2, 1, true},
      {"ben hit more", 0, 1, false},
      {"equal shares: the challenged player", 1, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fight();
    // Without a running duel the keys would be empty or old, and the rest of the round would
    // mislead.
    if (HasFatalFailure()) return;
    server->Advance(standin::kVersusCountdown);
    for (int i = 0; i < k.hitsByA; ++i) Hit(a, keyA, keyB);
    for (int i = 0; i < k.hitsByB; ++i) Hit(b, keyB, keyA);
    // One status for each hit also shows that the server has handled them all before the clock
    // moves on.
    EXPECT_EQ(a->All("status", 0.3).size(), static_cast<std::size_t>(k.hitsByA + k.hitsByB));
    // The limit includes the countdown, which has passed already. Both steps together come to
    // kVersusSeconds - 0.5, so the last half second below reaches the limit exactly.
    server->Advance(standin::kVersusSeconds - standin::kVersusCountdown - 0.5);
    EXPECT_TRUE(a->Next("versusresult", 0.3).is_null()) << "not before the limit";
    server->Advance(0.5);
    const Json verdict = a->Next("versusresult");
    EXPECT_EQ(verdict["winnerId"], k.anaWins ? keyA : keyB);
    EXPECT_EQ(b->Next("versusresult"), verdict);
    // Both go home; the instance goes with them.
    a.reset();
    b.reset();
    // The next round challenges with the same two accounts, so it has to wait until the server has
    // closed both sessions.
    ASSERT_TRUE(server->WaitUntil([&] { return server->openSessions() == 0; }, 5));
  }
}

TEST_F(VersusAnswers, AFighterLeavingGivesTheDuelToTheOther) {
  Fight();
  // Ben leaves by asking for a move to the village, with his link still open; that alone gives ana
  // the verdict.
  b->Send("save", {{"type", "MoveZone"}, {"nextzone", 101000}, {"channelId", 0}});
  EXPECT_EQ(a->Next("versusresult")["winnerId"], keyA);
  a.reset();
  b.reset();
  ASSERT_TRUE(server->WaitUntil([&] { return server->openSessions() == 0; }, 5));
  // Nobody is left in a duel: the two may meet again.
  Json again = Challenge(true);
  // The new duel gets its own id, so nobody can enter the finished one by it.
  EXPECT_NE(again["versusId"], versusId);
}

TEST_F(VersusAnswers, AFighterThatNeverComesLeavesTheOtherTheWinner) {
  versusId = Challenge(true)["versusId"].get<std::string>();
  keyA = Enter(a, kAna, standin::kVersusMap, versusId, kPortalA)["keyId"].get<std::string>();
  a->Send("versusready", nullptr);
  // Ana's ready must be handled before the clock moves, as in the countdown test.
  ASSERT_TRUE(a->Sync());
  // Stops one second short of the time ben has to arrive; the 2 seconds below then end one second
  // past it.
  server->Advance(standin::kVersusArrivalSeconds - 1);
  EXPECT_TRUE(a->Next("versusresult", 0.3).is_null());
  server->Advance(2);
  EXPECT_EQ(a->Next("versusresult")["winnerId"], keyA);
  // Late, the other finds the verdict instead of an opponent.
  keyB = Enter(b, kBen, standin::kVersusMap, versusId, kPortalB)["keyId"].get<std::string>();
  // The finished duel still answers a late ready, with its verdict, so ben is not left waiting for
  // an opponent.
  b->Send("versusready", nullptr);
  EXPECT_EQ(b->Next("versusresult")["winnerId"], keyA);
  EXPECT_TRUE(b->Next("versusready", 0.3).is_null());
}

}  // namespace
