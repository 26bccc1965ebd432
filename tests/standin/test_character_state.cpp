// The one way the world's parts find the character a link plays and what the demo world keeps with
// it: set by the link's "initchar", a change kept only when it says so, gone with the link.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "line_client.h"
#include "standin/character_state.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

class CharacterStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->Inspect([](standin::World& w) {
      w.demo.AddCharacter("acct", standin::DemoWorld::NewCharacter("Ann", 1, 1, 1, 1, 0, 0));
      w.demo.AddCharacter("acct", standin::DemoWorld::NewCharacter("Bo", 2, 1, 1, 1, 0, 0));
    });
  }
  // A new link and its session id.
  int Connect(std::unique_ptr<Client>& c) {
    const int before = server->acceptedSessions();
    c = std::make_unique<Client>(server->mainPort());
    EXPECT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > before; }, 3));
    return server->lastSession();
  }
  void Enter(Client& c, int index) {
    c.Send("initchar", {{"id", "acct"}, {"index", index}, {"zoneId", 101000}});
    ASSERT_TRUE(c.Next("initchar").is_object());
  }
  std::optional<standin::PlayedCharacter> Played(int session) {
    return server->Inspect([&](standin::World& w) -> std::optional<standin::PlayedCharacter> {
      const standin::PlayedCharacter* c = standin::CharacterOf(*w.zone, session);
      return c ? std::optional(*c) : std::nullopt;
    });
  }
  // Runs a change of member "probe" that sets it to `value` and answers `keep`; whether the link had
  // a character, and what the demo world keeps of that member for character `index` afterwards.
  std::pair<bool, Json> Change(int session, int value, bool keep, int index) {
    return server->Inspect([&](standin::World& w) {
      const bool known = standin::ChangeCharacterState(*w.zone, session, "probe", nullptr,
                                                       [&](const standin::PlayedCharacter&, Json& kept) {
                                                         kept = value;
                                                         return keep;
                                                       });
      return std::pair{known, w.demo.CharacterState("acct", index, "probe")};
    });
  }

  std::unique_ptr<standin::Server> server;
};

TEST_F(CharacterStateTest, ALinkPlaysTheCharacterItEnteredWithUntilItCloses) {
  std::unique_ptr<Client> c;
  const int session = Connect(c);
  EXPECT_FALSE(Played(session)) << "no character before the zone entry";
  EXPECT_EQ(Change(session, 1, true, 1), std::pair(false, Json()));

  Enter(*c, 1);
  const auto played = Played(session);
  ASSERT_TRUE(played);
  EXPECT_EQ(played->account, "acct");
  EXPECT_EQ(played->index, 1);
  EXPECT_EQ(played->record["name"], "Bo");
  EXPECT_EQ(Change(session, 2, false, 1), std::pair(true, Json()))
      << "a change that does not say so is not kept";
  EXPECT_EQ(Change(session, 3, true, 1), std::pair(true, Json(3)));
  EXPECT_EQ(Change(session, 4, true, 1), std::pair(true, Json(4)));
  EXPECT_TRUE(
      server->Inspect([](standin::World& w) { return w.demo.CharacterState("acct", 0, "probe"); }).is_null())
      << "only the character played";

  // Another entry on the same link plays the other character.
  Enter(*c, 0);
  EXPECT_EQ(Played(session)->record["name"], "Ann");
  EXPECT_EQ(Change(session, 5, true, 0), std::pair(true, Json(5)));

  c.reset();
  ASSERT_TRUE(server->WaitUntil([&] { return server->openSessions() == 0; }, 3));
  EXPECT_FALSE(Played(session)) << "a closed link plays none";
}

// The alliance choice: taken once, 1..3, from the link's character, kept in its record, so the
// next zone entry and the character list carry it; anything else is not answered.
TEST_F(CharacterStateTest, TheAllianceIsChosenOnceAndKeptInTheRecord) {
  std::unique_ptr<Client> c;
  const int session = Connect(c);
  c->Send("alliance", {{"alliance", 2}});
  EXPECT_TRUE(c->Next("alliance", 0.3).is_null()) << "no character before the zone entry";
  Enter(*c, 1);
  for (const Json& bad : {Json(0), Json(4), Json(-1), Json("2"), Json(nullptr)}) {
    SCOPED_TRACE(bad.dump());
    c->Send("alliance", {{"alliance", bad}});
    EXPECT_TRUE(c->Next("alliance", 0.3).is_null());
  }
  const auto stored = [&] {
    return server->Inspect([](standin::World& w) { return w.demo.Characters("acct")[1]["alliance"]; });
  };
  EXPECT_EQ(stored(), 0);

  struct Case {
    int asked;
    int answered;
  };
  for (const Case& k : {Case{2, 2}, Case{3, 2}}) {
    SCOPED_TRACE(k.asked);
    c->Send("alliance", {{"alliance", k.asked}});
    const Json reply = c->Next("alliance");
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply["alliance"], k.answered);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(Played(session)->record["alliance"], 2) << "the parts see it at once";
  }
  EXPECT_EQ(server->Inspect([](standin::World& w) { return w.demo.Characters("acct")[0]["alliance"]; }), 0)
      << "only the character played";
  c->Send("initchar", {{"id", "acct"}, {"index", 1}, {"zoneId", 101000}});
  const Json entry = c->Next("initchar");
  ASSERT_TRUE(entry.is_object());
  EXPECT_EQ(entry["character"]["alliance"], 2);
}

}  // namespace
