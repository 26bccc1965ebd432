#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/clock.h"
#include "engine/log.h"
#include "line_client.h"
#include "platform/build_settings.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"

namespace {

using Json = nlohmann::ordered_json;
using standin_test::LineClient;

// Json here keeps insertion order, so "type" comes before "data" on the wire. dump() escapes line
// breaks inside strings, so one message stays one line; null data is sent as "data":null.
std::string Line(std::string_view type, const Json& data) {
  Json env = Json::object();
  env["type"] = std::string(type);
  env["data"] = data;
  return env.dump() + "\r\n";
}

// Takes the next line whatever it is and skips nothing, so an unexpected message in between shows
// up as a wrong type. Failures do not stop the test, and a missing line or missing "data" gives
// null.
Json Reply(LineClient& c, std::string_view expectType) {
  auto line = c.ReadLine();
  if (!line) {
    ADD_FAILURE() << "no reply, expected \"" << expectType << "\"";
    return Json();
  }
  Json env = Json::parse(*line, nullptr, false);
  EXPECT_TRUE(env.is_object()) << *line;
  EXPECT_EQ(env.value("type", ""), expectType) << *line;
  return env.contains("data") ? env["data"] : Json();
}

class StandinServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = standin::Server::Start(Options());
    ASSERT_NE(server_, nullptr);
  }
  // Options for the server that SetUp starts; a derived fixture can override this, since SetUp
  // runs after construction and the virtual call reaches the override.
  virtual standin::Options Options() { return {}; }
  // Returns copies, so a test can look at them after Inspect has ended without touching the live
  // world.
  std::vector<Json> Characters(const std::string& account) {
    return server_->Inspect([&](standin::World& w) { return w.demo.Characters(account); });
  }
  std::unique_ptr<standin::Server> server_;
};

TEST_F(StandinServer, AccountRoadThroughTheDemoWorld) {
  LineClient c(server_->mainPort());
  ASSERT_TRUE(c.ok());

  c.Send(Line("checkversion", {{"version", qv::platform::BuildSettings::Get().version}}));
  EXPECT_EQ(Reply(c, "checkversion"), Json({{"result", true}}));
  c.Send(Line("checkversion", {{"version", "0.0.1-old"}}));
  EXPECT_EQ(Reply(c, "checkversion"), Json({{"result", false}}));

  c.Send(Line("login", {{"id", "acct-1"}}));
  EXPECT_EQ(Reply(c, "login"), Json({{"result", true}}));
  c.Send(Line("charlist", {{"id", "acct-1"}}));
  Json list = Reply(c, "charlist");
  EXPECT_EQ(list["maxslot"], 3);
  EXPECT_TRUE(list["characters"].is_array() && list["characters"].empty());

  Json create = {{"id", "acct-1"}, {"name", "Hana"}, {"class", 2},         {"sex", 2},
                 {"face", 1},      {"hair", 3},      {"skinColor", 33023}, {"hairColor", 255}};
  c.Send(Line("createchar", create));
  Json created = Reply(c, "createchar");
  EXPECT_EQ(created["result"], true);
  c.Send(Line("createchar", create));  // same name again
  Json again = Reply(c, "createchar");
  EXPECT_EQ(again["result"], false);
  EXPECT_TRUE(again.contains("message"));

  // The list still holds one character, so the refused second creation stored nothing.
  c.Send(Line("charlist", {{"id", "acct-1"}}));
  list = Reply(c, "charlist");
  ASSERT_EQ(list["characters"].size(), 1u);
  // ch refers into list, so list must not be assigned again while ch is in use. Being const, ch
  // cannot gain a missing key by lookup.
  const Json& ch = list["characters"][0];
  EXPECT_EQ(ch["name"], "Hana");
  EXPECT_EQ(ch["class"], 2);
  EXPECT_EQ(ch["skinColor"], 33023);
  EXPECT_EQ(ch["level"], 1);
  for (const char* k : {"chest", "gloves", "pants", "legs", "weapon"})
    EXPECT_TRUE(ch["equipment"][k].is_null()) << k;

  c.Send(Line("explandcharslot", {{"id", "acct-1"}}));
  EXPECT_EQ(Reply(c, "explandcharslot")["maxslot"], 4);

  // The request names no account, so the one from "login" is used. Index 5 is past the single
  // character and is refused; index 0 removes it, and the bought fourth slot stays.
  c.Send(Line("deletechar", {{"charindex", 5}}));
  EXPECT_EQ(Reply(c, "deletechar")["result"], false);
  c.Send(Line("deletechar", {{"charindex", 0}}));
  EXPECT_EQ(Reply(c, "deletechar")["result"], true);
  EXPECT_TRUE(Characters("acct-1").empty());
  EXPECT_EQ(server_->Inspect([](standin::World& w) { return w.demo.Slots("acct-1"); }), 4);
}

TEST_F(StandinServer, AccountMoveTakesTheCharactersToTheNewId) {
  server_->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-1", standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0));
    w.demo.AddCharacter("g-taken", standin::DemoWorld::NewCharacter("Other", 1, 1, 1, 1, 0, 0));
  });
  LineClient c(server_->mainPort());
  ASSERT_TRUE(c.ok());

  c.Send(Line("accountmove", {{"id", "g-new"}}));  // before login
  EXPECT_EQ(Reply(c, "accountmove")["result"], false);

  c.Send(Line("login", {{"id", "guest-1"}}));
  EXPECT_EQ(Reply(c, "login")["result"], true);
  // A target id that already has characters is refused, so two accounts are never merged by a
  // move.
  c.Send(Line("accountmove", {{"id", "g-taken"}}));  // holds another account's characters
  EXPECT_EQ(Reply(c, "accountmove")["result"], false);
  c.Send(Line("accountmove", {{"id", ""}}));
  EXPECT_EQ(Reply(c, "accountmove")["result"], false);

  c.Send(Line("accountmove", {{"id", "g-new"}}));
  EXPECT_EQ(Reply(c, "accountmove"), Json({{"result", true}, {"id", "g-new"}}));
  EXPECT_FALSE(server_->Inspect([](standin::World& w) { return w.demo.HasAccount("guest-1"); }));
  ASSERT_EQ(Characters("g-new").size(), 1u);
  EXPECT_EQ(Characters("g-new")[0]["name"], "Mina");
  c.Send(Line("charlist", nullptr));  // the session now speaks for the new id
  EXPECT_EQ(Reply(c, "charlist")["characters"].size(), 1u);
}

TEST_F(StandinServer, LaterPartsOfTheWorldAddTheirAnswers) {
  server_->Inspect([](standin::World& w) {
    w.demo.Add("mails", [](standin::DemoWorld&, standin::Session& s, const Json&) {
      s.Send("mails", {{"result", true}, {"mails", Json::array()}});
    });
    w.demo.Add("checkversion", [](standin::DemoWorld&, standin::Session& s, const Json&) {
      s.Send("checkversion", {{"result", true}, {"replaced", true}});
    });
  });
  LineClient c(server_->mainPort());
  c.Send(Line("mails", nullptr));
  EXPECT_EQ(Reply(c, "mails")["result"], true);
  c.Send(Line("checkversion", {{"version", "whatever"}}));
  EXPECT_EQ(Reply(c, "checkversion")["replaced"], true);
  // Adding a null handler takes the replacement away and the built-in check answers again,
  // refusing the unknown version.
  server_->Inspect([&](standin::World& w) { w.demo.Add("checkversion", nullptr); });
  c.Send(Line("checkversion", {{"version", "whatever"}}));
  EXPECT_EQ(Reply(c, "checkversion"), Json({{"result", false}}));
}

TEST_F(StandinServer, SlotsLimitCreation) {
  LineClient c(server_->mainPort());
  for (int i = 0; i < 4; ++i) {
    c.Send(Line("createchar", {{"id", "full"},
                               {"name", "C" + std::to_string(i)},
                               {"class", 1},
                               {"sex", 1},
                               {"face", 0},
                               {"hair", 0},
                               {"skinColor", 0},
                               {"hairColor", 0}}));
    Json r = Reply(c, "createchar");
    // Every name is different, so the refusal can only come from the three slots: i of 0, 1 and 2
    // succeed, and 3 fails.
    EXPECT_EQ(r["result"], i < 3) << i;
  }
}

TEST_F(StandinServer, LastConnectIsLocalTimeText) {
  // The clock is set to 13:05:09 and the local offset to 540 minutes, which is nine hours, so the
  // text must read 22:05:09 on the same day.
  qv::WallClock::SetFixed(*qv::DateTime::Make(2024, 3, 5, 13, 5, 9));
  qv::WallClock::SetLocalOffsetMinutes(540);
  Json c = standin::DemoWorld::NewCharacter("T", 1, 1, 0, 0, 0, 0);
  // The clock and offset are static and shared by the whole process, so both are put back at once,
  // before the checks and the second character.
  qv::WallClock::UseSystem();
  qv::WallClock::UseMachineOffset();
  EXPECT_EQ(c["lastConnect"], "2024-03-05 22:05:09");
  Json now = standin::DemoWorld::NewCharacter("T", 1, 1, 0, 0, 0, 0);
  EXPECT_TRUE(std::regex_match(now["lastConnect"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

TEST_F(StandinServer, AcceptsBothLineEndsAndRecordsEveryLine) {
  LineClient c(server_->mainPort());
  // The first message ends in a bare line feed, then come two empty lines, one of each kind, then
  // a message with carriage return and line feed. The recorded text carries no line end.
  c.Send("{\"type\":\"alive\",\"data\":{\"time\":1}}\n\r\n\n{\"type\":\"alive\",\"data\":{\"time\":2}}\r\n");
  EXPECT_EQ(Reply(c, "alive")["time"], 1);
  EXPECT_EQ(Reply(c, "alive")["time"], 2);
  auto lines = server_->Received();
  ASSERT_EQ(lines.size(), 2u);  // empty lines are no lines
  EXPECT_EQ(lines[0].text, "{\"type\":\"alive\",\"data\":{\"time\":1}}");
  EXPECT_EQ(lines[0].type, "alive");
  EXPECT_EQ(lines[0].listener, standin::kMainServer);
  EXPECT_EQ(lines[1].session, lines[0].session);
}

TEST_F(StandinServer, TheRecordKeepsTheLatestLinesAndCountsThemAll) {
  // "*" catches types that have no handler of their own; this empty one takes the many "x" lines
  // without an answer.
  server_->On("*", [](standin::Session&, const Json&) {});
  LineClient c(server_->mainPort());
  const std::size_t sent = standin::Server::kKeptLines + 5;
  std::string bytes;
  for (std::size_t i = 0; i < sent; ++i) bytes += Line("x", {{"n", i}});
  c.Send(bytes);
  // No answer comes back to wait on, so the running total tells when the last line has arrived.
  ASSERT_TRUE(server_->WaitUntil([&] { return server_->ReceivedTotal() == sent; }, 10));
  const auto kept = server_->Received();
  ASSERT_EQ(kept.size(), standin::Server::kKeptLines);
  // Five more lines are sent than are kept, so numbers 0 to 4 have dropped out and the oldest left
  // is 5. Count looks at the kept lines, while ReceivedTotal goes on counting even after clearing.
  EXPECT_EQ(Json::parse(kept.front().text)["data"]["n"], 5);
  EXPECT_EQ(Json::parse(kept.back().text)["data"]["n"], sent - 1);
  EXPECT_EQ(server_->Count("x"), standin::Server::kKeptLines);
  server_->ClearReceived();
  EXPECT_TRUE(server_->Received().empty());
  EXPECT_EQ(server_->ReceivedTotal(), sent);
}

TEST_F(StandinServer, DeletionTakesThePayloadsAccountLikeTheOtherAccountMessages) {
  server_->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("acct-a", standin::DemoWorld::NewCharacter("A", 1, 1, 1, 1, 0, 0));
    w.demo.AddCharacter("acct-b", standin::DemoWorld::NewCharacter("B", 1, 1, 1, 1, 0, 0));
  });
  LineClient anonymous(server_->mainPort());
  anonymous.Send(Line("deletechar", {{"charindex", 0}}));  // no account to speak for
  EXPECT_EQ(Reply(anonymous, "deletechar"), Json({{"result", false}}));

  LineClient c(server_->mainPort());
  c.Send(Line("login", {{"id", "acct-a"}}));
  EXPECT_EQ(Reply(c, "login")["result"], true);
  // An "id" in the payload goes before the signed-in account: "acct-b" loses its character though
  // the session is logged in as "acct-a".
  c.Send(Line("deletechar", {{"charindex", 0}, {"id", "acct-b"}}));
  EXPECT_EQ(Reply(c, "deletechar"), Json({{"result", true}}));
  EXPECT_TRUE(Characters("acct-b").empty());
  EXPECT_EQ(Characters("acct-a").size(), 1u);
  // The client's own request names only the index: the signed-in account.
  c.Send(Line("deletechar", {{"charindex", 0}}));
  EXPECT_EQ(Reply(c, "deletechar"), Json({{"result", true}}));
  EXPECT_TRUE(Characters("acct-a").empty());
}

TEST_F(StandinServer, TheDelayFaultHoldsEveryAnswerBack) {
  LineClient c(server_->mainPort());
  server_->SetDelay(600);
  c.Send(Line("alive", {{"time", 1}}));
  // Once the line is recorded, the silence that follows is due to the held answer and not to a
  // request still on its way.
  ASSERT_TRUE(server_->WaitForCount("alive", 1, 3));
  EXPECT_EQ(c.ReadLine(0.2), std::nullopt);  // not yet
  EXPECT_EQ(Reply(c, "alive")["time"], 1);
  server_->SetDelay(0);
  c.Send(Line("alive", {{"time", 2}}));
  EXPECT_EQ(Reply(c, "alive")["time"], 2);
}

TEST_F(StandinServer, BadInputWarnsAndTheServerGoesOn) {
  LineClient c(server_->mainPort());
  // 1100 KiB is 1,126,400 bytes, more than the 1,048,576 of 1 MiB. It is sent without a line end,
  // which follows separately.
  const std::string huge(1100 * 1024, 'x');
  c.Send("not json\r\n");
  c.Send("[1,2,3]\r\n");
  c.Send("{\"data\":{}}\r\n");
  c.Send(Line("nosuchkey", {{"a", 1}}));
  c.Send(huge);
  c.Send("\r\n");
  c.Send(std::string(70, '[') + std::string(70, ']') + "\r\n");
  // Lines of one link are answered in order, so this reply being the next line shows that the bad
  // ones before it were dealt with and got no answer.
  c.Send(Line("alive", {{"time", 7}}));
  EXPECT_EQ(Reply(c, "alive")["time"], 7);
  EXPECT_TRUE(qv::Log::Contains("not a JSON object", qv::LogLevel::Warning));
  EXPECT_TRUE(qv::Log::Contains("without a type", qv::LogLevel::Warning));
  EXPECT_TRUE(qv::Log::Contains("no handler for \"nosuchkey\"", qv::LogLevel::Warning));
  EXPECT_TRUE(qv::Log::Contains("over 1 MiB", qv::LogLevel::Warning));
  // The over-long line never became a record; the others did.
  EXPECT_EQ(server_->Received().size(), 6u);
  EXPECT_EQ(server_->openSessions(), 1);
}

TEST_F(StandinServer, ScriptedHandlersPushesAndFaults) {
  server_->On("charlist", [](standin::Session& s, const Json& data) {
    s.Send("charlist", {{"scripted", true}, {"echo", data}});
  });
  LineClient c(server_->mainPort());
  // A push goes to sessions that are open, so the link has to be counted as open first.
  ASSERT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 1; }, 3));
  c.Send(Line("charlist", {{"id", "x"}}));
  EXPECT_EQ(Reply(c, "charlist")["scripted"], true);

  server_->Push("notice", {{"text", "hello"}});
  EXPECT_EQ(Reply(c, "notice")["text"], "hello");

  // Split: the message still arrives whole; the split is used up by one write.
  server_->SplitNextWrite({3, 10}, 20);
  server_->Push("notice", {{"n", 1}});
  server_->Push("notice", {{"n", 2}});
  EXPECT_EQ(Reply(c, "notice")["n"], 1);
  EXPECT_EQ(Reply(c, "notice")["n"], 2);

  server_->SetSilent(true);
  c.Send(Line("alive", {{"time", 1}}));
  // A silent server still reads and records lines; it just sends nothing back.
  ASSERT_TRUE(server_->WaitForCount("alive", 1, 3));
  EXPECT_EQ(c.Drain(0.1), "");
  server_->SetSilent(false);

  server_->SendShutdown();
  // "shutdown" being the next line shows that the answer to the silenced "alive" was dropped and
  // not merely held until now.
  auto line = c.ReadLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, R"({"type":"shutdown","data":null})");

  std::atomic<int> fallbackCalls{0};
  server_->On("*", [&](standin::Session&, const Json&) { ++fallbackCalls; });
  c.Send(Line("nosuchkey", {{"a", 1}}));
  c.Send(Line("alive", {{"time", 5}}));  // answered by the built-in answer, not the fallback
  EXPECT_EQ(Reply(c, "alive")["time"], 5);
  // The "alive" reply came after "nosuchkey" was handled, so the count is settled by now: one call
  // for the unknown type, none for "alive".
  EXPECT_EQ(fallbackCalls, 1);
  // The handler refers to the local fallbackCalls, which ends with this test body while the server
  // lives on until the fixture is destroyed, so it is removed first.
  server_->On("*", nullptr);

  server_->On("charlist", nullptr);  // back to the demo world
  c.Send(Line("charlist", {{"id", "x"}}));
  EXPECT_EQ(Reply(c, "charlist")["maxslot"], 3);

  server_->CloseSessions();
  EXPECT_TRUE(c.WaitClosed());
  EXPECT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 0; }, 3));
}

TEST_F(StandinServer, ChannelServersAreSeparateListeners) {
  ASSERT_EQ(server_->channelPorts().size(), 2u);
  // The size check above keeps index 1 in range. The second channel server is recorded as listener
  // 2, one more than its index in channelPorts().
  LineClient c(server_->channelPorts()[1]);
  c.Send(Line("alive", {{"time", 3}}));
  EXPECT_EQ(Reply(c, "alive")["time"], 3);
  auto lines = server_->Received("alive");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].listener, 2);
}

TEST(StandinAccounts, KeptInTheAccountsFile) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_standin_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "accounts.json").string();
  {
    // The block ends the client and then the server before the file is read again, so the next
    // block sees what a stopped server left behind.
    standin::Options o;
    o.accountsFile = file;
    auto server = standin::Server::Start(o);
    ASSERT_NE(server, nullptr);
    LineClient c(server->mainPort());
    c.Send(Line("createchar", {{"id", "keep"},
                               {"name", "Kept"},
                               {"class", 3},
                               {"sex", 1},
                               {"face", 2},
                               {"hair", 2},
                               {"skinColor", 1},
                               {"hairColor", 2}}));
    EXPECT_EQ(Reply(c, "createchar")["result"], true);
  }
  {
    standin::DemoWorld world("1.0.0", file);
    auto chars = world.Characters("keep");
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]["name"], "Kept");
  }
  {
    // The temporary stream closes at the end of this statement, so the damaged text is on disk
    // before the world loads it. A file that cannot be read gives a world without accounts and a
    // warning.
    std::ofstream(file) << "{ damaged";
    qv::Log::Clear();
    standin::DemoWorld world("1.0.0", file);
    EXPECT_FALSE(world.HasAccount("keep"));
    EXPECT_TRUE(qv::Log::Contains("damaged", qv::LogLevel::Warning));
  }
  std::filesystem::remove_all(dir);
}

TEST(StandinStart, RefusesAPortInUse) {
  auto first = standin::Server::Start();
  ASSERT_NE(first, nullptr);
  standin::Options o;
  o.mainPort = first->mainPort();
  // Clearing the log first ties the warning to the second start, which reports its failure by
  // returning null.
  qv::Log::Clear();
  // SO_REUSEADDR does not let two listeners share a port.
  EXPECT_EQ(standin::Server::Start(o), nullptr);
  EXPECT_TRUE(qv::Log::Contains("cannot listen", qv::LogLevel::Warning));
}

}  // namespace
