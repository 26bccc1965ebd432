// Zone entry over the characters' zone: the "initchar" loader and the initial-state loaders, the
// deferred pushes behind them, and the reply's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_control.h"
#include "character/character_network.h"
#include "character/character_parts.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/transcript.h"
#include "screen/ui_notice_group_side.h"
#include "zone_fixture.h"

namespace zone_test {
namespace {

class ZoneEntry : public ZoneFixture {};

// Lists the components whose type name begins with "Character_", in the order the object holds
// them. Colliders, the body and other engine parts are left out.
std::vector<std::string> ComponentTypes(qv::Object* obj) {
  std::vector<std::string> out;
  for (qv::Component* c : obj->components()) {
    const std::string type(c->TypeName());
    if (type.rfind("Character_", 0) == 0) out.push_back(type);
  }
  return out;
}

// Compared as a whole list, so a missing, doubled or reordered component fails the test.
const std::vector<std::string> kSixComponents = {"Character_Object",  "Character_Network",
                                                 "Character_UI",      "Character_DecalEft",
                                                 "Character_Control", "Character_AutoCombat"};

// Runs a full entry and then checks the finished object: its place in the scene, its components
// and physics, the values from the reply, the camera and the calls made to the screen.
TEST_F(ZoneEntry, InitCharBuildsTheLocalCharacterWithItsCaptionsInOrder) {
  std::vector<std::string> captions;
  Global::VehicleOnBoard = true;  // a mounting the zone change cut short
  StartInitChar(InitCharReply("c7"));
  // The condition also serves as a recorder: at each check it adds the caption if it differs from
  // the last one. The wait ends when the character exists and its key is released.
  ASSERT_TRUE(StepUntilFrames([&] {
    if (captions.empty() || captions.back() != Caption()) captions.push_back(Caption());
    return qv::Object::Find("MainCharacter") && !manager->IsReserved("c7");
  }));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Receive Character Information", "Input Character Information"}));

  qv::Object* main = qv::Object::Find("MainCharacter");
  EXPECT_EQ(main->tag(), "Object");
  EXPECT_EQ(main->parent(), qv::Object::Find("ObjectGroup"));
  EXPECT_EQ(Global::MainCharObject.get(), main);
  EXPECT_EQ(ComponentTypes(main), kSixComponents);
  auto* capsule = main->GetComponent<qv::CapsuleCollider>();
  ASSERT_TRUE(capsule);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.5f);
  EXPECT_FLOAT_EQ(capsule->height(), 2);
  // With a height of 2, a centre at y = 1 makes the capsule reach from 0 to 2, so the object's
  // origin lies at the feet.
  EXPECT_EQ(capsule->center(), (qv::Vec3{0, 1, 0}));
  EXPECT_TRUE(capsule->isTrigger());
  auto* body = main->GetComponent<qv::Rigidbody>();
  ASSERT_TRUE(body);
  // Kinematic and without gravity, so physics neither pushes the character nor lets it fall.
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_TRUE(Global::Live);
  EXPECT_FALSE(Global::VehicleOnBoard);

  Character_Object* c = Local();
  EXPECT_EQ(c->m_KeyID, "c7");
  EXPECT_EQ(c->m_CharName, "Tester");
  EXPECT_EQ(c->m_CurHP, 1100);
  EXPECT_EQ(c->m_WeaponItemID, 101000120);
  EXPECT_EQ(c->m_WeaponItemLevel, 3);
  EXPECT_EQ(c->m_WeaponItemIntension, 4);
  EXPECT_EQ(main->GetComponent<Character_Network>()->m_KeyID, "c7");
  EXPECT_EQ(main->GetComponent<Character_UI>()->m_MaxHP, 1200);
  // The map's camera: its zoom, and behind the character.
  EXPECT_FLOAT_EQ(Global::CameraParam, 6);
  EXPECT_EQ(Global::CameraAngle, (qv::Vec3{1.6f, 0, 0}));
  // The screen was set up and the mail asked for.
  EXPECT_EQ(canvas_->GetComponent<CallProbe>()->calls, std::vector<std::string>{"AZ_ShowInGameUI true"});
  // Exact counts, because an entry should make each of these calls once and not repeat them.
  EXPECT_EQ(ProbeAt("ActionBtn")->Count("AZ_EquipSkillIcon"), 1u);
  EXPECT_EQ(ProbeAt("Chatting")->Count("AZ_CancelAutoCombat"), 1u);
  EXPECT_EQ(ProbeAt("MainMenu/EnergyPack")->Count("SetFxHide"), 1u);
  EXPECT_EQ(Sent("mails").size(), 1u);
  // The character stands in Idle after its first frames, weapon sheathed; the agent keeps it on the area.
  Step(2);
  EXPECT_EQ(c->m_CharState, CharState::Idle);
  EXPECT_TRUE(c->m_NavMeshAgent);
  EXPECT_EQ(main->position(), (qv::Vec3{1, 0, 2}));
}

// Holds four pushes behind the key while the character loads: two plain ones and the skill and
// inventory loaders between them. None may take effect early, and after the release they run in
// the order they came.
TEST_F(ZoneEntry, PushesHeldBehindTheLocalKeyReplayInArrivalOrder) {
  StartInitChar(InitCharReply("c1"));
  // The pushes can only be held once the loader has reserved the key, so the test waits for that
  // before it adds any.
  ASSERT_TRUE(StepUntilFrames([&] { return manager->IsReserved("c1"); }));
  std::vector<std::string> replayed;
  manager->Defer("c1", [&] { replayed.push_back("status 1"); });
  auto skills = std::make_shared<const Json>(
      Json{{"keyId", "c1"}, {"skills", Json::array({{{"id", 1101}, {"level", 3}, {"point", {1, 2}}}})}});
  auto inventory = std::make_shared<const Json>(Json{
      {"keyId", "c1"}, {"inventory", Json::array({{{"keyId", "i1"}, {"id", 300110010}, {"count", 5}}})}});
  ClientSocket::GetInstance()->StartSequence(manager->AZ_OnInitSkills(skills));
  ClientSocket::GetInstance()->StartSequence(manager->AZ_OnInitInventory(inventory));
  manager->Defer("c1", [&] { replayed.push_back("status 2"); });
  Step(2);
  EXPECT_TRUE(replayed.empty());
  EXPECT_TRUE(PlayerInfo::Inventory.empty()) << "held until the character exists";
  // Four are held: the two added directly and one for each loader, which puts itself on hold
  // during the steps above.
  EXPECT_EQ(manager->HeldCount("c1"), 4u);

  ASSERT_TRUE(StepUntilFrames([&] { return !manager->IsReserved("c1"); }));
  EXPECT_EQ(replayed, (std::vector<std::string>{"status 1", "status 2"}));
  Step(2);  // the restarted loaders wait for the end of a frame again
  ASSERT_EQ(PlayerInfo::Inventory.size(), 1u);
  EXPECT_EQ(PlayerInfo::Inventory[0]->Count, 5);
  EXPECT_EQ(ProbeOn("ItemManager")->Count("AZ_OnAddItem"), 1u);
  // Searched by ID and not taken by index, because the list may also contain skills from the entry
  // reply.
  auto learned = std::find_if(PlayerInfo::SkillList.begin(), PlayerInfo::SkillList.end(),
                              [](const MySkillInfo& s) { return s.SkillID == 1101; });
  ASSERT_NE(learned, PlayerInfo::SkillList.end());
  EXPECT_EQ(learned->SkillLevel, 3);
  EXPECT_EQ(learned->Points, (std::array<int, 4>{1, 2, 0, 0})) << "a short array reads as zeros";
  EXPECT_FLOAT_EQ(learned->CoolTime, -10000);
}

// A second reply may arrive during the first load or after it. In both cases c2 has to replace c1,
// leaving one character and no reserved key.
TEST_F(ZoneEntry, ASecondInitCharLeavesOneMainCharacter) {
  struct Case {
    const char* name;
    int framesBetween;  // -1: the second comes after the first has finished
  } cases[] = {{"while the first loads", 1}, {"after the first", -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.framesBetween < 0) {
      ASSERT_TRUE(EnterZone(InitCharReply("c1")));
    } else {
      // Started but not awaited: after one frame the load of c1 is still under way when c2
      // arrives.
      StartInitChar(InitCharReply("c1"));
      Step(k.framesBetween);
    }
    ASSERT_TRUE(EnterZone(InitCharReply("c2")));
    // Extra frames give a late end of the first load the chance to add a second character before
    // they are counted.
    Step(3);
    std::size_t mains = 0;
    for (qv::Object* o : qv::Object::FindAllWithTag("Object")) mains += o->name() == "MainCharacter" ? 1 : 0;
    EXPECT_EQ(mains, 1u);
    EXPECT_EQ(Local()->m_KeyID, "c2");
    EXPECT_EQ(ComponentTypes(qv::Object::Find("MainCharacter")), kSixComponents);
    // Both keys must be free, the abandoned one too: a key left reserved would go on holding its
    // pushes.
    EXPECT_FALSE(manager->IsReserved("c1"));
    EXPECT_FALSE(manager->IsReserved("c2"));
  }
}

// Feeds lists that are too long and too short, and numbers past 32 bits, through one entry, then
// reads them back from PlayerInfo.
TEST_F(ZoneEntry, TheReplyFillsPlayerInfoAndItsDerivedValues) {
  Json reply = InitCharReply();
  Json& ch = reply["character"];
  ch["passiveSkills"] = Json::array();
  // Forty entries whose value equals their index, so the last one kept, at index 29, must read 29.
  for (int i = 0; i < 40; ++i) ch["passiveSkills"].push_back(i);
  ch["equipment"]["chest"] = {{"keyId", "i-c"},
                              {"id", 201030010},
                              {"level", 1},
                              {"grade", 1},
                              {"exp", 0},
                              {"point", 1},
                              {"count", 1},
                              {"intension", 0},
                              {"lock", false},
                              {"options", Json::array({{{"id", 1}, {"value", 1}},
                                                       {{"id", 2}, {"value", 2}},
                                                       {{"id", 3}, {"value", 3}},
                                                       {{"id", 4}, {"value", 4}}})}};
  // Five entries for four places and one entry for four places: the first row is cut to 7, 8, 9,
  // 10 and the second filled up to 5, 0, 0, 0.
  ch["skillSlot"]["slot2"] = {7, 8, 9, 10, 11};
  ch["skillSlot"]["slot3"] = {5};
  ASSERT_TRUE(EnterZone(reply));
  EXPECT_EQ(PlayerInfo::SkinColor, (Color32{1, 2, 3, 255}));
  // Both amounts are above 4,294,967,295, the largest unsigned 32-bit number, so a narrower read
  // would change them.
  EXPECT_EQ(PlayerInfo::BindGold, 6000000000LL) << "64 bits";
  EXPECT_EQ(PlayerInfo::Gold, 5000000000LL);
  EXPECT_EQ(PlayerInfo::DialogImage, "Player_HMW");
  EXPECT_EQ(PlayerInfo::passiveSkills[29], 29) << "passives past 30 are cut";
  const MyItemInfo& chest = *PlayerInfo::Equipments[1];
  ASSERT_TRUE(chest.Options[2]);
  EXPECT_EQ(chest.Options[2]->ID, 3) << "options past three are cut";
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[1], (std::array<int, 4>{7, 8, 9, 10}));
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[2], (std::array<int, 4>{5, 0, 0, 0}));
  EXPECT_EQ(PlayerInfo::Attend.weeklyTime, (qv::DateTime{2026, 12, 29, 9, 0, 0, 0}));
  ASSERT_EQ(PlayerInfo::BuffInfo.size(), 1u);
  // Midnight one day after the Unix epoch.
  EXPECT_EQ(PlayerInfo::BuffInfo[0].expire, (qv::DateTime{1970, 1, 2, 0, 0, 0, 0}));
  EXPECT_FALSE(PlayerInfo::GuildInfo);
  EXPECT_EQ(PlayerInfo::WeeklyExplore["D1"].point, 9);
  // A complete reply must not raise the warning that the next test expects for an incomplete one.
  EXPECT_EQ(qv::Log::Count("initchar: the reply lacks", qv::LogLevel::Warning), 0u);
}

// Missing members and unreadable ones are treated differently: a missing level keeps its old value
// and is named in the warning, while a bad date is set to the earliest time.
TEST_F(ZoneEntry, MissingMembersKeepTheirValuesWithOneWarningNamingThem) {
  Json reply = InitCharReply();
  reply["character"].erase("level");
  reply["character"].erase("stats");
  reply["character"]["attend"]["weekly"]["time"] = "not a date";
  // A value that differs from the reply's usual one, so that a kept level can be told from one
  // that was read.
  PlayerInfo::Level = 12;
  ASSERT_TRUE(EnterZone(reply));
  EXPECT_EQ(PlayerInfo::Level, 12);
  EXPECT_EQ(PlayerInfo::Attend.weeklyTime, (qv::DateTime{1, 1, 1, 0, 0, 0, 0})) << "the earliest time";
  // The searched text has the semicolon right after the second name, so it matches only if the
  // list ends there; the bad date is not among the missing members.
  EXPECT_EQ(
      qv::Log::Count("initchar: the reply lacks character.level, character.stats;", qv::LogLevel::Warning),
      1u);
}

// Either member is enough to reject the whole reply. Nothing may be stored, built or left
// reserved.
TEST_F(ZoneEntry, AReplyWithoutCharacterOrKeyChangesNothing) {
  for (const char* drop : {"character", "keyId"}) {
    SCOPED_TRACE(drop);
    Json reply = InitCharReply("c9");
    reply.erase(drop);
    // A marker that would be overwritten if any of the reply were taken over.
    PlayerInfo::keyId = "before";
    StartInitChar(reply);
    // Plain steps and no wait for an entry, since no character is going to appear.
    Step(5);
    EXPECT_EQ(PlayerInfo::keyId, "before");
    EXPECT_FALSE(qv::Object::Find("MainCharacter"));
    EXPECT_FALSE(manager->IsReserved("c9"));
  }
}

// When the build fails the key is still released, but the pushes held behind it are thrown away
// with a warning, because there is no character they could apply to.
TEST_F(ZoneEntry, AModelThatDoesNotLoadDropsTheHeldPushesAndEndsTheGame) {
  Json reply = InitCharReply("c1");
  reply["character"]["class"] = 7;  // no model of that class
  int ran = 0;
  StartInitChar(reply);
  ASSERT_TRUE(StepUntilFrames([&] { return manager->IsReserved("c1"); }));
  // Added while the key is reserved, so that the failure finds exactly one push to drop.
  manager->Defer("c1", [&] { ++ran; });
  ASSERT_TRUE(StepUntilFrames([&] { return !manager->IsReserved("c1"); }));
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(qv::Object::Find("MainCharacter"));
  EXPECT_TRUE(qv::Log::Contains("1 held push(es) for \"c1\" dropped", qv::LogLevel::Warning));
  EXPECT_TRUE(testsupport::Device().IsQuitRequested());
}

// Forms 3 and 2 share the camera value 17 and differ in the turret. Number 99 is unknown, so the
// character falls back to human form with ID 0, camera value 6 and speed 5, and a warning is
// logged.
TEST_F(ZoneEntry, TransformedCharactersTakeTheirFormsModel) {
  struct Case {
    int transformId;
    float cameraParam;
    bool turret;
    bool warns;
  } cases[] = {{3, 17, true, false}, {2, 17, false, false}, {99, 6, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.transformId);
    Json reply = InitCharReply();
    reply["character"]["transformId"] = k.transformId;
    ASSERT_TRUE(EnterZone(reply));
    Step(2);
    Character_Object* c = Local();
    EXPECT_EQ(ComponentTypes(c->object()), kSixComponents);
    EXPECT_FLOAT_EQ(Global::CameraParam, k.cameraParam);
    EXPECT_EQ(static_cast<bool>(c->m_TopTurret), k.turret);
    // The search covers the whole log, which this loop does not clear. The unknown form therefore
    // stands last; placed earlier, its warning would be found in the cases that expect none.
    EXPECT_EQ(qv::Log::Contains("is not in the transform table", qv::LogLevel::Warning), k.warns);
    if (k.warns) {
      EXPECT_EQ(c->m_TransformID, 0) << "human form";
      EXPECT_FLOAT_EQ(c->m_OrigSpeed, 5);
    } else {
      EXPECT_EQ(c->m_CharState, CharState::Combat) << "a transformed form stands in Combat";
    }
  }
}

// Level 10 shows the package button and level 16 hides it. The advertisement opens on map 102000
// but not on 101000 at the same level. The last case changes the level and the levelUpBox value
// together.
TEST_F(ZoneEntry, ScreenValuesByLevelSupportAndMap) {
  struct Case {
    int map, level, supportPoint, levelUpBox;
    bool packageShown, adOpens, boxShown;
  } cases[] = {
      {101000, 10, 1234, 0, true, false, true},
      {102000, 10, 0, 0, true, true, true},
      {102000, 16, 0, 1000000, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.map * 100 + k.level);
    SetMap(k.map);
    // Created anew for each case, because the end of the loop destroys the groups they belong to.
    Path("Btn_Support/Support_On/Count")->AddComponent<qv::Text>();
    Path("Btn_Support/Support_Off");
    Path("Btn_PackageLevelUp");
    Path("Event/Btn_Level_Box/Text")->AddComponent<qv::Text>();
    Json reply = InitCharReply("c1", k.level);
    reply["character"]["supportPoint"] = k.supportPoint;
    reply["character"]["levelUpBox"] = k.levelUpBox;
    ASSERT_TRUE(EnterZone(reply));
    // The on and off pictures must be opposites: any points show the first, exactly zero shows the
    // second.
    EXPECT_EQ(testsupport::Shown(canvas_, "Btn_Support/Support_On"), k.supportPoint > 0);
    EXPECT_EQ(testsupport::Shown(canvas_, "Btn_Support/Support_Off"), k.supportPoint == 0);
    if (k.supportPoint > 0) {
      EXPECT_EQ(testsupport::TextOf(canvas_, "Btn_Support/Support_On/Count"), "1,234");
    }
    EXPECT_EQ(testsupport::Shown(canvas_, "Btn_PackageLevelUp"), k.packageShown);
    EXPECT_EQ(testsupport::Shown(canvas_, "Event/Btn_Level_Box"), k.boxShown);
    EXPECT_EQ(canvas_->FindChild("Wnd_Popup_AD") != nullptr, k.adOpens);
    qv::Log::Clear();
    // Clears away the buttons and any window that opened, so that an advertisement from one case
    // is not mistaken for one opened by the next.
    for (const char* p : {"Btn_Support", "Btn_PackageLevelUp", "Event", "Wnd_Popup_AD", "Wnd_Popup_JumpLv"})
      if (qv::Object* o = canvas_->FindChild(p)) qv::Object::Destroy(o);
    Step();
  }
}

// ---- Initial-state pushes ----

TEST_F(ZoneEntry, TheSkillReminderFollowsLevelAndFreeSlots) {
  // A notice needs an empty slot in a row that is already open: the second row from level 8, the
  // third from level 16. At 16 one empty slot in the third row is enough, and with all slots
  // filled nothing is shown.
  struct Case {
    int level;
    std::array<int, 4> row1, row2;
    std::size_t notices;
  } cases[] = {
      {7, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},  // not above 7
      {8, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},  // row 1 opens at 8
      {8, {1, 1, 1, 1}, {0, 0, 0, 0}, 0},  // row 2 not open yet
      {16, {1, 1, 1, 1}, {0, 1, 1, 1}, 1}, {16, {1, 1, 1, 1}, {1, 1, 1, 1}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    PlayerInfo::Level = k.level;
    // The first row is full in each case, so a notice can only come from the two rows under test.
    PlayerInfo::SkillSlot.slots = {std::array<int, 4>{1, 1, 1, 1}, k.row1, k.row2};
    qv::Transcript::Clear();
    // The side channel keeps one notice a type: the last case's goes first.
    if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find()) side->AZ_RemoveNoticeSide("Skill");
    // The skill list is null, so the result depends only on the level and the slots set above.
    manager->StartSequence(
        manager->AZ_OnInitSkills(std::make_shared<const Json>(Json{{"keyId", "x"}, {"skills", nullptr}})));
    Step(2);
    // The side channel shows the reminder on the shipped screen.
    const std::vector<std::string> shown = testsupport::Lines("notice");
    // std::count returns a signed number, hence the cast of the expected one.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Texts::Get(80660)), static_cast<long>(k.notices));
  }
}

// The same item, locked and with intension 5, is sent in two lists. The trinium list takes over
// neither value, the costume list only the lock.
TEST_F(ZoneEntry, InventoryListsReadTheirOwnFields) {
  Json item = {{"keyId", "k"}, {"id", 405010010}, {"level", 1},     {"grade", 1},  {"exp", 0},
               {"point", 0},   {"count", 2},      {"intension", 5}, {"lock", true}};
  manager->StartSequence(manager->AZ_OnInitInventory(std::make_shared<const Json>(
      Json{{"keyId", "x"}, {"triniumInven", Json::array({item})}, {"costumeInven", Json::array({item})}})));
  Step(2);
  EXPECT_TRUE(PlayerInfo::Inventory.empty()) << "an absent list is empty";
  ASSERT_EQ(PlayerInfo::TriniumInven.size(), 1u);
  EXPECT_FALSE(PlayerInfo::TriniumInven[0]->Locked);
  EXPECT_EQ(PlayerInfo::TriniumInven[0]->Intension, 0);
  ASSERT_EQ(PlayerInfo::CostumeInven.size(), 1u);
  EXPECT_TRUE(PlayerInfo::CostumeInven[0]->Locked);
  EXPECT_EQ(PlayerInfo::CostumeInven[0]->Intension, 0);
  // Items of the initial state are passed on with notice set to false, so they are not announced
  // like newly gained ones.
  EXPECT_EQ(
      ProbeOn("ItemManager")->calls[0],
      R"(AZ_OnAddItem {"ItemKeyID":"k","ItemID":405010010,"ItemCount":2,"ItemGrade":1,"notice":false})");
}

TEST_F(ZoneEntry, QuestPathTutorialOrFull) {
  struct Case {
    int map;
    int state;
    bool full;
    std::size_t zoneNotices;
    std::size_t versusReady;
  } cases[] = {
      {101000, 0, false, 0, 0},  // the one offered tutorial quest: straight to the quest system
      {101000, 1, true, 1, 0},   // "General": the zone notice
      {500100, 1, true, 0, 1},   // "Duel": no notice, ready for the duel
      {401030, 1, true, 1, 0},   // "General" dungeon
  };
  // The probes, the messages and the transcript are shared by the cases, so each one starts by
  // clearing them; otherwise the counts would add up.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.map * 10 + k.state);
    SetMap(k.map);
    sent.clear();
    qv::Transcript::Clear();
    auto* quests = ProbeOn("QuestSystem");
    quests->received.clear();
    auto* sound = ProbeOn("GeneratorSound");
    sound->received.clear();
    // Set again for each case because the duel map uses it up: it must be gone there and still
    // present on the others.
    PlayerInfo::PhaseUniqueId = "phase";
    manager->StartSequence(manager->AZ_OnInitQuest(std::make_shared<const Json>(
        Json{{"keyId", "x"}, {"quests", Json::array({{{"id", 10}, {"state", k.state}, {"count", 0}}})}})));
    StepGame(3.5);  // 1 s, and 1.5 s more for the due roll book on a "General" map
    EXPECT_EQ(quests->Count("AZ_NetRev_UpdateQuestInfo"), 1u);
    EXPECT_EQ(quests->Count("AZ_QuestProgressCheck_MoveMap"), 1u);
    // The music starts only on the full path. The tutorial case informs the quest system and skips
    // the music, the notice and the ready message.
    EXPECT_EQ(sound->Count("AZ_PlayBGMMap"), k.full ? 1u : 0u);
    // The zone channel shows the map's name on the shipped screen.
    const MapInfo* map = TableInfo::Map() ? TableInfo::Map()->Item(k.map, 0) : nullptr;
    // The name is needed for the comparison below, so a missing map row ends the test here instead
    // of dereferencing null.
    ASSERT_NE(map, nullptr);
    std::size_t zoneNotices = 0;
    // Counts lines that begin with the map's name, as rfind from position 0 finds only a prefix;
    // text after the name does not matter.
    for (const std::string& line : testsupport::Lines("notice"))
      zoneNotices += line.rfind(Texts::Of(map->name), 0) == 0 ? 1 : 0;
    EXPECT_EQ(zoneNotices, k.zoneNotices);
    EXPECT_EQ(Sent("versusready").size(), k.versusReady);
    // Ties both effects together: the phase ID is cleared exactly when "versusready" has been
    // sent.
    EXPECT_EQ(!PlayerInfo::PhaseUniqueId.has_value(), k.versusReady == 1);
  }
}

}  // namespace
}  // namespace zone_test
