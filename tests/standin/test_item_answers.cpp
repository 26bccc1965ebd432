// The demo world's item answers over the wire: the kit at zone entry and kept with the character,
// moves with the words sent, a use, a lock, the first wolf's weapon, quest rewards in the store and
// the profile of another character.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/quest_answers.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

constexpr const char* kAccount = "keeper";

using Client = standin_test::MessageClient;

// An entry without an "id" counts as 0, so it shows up in a comparison instead of being skipped,
// and a null list gives an empty vector. Order is kept, which lets the tests compare the store's
// order as well as its contents.
std::vector<int> Ids(const Json& list) {
  std::vector<int> ids;
  for (const Json& i : list) ids.push_back(i.value("id", 0));
  return ids;
}

// Returns the key of the first entry with this id, and the starter store repeats ids: 203030010
// appears three times, so its key is the one at index 0. An id that is not there gives an empty
// string.
std::string KeyOf(const Json& list, int id) {
  for (const Json& i : list) {
    if (i.value("id", 0) == id) return i.value("keyId", "");
  }
  return "";
}

// GoogleTest builds this fixture anew for each test, so no purse, store or kill count carries over
// between tests. Within a test, what must last is checked by calling Enter again for the same
// character and comparing the new entry with the old one.
class ItemAnswersTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can use server without a
  // null check.
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->Inspect([&](standin::World& w) {
      // The order of these two calls fixes the index that Enter takes: Luna is 0 and Brom is 1,
      // both under the one account.
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Luna", 3, 2, 1, 1, 1, 1));
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Brom", 1, 1, 1, 1, 1, 1));
    });
  }
  // A link whose character `index` entered the village: its "initchar" character and "initinventory".
  struct Entered {
    // Owning the client ties the link to this struct: it closes when the struct goes out of scope
    // or c is reset.
    std::unique_ptr<Client> c;
    // The server's number for the link, needed by tests that call into the world directly; key is
    // what other clients and the status message use for the same character.
    int session = 0;
    std::string key;
    Json character;
    Json inventory;
  };
  // Opens a new link on every call, even for a character that is already in, and leaves earlier
  // links alone.
  Entered Enter(int index = 0) {
    Entered e;
    // Read before connecting; taken afterwards, the count might already include this link and the
    // wait below would run out.
    const int before = server->acceptedSessions();
    e.c = std::make_unique<Client>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    // Names this link only because the wait has finished and the tests open their links one at a
    // time.
    e.session = server->lastSession();
    e.c->Send("initchar", {{"id", kAccount}, {"index", index}, {"zoneId", 101000}});
    const Json reply = e.c->Next("initchar");
    e.key = reply.value("keyId", "");
    e.character = reply["character"];
    e.inventory = e.c->Next("initinventory");
    return e;
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(ItemAnswersTest, ZoneEntryCarriesTheKitAndTheStoreStaysWithTheCharacter) {
  Entered e = Enter();
  const Json& c = e.character;
  EXPECT_EQ(c["equipment"]["weapon"]["id"], 104000010);
  EXPECT_EQ(c["equipment"]["potion"]["id"], 300110010);
  EXPECT_EQ(c["equipment"]["potion"]["count"], 10);
  EXPECT_TRUE(c["equipment"]["chest"].is_null());
  // Empty slots are counted too: chest is present as null and still belongs to the 18.
  EXPECT_EQ(c["equipment"].size(), 18u);
  ASSERT_EQ(c["pets"].size(), 1u);
  EXPECT_EQ(c["pets"][0]["item"]["id"], 204000010);
  EXPECT_TRUE(c["pets"][0]["expire"].is_string());
  EXPECT_EQ(c["maxinventory"], 60);
  EXPECT_EQ(c["gold"], 50000);
  EXPECT_EQ(c["gem"], standin::kDemoGems);
  EXPECT_EQ(c["trinium"], 250);
  EXPECT_EQ(Ids(e.inventory["inventory"]),
            (std::vector<int>{203030010, 203060010, 203070010, 301000010, 401000010, 402000010, 406000010,
                              404000020, 404000030, 203030010, 203030010, 600010010, 601010010, 203020300}));
  EXPECT_EQ(Ids(e.inventory["costumeInven"]), (std::vector<int>{205000010, 208000010}));
  EXPECT_EQ(Ids(e.inventory["triniumInven"]), (std::vector<int>{405010020, 405010030}));

  // Shoulders by either name, echoed as sent; the next entry wears them.
  const std::string shoulders = KeyOf(e.inventory["inventory"], 203070010);
  e.c->Send("itemmove", {{"keyId", shoulders}, {"from", "inventory"}, {"to", "shoulders"}});
  // ordered_json compares objects with their key order, so the answer's fields must also come in
  // this order. The outer parentheses keep the commas within the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(e.c->Next("itemmove"),
            (Json{{"result", true}, {"keyId", shoulders}, {"from", "inventory"}, {"to", "shoulders"}}));
  Entered again = Enter();
  // The move was sent with "shoulders", while the character's record keeps the piece under
  // "shoulder".
  EXPECT_EQ(again.character["equipment"]["shoulder"]["keyId"], shoulders);
  // The 14 pieces of the first entry less the one now worn.
  EXPECT_EQ(again.inventory["inventory"].size(), 13u);
  EXPECT_EQ(again.character["pets"], c["pets"]) << "the pet's time is the kit's, not a new one";
}

TEST_F(ItemAnswersTest, RefusedMovesAnswerFalseWithTheWordsSent) {
  Entered e = Enter();
  const std::string gloves = KeyOf(e.inventory["inventory"], 203060010);
  const std::string weapon = e.character["equipment"]["weapon"]["keyId"];
  // In turn: a piece that does not fit the slot, a key nobody holds, a worn weapon said to come
  // from the wrong slot, and a destination that is a number instead of a word.
  const Json asks[] = {
      {{"keyId", gloves}, {"from", "inventory"}, {"to", "chest"}},
      {{"keyId", "i999"}, {"from", "inventory"}, {"to", "gloves"}},
      {{"keyId", weapon}, {"from", "chest"}, {"to", "inventory"}},
      {{"keyId", gloves}, {"from", "inventory"}, {"to", 2}},
  };
  for (const Json& ask : asks) {
    e.c->Send("itemmove", ask);
    const Json answer = e.c->Next("itemmove");
    EXPECT_EQ(answer["result"], false) << ask.dump();
    EXPECT_EQ(answer["keyId"], ask["keyId"]) << ask.dump();
    EXPECT_EQ(answer["from"], ask["from"]) << ask.dump();
  }
}

TEST_F(ItemAnswersTest, UseLowersTheStackAndHealsLockPushesTheUpdate) {
  Entered e = Enter();
  const std::string potion = e.character["equipment"]["potion"]["keyId"];
  e.c->Send("itemuse", {{"keyId", potion}});
  EXPECT_EQ(e.c->Next("itemuse"), (Json{{"result", true}, {"id", 300110010}, {"list", nullptr}}));
  // One use takes the stack of 10 to 9, and the answer is followed by the item's update and then
  // the healed character's status.
  EXPECT_EQ(e.c->Next("itemupdate")["item"]["count"], 9);
  const Json status = e.c->Next("status");
  EXPECT_EQ(status["keyId"], e.key);
  EXPECT_EQ(status["hp"], 800);

  const std::string jewel = KeyOf(e.inventory["inventory"], 404000030);
  e.c->Send("itemuse", {{"keyId", jewel}});
  EXPECT_EQ(e.c->Next("itemuse")["id"], 404000030);
  // Using up the jewel sends a removal where the potion sent an update, and the same key is
  // refused from then on.
  EXPECT_EQ(e.c->Next("itemremove"), (Json{{"result", true}, {"keyId", jewel}}));
  e.c->Send("itemuse", {{"keyId", jewel}});
  EXPECT_EQ(e.c->Next("itemuse"), (Json{{"result", false}}));
  e.c->Send("itemuse", {{"keyId", e.character["equipment"]["weapon"]["keyId"]}});
  EXPECT_EQ(e.c->Next("itemuse"), (Json{{"result", false}})) << "a weapon is not used up";

  const std::string chest = KeyOf(e.inventory["inventory"], 203030010);
  e.c->Send("itemlock", {{"keyId", chest}, {"lock", true}});
  const Json locked = e.c->Next("itemupdate");
  EXPECT_EQ(locked["item"]["keyId"], chest);
  EXPECT_EQ(locked["item"]["lock"], true);
  e.c->Send("energypack", {{"on", true}});
  EXPECT_EQ(e.c->Next("energypack"), (Json{{"on", true}}));

  Entered again = Enter();
  EXPECT_EQ(again.character["equipment"]["potion"]["count"], 9);
  // Index 0 is the piece locked above, since KeyOf picked the first of the three that share its
  // id.
  EXPECT_EQ(again.inventory["inventory"][0]["lock"], true);
}

TEST_F(ItemAnswersTest, TheFirstWolfPaysTheClassesWeaponOnce) {
  Entered esper = Enter(0);
  Entered warrior = Enter(1);
  // The kills are counted directly in the world by session number, so no fight has to be played
  // out over the wire.
  server->Inspect([&](standin::World& w) {
    standin::CountItemKill(*w.items, esper.session, 200002);  // not a wolf
    standin::CountItemKill(*w.items, esper.session, standin::kWolfNpc);
    standin::CountItemKill(*w.items, esper.session, standin::kWolfNpc);
    standin::CountItemKill(*w.items, warrior.session, standin::kWolfNpc);
  });
  const Json add = esper.c->Next("itemadd");
  EXPECT_EQ(add["result"], true);
  EXPECT_EQ(add["item"]["id"], 104000210);
  EXPECT_EQ(add["item"]["grade"], 4);
  // Absence can only be shown by waiting, so the wait is short; the first itemadd has been read
  // already, and a null means no second one came.
  EXPECT_TRUE(esper.c->Next("itemadd", 0.3).is_null()) << "only the first wolf pays";
  EXPECT_EQ(warrior.c->Next("itemadd")["item"]["id"], 101000210);

  // The weapon is the character's own: it can be worn.
  const std::string key = add["item"]["keyId"];
  // The weapon slot still holds the kit's 104000010, so this move goes onto an occupied slot.
  esper.c->Send("itemmove", {{"keyId", key}, {"from", "inventory"}, {"to", "weapon"}});
  EXPECT_EQ(esper.c->Next("itemmove")["result"], true);
}

TEST_F(ItemAnswersTest, QuestRewardsGoToTheStore) {
  Entered e = Enter();
  // Hands back GiveItem's result through Inspect; it tests false when the session has no
  // character.
  const auto give = [&](int session) {
    return server->Inspect(
        [&](standin::World& w) { return standin::GiveItem(*w.items, session, 300110010, 5); });
  };
  auto add = give(e.session);
  ASSERT_TRUE(add);
  // The potions make a stack of their own: 5, not 15 with the 10 of the same id in the potion
  // slot.
  EXPECT_EQ((*add)["item"]["count"], 5);
  EXPECT_FALSE(give(4242)) << "a link without a character";
  e.c->Send("itemuse", {{"keyId", (*add)["item"]["keyId"]}});
  EXPECT_EQ(e.c->Next("itemuse")["result"], true);
  EXPECT_EQ(e.c->Next("itemupdate")["item"]["count"], 4);
}

TEST_F(ItemAnswersTest, APortalsFareComesOutOfThePurseTheCharacterEnteredWith) {
  Entered e = Enter();
  e.c->Send("portal", {{"gold", 300}, {"portalId", 5}});
  // The kit's 50000 less the fare of 300. The 60000 asked for next is more than the 49700 left,
  // and that refusal carries a word and no gold.
  EXPECT_EQ(e.c->Next("portal"), (Json{{"result", true}, {"gold", 49700}, {"bindgold", 0}, {"portalId", 5}}));
  e.c->Send("portal", {{"gold", 60000}, {"portalId", 5}});
  EXPECT_EQ(e.c->Next("portal"), (Json{{"result", false}, {"message", "NotEnoughGold"}}));
}

TEST_F(ItemAnswersTest, ThePurseIsEachCharactersAndOutlastsZoneEntriesAndARestart) {
  const testsupport::TempDir dir;
  standin::Options o;
  o.accountsFile = (dir / "accounts.json").string();
  // Replaces the server SetUp started, and its characters with it, so both are added again below.
  server = standin::Server::Start(o);
  ASSERT_NE(server, nullptr);
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Luna", 3, 2, 1, 1, 1, 1));
  });
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Brom", 1, 1, 1, 1, 1, 1));
  });
  {
    // The block closes this link before the next entry, so the gold seen there cannot come from a
    // link still open.
    Entered e = Enter(0);
    EXPECT_EQ(e.character["gold"], standin::kDemoStartGold);
    e.c->Send("portal", {{"gold", 300}, {"portalId", 5}});
    ASSERT_EQ(e.c->Next("portal")["gold"], standin::kDemoStartGold - 300);
  }
  // The next zone entry, on a new link, starts from what was left; the other character keeps its own.
  Entered again = Enter(0);
  EXPECT_EQ(again.character["gold"], standin::kDemoStartGold - 300);
  EXPECT_EQ(again.character["gem"], standin::kDemoGems);
  EXPECT_EQ(Enter(1).character["gold"], standin::kDemoStartGold);
  again.c->Send("inventoryexpand", {{"count", 1}});
  // One expansion costs 10 gems, and the revival below must report the lowered amount.
  ASSERT_EQ(again.c->Next("inventoryexpand")["gem"], standin::kDemoGems - 10);
  again.c->Send("regen", {{"x", 0}, {"y", 0}, {"z", 0}});
  EXPECT_EQ(again.c->Next("regen")["characterGem"], standin::kDemoGems - 10) << "a revival tells the purse's";
  again.c.reset();
  // A new run of the server with the same accounts file.
  server.reset();
  // The old server is destroyed before this one starts, so the two runs never share the accounts
  // file. No character is added this time: Luna and her lowered gold both have to come from that
  // file.
  server = standin::Server::Start(o);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(Enter(0).character["gold"], standin::kDemoStartGold - 300);
  // dir is local and is destroyed when the body ends, while the fixture's server would live on
  // past it, so the server goes first.
  server.reset();
}

TEST_F(ItemAnswersTest, OtherCharInfoProfilesACharacterOfTheMapOrTheBot) {
  Entered luna = Enter(0);
  Entered brom = Enter(1);
  const std::string chest = KeyOf(brom.inventory["inventory"], 201030010);
  brom.c->Send("itemmove", {{"keyId", chest}, {"from", "inventory"}, {"to", "chest"}});
  // Waiting for this answer makes sure the chest piece is on before Luna asks for the profile.
  ASSERT_EQ(brom.c->Next("itemmove")["result"], true);

  luna.c->Send("othercharinfo", {{"keyId", brom.key}});
  const Json reply = luna.c->Next("othercharinfo");
  EXPECT_EQ(reply["result"], true);
  EXPECT_EQ(reply["otherInfo"]["id"], brom.key);
  const Json& c = reply["otherInfo"]["character"];
  EXPECT_EQ(c["name"], "Brom");
  EXPECT_EQ(c["class"], 1);
  // A profile shows fewer slots than the 18 the character's own zone entry carries.
  EXPECT_EQ(c["equipment"].size(), 12u) << "belt to vehicle";
  EXPECT_EQ(c["equipment"]["chest"]["id"], 201030010) << "as worn now";
  EXPECT_EQ(c["equipment"]["weapon"]["id"], 101000010);
  // The zoneId that Enter sends.
  EXPECT_EQ(c["lastZone"], 101000);
  for (const char* k : {"maxhp", "alliance", "lastConnect", "questProgress", "catacombFloor", "adamRaidCount",
                        "triniumKill", "triniumDeath", "battlePointStack", "bossKill"})
    EXPECT_TRUE(c.contains(k)) << k;

  luna.c->Send("othercharinfo", {{"keyId", "bot-1"}});
  const Json bot = luna.c->Next("othercharinfo");
  EXPECT_EQ(bot["otherInfo"]["character"]["name"], "Rowan");
  EXPECT_EQ(bot["otherInfo"]["character"]["equipment"].size(), 12u);

  luna.c->Send("othercharinfo", {{"keyId", "c999"}});
  // An unknown key gets the bare refusal, with no otherInfo at all.
  EXPECT_EQ(luna.c->Next("othercharinfo"), (Json{{"result", false}}));
}

}  // namespace
