// The demo world's dungeon entries: one count per character, count key and day, told after the
// zone entry into a dungeon's map and nowhere else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/server.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

class ConquestAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    for (const char* account : {"first", "second"})
      server->demo().AddCharacter(account, standin::DemoWorld::NewCharacter("Rin", 1, 1, 1, 1, 1, 1));
  }
  // The "conquestinfo" after entering the map; null when none came.
  Json Enter(const char* account, int map) {
    Client c(server->mainPort());
    c.Send("initchar", {{"id", account}, {"index", 0}, {"zoneId", map}});
    EXPECT_FALSE(c.Next("initchar").is_null());
    return c.Next("conquestinfo", map / 1000 == 301 || map / 1000 == 401 ? 3.0 : 0.5);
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

}  // namespace
