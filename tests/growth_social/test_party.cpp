// The party panel and its handlers, the invitation box, the matching panel and the menu on another
// player, over the payload harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_object.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "growth_fixture.h"
#include "growth_social/party/ui_party_info.h"
#include "growth_social/party/ui_party_matching.h"
#include "growth_social/party/ui_popup_menu_user.h"
#include "screen/ui_notice_group.h"

namespace {

using namespace growth_testing;
using testsupport::Press;
using testsupport::Shown;
using testsupport::TextOf;

// SetUp stores this id as PlayerInfo::UserID. It is how a member list names the player, whose own
// entry gets a slot but no row in the panel.
constexpr const char* kMe = "me-id";

// Builds one entry of the updateparty list. The defaults describe an ordinary member at full
// health, so a test spells out just what it is about.
Json Member(const std::string& id, const std::string& name, int level, bool leader = false, int hp = 600,
            int maxhp = 600, int cls = 1) {
  return {{"userId", id},   {"name", name}, {"level", level}, {"hp", hp},
          {"maxhp", maxhp}, {"class", cls}, {"zone", 101000}, {"leader", leader}};
}

// Returns the matching lines in the order they were logged. Nothing here clears the transcript, so
// back() is the latest state and a full comparison covers the history of the test.
std::vector<std::string> HudLines(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : testsupport::Lines("hud"))
    if (line.starts_with(prefix)) out.push_back(line);
  return out;
}

// Sets up the party panel with a known player id and feeds it through the message harness, so the
// tests go the whole way from a server message to rows, slots and replies. The matching and player
// menu fixtures build on it, because they need the same player and notices.
class Party : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    // A failed ASSERT in the base SetUp leaves that function but not this one, so without the
    // check the code would go on with a half-built screen.
    if (HasFatalFailure()) return;
    PlayerInfo::UserID = kMe;
    for (const char* part : {"Prefab/InGame/QuestAndParty", "Prefab/InGame/NoticeGroup"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    panel = UI_PartyInfo::Find();
    ASSERT_NE(panel, nullptr);
    canvas_->FindChild("QuestAndParty/PartyInfo")->SetActive(true);
    Step();
  }
  // The list is the complete party, not a change to it: members left out are gone, and an empty
  // array ends the party.
  void Update(Json members) { net->Deliver("updateparty", {{"members", std::move(members)}}); }
  qv::Object* Panel() { return panel->object(); }
  std::string Normal() { return TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"); }

  UI_PartyInfo* panel = nullptr;
};

TEST_F(Party, RowsListTheOtherMembersAndTheSlotsFollowTheList) {
  struct Case {
    const char* what;
    Json members;
    std::vector<std::string> rows;  // "<level> <name>" of the shown rows
    std::vector<int> levels;        // of the four slots
  };
  // Slots keep the order of the list, the player included, while the three rows leave the player
  // out. With the player second, the slots read 5, 9 but the rows hold just Ann. In the list of
  // five nobody is the player, so D has a slot without a row and E is dropped altogether.
  const Case cases[] = {
      {"four, the player first",
       Json::array(
           {Member(kMe, "Me", 9, true), Member("a", "Ann", 5), Member("b", "Bo", 6), Member("c", "Cy", 7)}),
       {"5 Ann", "6 Bo", "7 Cy"},
       {9, 5, 6, 7}},
      {"two, the player second",
       Json::array({Member("a", "Ann", 5, true), Member(kMe, "Me", 9)}),
       {"5 Ann"},
       {5, 9, 0, 0}},
      {"five: only four are read",
       Json::array({Member("a", "A", 1), Member("b", "B", 2), Member("c", "C", 3), Member("d", "D", 4),
                    Member("e", "E", 5)}),
       {"1 A", "2 B", "3 C"},
       {1, 2, 3, 4}},
      {"the party ended", Json::array(), {}, {0, 0, 0, 0}},
  };
  // The cases share one panel and shrink towards the end, so rows and slots left over from a
  // longer list would be caught.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Update(c.members);
    std::vector<std::string> rows;
    for (int r = 1; r <= 3; ++r) {
      const std::string row = "Member" + std::to_string(r);
      if (Shown(Panel(), row))
        rows.push_back(TextOf(Panel(), row + "/Level") + " " + TextOf(Panel(), row + "/Name"));
    }
    EXPECT_EQ(rows, c.rows);
    std::vector<int> levels;
    // An unset slot would read -1. The expected 0 shows that a free slot still holds a record, a
    // blank one, so code that reads it must look at the user id and not just at whether the slot
    // is set.
    for (const auto& slot : Global::partyMembers) levels.push_back(slot ? slot->Level : -1);
    EXPECT_EQ(levels, c.levels);
    std::string line;
    for (const std::string& r : c.rows) line += (line.empty() ? "" : " | ") + r;
    // The panel logs its rows joined by " | ", or "(none)" when it has none to show.
    EXPECT_EQ(HudLines("PartyInfo: ").back(), "PartyInfo: " + (line.empty() ? std::string("(none)") : line));
  }
  EXPECT_TRUE(Global::partyMembers[0] && Global::partyMembers[0]->UserID.empty());
  // Without other members the party menu stays shut.
  EXPECT_TRUE(Press(Panel(), "Btn_PartyMenu"));
  EXPECT_FALSE(Shown(Panel(), "PartyMenu"));
}

TEST_F(Party, BarsAndClassEmblems) {
  struct Case {
    int hp, maxhp, cls;
    float fill;
    const char* emblem;
  };
  // The fill is hp divided by maxhp and kept between 0 and 1: 150/600 gives 0.25, 900/600 would be
  // 1.5 and gives 1, and -5 gives 0. A maxhp of 0 yields an empty bar instead of a division. Class
  // 9 has no emblem.
  const Case cases[] = {{150, 600, 1, 0.25f, "Assets/Data/ui/Icon/Logo/Emblem_PartyClass_Warrior.png"},
                        {10, 0, 2, 0.0f, "Assets/Data/ui/Icon/Logo/Emblem_PartyClass_Ghost.png"},
                        {900, 600, 3, 1.0f, "Assets/Data/ui/Icon/Logo/Emblem_PartyClass_Esper.png"},
                        {-5, 600, 9, 0.0f, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // A fresh image for each case makes the empty sprite expected for class 9 mean that none was
    // set. On a shared image the emblem of class 3 could still be there.
    qv::Object::Destroy(Panel()->FindChild("Member1/Class"));
    qv::Object* cls = qv::Object::Create("Class", Panel()->FindChild("Member1"));
    cls->AddComponent<qv::Image>();
    Update(Json::array({Member("a", "Ann", 5, false, c.hp, c.maxhp, c.cls), Member(kMe, "Me", 9, true)}));
    EXPECT_FLOAT_EQ(Panel()->FindChild("Member1/Bar")->GetComponent<qv::Image>()->fillAmount(), c.fill);
    EXPECT_EQ(testsupport::SpriteOf(Panel(), "Member1/Class"), c.emblem);
  }
}

TEST_F(Party, TheMenuOffersExpelOnlyToTheLeaderAndFindsTheMemberByName) {
  // The player sits between the others, so row 2 is Bo, who is in the third slot: row numbers and
  // slot numbers are not the same thing.
  Update(Json::array({Member("a", "Ann", 5, true), Member(kMe, "Me", 9), Member("b", "Bo", 6)}));
  EXPECT_TRUE(Press(Panel(), "Member2"));
  EXPECT_TRUE(Shown(Panel(), "PartyMenu"));
  EXPECT_FALSE(Shown(Panel(), "PartyMenu/Btn_Item_Expel"));
  EXPECT_TRUE(Press(Panel(), "Member2"));  // a second press shuts it
  EXPECT_FALSE(Shown(Panel(), "PartyMenu"));
  // -1 stands for no selected row, and shutting the menu must restore it, or a later expel could
  // still act on Bo.
  EXPECT_EQ(panel->m_iSelectMenu, -1);
  Update(Json::array({Member(kMe, "Me", 9, true), Member("a", "Ann", 5), Member("b", "Bo", 6)}));
  EXPECT_TRUE(Press(Panel(), "Member2"));
  EXPECT_TRUE(Shown(Panel(), "PartyMenu/Btn_Item_Expel"));
  EXPECT_TRUE(Press(Panel(), "PartyMenu/Btn_Item_Expel"));
  // The message carries the member's id although the row displays just a name, so the id has to
  // come from the slot.
  EXPECT_EQ(Payloads("removepartymember"), std::vector<Json>{Json({{"memberId", "b"}})});
  // A shown name no slot has sends nothing; nor does an expel with no row selected.
  EXPECT_TRUE(Press(Panel(), "Member1"));
  // Only the slot changes; the row still shows "Ann". The lookup by the displayed name then finds
  // no slot, and no other member is expelled in her place.
  Global::partyMembers[1]->Name = "Renamed";
  EXPECT_TRUE(Press(Panel(), "PartyMenu/Btn_Item_Expel"));
  panel->AZ_OnClick_RemovePartyMember();
  EXPECT_EQ(Payloads("removepartymember").size(), 1u);
  // The general menu button opens the menu without choosing a member, which is enough for leaving.
  EXPECT_TRUE(Press(Panel(), "Btn_PartyMenu"));
  EXPECT_TRUE(Press(Panel(), "PartyMenu/Btn_Item_Leave"));
  EXPECT_EQ(net->Sent("exitparty").size(), 1u);
  EXPECT_FALSE(Shown(Panel(), "PartyMenu"));
}

TEST_F(Party, AnInvitationOpensABoxWhoseAnswerGoesOut) {
  // An invitation with a false result opens no box.
  net->Deliver("reqjoinparty", {{"result", false}, {"from", "x"}, {"name", "X"}});
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_N"), nullptr);
  // Two invitations arrive before either is answered. Each box must remember its own sender, or
  // the answers further down would carry the wrong id.
  net->Deliver("reqjoinparty", {{"result", true}, {"from", "rowan-id"}, {"name", "Rowan"}});
  net->Deliver("reqjoinparty", {{"result", true}, {"from", "ann-id"}, {"name", "Ann"}});
  Step();
  // FindChild gives a single object, so the children are walked to collect both boxes. The first
  // is the one for the first invitation.
  std::vector<qv::Object*> boxes;
  for (qv::Object* child : canvas_->children())
    if (child->name() == "Wnd_Popup_N") boxes.push_back(child);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(TextOf(boxes[0], "Contents/Title_Text"), Texts::Get(72102));
  EXPECT_EQ(TextOf(boxes[0], "Contents/Contents"), "Rowan님이 파티 요청을 했습니다.");
  EXPECT_TRUE(Press(boxes[0], "Btn_Group/Btn_Confirm"));
  EXPECT_TRUE(Press(boxes[1], "Btn_Group/Btn_Cancel"));
  // Both buttons answer under the same key, and accept alone tells agreement from refusal.
  EXPECT_EQ(Payloads("respjoinparty"), (std::vector<Json>{Json({{"userId", "rowan-id"}, {"accept", true}}),
                                                          Json({{"userId", "ann-id"}, {"accept", false}})}));
  // The ids go masked into the transcript.
  for (const std::string& line : testsupport::Lines("send"))
    EXPECT_EQ(line.find("rowan-id"), std::string::npos) << line;
  for (const std::string& line : testsupport::Lines("recv"))
    EXPECT_EQ(line.find("ann-id"), std::string::npos) << line;
}

// Adds the dungeon matching messages to the party fixture. A state is a full snapshot of the
// waiting group, and the tests check whether it opens, updates or closes the panel, or moves the
// player.
class Matching : public Party {
 protected:
  // The members are plain account ids here, not the records that updateparty uses. The default
  // dungeon has a row in the InstantDungeon table, which a move depends on.
  void State(Json members, int maxCount, int dungeonId = 510010, const char* partyId = "p1") {
    net->Deliver("partydungeonstate", {{"members", std::move(members)},
                                       {"maxCount", maxCount},
                                       {"dungeonId", dungeonId},
                                       {"partyId", partyId}});
  }
  qv::Object* PanelOfMatching() { return canvas_->FindChild("UI_PartyMatching"); }
};

TEST_F(Matching, APanelCountsThePlacesUntilThePartyIsFullThenMoves) {
  State(Json::array({kMe, "a"}), 4);
  qv::Object* waiting = PanelOfMatching();
  ASSERT_NE(waiting, nullptr);
  // All four places are shown for a maxCount of 4, and "On" is lit for as many as there are
  // members, here the first two.
  for (int i = 1; i <= 4; ++i) {
    const std::string place = "PartyMember/Party_Member_" + std::to_string(i);
    EXPECT_TRUE(Shown(waiting, place)) << i;
    EXPECT_EQ(Shown(waiting, place + "/On"), i <= 2) << i;
  }
  // If the 7 counted, this would be 4 of 4 and move the player at once. It is skipped, so the
  // panel goes to 3/4 and waits.
  State(Json::array({kMe, "a", 7, "b"}), 4);  // a number is no account id
  // A further state updates the panel that is already open and does not build a second one.
  EXPECT_EQ(PanelOfMatching(), waiting);
  EXPECT_EQ(HudLines("UI_PartyMatching"),
            (std::vector<std::string>{"UI_PartyMatching: 2/4", "UI_PartyMatching: 3/4"}));
  // The press sends the request; the full state that comes afterwards is still obeyed.
  EXPECT_TRUE(Press(waiting, "Btn_Cancel"));
  EXPECT_EQ(net->Sent("cancelpartydungeon").size(), 1u);
  State(Json::array({kMe, "a", "b", "c"}), 4, 510010, "p9");
  Step();
  EXPECT_EQ(PanelOfMatching(), nullptr);
  const InstantDungeonInfo* row = TableInfo::InstantDungeon()->Item(510010);
  ASSERT_NE(row, nullptr);
  // The move joins two sources: the phase id is the party id of the message, while map and portal
  // come from the dungeon's table row.
  EXPECT_EQ(PlayerInfo::PhaseUniqueId, std::optional<std::string>("p9"));
  EXPECT_EQ(PlayerInfo::MapID, row->mapid);
  EXPECT_EQ(PlayerInfo::PortalId, row->portalid);
  const std::vector<Json> saves = Payloads("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["type"], "MoveZone");
  EXPECT_EQ(saves[0]["nextzone"], row->mapid);
  EXPECT_EQ(saves[0]["channelId"], 0);
  // The same full state again moves nobody twice.
  State(Json::array({kMe, "a", "b", "c"}), 4, 510010, "p9");
  // The count still includes the first move, so 1 means that the repeated state added none.
  EXPECT_EQ(Payloads("save").size(), 1u);
}

TEST_F(Matching, StatesWithoutThePlayerOrWithAnUnknownDungeonOnlyClose) {
  State(Json::array({kMe}), 4);
  ASSERT_NE(PanelOfMatching(), nullptr);
  // A list without the player means that the player is no longer in the group, and the open panel
  // is closed.
  State(Json::array({"a", "b"}), 4);
  Step();
  EXPECT_EQ(PanelOfMatching(), nullptr);
  State(Json::array({kMe}), 2);
  // The group is full at 2 of 2, but dungeon 999 has no row and so no map to go to. The panel
  // closes, the id is logged and no save goes out.
  State(Json::array({kMe, "a"}), 2, 999);
  Step();
  EXPECT_EQ(PanelOfMatching(), nullptr);
  EXPECT_TRUE(qv::Log::Contains("dungeon 999 is not in the InstantDungeon table"));
  EXPECT_TRUE(Payloads("save").empty());
  // The player past the 64th entry is not read.
  Json many = Json::array();
  // Ids x0 to x63 use up the 64 entries that are read, which leaves the player's as the 65th. With
  // 100 places the state is not full, so the missing panel is due to the player not being found.
  for (int i = 0; i < 64; ++i) many.push_back("x" + std::to_string(i));
  many.push_back(kMe);
  State(many, 100);
  EXPECT_EQ(PanelOfMatching(), nullptr);
  // The player's account id must not reach the log, even when a state is turned down.
  EXPECT_FALSE(qv::Log::Contains(kMe));
}

TEST_F(Matching, TheWaitingTimeCountsWholeSeconds) {
  State(Json::array({kMe}), 4);
  qv::Object* waiting = PanelOfMatching();
  ASSERT_NE(waiting, nullptr);
  const double start = waiting->GetComponent<UI_PartyMatching>()->m_startTime;
  // StepTo takes a point on the clock, so the start time kept by the panel is added. 65.9 seconds
  // must read 65: the time is cut, not rounded.
  StepTo(start + 65.9);
  EXPECT_EQ(TextOf(waiting, "WaitingTime/WaitingTime_Text"), qv::Format(Texts::Get(80753), {65}));
}

// Puts another character on the scene and opens the menu on it. The account id and the key id
// differ, so a test can tell which of the two a button sends.
class PlayerMenu : public Party {
 protected:
  void SetUp() override {
    Party::SetUp();
    if (HasFatalFailure()) return;
    other = qv::Object::Create("OtherCharacter");
    auto* c = other->AddComponent<Character_Object>();
    c->m_UserID = "ann-id";
    c->m_KeyID = "k7";
    menu = qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/User_PopupMenu"), canvas_);
    ASSERT_NE(menu, nullptr);
    // The menu learns its target through this message and has to have it before a button is
    // pressed. It receives a Ref, and the last test destroys the character while the menu is still
    // in use.
    menu->SendMessage("AZ_SetOtherCharacter", qv::Ref<qv::Object>(other));
    // This is the quest that opens up party invitations, so a test that leaves the list alone
    // starts with them allowed.
    PlayerInfo::QuestList = {MyQuestInfo{10020000, 1, 0}};
  }
  // A button that succeeds shuts the menu, so the tests call this again before the next press.
  bool Open() {
    menu->SetActive(true);
    return true;
  }
  qv::Object* other = nullptr;
  qv::Object* menu = nullptr;
};

TEST_F(PlayerMenu, TheInvitationNeedsTheQuestAndAMapThatAllowsIt) {
  struct Case {
    const char* what;
    std::vector<int> quests;
    int map;
    bool sent;
    bool open;
  };
  // The quest limit is tested one below it, at 10019999, and exactly on it, at 10020000. A missing
  // quest keeps the menu open, while a map that forbids parties closes it without sending.
  const Case cases[] = {
      {"before the party quests", {10010000, 10019999}, 101000, false, true},
      {"in the battle arena", {10020000}, 500300, false, false},
      {"in the village", {10010000, 10020000}, 101000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net->ClearSent();
    PlayerInfo::QuestList.clear();
    for (int q : c.quests) PlayerInfo::QuestList.push_back(MyQuestInfo{q, 1, 0});
    // A new MapInfo with nothing but its id set, so no other value of an earlier map can influence
    // the answer.
    Global::mapInfo = MapInfo{};
    Global::mapInfo->id = c.map;
    Open();
    EXPECT_TRUE(Press(menu, "Btn_Party"));
    EXPECT_EQ(Payloads("reqjoinparty").size(), c.sent ? 1u : 0u);
    EXPECT_EQ(menu->activeSelf(), c.open);
  }
  // Each case clears the sent messages, so the first entry is the invitation from the village.
  EXPECT_EQ(Payloads("reqjoinparty")[0], Json({{"userId", "ann-id"}}));
  // The refusal names the quest that is still needed, so the expected text is built from the same
  // table row.
  const QuestInfo* quest = TableInfo::Quest()->Item(UI_PopupMenu_User::kFirstPartyQuest);
  ASSERT_NE(quest, nullptr);
  PlayerInfo::QuestList.clear();
  Open();
  Press(menu, "Btn_Party");
  EXPECT_EQ(Normal(), qv::Format(Texts::Get(80626), {Texts::Of(quest->name)}));
}

TEST_F(PlayerMenu, ADuelGoesToAnyoneButAPartyMember) {
  // The record has the same user id as the character in the menu; that match is what makes the
  // other player a party member.
  Global::partyMembers[1] = PartyMemeberInfo{"ann-id", "Ann", 5, 1, 1, 1, 0, false};
  Open();
  EXPECT_TRUE(Press(menu, "Btn_PVP"));
  EXPECT_EQ(Normal(), Texts::Get(80669));
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_TRUE(net->Sent("reqversus").empty());
  // The refusal left the menu open, so emptying the slot is enough for the same button to work
  // now.
  Global::partyMembers[1].reset();
  EXPECT_TRUE(Press(menu, "Btn_PVP"));
  EXPECT_EQ(Payloads("reqversus"), std::vector<Json>{Json({{"userId", "ann-id"}})});
  EXPECT_FALSE(menu->activeSelf());
}

TEST_F(PlayerMenu, InspectionSendsTheKeyAndAGoneCharacterNothing) {
  Open();
  EXPECT_TRUE(Press(menu, "Btn_State"));
  // Inspection sends the character's key id, while invitations and duels send the user id.
  EXPECT_EQ(Payloads("othercharinfo"), std::vector<Json>{Json({{"keyId", "k7"}})});
  Open();
  EXPECT_TRUE(Press(menu, "Btn_Trade"));
  EXPECT_FALSE(menu->activeSelf());
  qv::Object::Destroy(other);
  // A step lets the destruction take effect, so the menu really faces a target that is gone.
  Step();
  for (const char* button : {"Btn_Party", "Btn_PVP", "Btn_State"}) {
    // The menu is opened for each button in turn, because an earlier press may have shut it.
    Open();
    Press(menu, button);
  }
  EXPECT_TRUE(net->Sent("reqjoinparty").empty());
  EXPECT_TRUE(net->Sent("reqversus").empty());
  // The one message is the inspection from the start of the test, so the presses after the
  // character was gone added nothing.
  EXPECT_EQ(net->Sent("othercharinfo").size(), 1u);
}

}  // namespace
