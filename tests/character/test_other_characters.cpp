// Other players over the protocol: their builds from "appear", the pushes held while a key is being
// built, and the pushes about characters that are there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "other_characters_fixture.h"
#include "screen/ui_notice_group.h"

namespace {

using namespace others_test;

using Deferral = OtherCharactersTest;

// The appear reserves the key and starts the load; the disappear then finds the key reserved and
// is held instead of being lost. It is replayed once the build is done, so the finished character
// goes at once.
TEST_F(Deferral, ADisappearDuringTheLoadRemovesTheCharacterInTheStepItIsBuilt) {
  // Both pushes are queued before the step, so they are handled together, while the load can't
  // have finished yet.
  net->Queue("appear", Pushed("c1"));
  net->Queue("disappear", Json{{"keyId", "c1"}});
  Step();
  ASSERT_TRUE(mgr->IsReserved("c1"));
  EXPECT_EQ(mgr->HeldCount("c1"), 1u);
  Built("c1");
  EXPECT_TRUE(CharactersOf("c1").empty());
}

// The recovery numbers prove the order: 400 to 500 shows 100, then 500 to 700 shows 200. Measured
// against the starting 400, the second would have shown 300.
TEST_F(Deferral, TwoStatusPushesReplayInOrderAndTheSecondHealsAgainstTheFirst) {
  Character_Object* me = MakeLocal(400);
  mgr->Reserve(kMe);  // the zone entry is building the local player
  Deliver("status", Status(kMe, 500));
  Deliver("status", Status(kMe, 700));
  // The character already exists, yet its HP doesn't move: the reservation alone decides that a
  // push is held.
  EXPECT_EQ(me->m_CurHP, 400);
  EXPECT_EQ(mgr->HeldCount(kMe), 2u);
  mgr->Release(kMe);
  EXPECT_EQ(me->m_CurHP, 700);
  // For the local player the replay also updates the copy in PlayerInfo.
  EXPECT_EQ(PlayerInfo::CurHP, 700);
  EXPECT_EQ(Numbers("Font_Recovery", "Font_Recovery"), (std::vector<std::string>{"100", "200"}));
}

// Three outcomes for a skill push: held when its target is being built, dropped when its target is
// nobody, and dropped with a question when the attacker is a monster nobody knows.
TEST_F(Deferral, ASkillOnABuildingKeyWaitsAndOneOnNobodyAsksOnlyForAnUnknownMonster) {
  net->Queue("appear", Pushed("c1"));
  Json hit{{"type", "charattack"}, {"attacker", "c9"},  {"target", "c1"}, {"skillid", 1},
           {"damage", 42},         {"critical", false}, {"targethp", 10}, {"targetmaxhp", 100}};
  net->Queue("skill", hit);
  Step();
  EXPECT_EQ(mgr->HeldCount("c1"), 1u);
  // c5 is neither present nor being built, so nothing is held for it. The attacker of a
  // "charattack" is a player, so no monster is asked for.
  Json nobody = hit;
  nobody["target"] = "c5";
  Deliver("skill", nobody);
  EXPECT_TRUE(net->Sent("npcinfo").empty());
  nobody["type"] = "npcattack";
  nobody["attacker"] = "m3";
  Deliver("skill", nobody);
  // Stops the test here if nothing was sent, since the next line reads element 0.
  ASSERT_EQ(net->Sent("npcinfo").size(), 1u);
  EXPECT_EQ(net->Sent("npcinfo")[0]["data"], (Json{{"keyId", "m3"}}));
  Built("c1");
  // Exactly one number may show. The two later hits carried the same damage, so a second "42"
  // would mean that a hit on nobody had been kept.
  EXPECT_EQ(Numbers("Font_DamageEft_NPC", "DamageEft/Damage"), std::vector<std::string>{"42"})
      << "the held hit shows on the character once it is built";
}

// An inventory push is tied to the local player's reservation and not to the key it carries: it
// names "someone-else", waits for kMe, and still fills the local inventory.
TEST_F(Deferral, InventoryWaitsForTheLocalBuildWhateverKeyItNames) {
  mgr->Reserve(kMe);
  // The numbers all differ from one another, so a value read into the wrong field would show.
  Json item{{"keyId", "i1"}, {"id", 201030000},
            {"level", 3},    {"grade", 2},
            {"exp", 5},      {"point", 12.5},
            {"count", 1},    {"intension", 4},
            {"lock", true},  {"options", Json::array({Json{{"id", 7}, {"value", 1.5}}})}};
  Deliver("inventory", Json{{"keyId", "someone-else"}, {"inventory", Json::array({item})}});
  EXPECT_TRUE(PlayerInfo::Inventory.empty());
  mgr->Release(kMe);
  ASSERT_EQ(PlayerInfo::Inventory.size(), 1u);
  const MyItemInfo& got = *PlayerInfo::Inventory[0];
  EXPECT_EQ(got.keyId, "i1");
  EXPECT_EQ(got.ID, 201030000);
  EXPECT_EQ(got.Level, 3);
  EXPECT_EQ(got.Intension, 4);
  EXPECT_TRUE(got.Locked);
  // Options is a row of slots filled from the front. One option in the push fills slot 0 and
  // leaves slot 1 empty.
  ASSERT_TRUE(got.Options[0]);
  EXPECT_EQ(got.Options[0]->ID, 7);
  EXPECT_FALSE(got.Options[1]);
}

// The attacker's key alone isn't enough for a notice, and an empty name counts as none. Neither c5
// nor c6 has appeared, so the notice is made from the push alone.
TEST_F(Deferral, TheKillNoticeNeedsAnAttackerName) {
  Object* notices = Object::Create("NoticeGroup", canvas_);
  Object* channelObj = Object::Create("Noticetype_Normal", notices);
  // The channel writes its notice into this child, and the test reads the text back from it at the
  // end.
  Object::Create("Message", channelObj)->AddComponent<qv::Text>();
  auto* channel = channelObj->AddComponent<UI_NoticeGroup>();
  channel->m_NoticeType = "Normal";
  const struct {
    Json data;
    bool notice;
  } cases[] = {
      {Json{{"keyId", "c5"}, {"name", "Bo"}, {"attacker", "c6"}}, false},
      {Json{{"keyId", "c5"}, {"name", "Bo"}, {"attacker", "c6"}, {"attackerName", ""}}, false},
      {Json{{"keyId", "c5"}, {"name", "Bo"}, {"attacker", "c6"}, {"attackerName", "Al{0}"}}, true},
  };
  for (const auto& c : cases) {
    // The channel is shared by all the cases, so what one case left behind is cleared before the
    // next push.
    channel->m_NoticeList.clear();
    channel->m_ShowMessageTime = 0;
    Deliver("characterdie", c.data);
    // A notice may already be on display, which sets the time, or still be waiting in the list.
    // Either one counts as shown.
    const bool shown = channel->m_ShowMessageTime != 0 || !channel->m_NoticeList.empty();
    EXPECT_EQ(shown, c.notice) << c.data.dump();
  }
  // The names are arguments of the text, never part of its pattern.
  const std::string text = testsupport::TextOf(channelObj, "Message");
  // The name holds a placeholder on purpose: spliced into the pattern, its {0} would be replaced
  // and this search would fail.
  EXPECT_NE(text.find("Al{0}"), std::string::npos) << text;
  EXPECT_NE(text.find("Bo"), std::string::npos) << text;
}

// transformId 0 stands for the human form. The character is put into combat and onto the bike by
// hand, so both values have to change for the test to pass.
TEST_F(Deferral, RideToTheHumanFormSetsACombatCharacterIdle) {
  Deliver("appear", Pushed("c1"));
  Built("c1");
  Character_Object* c = CharactersOf("c1").at(0)->GetComponent<Character_Object>();
  c->m_CharState = CharState::Combat;
  c->m_TransformID = kBike;
  // This message goes straight to the manager's object instead of through the network queue.
  mgr->object()->SendMessage("AZ_OnRide",
                             qv::ShareJson(Json{{"keyId", "c1"}, {"transformId", 0}, {"instant", true}}));
  EXPECT_EQ(c->m_CharState, CharState::Idle);
  EXPECT_EQ(c->m_TransformID, 0);
}

// A ride message obeys the same reservation as the network pushes. It is held while c1 loads and
// applied after the build, so the new character ends up on the bike.
TEST_F(Deferral, RideWaitsBehindABuildingKey) {
  net->Queue("appear", Pushed("c1"));
  Step();
  mgr->object()->SendMessage(
      "AZ_OnRide", qv::ShareJson(Json{{"keyId", "c1"}, {"transformId", kBike}, {"instant", false}}));
  EXPECT_EQ(mgr->HeldCount("c1"), 1u);
  Built("c1");
  EXPECT_EQ(CharactersOf("c1").at(0)->GetComponent<Character_Object>()->m_TransformID, kBike);
}

// Removing everybody must also drop the reservation of a load still under way. Otherwise the build
// would finish later and put a character into a phase that has been left.
TEST_F(Deferral, RemoveAllCancelsALoadingBuild) {
  net->Queue("appear", Pushed("c1"));
  net->Queue("status", Status("c1", 10));
  Step();
  ASSERT_TRUE(mgr->IsReserved("c1"));
  mgr->AZ_RemoveAll();
  EXPECT_FALSE(mgr->IsReserved("c1"));
  // Gives the cancelled load plenty of room to come back before the check.
  Step(30);
  EXPECT_TRUE(CharactersOf("c1").empty()) << "a player of the left phase never appears";
}

// Actions of an unknown key cause a request, but a repeat within kOtherCharRetry is swallowed:
// three actions, one message. Once the wait is over the next action asks again, and after the
// character has appeared no action asks any more.
TEST_F(Deferral, AnUnknownKeyIsAskedForOnceUntilItAppears) {
  Json act{{"keyId", "c4"},     {"charState", "Idle"},  {"actionName", "Run"}, {"isLoop", true},
           {"curPos", "0,0,0"}, {"targetPos", "1,0,0"}, {"charDirection", 0},  {"topObjForword", "0,0,0"},
           {"speed", 5},        {"skillID", "0"},       {"skillProcess", "0"}, {"skillTarget", "0,0,0"}};
  for (int i = 0; i < 3; ++i) Deliver("action", act);
  ASSERT_EQ(net->Sent("otherchar").size(), 1u);
  EXPECT_EQ(net->Sent("otherchar")[0]["data"], (Json{{"keyId", "c4"}}));
  // Just past the retry time, so the next action falls outside the wait.
  StepGame(Character_Manager::kOtherCharRetry + 0.1);
  Deliver("action", act);
  EXPECT_EQ(net->Sent("otherchar").size(), 2u) << "asked again after the wait";
  Deliver("appear", Pushed("c4"));
  Built("c4");
  Deliver("action", act);
  EXPECT_EQ(net->Sent("otherchar").size(), 2u) << "the character now takes its actions";
}

using Appear = OtherCharactersTest;

// An absent state and an unreadable one differ: absent gives Idle, while a word that names no
// state gives None.
TEST_F(Appear, BuildsTheCharacterWithItsComponentsAndState) {
  const struct {
    const char* charState;  // nullptr: absent
    CharState state;
  } cases[] = {{nullptr, CharState::Idle}, {"Combat", CharState::Combat}, {"Sleeping", CharState::None}};
  int n = 0;
  for (const auto& c : cases) {
    // Characters of earlier rounds stay in the scene, so each case gets a key of its own: c1, c2,
    // c3.
    const std::string key = "c" + std::to_string(++n);
    Json p = Pushed(key);
    if (c.charState) p["charState"] = c.charState;
    Deliver("appear", p);
    Built(key);
    const auto objs = CharactersOf(key);
    ASSERT_EQ(objs.size(), 1u);
    Object* obj = objs[0];
    EXPECT_EQ(obj->name(), "OtherCharacter");
    EXPECT_EQ(obj->parent(), group);
    auto* ch = obj->GetComponent<Character_Object>();
    EXPECT_EQ(ch->m_CharState, c.state) << (c.charState ? c.charState : "absent");
    EXPECT_EQ(ch->m_UserID, "user-" + key);
    EXPECT_EQ(ch->m_CharName, "Name-" + key);
    EXPECT_EQ(ch->m_CurHP, 800);
    EXPECT_EQ(ch->m_WeaponItemID, 0) << "weapon null";
    ASSERT_NE(obj->GetComponent<Character_Network>(), nullptr);
    EXPECT_EQ(obj->GetComponent<Character_Network>()->m_KeyID, key);
    ASSERT_NE(obj->GetComponent<Character_UI>(), nullptr);
    EXPECT_EQ(obj->GetComponent<Character_UI>()->m_MaxHP, 1000);
    EXPECT_NE(obj->GetComponent<Character_DecalEft>(), nullptr);
    EXPECT_EQ(obj->position(), (qv::Vec3{3, 0, 4}));
  }
}

TEST_F(Appear, TheLocalKeyAndABadPushBuildNothing) {
  Deliver("appear", Pushed(kMe));
  // A push about the player's own key is turned away before the key is reserved, so no build
  // starts and later pushes aren't held behind it.
  EXPECT_FALSE(mgr->IsReserved(kMe));
  Json bad = Pushed("c1");
  // The HP is required. Without it the push is refused as a whole, again before anything is
  // reserved, whereas a missing piece of equipment below is accepted.
  bad["character"].erase("hp");
  Deliver("appear", bad);
  EXPECT_FALSE(mgr->IsReserved("c1"));
  Json noEquipKey = Pushed("c2");
  noEquipKey["character"]["equipment"].erase("pet");  // an absent key reads as null
  Deliver("appear", noEquipKey);
  Built("c2");
  EXPECT_EQ(CharactersOf("c2").size(), 1u);
}

// A vehicle keeps the dressed human body with its Bip01 skeleton, while a unit replaces it with a
// model that has a Body child. An id that matches no form, here 99, falls back to the human body
// and is stored as 0.
TEST_F(Appear, AVehicleRiderIsDressedAndAUnitIsNot) {
  const struct {
    int transformId;
    const char* model;
  } cases[] = {{kBike, "HMW"}, {kRobot, "Transform_Robot"}, {99, "HMW"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = "c" + std::to_string(++n);
    Deliver("appear", Pushed(key, c.transformId, 2));
    Built(key);
    Object* obj = CharactersOf(key).at(0);
    EXPECT_NE(obj->FindChild(c.transformId == kRobot ? "Body" : "Bip01"), nullptr) << c.model;
    if (c.transformId == kRobot) {
      // One matching material anywhere below the unit is enough. Material slots may be empty,
      // hence the null test before the colour is read.
      bool painted = false;
      for (qv::Renderer* r : obj->GetComponentsInChildren<qv::Renderer>(true))
        for (const auto& m : r->sharedMaterials())
          painted = painted || (m && m->GetColor("_EyeColor") == Global::allienceColors[2].ToColor());
      EXPECT_TRUE(painted) << "the unit's eyes take the alliance colour";
    }
    const int expected = c.transformId == 99 ? 0 : c.transformId;
    EXPECT_EQ(obj->GetComponent<Character_Object>()->m_TransformID, expected) << c.transformId;
  }
}

// A second appear isn't held like other pushes: replayed after the build, it would have left HP 5
// instead of 800. Once the character stands, the same push replaces it, and one object with HP 5
// remains.
TEST_F(Appear, ASecondAppearDuringTheLoadIsIgnoredAndOneAfterReplaces) {
  Json second = Pushed("c1");
  second["character"]["hp"] = 5;
  net->Queue("appear", Pushed("c1"));
  net->Queue("appear", second);
  Step();
  Built("c1");
  auto objs = CharactersOf("c1");
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0]->GetComponent<Character_Object>()->m_CurHP, 800);
  Deliver("appear", second);
  Built("c1");
  Step();
  objs = CharactersOf("c1");
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0]->GetComponent<Character_Object>()->m_CurHP, 5);
}

// The status is held during the load and replayed on the finished character, so 300 of 900
// overwrites the 800 of 1000 from the appear record.
TEST_F(Appear, AStatusDuringTheLoadWinsOverTheAppearRecord) {
  net->Queue("appear", Pushed("c1"));
  net->Queue("status", Status("c1", 300, 900));
  Step();
  Built("c1");
  auto* c = CharactersOf("c1").at(0)->GetComponent<Character_Object>();
  EXPECT_EQ(c->m_CurHP, 300);
  EXPECT_EQ(c->m_MaxHP, 900);
}

}  // namespace
