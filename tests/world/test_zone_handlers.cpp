// The zone-move handlers: the channel choice, the "save" reply leaving for the loading scene while
// the batch goes on, the refusal boxes, "initchar" refusals and the currency push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/test_main.h"
#include "world/canvas_in_game.h"
#include "world/zone_handlers.h"
#include "zone_fixture.h"

namespace {

using testsupport::MessageHarness;
using Json = nlohmann::ordered_json;
using zone_handlers::ChannelChoice;
using zone_handlers::ChannelEntry;
using zone_handlers::ChooseChannel;

// Takes (channel, users) pairs but fills ChannelEntry with the user count first. Address and port
// derive from the channel: {2, 12} becomes 12 users, channel 2, "h2", port 20002, so each field
// shows which entry was chosen.
std::vector<ChannelEntry> Entries(std::vector<std::pair<int, int>> channelAndUsers) {
  std::vector<ChannelEntry> out;
  for (auto [channel, users] : channelAndUsers)
    out.push_back({users, channel, "h" + std::to_string(channel), 20000 + channel});
  return out;
}

TEST(ChannelChoice, ByRequestAndByUserCount) {
  struct Case {
    const char* what;
    std::vector<ChannelEntry> entries;
    int requested;
    int channel;
  };
  // The limit is exclusive: 50 users already count as full, so {1, 50} is passed over and channel
  // 2 with 12 users wins. A positive request outranks the user count, as channel 3 with 80 shows.
  const std::vector<Case> cases = {
      {"first below 50 users", Entries({{1, 50}, {2, 12}, {3, 0}}), 0, 2},
      {"all full: the last", Entries({{1, 50}, {2, 70}, {3, 99}}), 0, 3},
      {"asked-for channel whatever its count", Entries({{1, 0}, {2, 0}, {3, 80}, {4, 0}}), 3, 3},
      {"asked-for channel missing: the last", Entries({{1, 0}, {2, 0}, {3, 0}, {4, 0}}), 9, 4},
      {"negative request reads as none", Entries({{1, 60}, {2, 10}}), -1, 2},
  };
  for (const Case& c : cases) {
    const ChannelChoice got = ChooseChannel(c.entries, c.requested);
    EXPECT_EQ(got.channel, c.channel) << c.what;
    EXPECT_EQ(got.address, "h" + std::to_string(c.channel)) << c.what;
    EXPECT_EQ(got.port, 20000 + c.channel) << c.what;
  }
  // With nothing to choose from, the result is an empty address, port 0 and channel 1.
  EXPECT_EQ(ChooseChannel({}, 0), (ChannelChoice{"", 0, 1}));
}

class ZoneHandlersTest : public testsupport::ZoneHarness {};

// The count is a double so that a fractional one can be sent; address and port are Json so that a
// test can put a wrong type there, such as the number 5 as an address.
Json Channel(double users, int channel, Json address, Json port) {
  Json c = Json::object();
  c["userCount"] = users;
  c["channel"] = channel;
  c["address"] = std::move(address);
  c["port"] = std::move(port);
  return c;
}

// An accepted move. `channels` is stored as given, so nullptr sends a null channelData;
// `requested` 0 asks for no particular channel.
Json SaveReply(Json channels, int nextZone = 101000, int requested = 0) {
  Json r = Json::object();
  r["result"] = true;
  r["type"] = "MoveZone";
  r["nextzone"] = nextZone;
  r["channelId"] = requested;
  r["channelData"] = std::move(channels);
  return r;
}

TEST_F(ZoneHandlersTest, SaveClosesTheLinkWithoutPopUpAndTheBatchGoesOn) {
  Link();
  MessageHarness net(*world);
  std::vector<std::string> scenes;
  world->SetSceneObserver([&](std::string_view name) { scenes.emplace_back(name); });
  // Differs from the 7 sent below, so the later check proves that "expinfo" was applied.
  PlayerInfo::Exp = 5;
  // 49.9 users count as 49, below the limit.
  const int port1 = server_->channelPorts().at(0);
  const int port2 = server_->channelPorts().at(1);
  // Channel 1 is full at 50 users, so the second entry must win; the two host names and ports
  // differ to make that visible.
  net.Queue(
      "save",
      SaveReply(Json::array({Channel(50, 1, "localhost", port1), Channel(49.9, 2, "127.0.0.1", port2)})));
  Json exp = Json::object();
  for (const char* k :
       {"level", "exp", "gold", "bindgold", "trinium", "bindtrinium", "gem", "bindgem", "supportPoint"})
    exp[k] = 7;
  exp["levelup"] = false;
  net.Queue("expinfo", exp);
  Step();
  EXPECT_EQ(PlayerInfo::MapID, 101000);
  EXPECT_EQ(Global::address, "127.0.0.1");
  EXPECT_EQ(Global::port, port2);
  EXPECT_EQ(PlayerInfo::ChannelID, 2);
  EXPECT_EQ(PlayerInfo::Exp, 7) << "the message after \"save\" in the same batch is dispatched";
  EXPECT_FALSE(ClientSocket::GetInstance()->isConnected());
  // The load is spread over frames (the fixture sets two for an async load), so the zone scene
  // arrives only after further steps.
  Step(4);
  EXPECT_EQ(scenes, (std::vector<std::string>{"CutScene_Loading", "Zone_Dawnmere"}));
  // The "save" handling closed the link on purpose, so it must not be reported as a lost
  // connection.
  EXPECT_FALSE(qv::Object::Find("Wnd_Popup_Disconnect"));
}

TEST_F(ZoneHandlersTest, SaveSkipsChannelEntriesWithoutAddressOrPortAndBoundsTheList) {
  MessageHarness net(*world);
  // The first four entries each break one rule: empty address, port 0, an address that is a
  // number, and port 70000 above 65535. The fifth is valid but has 60 users.
  Json channels = Json::array({Channel(0, 1, "", 9001), Channel(0, 2, "10.0.0.2", 0), Channel(0, 3, 5, 9003),
                               Channel(0, 4, "10.0.0.4", 70000), Channel(60, 5, "10.0.0.5", 9005)});
  for (int i = 0; i < 100; ++i) channels.push_back(Channel(0, 100 + i, "10.0.1.1", 9100 + i));
  // Empties the log so that the count below covers this delivery alone.
  qv::Log::Clear();
  net.Deliver("save", SaveReply(channels));
  // The first usable entry is full; the bounded list ends with entry 63 (channel 158).
  EXPECT_EQ(PlayerInfo::ChannelID, 100);
  EXPECT_EQ(Global::address, "10.0.1.1");
  EXPECT_EQ(qv::Log::Count("has no address or no port in 1..65535; skipped"), 4u);
}

TEST_F(ZoneHandlersTest, EmptyChannelListLeavesNoServer) {
  MessageHarness net(*world);
  // A leftover address, to show that the reply clears it.
  Global::address = "old";
  net.Deliver("save", SaveReply(nullptr, 102000));
  EXPECT_EQ(Global::address, "");
  EXPECT_EQ(Global::port, 0);
  EXPECT_EQ(PlayerInfo::ChannelID, 1);
  EXPECT_EQ(PlayerInfo::MapID, 102000);
}

TEST_F(ZoneHandlersTest, RefusalsOpenTheirBoxOnlyInAZone) {
  struct Case {
    const char* key;
    Json message;
    const char* box;  // nullptr: none
    bool canvas;
  };
  // The same text is judged per key: "NotEnoughGem" opens a box for "save" but none for "portal".
  // The fifth row repeats the first without a canvas and expects no box.
  const std::vector<Case> cases = {
      {"save", "NotEnoughGem", "Wnd_Popup_Confirm", true},
      {"save", "CountFull", "Wnd_Popup_N", true},
      {"save", "Other", nullptr, true},
      {"save", nullptr, nullptr, true},
      {"save", "NotEnoughGem", nullptr, false},
      {"portal", "NotEnoughGold", "Wnd_Popup_Confirm", true},
      {"portal", "ItemNotFound", "Wnd_Popup_N", true},
      {"portal", "NotEnoughGem", nullptr, true},
  };
  for (const Case& c : cases) {
    // SetUp has already run for the test, so each pass tears that start down and makes a new one;
    // a box left by the previous case could otherwise be found. The last SetUp is matched by the
    // framework's own TearDown.
    TearDown();
    testsupport::FreshStart();
    SetUp();
    if (!c.canvas) qv::Object::Destroy(canvas_);
    MessageHarness net(*world);
    PlayerInfo::MapID = 101000;
    Json reply = Json::object();
    reply["result"] = false;
    // A null message leaves the key out altogether, so that row tests a refusal without a reason.
    if (!c.message.is_null()) reply["message"] = c.message;
    net.Deliver(c.key, reply);
    Step();
    const std::string what =
        std::string(c.key) + " " + c.message.dump() + (c.canvas ? "" : " outside a zone");
    // Both boxes are looked up in every case, so a wrong box fails as well as a missing one.
    for (const char* box : {"Wnd_Popup_Confirm", "Wnd_Popup_N"}) {
      const bool expected = c.box && std::string(c.box) == box;
      EXPECT_EQ(qv::Object::Find(box) != nullptr, expected) << what << ": " << box;
    }
    EXPECT_EQ(PlayerInfo::MapID, 101000) << what;
  }
}

TEST_F(ZoneHandlersTest, RefusalBoxesCarryTheirTexts) {
  MessageHarness net(*world);
  net.Deliver("save", Json{{"result", false}, {"message", "NotEnoughGem"}});
  Step();
  EXPECT_EQ(testsupport::TextOf(qv::Object::Find("Wnd_Popup_Confirm"), "Contents/Message"),
            Texts::Get(72023));
  net.Deliver("save", Json{{"result", false}, {"message", "CountFull"}});
  Step();
  qv::Object* box = qv::Object::Find("Wnd_Popup_N");
  EXPECT_EQ(testsupport::TextOf(box, "Contents/Title_Text"), Texts::Get(72105));
  EXPECT_EQ(testsupport::TextOf(box, "Contents/Contents"), Texts::Get(72106));
}

TEST_F(ZoneHandlersTest, InitCharRefusalsQuit) {
  struct Case {
    const char* what;
    Json reply;
  };
  // After the first row the result is true and one other part is absent or of the wrong type, so a
  // single bad field is enough to quit.
  const std::vector<Case> cases = {
      {"result false", Json{{"result", false}}},
      {"no character", Json{{"result", true}, {"keyId", "c1"}}},
      {"character not an object", Json{{"result", true}, {"keyId", "c1"}, {"character", 3}}},
      {"no text keyId", Json{{"result", true}, {"keyId", 12}, {"character", Json::object()}}},
  };
  for (const Case& c : cases) {
    // A fresh start per case keeps a quit requested by the previous one from passing this one.
    TearDown();
    testsupport::FreshStart();
    SetUp();
    MessageHarness net(*world);
    net.Deliver("initchar", c.reply);
    EXPECT_TRUE(testsupport::Device().IsQuitRequested()) << c.what;
  }
}

TEST_F(ZoneHandlersTest, ExpInfoMovesTheCountersAndTheSupportButton) {
  MessageHarness net(*world);
  // A small copy of the button's tree: Support_Off and Support_On are switched against each other,
  // and Count holds the number.
  qv::Object* support = qv::Object::Create("Btn_Support", canvas_);
  qv::Object* off = qv::Object::Create("Support_Off", support);
  qv::Object* on = qv::Object::Create("Support_On", support);
  qv::Object::Create("Count", on)->AddComponent<qv::Text>();
  PlayerInfo::Exp = 900;
  PlayerInfo::Gold = 5000;
  Json e = Json::object();
  e["level"] = 3;
  e["exp"] = 100;  // restarted at a level-up
  e["gold"] = 4000;
  for (const char* k : {"bindgold", "trinium", "bindtrinium", "gem", "bindgem"}) e[k] = 1;
  e["supportPoint"] = 12345;
  e["levelup"] = true;
  net.Deliver("expinfo", e);
  // New value minus old: 100 - 900 = -800 and 4000 - 5000 = -1000. The differences keep their
  // sign.
  EXPECT_EQ(Global::GetExp, -800);
  EXPECT_EQ(Global::GetGold, -1000);
  EXPECT_EQ(PlayerInfo::Gold, 4000);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_EQ(testsupport::TextOf(support, "Support_On/Count"), "12,345");
}

TEST_F(ZoneHandlersTest, AllianceAppliesWhateverTheResult) {
  MessageHarness net(*world);
  net.Deliver("alliance", Json{{"result", false}, {"alliance", 2}});
  EXPECT_EQ(PlayerInfo::Alliance, 2);
}

TEST_F(ZoneHandlersTest, RegenStoresThePlaceAndOpensTheQuestFailureWindow) {
  MessageHarness net(*world);
  // Canvas_InGame handles the quest failure. "Unknown" matches none of its windows, so it takes
  // the branch that warns and still clears the event, which the check for an empty string relies
  // on.
  canvas_->AddComponent<Canvas_InGame>();
  Global::QuestFaildEvent = "Unknown";
  net.Deliver("regen", Json{{"result", true},
                            {"characterGem", 4},
                            {"characterBindGem", 5},
                            {"position", {{"x", 1}, {"y", 2}, {"z", 3}}},
                            {"hp", 77}});
  EXPECT_EQ(PlayerInfo::Gem, 4);
  EXPECT_EQ(PlayerInfo::Position, (qv::Vec3{1, 2, 3}));
  EXPECT_EQ(PlayerInfo::CurHP, 77);
  EXPECT_TRUE(Global::QuestFaildEvent.empty());
  // A refused regen must not apply its fields: hp 1 is ignored and 77 stays.
  net.Deliver("regen", Json{{"result", false}, {"hp", 1}});
  EXPECT_EQ(PlayerInfo::CurHP, 77);
}

TEST_F(ZoneHandlersTest, ARefusedRegenIsHandedToTheScreen) {
  MessageHarness net(*world);
  int refusals = 0;
  // The lambda refers to the local counter while the hook outlives the test, so it is reset at the
  // end; left in place, a later refusal would write through a dangling reference.
  zone_handlers::regenRefused() = [&] { ++refusals; };
  net.Deliver("regen", Json{{"result", false}});
  EXPECT_EQ(refusals, 1);
  net.Deliver("regen", Json{{"result", true},
                            {"characterGem", 0},
                            {"characterBindGem", 0},
                            {"position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                            {"hp", 10}});
  EXPECT_EQ(refusals, 1);
  zone_handlers::regenRefused() = nullptr;
}

}  // namespace
