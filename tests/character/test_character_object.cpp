// The character object's states and timers, mining, death by map and revival, the movement
// synchronisation's reports and the control's joystick walk, over the zone fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_control.h"
#include "character/character_network.h"
#include "character/character_parts.h"
#include "character/companions.h"
#include "character/zone_hooks.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "zone_fixture.h"

namespace zone_test {
namespace {

// Each test starts with the local character inside a zone, past its first frames, and with empty
// records of sent messages and canvas calls.
class CharacterObject : public ZoneFixture {
 protected:
  Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/Wnd/Wnd_Popup_Regen_N.prefab.json", R"({"name": "Wnd_Popup_Regen_N"})"},
                 {"Prefab/Wnd/Wnd_Popup_Fail.prefab.json", R"({"name": "Wnd_Popup_Fail"})"}};
    return s;
  }
  void SetUp() override {
    ZoneFixture::SetUp();
    // The pointers taken below need a local character, so set-up stops here if the zone cannot be
    // entered.
    ASSERT_TRUE(EnterZone());
    Step(2);  // the character's own start-up
    character = Local();
    control = character->object()->GetComponent<Character_Control>();
    // Entering the zone leaves traffic and canvas calls behind. Clearing both lets the tests
    // compare exact counts.
    sent.clear();
    for (const auto& [path, methods] : CanvasProbes()) ProbeAt(path)->received.clear();
  }
  // "SetWeaponState" as the model heard it: the animator's "Weapon".
  bool WeaponDrawn() const { return character->animator()->GetBool("Weapon"); }

  // Both are borrowed from the zone's world and are not to be deleted here.
  Character_Object* character = nullptr;
  Character_Control* control = nullptr;
};

TEST_F(CharacterObject, CombatCountsDownToIdleOnlyWhileStandingWithoutAutomaticPlay) {
  struct Case {
    const char* name;
    bool autoCombat;
    double walkFor;    // seconds walked first
    double idleAfter;  // seconds of standing after which it is Idle; 0: never within 10 s
  } cases[] = {
      {"standing", false, 0, 7.5},
      {"walking restarts the count", false, 2, 7.5},
      {"automatic combat freezes it", true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Global::IsAutoCombat = k.autoCombat;
    character->AZ_SetCharacterState(CharState::Combat);
    EXPECT_TRUE(WeaponDrawn());
    EXPECT_FLOAT_EQ(character->m_ActionAtkToIdle, 7.5f);
    // Walking must not use up the countdown: after 2 s of it, Idle is still due 7.5 s from
    // standing still, not 5.5 s.
    if (k.walkFor > 0) {
      Global::InputMoveInfo = {0, 0, 1};
      StepGame(k.walkFor);
      Global::InputMoveInfo = {};
      Step();
    }
    // The clock is read after the step that sees the released stick, so walking time is not
    // counted.
    const double standingFrom = qv::Time::time();
    // 600 frames at 60 a second are 10 s, well past 7.5 s. In the automatic case the wait simply
    // runs out with the state still Combat.
    StepUntilFrames([&] { return character->m_CharState == CharState::Idle; }, 600);
    if (k.idleAfter > 0) {
      EXPECT_EQ(character->m_CharState, CharState::Idle);
      // The margin of 0.05 s is three frames.
      EXPECT_NEAR(qv::Time::time() - standingFrom, k.idleAfter, 0.05);
      EXPECT_FALSE(WeaponDrawn()) << "sheathed";
    } else {
      EXPECT_EQ(character->m_CharState, CharState::Combat);
    }
    Global::IsAutoCombat = false;
    // The next case has to begin outside Combat. Setting a state that already holds starts no new
    // countdown, so its check for 7.5 would otherwise read a leftover value.
    character->AZ_SetCharacterState(CharState::Idle);
  }
}

TEST_F(CharacterObject, SettingTheSameStateChangesNothing) {
  character->AZ_SetCharacterState(CharState::Combat);
  // Any value other than the full 7.5 would do: it shows whether the second call writes the
  // countdown again.
  character->m_ActionAtkToIdle = 3;
  character->AZ_SetCharacterState(CharState::Combat);
  EXPECT_FLOAT_EQ(character->m_ActionAtkToIdle, 3) << "no new countdown";
}

TEST_F(CharacterObject, MiningANodeInReachThenEndingIt) {
  qv::Object* node = qv::Object::Create("NPC");
  // The two distances lie on either side of the mining reach: 3 units is accepted, 10 is refused
  // with a notice.
  node->SetPosition(character->object()->position() + qv::Vec3{3, 0, 0});
  qv::Object* far = qv::Object::Create("NPC");
  far->SetPosition(character->object()->position() + qv::Vec3{10, 0, 0});
  bool nodeAlive = true;
  NpcCombatFacts nodeFacts, farFacts;
  nodeFacts.m_KeyID = "n1";
  farFacts.m_KeyID = "n2";
  // The facts and the flag below are captured by reference, so the hooks see later changes to
  // them, and these locals must live as long as the hooks are used.
  ZoneHooks::SetNpcFacts([node, &nodeFacts, &farFacts](qv::Object* o) -> const NpcCombatFacts* {
    return o == node ? &nodeFacts : &farFacts;
  });
  ZoneHooks::Get().findNpcByKey = [node, &nodeAlive](const std::string& key) {
    return key == "n1" && nodeAlive ? node : nullptr;
  };
  qv::Transcript::Clear();

  character->AZ_SetCollect(far);
  EXPECT_EQ(character->m_CharState, CharState::Idle);
  // Out of reach: the shipped normal channel tells the player so.
  EXPECT_EQ(testsupport::Lines("notice"), std::vector<std::string>{Texts::Get(72070)});

  character->AZ_SetCollect(node);
  EXPECT_EQ(character->m_CharState, CharState::TriniumMining);
  EXPECT_EQ(character->m_CollectTriniumKeyID, "n1");
  EXPECT_EQ(character->m_NowSkillInfo.id, Character_Object::kMiningSkillId);
  EXPECT_TRUE(character->m_IsRotateDirection) << "turns toward the node";
  EXPECT_TRUE(control->m_StopMoveAction);
  // Requests: the first after the 1 s left over, then every 2 s.
  StepGame(1.05);
  EXPECT_EQ(Sent("collect").size(), 1u);
  // The requests fall at about 1 s and 3 s, and this step ends at 3.05 s. The extra 0.05 s keeps
  // the check clear of rounding at the frame.
  StepGame(2);
  EXPECT_EQ(Sent("collect").size(), 2u);
  EXPECT_EQ(Sent("collect")[0]["data"]["keyId"], "n1");

  // The node is gone: the next tick ends mining, with the end animation and a 2 s lock.
  nodeAlive = false;
  // The third tick is due at about 5 s. It looks the node up by key first and finds none, so
  // mining ends there and the request count stays at 2.
  StepGame(2.05);
  EXPECT_EQ(character->m_CharState, CharState::Idle);
  EXPECT_EQ(character->m_CollectTriniumKeyID, "");
  EXPECT_EQ(character->m_SkillProcess, SkillProcess::None);
  // The state is already Idle, but the stick stays locked while the end animation plays.
  EXPECT_TRUE(control->m_StopMoveAction);
  // The animator changes state during a step, so "CollectEnd" can be read only after one.
  Step();
  EXPECT_EQ(character->animator()->GetCurrentState().name, "CollectEnd");
  EXPECT_EQ(Sent("collect").size(), 2u);
}

TEST_F(CharacterObject, AMiningBonusShortensThePeriod) {
  // A bonus of 100 halves the period from 2 s to 1 s.
  PlayerInfo::options[static_cast<std::size_t>(Global::ItemOptions::TriniumSpeed)] = 100;
  qv::Object* node = qv::Object::Create("NPC");
  node->SetPosition(character->object()->position());
  NpcCombatFacts nodeFacts;
  nodeFacts.m_KeyID = "n1";
  ZoneHooks::SetNpcFacts([&nodeFacts](qv::Object*) -> const NpcCombatFacts* { return &nodeFacts; });
  ZoneHooks::Get().findNpcByKey = [node](const std::string&) { return node; };
  character->AZ_SetCollect(node);
  StepGame(1.05);  // the first request: what was left over
  // Requests now come at about 1, 2, 3 and 4 s, which makes 4 within 4.15 s. With the normal
  // period there would be only 2.
  StepGame(3.1);
  EXPECT_EQ(Sent("collect").size(), 4u) << "then every second";
}

TEST_F(CharacterObject, DeathOpensTheBoxOfTheMap) {
  // The outcome depends on the map and, on map 101000, also on the quest: when the hook reports
  // that the quest takes over, no failure window appears.
  struct Case {
    int map;
    bool questTakesOver;
    const char* window;  // under the canvas afterwards; nullptr: none
  } cases[] = {
      {500300, false, "Wnd_Popup_Regen_N"}, {500100, false, nullptr}, {500200, false, nullptr},
      {101000, false, "WndMissionFaild"},   {101000, true, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.map);
    SetMap(k.map);
    ZoneHooks::Get().AZ_QuestProgressCheck_QuestFaild = [&k](const std::string&, int) {
      return k.questTakesOver;
    };
    // Dying is a sequence whose first part runs as soon as it is started, which is why the next
    // two checks need no step.
    character->StartSequence(character->AZ_OnCharacterDie());
    EXPECT_FALSE(character->m_Live);
    EXPECT_EQ(ProbeAt("Chatting")->Count("AZ_CancelAutoCombat"), 1u);
    StepGame(3.1);
    EXPECT_EQ(character->animator()->GetCurrentState().name, "Die");
    for (const char* name : {"Wnd_Popup_Regen_N", "WndMissionFaild"}) {
      qv::Object* w = canvas_->FindChild(name);
      // This compares two truths, so it fails for a missing window and for an unwanted one alike.
      // The null test comes first because a string cannot be built from a null pointer.
      EXPECT_EQ(w != nullptr, k.window && std::string(k.window) == name) << name;
      // A window left open would be found again in the next case.
      if (w) qv::Object::Destroy(w);
    }
    // A dead character stays down and walks nowhere.
    Global::InputMoveInfo = {0, 0, 1};
    const qv::Vec3 at = character->object()->position();
    Step(5);
    EXPECT_EQ(character->object()->position(), at);
    Global::InputMoveInfo = {};
    // The stick is released before the revival, so the character comes back to Idle instead of
    // walking off.
    character->AZ_CharRegen();
    Step();
    EXPECT_TRUE(character->m_Live);
    EXPECT_EQ(character->animator()->GetCurrentState().name, "Idle");
    EXPECT_TRUE(character->object()->FindChild("FX_Revival"));
    // The next case counts cancel calls from zero again, one for each death.
    ProbeAt("Chatting")->received.clear();
    StepGame(2.1);
    EXPECT_FALSE(character->object()->FindChild("FX_Revival")) << "the revival effect ends by itself";
  }
}

TEST_F(CharacterObject, AHitWhileStandingEntersCombatAndOthersCountHitOthers) {
  character->AZ_OnHit("m1");
  EXPECT_EQ(character->m_CharState, CharState::Combat);
  EXPECT_FLOAT_EQ(character->m_ActionAtkToIdle, 7.5f);

  qv::Object* other = qv::Object::Create("OtherCharacter");
  other->SetTag("Object");
  auto* oc = other->AddComponent<Character_Object>();
  oc->m_KeyID = "c2";
  oc->m_CurHP = 100;
  int hitOthers = 0;
  ZoneHooks::Get().AZ_QuestProgressCheck = [&](const std::string& c, int, int, int) {
    // The comparison adds 1 for this condition and 0 for others, so unrelated quest reports do not
    // disturb the count.
    hitOthers += c == "HitOthers";
  };
  Step(2);
  // A hit on another player counts once for the quest but does not put that player's copy into
  // Combat, unlike the hit on the local character above.
  oc->AZ_OnHit("c1");
  EXPECT_EQ(hitOthers, 1);
  EXPECT_EQ(oc->m_CharState, CharState::Idle);
}

TEST_F(CharacterObject, EveryHitShowsItsEffectWhichEndsByItself) {
  // Only root objects are counted: the effect is not a child of the character that was hit.
  auto effects = [] {
    std::size_t n = 0;
    for (qv::Object* root : qv::World::Current()->Roots()) n += root->name() == "FX_Basic_Hit";
    return n;
  };
  const qv::Vec3 at = character->object()->position();
  character->AZ_OnHit("m1");
  character->AZ_OnHit("m2");
  // No step lies between the hits and this check. Each hit makes its own effect at once, and a
  // second hit does not reuse the first one.
  EXPECT_EQ(effects(), 2u);
  for (qv::Object* root : qv::World::Current()->Roots())
    if (root->name() == "FX_Basic_Hit") {
      EXPECT_EQ(root->position(), at + qv::Vec3(0, 1, 0));
    }
  StepGame(0.5);
  EXPECT_EQ(effects(), 2u) << "the burst plays out first";
  // One second has now passed in all, and both effects must have removed themselves by then.
  StepGame(0.5);
  EXPECT_EQ(effects(), 0u) << "a fight leaves no effects behind";
}

TEST_F(CharacterObject, SafetyZoneEntryAndExitOnlyForTheLocalPlayer) {
  // The zone has nothing but its name, so the name is what the trigger handler recognises.
  qv::Object* zone = qv::Object::Create("SafetyZone");
  character->AZ_SetCharacterState(CharState::Combat);
  // The handler is called directly, so no collider or physics step is involved. Entering also ends
  // Combat at once.
  character->OnTriggerEnter(zone);
  EXPECT_TRUE(Global::SafeZone);
  EXPECT_EQ(character->m_CharState, CharState::Idle);
  qv::Object* other = qv::Object::Create("OtherCharacter");
  auto* oc = other->AddComponent<Character_Object>();
  oc->m_KeyID = "c2";
  oc->OnTriggerExit(zone);
  EXPECT_TRUE(Global::SafeZone) << "another player leaving changes nothing";
  character->OnTriggerExit(zone);
  EXPECT_FALSE(Global::SafeZone);
}

// ---- Synchronisation ----

struct Report {
  // Both places stay in their wire text, so the separators can be counted before anything is
  // parsed.
  std::string curPos, targetPos;
  double speed;
};

TEST_F(CharacterObject, SixUnitsWalkedGiveOneStartThreeDriftsAndOneStop) {
  // The returned text belongs to the C library and may be overwritten by the next call, so it is
  // copied first.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The locale may not be installed on the machine. The test then runs without it and still checks
  // the reports.
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  // C formatting follows setlocale and C++ streams follow the global locale, so both are switched.
  // With a decimal comma, three numbers would hold more than two commas and could not be split
  // again.
  if (comma) std::locale::global(std::locale("de_DE.UTF-8"));
  character->object()->SetPosition({0, 0, 0});
  // The last reported place moves with the character. Otherwise the jump to the origin could
  // itself count as a drift.
  character->object()->GetComponent<Character_Network>()->m_NetworkCharPos = {0, 0, 0};
  Step();
  sent.clear();
  // 5 units a second, 60 frames a second: 72 frames are 6 units up the screen.
  Global::InputMoveInfo = {0, 0, 1};
  Step(72);
  Global::InputMoveInfo = {};
  // The extra frames give the stop report time to go out.
  Step(3);
  // The locale is restored before the first assertion, because a failed ASSERT leaves the function
  // and later tests would run with decimal commas.
  if (comma) {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, before.c_str());
  }
  std::vector<Report> reports;
  for (const Json& m : Sent("action"))
    reports.push_back({m["data"]["curPos"], m["data"]["targetPos"], m["data"]["speed"].get<double>()});
  // The start is reported at about 0.08. Drifts follow some 1.5 to 1.6 apart, so the third lies
  // below 5 and a fourth would lie beyond 6, where the walk ends. The stop is the fifth report.
  ASSERT_EQ(reports.size(), 5u);
  // Wire form: "x,y,z" with "." decimals whatever the locale; each drift report comes on the first
  // frame 1.5 or more past the one before.
  constexpr float kStep = 5.0f / 60;
  std::vector<float> z;
  for (const Report& r : reports) {
    SCOPED_TRACE(r.curPos);
    EXPECT_EQ(std::count(r.curPos.begin(), r.curPos.end(), ','), 2);
    std::optional<qv::Vec3> p = qv::net::ParseVectorText(r.curPos);
    ASSERT_TRUE(p);
    z.push_back(p->z);
  }
  EXPECT_NEAR(z[0], kStep, 1e-4) << "the first frame away";
  for (std::size_t i = 1; i < 4; ++i) {
    // A drift is noticed only at a frame, so the gap can exceed 1.5 by up to one frame's walk of 5
    // / 60, about 0.083.
    EXPECT_GE(z[i] - z[i - 1], 1.5f - 1e-4f);
    EXPECT_LT(z[i] - z[i - 1], 1.5f + kStep + 1e-4f);
  }
  EXPECT_NEAR(z[4], 6, 1e-3) << "the stop point";
  EXPECT_NEAR(qv::net::ParseVectorText(reports[0].targetPos)->z, z[0] + 1.5f, 1e-4) << "1.5 ahead";
  EXPECT_EQ(reports[0].speed, 5);
  // A stop names its own place as the target and gives speed 0, so nothing is left to walk.
  EXPECT_EQ(reports[4].targetPos, reports[4].curPos);
  EXPECT_EQ(reports[4].speed, 0);
}

TEST_F(CharacterObject, AStateChangeStandingStillSendsOneActionAtItsPlace) {
  // Reports still due from the start are let out before the list is cleared.
  Step(3);
  sent.clear();
  character->AZ_SetCharacterState(CharState::Combat);
  Step(3);
  // Three frames pass but one action is sent: the change is reported once, not on each frame.
  ASSERT_EQ(Sent("action").size(), 1u);
  const Json data = Sent("action")[0]["data"];
  EXPECT_EQ(data["charState"], "Combat");
  EXPECT_EQ(data["curPos"], data["targetPos"]);
}

TEST_F(CharacterObject, ABackwardStickWalksTowardTheCameraAtThreeQuarters) {
  character->object()->SetPosition({0, 0, 0});
  Step();  // the agent takes the new place at its next step
  Global::InputMoveInfo = {0, 0, -1};
  Step(60);
  Global::InputMoveInfo = {};
  // 60 frames are 1 s, and three quarters of 5 units a second gives z = -3.75.
  EXPECT_NEAR(character->object()->position().z, -0.75f * 5, 0.01f);
  EXPECT_LT(character->m_CurSpeed, 0.0f) << "still backward until the next frame";
  Step();
  EXPECT_EQ(character->m_CurSpeed, 0.0f);
}

TEST_F(CharacterObject, TheDialogueBoxHoldsTheStick) {
  ZoneHooks::Get().AZ_IsShowDialobBox = [] { return true; };
  const qv::Vec3 at = character->object()->position();
  Global::InputMoveInfo = {1, 0, 0};
  Step(10);
  EXPECT_EQ(character->object()->position(), at);
}

// ---- Relayed actions on another player ----

class OtherPlayer : public CharacterObject {
 protected:
  void SetUp() override {
    CharacterObject::SetUp();
    qv::Object* obj = qv::Object::Create("OtherCharacter");
    obj->SetTag("Object");
    other = obj->AddComponent<Character_Object>();
    // The key goes on both components, because the look-ups for character and network each read
    // their own type.
    other->m_KeyID = "c2";
    other->m_Class = 1;
    other->m_CurHP = 100;
    obj->AddComponent<Character_Network>()->m_KeyID = "c2";
    Step(2);
  }
  Character_Object* other = nullptr;
};

TEST_F(OtherPlayer, RelayedActionsMoveTheCopy) {
  struct Case {
    const char* name;
    int skillId;
    qv::Vec3 curPos, targetPos;
    bool moves;
  } cases[] = {
      {"exactly where the copy is", 0, {}, {}, false},
      {"a report away", 0, {1, 0, 0}, {2.5f, 0, 0}, true},
      {"a skill the table lacks: the move still applies", 999, {1, 0, 0}, {2.5f, 0, 0}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    other->object()->SetPosition({});
    // The place and any move left over from the previous case are reset, so each case starts
    // standing at the origin.
    other->AZ_SetStopMove();
    PACKET_ACTION act;
    act.keyId = "c2";
    // The copy's current state is sent back to it, so only the movement and the skill can have an
    // effect.
    act.charState = other->m_CharState;
    act.curPos = k.curPos;
    act.targetPos = k.targetPos;
    act.skillID = k.skillId;
    manager->AZ_OnAction(act);
    EXPECT_EQ(other->m_IsCharMove, k.moves);
    EXPECT_EQ(other->m_SkillProcess, SkillProcess::None);
    if (k.moves) {
      EXPECT_FLOAT_EQ(other->m_CurSpeed, other->m_OrigSpeed) << "speed 0: the copy's own";
      StepGame(1);
      EXPECT_FALSE(other->m_IsCharMove);
      // The copy may halt anywhere within the stop distance of 0.25, so 2.25 is as good as 2.5.
      EXPECT_NEAR(other->object()->position().x, 2.5f, 0.25f);
    }
  }
}

TEST_F(OtherPlayer, AnActionForAnUnknownKeyAsksTheServer) {
  PACKET_ACTION act;
  act.keyId = "c9";
  // No object carries "c9", so there is nothing to apply the action to. One request for that
  // character goes out instead.
  manager->AZ_OnAction(act);
  ASSERT_EQ(Sent("otherchar").size(), 1u);
  EXPECT_EQ(Sent("otherchar")[0]["data"]["keyId"], "c9");
}

TEST_F(OtherPlayer, MovesStopOnArrivalOrWhenPassed) {
  struct Case {
    qv::Vec3 target;
    float speed;
    int frames;
    float x;  // where it stands then, within the stop distance
  } cases[] = {
      {{0.2f, 0, 0}, 5, 1, 0},    // within 0.25: stops at once
      {{1, 0, 0}, -4, 40, 0.8f},  // backward at three quarters, 3 units a second, until within 0.25
  };
  for (const Case& k : cases) {
    other->object()->SetPosition({});
    other->AZ_SetStartMove(k.target, k.speed, false);
    // Going backward, 4 * 0.75 = 3 units a second is 0.05 a frame. About 15 frames bring the copy
    // within 0.25 of x = 1, so 40 are ample.
    Step(k.frames);
    EXPECT_FALSE(other->m_IsCharMove);
    EXPECT_NEAR(other->object()->position().x, k.x, 0.06f);
    if (k.speed < 0) {
      EXPECT_GT(qv::Vec3::Dot(other->object()->forward(), k.target), 0) << "the back to the target";
    }
  }
}

}  // namespace
}  // namespace zone_test

namespace zone_test {
namespace {

// ---- Dressing ----

class Dressing : public CharacterObject {
 protected:
  ArmorEquip* Equip() const { return character->object()->GetComponent<ArmorEquip>(); }
  std::string WeaponBone() const {
    qv::Object* w = Equip()->m_EquippedWeapon[0].get();
    // A missing weapon, or one without a parent, yields a readable text that fails the comparison
    // instead of a null access.
    return w && w->parent() ? w->parent()->name() : "<none>";
  }
  MyItemInfoPtr Item(int id) const {
    auto item = std::make_shared<MyItemInfo>();
    item->ID = id;
    item->Grade = 1;
    item->Level = 1;
    return item;
  }
};

TEST_F(Dressing, TheModelWearsItsRecordByPosition) {
  StepGame(0.5);  // the dressing loads
  // The index is the position itself, starting at 1. Positions 1 to 4 fall back to the class's own
  // pieces when the record has no item.
  for (int pos = 1; pos <= 4; ++pos) {
    SCOPED_TRACE(pos);
    EXPECT_FALSE(Equip()->m_EquippedArmors[static_cast<std::size_t>(pos)].empty()) << "the class default";
  }
  EXPECT_TRUE(Equip()->m_EquippedArmors[5].empty()) << "no shoulders without an item";
  EXPECT_EQ(WeaponBone(), "WeaponSocket_B") << "sheathed on the class's back bone";
}

TEST_F(Dressing, AWeaponEquippedInCombatGoesToTheHand) {
  StepGame(0.5);
  struct Case {
    CharState state;
    const char* bone;
  } cases[] = {{CharState::Combat, "WeaponSocket_R"}, {CharState::Idle, "WeaponSocket_B"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bone);
    // The state is set before equipping because it decides the bone. Both rounds use the same
    // item, so a different bone can come only from the state.
    character->AZ_SetCharacterState(k.state);
    // Equipping is a sequence that the manager runs, and the half second after it lets the model
    // load.
    manager->StartSequence(manager->AZ_EquipItem(Item(101000120)));
    StepGame(0.5);
    EXPECT_EQ(WeaponBone(), k.bone);
    EXPECT_EQ(character->m_WeaponItemID, 101000120);
  }
}

TEST_F(Dressing, AUnitFormChangesNothingAndUnequippingTakesTheWeaponOff) {
  StepGame(0.5);
  // While this form is active, unequipping must leave the weapon on its bone. The same call
  // succeeds below once the form is back to 0.
  character->m_TransformID = 2;  // a robot: a unit, not a vehicle
  manager->AZ_UnEquipItem(Item(101000120));
  EXPECT_EQ(WeaponBone(), "WeaponSocket_B");
  character->m_TransformID = 0;
  manager->AZ_UnEquipItem(Item(101000120));
  StepGame(0.2);
  EXPECT_FALSE(Equip()->m_EquippedWeapon[0]) << "both hands empty";
  EXPECT_EQ(character->m_WeaponItemID, 101000120) << "the recorded weapon stays";
}

TEST_F(Dressing, APetFollowsItsOwnerAndGoesWithIt) {
  manager->StartSequence(manager->AZ_EquipItem(Item(204000010)));
  Step(2);
  // After the replacement this raw pointer is only compared, never followed, since its object may
  // be gone.
  qv::Object* pet = character->m_Pet.get();
  ASSERT_TRUE(pet);
  // The pet hangs under a shared group and knows its owner only through m_Owner. Destroying the
  // owner therefore does not remove it through the hierarchy.
  EXPECT_EQ(pet->parent(), qv::Object::Find("PetGroup"));
  EXPECT_EQ(pet->GetComponent<Pet_Object>()->m_Owner.get(), character->object());
  manager->StartSequence(manager->AZ_EquipItem(Item(204000010)));
  Step(2);
  EXPECT_NE(character->m_Pet.get(), pet) << "a new pet replaces the old";
  // The character's own field goes with the character, so a separate reference is kept. It reads
  // as null once the pet is destroyed.
  const qv::Ref<qv::Object> second = character->m_Pet;
  qv::Object::Destroy(character->object());
  Step();
  EXPECT_FALSE(second.get());
}

}  // namespace
}  // namespace zone_test
