// The guild answers as tables: the guild record they keep, the notice each reason word shows, the
// windows they close and what they ask again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/transcript.h"
#include "screen/ui_notice_group.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;

// The answers are delivered through a message harness and judged by PlayerInfo, the transcript of
// notices and the objects on the canvas. Where a window should be told something, a bare object
// with its name and a call probe stand in for it.
class SocialHandlers : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    // The groups must be on the canvas before the first answer, or its notice would have no place
    // to appear.
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    // The harness is built on *world, so it comes after the base SetUp, and TearDown lets it go
    // before the base takes the world down.
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }
  // The notice shown since the last call (empty: none), once it has gone again.
  std::string Normal() {
    // The lines are read before the transcript is cleared. The second clear, after the wait, drops
    // what the steps themselves wrote, so the next call sees just what came after this one.
    const auto lines = testsupport::Lines("notice");
    qv::Transcript::Clear();
    StepGame(4.5);  // past its 3.5 s
    qv::Transcript::Clear();
    return lines.empty() ? "" : lines.front();
  }
  // The name is fixed; the tests tell records apart by id and rank.
  static MyGuildinfo Guild(const std::string& id, const std::string& rank) {
    MyGuildinfo g;
    g.Id = id;
    g.name = "Dawnguard";
    g.rank = rank;
    return g;
  }
  std::unique_ptr<testsupport::MessageHarness> net;
};

const Json kGuildInfo = {{"_id", "g1"}, {"name", "Lakewatch"}, {"emblem", 3},     {"emblemColor", 2445184},
                         {"flag", 2},   {"flagColor", 255},    {"rank", "master"}};

TEST_F(SocialHandlers, RefusalsShowTheirReasonsTextAndChangeNothing) {
  // The reason word is read per message key: an unknown word or none at all shows nothing for
  // "createguild", while a refused "guildlist" shows the general error without a word.
  struct Case {
    const char* key;
    Json reply;
    std::string notice;  // English text; empty: none
  } cases[] = {
      {"createguild", {{"result", false}, {"message", "AlreadyHasGuild"}}, "You are already in a guild."},
      {"createguild", {{"result", false}, {"message", "AlreadyExist"}}, "That guild name is taken."},
      {"createguild", {{"result", false}, {"message", "DBError"}}, "Something went wrong. Try again later."},
      {"createguild", {{"result", false}, {"message", "Other"}}, ""},
      {"createguild", {{"result", false}}, ""},
      {"joinguild", {{"result", false}, {"message", "NotExist"}}, "That guild does not exist."},
      {"joinguild", {{"result", false}, {"message", "AlreadyHasGuild"}}, "You are already in a guild."},
      {"guildinfo", {{"result", false}, {"message", "NotHasGuild"}}, "You are not in a guild."},
      {"leaveguild", {{"result", false}, {"message", "DBError"}}, "Something went wrong. Try again later."},
      {"guildedit", {{"result", false}, {"message", "NotExist"}}, "That guild does not exist."},
      {"guildlist", {{"result", false}}, "Something went wrong. Try again later."},
      // A successful create or join without a guild record with a text "_id" is refused as bad.
      {"createguild", {{"result", true}, {"guildInfo", {{"_id", 5}}}, {"gold", 1}, {"bindgold", 0}}, ""},
      {"joinguild", {{"result", true}}, ""},
  };
  // Marker values that no reply carries: a handler that stored the bad record or its gold of 1
  // would show at once against "g0" and 500.
  PlayerInfo::GuildInfo = Guild("g0", "member");
  PlayerInfo::Gold = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.reply.dump());
    net->Deliver(c.key, c.reply);
    EXPECT_EQ(Normal(), c.notice);
    // Stops the test before an empty record is dereferenced on the next line.
    ASSERT_TRUE(PlayerInfo::GuildInfo.has_value());
    EXPECT_EQ(PlayerInfo::GuildInfo->Id, "g0");
    EXPECT_EQ(PlayerInfo::Gold, 500);
  }
  // Short of gold: the charge box instead of a notice.
  net->Deliver("createguild", {{"result", false}, {"message", "NotEnoughGold"}});
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Confirm"), nullptr);
  // The box takes the place of the notice; the two do not appear together.
  EXPECT_EQ(Normal(), "");
}

TEST_F(SocialHandlers, CreateJoinAndLeaveKeepTheGuildRecordAndCloseTheirWindow) {
  // An empty object with the right name is enough, because the handler finds the window to close
  // by its name on the canvas.
  auto* create = qv::Object::Create("Wnd_Guild_Create", canvas_);
  // The probe counts how often the object named "PlayerInfo" is told that the player's figures
  // changed.
  auto* frame = CallProbe::On(qv::Object::Create("PlayerInfo", canvas_), {"AZ_RevNet_PlayerInfo"});
  net->Deliver("createguild",
               {{"result", true}, {"guildInfo", kGuildInfo}, {"gold", 1200}, {"bindgold", 34}});
  Step();
  EXPECT_EQ(Normal(), "The guild has been founded.");
  // Looked up by name again, since the pointer taken at creation no longer leads to a live object
  // once the window is closed.
  EXPECT_EQ(canvas_->FindChild("Wnd_Guild_Create"), nullptr);
  (void)create;
  ASSERT_TRUE(PlayerInfo::GuildInfo.has_value());
  EXPECT_EQ(PlayerInfo::GuildInfo->Id, "g1");
  // The number holds red in its lowest byte: 2445184 is 37 * 65536 + 79 * 256 + 128, which gives
  // red 128, green 79, blue 37. Alpha is not in the number and becomes 255. In the same way 255
  // alone is pure red.
  EXPECT_EQ(PlayerInfo::GuildInfo->emblemColor, (Color32{128, 79, 37, 255}));
  EXPECT_EQ(PlayerInfo::GuildInfo->flagColor, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(PlayerInfo::Gold, 1200);
  EXPECT_EQ(PlayerInfo::BindGold, 34);
  ASSERT_EQ(frame->Count("AZ_RevNet_PlayerInfo"), 1u);
  // Leaving clears the record, the lobby open or not.
  net->Deliver("leaveguild", {{"result", true}});
  EXPECT_EQ(Normal(), "You have left the guild.");
  // With the record gone, the join below has to create it anew instead of updating an old one.
  EXPECT_FALSE(PlayerInfo::GuildInfo.has_value());
  qv::Object::Create("Wnd_Guild_Join", canvas_);
  // Unlike a create, a join is accepted without gold figures in the reply.
  net->Deliver("joinguild", {{"result", true}, {"guildInfo", kGuildInfo}});
  Step();
  EXPECT_EQ(Normal(), "You have joined the guild.");
  EXPECT_EQ(canvas_->FindChild("Wnd_Guild_Join"), nullptr);
  EXPECT_TRUE(PlayerInfo::GuildInfo.has_value());
}

TEST_F(SocialHandlers, GuildInfoRefreshesTheOwnRankOnlyWhenItListsThePlayer) {
  auto* lobby = CallProbe::On(qv::Object::Create("Wnd_Guild_Lobby", canvas_), {"AZ_SetGuildInfo"});
  // The own entry is found by comparing this id with the "id" of each listed member, not by name.
  PlayerInfo::CharId = "me-id";
  PlayerInfo::GuildInfo = Guild("g1", "newbie");
  const Json others = {{"id", "x-id"}, {"name", "X"}, {"rank", "master"}};
  net->Deliver("guildinfo",
               {{"result", true}, {"info", {{"name", "Dawnguard"}, {"members", Json::array({others})}}}});
  // The one listed member is somebody else, so his rank "master" must not become the player's. The
  // lobby gets the answer all the same.
  EXPECT_EQ(PlayerInfo::GuildInfo->rank, "newbie");
  EXPECT_EQ(lobby->Count("AZ_SetGuildInfo"), 1u);
  const Json me = {{"id", "me-id"}, {"name", "Me"}, {"rank", "submaster"}};
  // The own entry stands second, so the search must go past the first member. The info has no
  // guild name this time, and the rank is still taken.
  net->Deliver("guildinfo", {{"result", true}, {"info", {{"members", Json::array({others, me})}}}});
  EXPECT_EQ(PlayerInfo::GuildInfo->rank, "submaster");
  // Without a guild record the rank has nowhere to go.
  PlayerInfo::GuildInfo.reset();
  // The reply lists the player, but that must not bring a guild record into being.
  net->Deliver("guildinfo", {{"result", true}, {"info", {{"members", Json::array({me})}}}});
  EXPECT_FALSE(PlayerInfo::GuildInfo.has_value());
}

TEST_F(SocialHandlers, EditsShowTheirNoticeOrAskForTheGuildAgain) {
  // The row "expelmember" stands twice, with and without a guild record: the new question needs
  // the guild's id, so without a record nothing is sent.
  struct Case {
    Json reply;
    bool guild;
    std::string notice;
    std::size_t asks;  // "guildinfo" sent
  } cases[] = {
      {{{"result", true}, {"command", "introduce"}}, true, "The guild introduction has been changed.", 0},
      {{{"result", true}, {"command", "rankchange"}}, true, "The rank has been changed.", 0},
      {{{"result", true}, {"command", "masterchange"}}, true, "The rank has been changed.", 0},
      {{{"result", true}, {"command", "expelmember"}}, true, "", 1},
      {{{"result", true}, {"command", "expelmember"}}, false, "", 0},
      {{{"result", true}, {"command", "other"}}, true, "", 0},
      // A refused master change: the lobby already lowered the own rank, so the guild is asked again.
      {{{"result", false}, {"command", "masterchange"}, {"message", "DBError"}},
       true,
       "Something went wrong. Try again later.",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    if (c.guild) {
      PlayerInfo::GuildInfo = Guild("g9", "master");
    } else {
      PlayerInfo::GuildInfo.reset();
    }
    // Drops what earlier rows sent, so that the count below belongs to this row alone.
    net->ClearSent();
    net->Deliver("guildedit", c.reply);
    // Normal also runs 4.5 s of game time, so a question sent a little later would still be
    // counted below.
    EXPECT_EQ(Normal(), c.notice);
    const auto asks = net->Sent("guildinfo");
    // Must stop on a wrong count, because asks[0] is read next.
    ASSERT_EQ(asks.size(), c.asks);
    if (c.asks) {
      // The reply carries no id; "g9" can only come from the record in PlayerInfo.
      EXPECT_EQ(asks[0]["data"]["id"], "g9");
    }
  }
}

TEST_F(SocialHandlers, TheGuildListGoesToTheJoinWindowBounded) {
  // The probe takes the place of the real join window and counts the calls it receives.
  auto* join = CallProbe::On(qv::Object::Create("Wnd_Guild_Join", canvas_), {"AZ_SetGuildList"});
  Json list = Json::array();
  // 250 entries are far more than the other tests send. They reach the window in a single call;
  // the check counts calls, not entries.
  for (int i = 0; i < 250; ++i) list.push_back({{"_id", "g" + std::to_string(i)}, {"name", "G"}});
  net->Deliver("guildlist", {{"result", true}, {"list", list}});
  ASSERT_EQ(join->Count("AZ_SetGuildList"), 1u);
}

}  // namespace
