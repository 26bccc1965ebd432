// The demo world's monsters and villagers over loopback: who is shown after zone entry and a phase
// change, the combat answers on the records (damage, death, experience, removal, the new
// appearance), the monsters' attacks and hits, and the other NPC answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/npc_answers.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

using Client = standin_test::MessageClient;

// A class 1 character: the second argument is the class. The damage and skill numbers expected
// below count on it.
Json Character(const std::string& name) {
  return standin::DemoWorld::NewCharacter(name, 1, 1, 1, 1, 0, 0);
}

// Each test gets its own server, so kills, gold and keys do not carry over to the next. The
// clients are locals of the test bodies and are gone before TearDown stops the server.
class NpcAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    // Respawns and attack delays follow Advance instead of real time, so ten seconds of game time
    // cost no waiting. The waits given to Next and All are separate, for messages on their way
    // over loopback.
    options.testClock = true;
    server = standin::Server::Start(options);
    // A fatal failure here makes gtest skip the test body, so the tests use the server without
    // checking it again.
    ASSERT_NE(server, nullptr);
  }
  // A new client whose character `index` of `account` enters `map`; returns its key.
  std::string Enter(std::unique_ptr<Client>& c, const std::string& account, int index, int map) {
    // The index follows the order of the AddCharacter calls: Ann is 0 and Bo is 1. Both init
    // messages are taken here, and the appearances that follow are left for the test to read or
    // drain.
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", Json{{"id", account}, {"index", index}, {"zoneId", map}});
    const Json reply = c->Next("initchar");
    EXPECT_TRUE(c->Next("initachievement").is_object());
    return reply.value("keyId", "");
  }
  // The default, 1101, is class 1's basic attack; it takes 100 from a wolf's 300 HP, so three of
  // these kill one.
  static Json Skill(const std::string& attacker, const std::string& target, int skill = 1101) {
    return Json{{"attackerId", attacker}, {"targetId", target}, {"skillId", skill}, {"first", true}};
  }
  // A push without a key gives an empty string rather than being skipped, so the result has one
  // entry for each push.
  static std::vector<std::string> Keys(const std::vector<Json>& pushes) {
    std::vector<std::string> out;
    for (const Json& p : pushes) out.push_back(p.value("keyId", ""));
    return out;
  }
  void TearDown() override { server.reset(); }
  std::unique_ptr<standin::Server> server;
};

TEST_F(NpcAnswersTest, ZoneEntryShowsTheMapsPopulationAfterTheInitPushes) {
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("acct", Character("Ann"));
    w.demo.AddCharacter("acct", Character("Bo"));
  });
  std::unique_ptr<Client> village, field;
  Enter(village, "acct", 0, 101000);
  for (const Json& before : village->unread)
    EXPECT_NE(before["type"], "npcappear") << "nothing appears before the init pushes";
  const std::vector<Json> seen = village->All("npcappear", 0.5);
  EXPECT_EQ(Keys(seen), (std::vector<std::string>{"n-elder", "n-merchant", "n-smith", "n-gate", "m-wolf-1",
                                                  "m-wolf-2", "m-wolf-3", "o-crate-1"}));
  ASSERT_EQ(seen.size(), 8u);
  // The whole record is compared, so an extra or missing field fails as well. The rotation is
  // copied from the push itself: its place among the fields is checked, its value is not.
  EXPECT_EQ(seen[1], (Json{{"keyId", "n-merchant"},
                           {"id", 100002},
                           {"type", "NPC"},
                           {"alliance", 0},
                           {"curHP", 1000},
                           {"regen", false},
                           {"position", {{"x", 10.0}, {"y", 0.0}, {"z", 4.0}}},
                           {"rotation", seen[1]["rotation"]},
                           {"functions", {1}}}));
  EXPECT_EQ(seen[3]["functions"], Json({1002}));
  // The id names the kind and is shared by the wolves, while keyId names the single creature.
  EXPECT_EQ(seen[4]["id"], 200001);
  EXPECT_EQ(seen[4]["curHP"], 300);
  EXPECT_EQ(seen[4]["type"], "Monster");

  Enter(field, "acct", 1, 102000);
  const std::vector<Json> there = field->All("npcappear", 0.5);
  // Keys such as "m-wolf-1" and "n-gate" were also seen on the other map. They identify an NPC
  // within its map, not in the whole world.
  EXPECT_EQ(Keys(there), (std::vector<std::string>{"n-gate", "n-explorer", "m-wolf-1", "m-wolf-2", "m-wolf-3",
                                                   "m-goblin-1", "m-goblin-2", "m-goblin-3", "m-golem-1"}));
  ASSERT_EQ(there.size(), 9u);
  EXPECT_EQ(there[0]["functions"], Json({1001}));
  EXPECT_EQ(there[8]["id"], 200003);

  // A phase change: the client removed its NPCs before it asked, so the server shows them again.
  village->Send("enterphase", Json{{"phaseIndex", 2}, {"uniqueId", "ph-2"}});
  EXPECT_EQ(village->Next("enterphase"), (Json{{"phaseIndex", 2}, {"phaseId", "ph-2"}}));
  // The full list of eight comes again, this time without a new zone entry.
  EXPECT_EQ(village->All("npcappear", 0.5).size(), 8u);
  EXPECT_TRUE(field->All("npcappear", 0.2).empty()) << "another map sees nothing of it";
}

// A demo character enters armed: its class's basic attack in the slot and its kit's training weapon
// in hand; what it wears is the item store's, whatever the stored record says.
TEST_F(NpcAnswersTest, ZoneEntryGivesEachClassItsBasicAttackAndAWeapon) {
  struct Case {
    int cls;
    int worn;  // the record's weapon, 0 for none
    int basic;
    int weapon;
  };
  const Case cases[] = {
      {1, 0, 1101, 101000010},
      {2, 0, 2101, 103000010},
      {3, 0, 3101, 104000010},
      {3, 104000910, 3101, 104000010},
      {9, 0, 0, 0},  // a class the tables lack: nothing given
  };
  // Counts the characters added to "arms" so far. It is raised once for each case, in step with
  // AddCharacter, so each client enters the character just made.
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    Json record = standin::DemoWorld::NewCharacter("C" + std::to_string(index), c.cls, 1, 1, 1, 0, 0);
    if (c.worn != 0) record["equipment"]["weapon"] = c.worn;
    server->Inspect([&](standin::World& w) { w.demo.AddCharacter("arms", record); });
    // Lives for one pass of the loop, so each client is closed before the next character enters.
    auto link = std::make_unique<Client>(server->mainPort());
    link->Send("initchar", Json{{"id", "arms"}, {"index", index++}, {"zoneId", 101000}});
    const Json reply = link->Next("initchar");
    // Without this stop, a missing reply would be null and reading its "character" would throw
    // instead of failing with a clear message.
    ASSERT_TRUE(reply.is_object());
    const Json& character = reply["character"];
    EXPECT_EQ(character["skillSlot"]["basic"], c.basic);
    const Json& weapon = character["equipment"]["weapon"];
    if (c.weapon == 0) {
      EXPECT_TRUE(weapon.is_null()) << weapon;
    } else {
      // In the fourth case the record names 104000910 and the character still enters with
      // 104000010, the weapon of its new item store.
      EXPECT_EQ(weapon.value("id", 0), c.weapon) << weapon;
    }
  }
}

TEST_F(NpcAnswersTest, AKillIsAnsweredWithDeathExperienceRemovalAndTheNewAppearance) {
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("acct", Character("Ann"));
    w.demo.AddCharacter("acct", Character("Bo"));
  });
  std::mutex mutex;  // the listener runs on the server's thread
  std::vector<std::pair<int, int>> kills;
  std::string killer;
  // The listener holds references to the three locals above, so they have to outlive the last kill
  // of the test.
  server->Inspect([&](standin::World& w) {
    standin::OnKill(*w.npcs, [&](int session, const std::string& key, int npcId) {
      std::lock_guard lock(mutex);
      kills.push_back({session, npcId});
      killer = key;
    });
  });
  std::unique_ptr<Client> a, b, late;
  const std::string ka = Enter(a, "acct", 0, 101000);
  const std::string kb = Enter(b, "acct", 1, 101000);
  // Bo's entry appearances are drained here; otherwise the wait for the respawned wolf further
  // down would return one of these.
  a->All("npcappear", 0.3);
  b->All("npcappear", 0.3);

  // The wolf's HP after each hit: 300 less 100 three times. Both players on the map are told of
  // each hit, so both queues are read in step.
  for (int hp : {200, 100, 0}) {
    a->Send("skill", Skill(ka, "m-wolf-1"));
    for (Client* c : {a.get(), b.get()}) {
      EXPECT_EQ(c->Next("skill"), (Json{{"type", "charattack"},
                                        {"attacker", ka},
                                        {"target", "m-wolf-1"},
                                        {"skillid", 1101},
                                        {"damage", 100},
                                        {"critical", false},
                                        {"targethp", hp},
                                        {"targetmaxhp", 300}}));
    }
  }
  for (Client* c : {a.get(), b.get()}) {
    // The death repeats the last blow, its attacker and its damage of 100, so a client can show it
    // from this one message.
    EXPECT_EQ(c->Next("npcstate"), (Json{{"keyId", "m-wolf-1"},
                                         {"type", "area"},
                                         {"state", "Die"},
                                         {"attacker", ka},
                                         {"alliance", 0},
                                         {"curhp", 0},
                                         {"damage", 100},
                                         {"critical", false}}));
  }
  const Json exp = a->Next("expinfo");
  EXPECT_EQ(exp["exp"], 12);
  // Both numbers are running totals, not the gain: the character starts with 50000 gold and the
  // wolf gives 5.
  EXPECT_EQ(exp["gold"], 50005);
  EXPECT_EQ(exp["levelup"], false);
  EXPECT_TRUE(b->Next("expinfo", 0.3).is_null()) << "only the killer gains";
  // The expinfo message may reach the client before the listener has run, so the test waits up to
  // two seconds. The condition takes the lock itself because it reads the list the server's thread
  // writes.
  ASSERT_TRUE(server->WaitUntil(
      [&] {
        std::lock_guard lock(mutex);
        return !kills.empty();
      },
      2));
  {
    // Held just for this block, so that the listener is not kept waiting during the rest of the
    // test.
    std::lock_guard lock(mutex);
    ASSERT_EQ(kills.size(), 1u);
    // A character's key is "c" followed by its session number, which ties the listener's two ways
    // of naming the killer together.
    EXPECT_EQ("c" + std::to_string(kills[0].first), ka);
    EXPECT_EQ(kills[0].second, 200001);
    EXPECT_EQ(killer, ka);
  }

  a->Send("skill", Skill(ka, "m-wolf-1"));  // the dead take no more hits
  EXPECT_TRUE(a->Next("skill", 0.3).is_null());
  const std::string kl = Enter(late, "acct", 0, 101000);  // takes Ann's place; the dead wolf is not shown
  const std::vector<std::string> lateSaw = Keys(late->All("npcappear", 0.3));
  EXPECT_EQ(std::count(lateSaw.begin(), lateSaw.end(), "m-wolf-1"), 0);
  // The map shows eight at full strength, less the dead wolf.
  EXPECT_EQ(lateSaw.size(), 7u);

  // The two advances add up to ten seconds from the death. The removal has to come after the first
  // part and the return after the second, so the split checks that they are separate events.
  server->Advance(standin::kNpcDisappearSeconds);
  EXPECT_EQ(b->Next("npcdisappear"), (Json{{"keyId", "m-wolf-1"}}));
  server->Advance(10 - standin::kNpcDisappearSeconds);  // to the wolf's regentime
  const Json back = b->Next("npcappear");
  ASSERT_TRUE(back.is_object());
  EXPECT_EQ(back["keyId"], "m-wolf-1");
  // True marks a return; an appearance on zone entry has false here.
  EXPECT_EQ(back["regen"], true);
  EXPECT_EQ(back["curHP"], 300);
  EXPECT_EQ(back["position"], (Json{{"x", -14.0}, {"y", 0.0}, {"z", 20.0}}));
  // Late came while the wolf was dead and was not shown it, but gets the return like everyone on
  // the map.
  EXPECT_EQ(late->Next("npcappear", 1)["keyId"], "m-wolf-1");
}

TEST_F(NpcAnswersTest, SkillsThatHitNoMonsterAreNotAnswered) {
  server->Inspect([&](standin::World& w) { w.demo.AddCharacter("acct", Character("Ann")); });
  std::unique_ptr<Client> a;
  const std::string ka = Enter(a, "acct", 0, 101000);
  const Json cases[] = {
      Skill("c999", "m-wolf-2"),                          // another attacker than the link's character
      Skill(ka, "n-elder"),                               // a villager
      Skill(ka, "m-nobody"),                              // no such record
      Json{{"targetId", "m-wolf-2"}, {"skillId", 1101}},  // no attacker
      Json::array(),                                      // not an object
  };
  // None of these is waited for. The valid skill is sent last on the same link, so the first
  // answer to arrive must be its own; an answer to one of the five would be read in its place and
  // fail the checks.
  for (const Json& c : cases) a->Send("skill", c);
  a->Send("skill", Skill(ka, "m-wolf-2", 1102));  // Earthbreaker, coefficient 3.5
  const Json first = a->Next("skill");
  EXPECT_EQ(first["target"], "m-wolf-2");
  // The damage is reported in full, 3.5 times the basic 100, although the wolf had 300 HP. The HP
  // stops at 0 instead of going to -50.
  EXPECT_EQ(first["damage"], 350);
  EXPECT_EQ(first["targethp"], 0);
}

TEST_F(NpcAnswersTest, AnAttackedMonsterStrikesBackWhileItsAttackerStaysInRange) {
  server->Inspect([&](standin::World& w) { w.demo.AddCharacter("acct", Character("Ann")); });
  std::unique_ptr<Client> a;
  const std::string ka = Enter(a, "acct", 0, 101000);
  // Puts the player 12 and 6 away from the wolf at (-14, 20), about 13.4 in all. That is inside
  // the range which the 24 further down exceeds.
  a->Send("action", Json{{"curPos", "-26,0,26"}, {"targetPos", "-26,0,26"}});
  a->Send("skill", Skill(ka, "m-wolf-1"));
  ASSERT_TRUE(a->Next("skill").is_object());
  // The first strike answers the hit at once, with no Advance in between; the attack delay counts
  // from here to the second.
  const Json first = a->Next("actioncontrol");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["keyId"], "m-wolf-1");
  EXPECT_EQ(first["isUser"], false);
  EXPECT_EQ(first["state"], "Attack");
  EXPECT_EQ(first["skill"], 0);
  EXPECT_EQ(first["targetKeyId"], ka);
  EXPECT_EQ(first["curPos"], (Json{{"x", -14.0}, {"y", 0.0}, {"z", 20.0}}));
  // It runs to its reach (attackrange 1.5, its hit radius) of the player.
  const double dx = first["targetPos"]["x"].get<double>() + 26,
               dz = first["targetPos"]["z"].get<double>() - 26;
  // The two differences are measured from the player at (-26, 26). Only the distance is checked,
  // so the wolf may stop at any point 1.5 away.
  EXPECT_NEAR(std::hypot(dx, dz), 1.5, 1e-9);
  server->Advance(1.5);  // attackdelay 1500 ms
  const Json second = a->Next("actioncontrol");
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["curPos"], first["targetPos"]) << "the next attack starts where it ran to";

  a->Send("action", Json{{"curPos", "0,0,0"}, {"targetPos", "0,0,0"}});  // 24 from its place: out of range
  // The clock must not move until the server has taken in the new position, or the wolf could
  // still strike at the old one. Attacks already on their way are drained next.
  ASSERT_TRUE(a->Sync());
  a->All("actioncontrol", 0.1);
  // Longer than the 1.5 second delay, so a wolf still fighting would have struck again by now.
  server->Advance(2.5);
  EXPECT_TRUE(a->Next("actioncontrol", 0.5).is_null());
}

TEST_F(NpcAnswersTest, MonsterHitsBringTheCharacterToItsDeathAndTheRegenBack) {
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("acct", Character("Ann"));
    w.demo.AddCharacter("acct", Character("Bo"));
  });
  std::unique_ptr<Client> a, b;
  const std::string ka = Enter(a, "acct", 0, 101000);
  const std::string kb = Enter(b, "acct", 1, 101000);
  const Json hit{{"charKeyId", ka}, {"npcKeyId", "m-wolf-1"}, {"npcSkillNo", 0}};
  a->Send("npchit", hit);
  for (Client* c : {a.get(), b.get()}) {
    // The character enters with 600 of 1000 HP, so one hit of 15 leaves 585. The other player on
    // the map gets the same status.
    EXPECT_EQ(c->Next("status"), (Json{{"keyId", ka},
                                       {"hp", 585},
                                       {"maxhp", 1000},
                                       {"barrier", false},
                                       {"damage", 15},
                                       {"buff", Json::array()}}));
  }
  // Reports that change nothing.
  const Json refused[] = {
      Json{{"charKeyId", ka}, {"npcKeyId", "m-wolf-1"}, {"npcSkillNo", 4}},
      Json{{"charKeyId", ka}, {"npcKeyId", "m-wolf-1"}, {"npcSkillNo", -1}},
      Json{{"charKeyId", ka}, {"npcKeyId", "m-wolf-1"}, {"npcSkillNo", 1}},  // an attack of no power
      Json{{"charKeyId", ka}, {"npcKeyId", "n-elder"}, {"npcSkillNo", 0}},
      Json{{"charKeyId", ka}, {"npcKeyId", "m-nobody"}, {"npcSkillNo", 0}},
      Json{{"charKeyId", "c999"}, {"npcKeyId", "m-wolf-1"}, {"npcSkillNo", 0}},
      Json{{"npcKeyId", "m-wolf-1"}, {"npcSkillNo", 0}},
  };
  // These are not waited for; the count below exposes them. If one had sent a status without
  // taking HP, the 39th status read would show 15 instead of 0.
  for (const Json& r : refused) a->Send("npchit", r);
  // Another client reports the same character: 39 hits of 15 take the last 585, and the rest land
  // on the dead, where they change nothing.
  for (int i = 0; i < 70; ++i) b->Send("npchit", hit);
  // A status that does not arrive counts as -1, so a timeout cannot pass for an HP of 0.
  const auto hpOf = [](const Json& status) { return status.is_object() ? status.value("hp", -1) : -1; };
  int hp = -1;
  // 585 divided by 15 is 39, so the last status read is the one of the deadly hit.
  for (int i = 0; i < 39; ++i) hp = hpOf(a->Next("status"));
  EXPECT_EQ(hp, 0);
  const Json death{{"keyId", ka}, {"name", "Ann"}, {"attacker", "m-wolf-1"}, {"attackerName", "Field Wolf"}};
  EXPECT_EQ(a->Next("characterdie"), death);
  EXPECT_EQ(b->Next("characterdie"), death);
  // The other 31 of the 70 hits send no status.
  EXPECT_TRUE(a->Next("status", 0.3).is_null()) << "no hit lands on the dead";
  a->Send("itemuse", Json{{"keyId", "i2"}});  // the kit's potion
  EXPECT_EQ(a->Next("status")["hp"], 0) << "the dead drink nothing";

  // The revival comes back with full HP, and the next hit lands on that.
  a->Send("regen", Json{{"x", 1.5}, {"y", 0}, {"z", -2}, {"gem", false}});
  const Json regen = a->Next("regen");
  EXPECT_EQ(regen["result"], true);
  EXPECT_EQ(regen["hp"], 1000);
  EXPECT_EQ(regen["position"], (Json{{"x", 1.5}, {"y", 0}, {"z", -2}}));
  for (int i = 0; i < 20; ++i) a->Send("npchit", hit);
  for (int i = 0; i < 20; ++i) hp = hpOf(a->Next("status"));
  // 20 hits of 15 take 300 from the full 1000, which shows that the revival reset the HP the
  // server keeps and not just the number it sent.
  EXPECT_EQ(hp, 700);

  // The kit's second potion and its hover bike ("i12"), ridden once worn.
  a->Send("itemuse", Json{{"keyId", "i2"}});
  // The potion gives 200, from 700 to 900.
  EXPECT_EQ(a->Next("status")["hp"], 900);
  a->Send("itemmove", Json{{"keyId", "i12"}, {"from", "costumeInven"}, {"to", "vehicle"}});
  // The ride depends on this move: the same key used by Bo, who did not put the bike on, is
  // refused below.
  ASSERT_EQ(a->Next("itemmove")["result"], true);
  a->Send("itemuse", Json{{"keyId", "i12"}});
  const Json ride{{"result", true}, {"keyId", ka}, {"transformId", 1}, {"instant", false}};
  EXPECT_EQ(a->Next("ride"), ride);
  EXPECT_EQ(b->Next("ride"), ride);
  // Keys count per character, so "i12" is Bo's own bike here and not Ann's.
  b->Send("itemuse", Json{{"keyId", "i12"}});  // Bo's bike is not worn: no ride, and not used up
  EXPECT_EQ(b->Next("itemuse"), (Json{{"result", false}}));
  // The ride Bo saw from Ann was already read above, so another one here could only come from his
  // own request.
  EXPECT_TRUE(b->Next("ride", 0.3).is_null());
}

TEST_F(NpcAnswersTest, FindPullAndQuestCommands) {
  server->Inspect([&](standin::World& w) { w.demo.AddCharacter("acct", Character("Ann")); });
  std::unique_ptr<Client> a;
  const std::string ka = Enter(a, "acct", 0, 102000);
  // Gives the server a position for the character; it stands 12 from the wolf at (12, -28) that
  // the pull below moves.
  a->Send("action", Json{{"curPos", "12,0,-40"}, {"targetPos", "12,0,-40"}});
  struct Case {
    Json ask;
    std::string key;
    int id;
  };
  const Case cases[] = {
      {Json{{"questid", 0}, {"findType", "FindNPC"}, {"id", 0}, {"func", 0}}, "m-wolf-1", 200001},
      {Json{{"questid", 1003}, {"findType", "Hunt"}, {"id", 200002}, {"func", 0}}, "m-goblin-1", 200002},
      {Json{{"questid", 1004}, {"findType", "Meet"}, {"id", 100005}, {"func", 0}}, "n-explorer", 100005},
      {Json{{"questid", 1005}, {"findType", "Hunt"}, {"id", 999}, {"func", 0}}, "", 999},
  };
  for (const Case& c : cases) {
    a->Send("findnpc", c.ask);
    // The answer names what was found: asking for id 0 gives 200001. An id with no NPC, such as
    // 999, is still answered, with an empty key, the asked id and a position object.
    const Json found = a->Next("findnpc");
    EXPECT_EQ(found["keyId"], c.key) << c.ask.dump();
    EXPECT_EQ(found["id"], c.id);
    EXPECT_EQ(found["questid"], c.ask["questid"]);
    EXPECT_EQ(found["findType"], c.ask["findType"]);
    EXPECT_TRUE(found["position"].is_object());
  }

  const Json to{{"x", 12.0}, {"y", 0.0}, {"z", -33.0}};
  a->Send("actioncontrol", Json{{"keyId", "m-wolf-1"},
                                {"isUser", false},
                                {"targetPos", to},
                                {"speed", 12.5},
                                {"state", "Pull"},
                                {"knockdown", 0},
                                {"knuckback", 0},
                                {"airborne", 0}});
  // The request has no curPos, so the server fills it in from its own record: the wolf moves from
  // z -28 to -33, five closer to the player at -40.
  EXPECT_EQ(a->Next("actioncontrol"), (Json{{"keyId", "m-wolf-1"},
                                            {"isUser", false},
                                            {"curPos", {{"x", 12.0}, {"y", 0.0}, {"z", -28.0}}},
                                            {"targetPos", to},
                                            {"speed", 12.5},
                                            {"state", "Pull"},
                                            {"skill", 0},
                                            {"targetKeyId", ""}}));
  // The record is looked up through the session because the same key also exists on the other map.
  // With one client connected, the last session is Ann's.
  const int session = server->lastSession();
  const auto record =
      server->Inspect([&](standin::World& w) { return standin::NpcRecord(*w.npcs, session, "m-wolf-1"); });
  ASSERT_TRUE(record);
  // The record must hold the end of the pull and not its start, since the server takes the next
  // curPos from there.
  EXPECT_EQ((*record)["position"], to);
  a->Send("actioncontrol", Json{{"keyId", "m-wolf-1"}, {"isUser", false}, {"state", "Pull"}});  // no target
  EXPECT_TRUE(a->Next("actioncontrol", 0.3).is_null());

  a->Send("controlnpc", Json{{"command", "Follow"}, {"keyId", "n-explorer"}, {"targetId", ka}});
  // The test reads no answer to this command, so it checks what the server received instead.
  ASSERT_TRUE(server->WaitForCount("controlnpc", 1, 2));
  EXPECT_NE(server->Received("controlnpc").front().text.find("\"Follow\""), std::string::npos);
}

}  // namespace

namespace {

TEST_F(NpcAnswersTest, AKillCountsForTheHuntAndOneRecordKeepsWhatTheCharacterGained) {
  server->Inspect([&](standin::World& w) { w.demo.AddCharacter("acct", Character("Ann")); });
  std::unique_ptr<Client> a;
  const std::string ka = Enter(a, "acct", 0, 101000);
  a->Send("questprogress", Json{{"id", 1001}, {"state", 1}, {"count", 0}});  // the wolf hunt, taken
  ASSERT_TRUE(a->Next("questprogress").is_object());
  // Three basic attacks kill the wolf, 300 less 3 times 100. The client sends no count for it: the
  // progress that follows is the server's own.
  for (int i = 0; i < 3; ++i) a->Send("skill", Skill(ka, "m-wolf-2"));
  const Json kill = a->Next("expinfo");
  EXPECT_EQ(kill["exp"], 12);
  EXPECT_EQ(kill["gold"], 50005);
  EXPECT_EQ(a->Next("questprogress"), (Json{{"changed", {{"id", 1001}, {"state", 1}, {"count", 1}}}}));
  for (const char* wolf : {"m-wolf-1", "m-wolf-3"})
    for (int i = 0; i < 3; ++i) a->Send("skill", Skill(ka, wolf));
  // Takes the progress pushes of the other two wolves, so that the next one read is the answer to
  // the reward request and not a late kill count.
  a->All("questprogress", 0.5);
  a->Send("questprogress", Json{{"id", 1001}, {"state", 3}, {"count", 3}});  // its reward
  ASSERT_TRUE(a->Next("questprogress").is_object());
  const std::vector<Json> gains = a->All("expinfo", 0.5);
  ASSERT_FALSE(gains.empty());
  // Totals again: 3 times 12 and the quest's 120 make 156. The gold is 50000 plus 3 times 5 plus
  // 500, so 50515. Had the kills and the reward been kept on separate records, the last message
  // would miss one of the two.
  EXPECT_EQ(gains.back()["exp"], 36 + 120) << "three wolves and the quest's reward";
  EXPECT_EQ(gains.back()["gold"], 50015 + 500);
}

}  // namespace
