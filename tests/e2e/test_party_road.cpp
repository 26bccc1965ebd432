// A party over loopback, through the real client: the bot Rowan invited from the menu on his
// character accepts and shows in the party panel; the party's dungeon matching fills with stand-in
// players every two seconds and moves the party into the dungeon's zone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "character/character_manager.h"
#include "character/character_object.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "standin/other_players.h"

namespace {

using e2e::RoadTest;

// Both tests start from the same state: a stored guest with a ready character, standing in the
// village with the bot present and the roll book removed.
class PartyRoadTest : public RoadTest {
 protected:
  // A failed ASSERT here returns only from this method, so each test checks HasFatalFailure()
  // right after the call.
  void EnterVillage() {
    // The character is added under the same guest id that is stored here, and before
    // ReachSignIn(), so sign-in leads to the character selection screen.
    StoreGuest("guest-0420");
    AgreedBefore();
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter("guest-0420", standin::DemoWorld::NewCharacter("Ivy", 2, 1, 1, 1, 0, 0));
    });
    ReachSignIn();
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
    Settle(0.3);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
    ASSERT_TRUE(StepUntil([] { return Character_Manager::FindCharacter(standin::kBotKey) != nullptr; }, 30));
    // The book that opens by itself at zone entry is not what this road is about.
    ASSERT_TRUE(StepUntil([] { return qv::Object::Find("Canvas_InGame/Wnd_Event_RollBook") != nullptr; }, 5));
    // Destroyed only after the wait has seen it, since a book that opened later would still cover
    // the screen.
    qv::Object::Destroy(qv::Object::Find("Canvas_InGame/Wnd_Event_RollBook"));
    Settle(0.2);
  }
};

TEST_F(PartyRoadTest, RowanJoinsFromTheMenuAndTheMatchingMovesThePartyIntoTheDungeon) {
  EnterVillage();
  if (HasFatalFailure()) return;
  PlayerInfo::QuestList.push_back(MyQuestInfo{10020000, 1, 0});  // the party quests are reached
  Character_Object* rowan = Character_Manager::FindCharacter(standin::kBotKey);
  ASSERT_NE(rowan, nullptr);
  EXPECT_EQ(rowan->m_UserID, standin::kBotUserId);
  rowan->object()->SendMessage("AZ_ShowPopupMenu");
  ASSERT_TRUE(Tap(ActiveIn("NpcPanel", "Btn_Party")));
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "PartyInfo: 10 Rowan"); }, 5));
  EXPECT_TRUE(Global::IsPartyMember(standin::kBotUserId));
  EXPECT_TRUE(HasLine("recv", "\"type\":\"respjoinparty\",\"data\":{\"result\":true,\"accept\":true"));
  EXPECT_FALSE(HasLine("send", standin::kBotUserId)) << "account ids are masked";

  const InstantDungeonInfo* dungeon = TableInfo::InstantDungeon()->Item(510010);
  ASSERT_NE(dungeon, nullptr);
  ClientSocket::GetInstance()->ReqJoinPartyDungeon(510010, 4);
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "UI_PartyMatching: 2/4"); }, 5));
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "UI_PartyMatching: 3/4"); }, 5));
  // The count covers the whole test, not just this match, so the next check reads nextzone from
  // the last save to tie it to the dungeon.
  ASSERT_TRUE(StepUntil([&] { return server->Count("save") >= 2; }, 6));
  EXPECT_EQ(LastReceived("save")["data"]["nextzone"], dungeon->mapid);
  ASSERT_TRUE(PlayerInfo::PhaseUniqueId);
  EXPECT_TRUE(PlayerInfo::PhaseUniqueId->starts_with("party-")) << *PlayerInfo::PhaseUniqueId;
  EXPECT_EQ(qv::Object::Find("Canvas_InGame/UI_PartyMatching"), nullptr);
}

TEST_F(PartyRoadTest, TheSamePartysSecondMatchMovesThePlayerAgain) {
  EnterVillage();
  if (HasFatalFailure()) return;
  PlayerInfo::QuestList.push_back(MyQuestInfo{10020000, 1, 0});
  Character_Object* rowan = Character_Manager::FindCharacter(standin::kBotKey);
  ASSERT_NE(rowan, nullptr);
  rowan->object()->SendMessage("AZ_ShowPopupMenu");
  ASSERT_TRUE(Tap(ActiveIn("NpcPanel", "Btn_Party")));
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "PartyInfo: 10 Rowan"); }, 5));
  const InstantDungeonInfo* dungeon = TableInfo::InstantDungeon()->Item(510010);
  ASSERT_NE(dungeon, nullptr);
  // The map id alone is not enough: mapInfo may be null, and the main menu must exist too before
  // the zone counts as entered.
  const auto inDungeon = [&] {
    return Global::mapInfo && Global::mapInfo->id == dungeon->mapid && Canvas("MainMenu");
  };
  const auto inVillage = [] {
    return Global::mapInfo && Global::mapInfo->id == 101000 && Canvas("MainMenu");
  };
  // Empty during the first match, so the ids are compared only from the second one on.
  std::optional<std::string> firstInstance;
  for (int match = 1; match <= 2; ++match) {
    SCOPED_TRACE("match " + std::to_string(match));
    // Taken anew on each pass, because the trip back to the village adds a save too. With 1 save
    // before a match, the match makes it 2 and the return 3, so the next pass starts from 3.
    const std::size_t saves = server->Count("save");
    ClientSocket::GetInstance()->ReqJoinPartyDungeon(510010, 4);
    // Two more players at two seconds each need about four seconds, well within the ten allowed.
    ASSERT_TRUE(StepUntil([&] { return server->Count("save") > saves; }, 10)) << "the full party moves";
    EXPECT_EQ(LastReceived("save")["data"]["nextzone"], dungeon->mapid);
    ASSERT_TRUE(StepUntil(inDungeon, 40));
    ASSERT_TRUE(PlayerInfo::PhaseUniqueId);
    if (firstInstance) {
      EXPECT_EQ(*PlayerInfo::PhaseUniqueId, *firstInstance) << "the party keeps its id";
    }
    firstInstance = PlayerInfo::PhaseUniqueId;
    Settle(1.0);
    // The second of settling before this gives a repeated move time to show up. The check has to
    // stay ahead of ReqSave below, which raises the count itself.
    EXPECT_EQ(server->Count("save"), saves + 1) << "one move per match";
    // Back to the village, where the party matches again.
    ClientSocket::GetInstance()->ReqSave("MoveZone", 101000, 0);
    // Without this wait the next pass could find inDungeon already true from the match just
    // finished.
    ASSERT_TRUE(StepUntil(inVillage, 40));
    Settle(1.0);
  }
}

}  // namespace
