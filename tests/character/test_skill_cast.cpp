// The cast pipeline and the application of a hit: who reports, the first-hit flag, the markers,
// pulls and pushes, friendly skills, the end of a skill and the deliveries' names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_parts.h"
#include "character/event_receiver.h"
#include "character/skills/deliveries.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "skill_fixture.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/test_main.h"

namespace {

using skill_test::Arena;
using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

constexpr float kFrame = 1.0f / 60.0f;

// The base row that each test narrows with With: a Circle check for up to five enemies within 5,
// with no knuckback, knockdown or airborne. The "null" actionprefab means that a test wanting a
// marker or an effect has to name it.
Json General(int id) {
  return {
      {"id", id},       {"actiontype", "General"}, {"actionprefab", "null"}, {"damagechecktype", "Circle"},
      {"rangemax", 5},  {"maxtargetcount", 5},     {"targettype", "Enemy"},  {"autorotation", 0},
      {"knuckback", 0}, {"knockdown", 0},          {"airborne", 0},          {"time", 1}};
}

// Takes the row by value, so the caller's base is untouched. Keys in over replace those of the row
// or are added to it: With(General(10), {{"knuckback", 2}}) turns the 0 into 2 and keeps the rest.
Json With(Json row, const Json& over) {
  for (const auto& [k, v] : over.items()) row[k] = v;
  return row;
}

TEST(SkillCast, OnlyTheLocalPlayerReportsAndOnlyTheFirstHitMomentIsFirst) {
  Arena a;
  a.scene.AddSkill(General(10));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  Character_Object* other = a.scene.Player("OtherCharacter", "p2", {0, 0, 0}, 1);
  // All three monsters stand within the row's rangemax of 5: m1 at 2, m2 and m3 at about 2.24.
  // Every hit moment therefore strikes three targets.
  CallProbe* m1 = a.Monster("m1", {0, 0, 2});
  a.Monster("m2", {1, 0, 2});
  a.Monster("m3", {-1, 0, 2});

  // The other player casts before the local one, because the probes and the sent messages
  // accumulate: the empty list, the single AZ_OnHit and the zero shakes can only be checked before
  // the local cast adds its own.
  other->OnSkillStart(10);
  other->OnAttackPoint({});
  EXPECT_TRUE(a.Skills().empty()) << "another player's hits report nothing";
  EXPECT_EQ(m1->Count("AZ_OnHit"), 1u) << "but play on its model";
  EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 0u);

  me->OnSkillStart(10);
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::Start);
  me->OnAttackPoint({});
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::AfterAttackPoint);
  // A second hit moment without a new OnSkillStart belongs to the same cast, so its reports must
  // no longer carry the first flag.
  me->OnAttackPoint({});
  const std::vector<Json> sent = a.Skills();
  // Two hit moments on three monsters give six reports in the order they were sent: 0 to 2 come
  // from the first moment and are flagged first, 3 to 5 from the second and are not.
  ASSERT_EQ(sent.size(), 6u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i]["data"]["first"], i < 3) << i;
    EXPECT_EQ(sent[i]["data"]["attackerId"], "me");
    EXPECT_EQ(sent[i]["data"]["skillId"], 10);
  }
  // The camera shakes once for each hit moment, not once for each target: 2 shakes against 6
  // reports.
  EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 2u);
}

TEST(SkillCast, AnIdTheTableLacksStartsNothingAndWarnsOnce) {
  Arena a;
  a.scene.AddSkill(General(10));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  // The log is emptied so that the count below covers these three starts alone. They come from two
  // characters yet leave one line, so the warning is held back per skill id and not per character.
  qv::Log::Clear();
  me->OnSkillStart(999);
  me->OnSkillStart(999);
  a.scene.Player("OtherCharacter", "p2", {0, 0, 0})->OnSkillStart(999);
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::None);
  EXPECT_EQ(qv::Log::Count("skill 999 is not in the skill table"), 1u);
}

// The search point is the caster's position moved rangemax backwards: from z 0 with rangemax 6 it
// lies at z -6. The hitrange of 1.5 is measured there, so "behind" is at distance 0 and hit, while
// "ahead" at z 2 is 8 away and missed.
TEST(SkillCast, HitPointObjectRangeMaxWithBackAttackSearchesBehindTheStart) {
  Arena a;
  a.scene.AddSkill(With(General(10), {{"actiontype", "BackAttack"},
                                      {"actionprefab", "HitPointObjectRangeMax"},
                                      {"rangemax", 6},
                                      {"damagechecktype", "One"},
                                      {"hitrange", 1.5f}}));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});  // front +z, back -z
  a.Monster("ahead", {0, 0, 2});
  a.Monster("behind", {0, 0, -6});
  me->OnSkillStart(10);
  me->OnAttackPoint({});
  const std::vector<Json> sent = a.Skills();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"]["targetId"], "behind");
  EXPECT_NEAR(me->m_SkillStartPos.z, -6, 1e-4);
}

TEST(SkillCast, AnAnimationEndSoonAfterTheStartIsIgnored) {
  Arena a;
  a.scene.AddSkill(General(10));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  a.world.Step(kFrame);  // the character's own start has run
  me->OnSkillStart(10);
  // The argument of OnSkillEnd tells an animation's end (true) from the duration timer's (false).
  // Only the first is subject to the delay: it is ignored 0.25 s after the start and accepted
  // after 0.6 s.
  a.world.Step(0.25f);
  me->OnSkillEnd(true);
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::Start);
  me->OnSkillEnd(false);
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::None) << "the duration timer still ends it";
  me->OnSkillStart(10);
  a.world.Step(0.6f);
  me->OnSkillEnd(true);
  EXPECT_EQ(me->m_SkillProcess, SkillProcess::None);
}

TEST(SkillCast, TheDeliveriesAreNamedAsTheirKinds) {
  Arena a;
  a.scene.Template("FX_Fire", R"({"name": "FX_Fire"})");
  a.scene.Template("FX_Weapon", R"({"name": "FX_Weapon"})");
  a.scene.Template("FX_Ball", R"({"name": "FX_Ball"})");
  ASSERT_TRUE(a.scene.Pack());
  a.scene.AddSkill(With(General(10), {{"actiontype", "ShootFire"}, {"actionprefab", "FX_Fire"}}));
  a.scene.AddSkill(With(General(11), {{"actiontype", "ShootWeapon"}, {"actionprefab", "FX_Weapon"}}));
  a.scene.AddSkill(With(General(12), {{"actiontype", "DamageBall"}, {"actionprefab", "FX_Ball"}}));
  a.scene.AddSkill(With(General(13), {{"actiontype", "Chain"}}));
  a.scene.AddSkill(With(General(14), {{"actiontype", "SpreadShot"}}));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  struct Case {
    int id;
    const char* name;
    bool (*has)(qv::Object*);
  };
  // ShootFire and ShootWeapon both name their object "ShootWeapon", so the name alone can't tell
  // them apart; the component check does. The lambdas capture nothing, which lets them convert to
  // the plain function pointer in Case.
  const Case cases[] = {
      {10, "ShootWeapon", [](qv::Object* o) { return o->GetComponent<SkillMgr_ShootFire>() != nullptr; }},
      {11, "ShootWeapon", [](qv::Object* o) { return o->GetComponent<SkillMgr_ShootWeapon>() != nullptr; }},
      {12, "DamageBall", [](qv::Object* o) { return o->GetComponent<SkillMgr_DamageBall>() != nullptr; }},
      {13, "SkillChainMgr", [](qv::Object* o) { return o->GetComponent<SkillMgr_Chain>() != nullptr; }},
      {14, "SpreadShot", [](qv::Object* o) { return o->GetComponent<SkillMgr_SpreadShot>() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    me->OnSkillStart(c.id);
    me->OnAttackPoint({});
    qv::Object* made = qv::Object::Find(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.has(made));
    // Cases 10 and 11 look up the same name, so the object of one case has to be gone before the
    // next Find, or the older one could be returned.
    qv::Object::Destroy(made);
    a.world.Step(kFrame);
  }
}

// The marker decides where a pulled target goes. HitPointCharFront brings it to 2.5 in front of
// the caster, General to the caster itself, both at speed 50. HitPointObjectRangeMax draws it
// towards the point at rangemax 6 by at most rangeinterval 0.5, at speed 5: from 4 to 4.5, while
// 5.8 is only 0.2 short and stays.
TEST(SkillHit, PullDestinationsAndSpeedsByMarker) {
  struct Case {
    const char* marker;
    qv::Vec3 target;
    qv::Vec3 goal;
    float speed;
  };
  const Case cases[] = {
      {"HitPointCharFront", {0, 0, 4}, {0, 0, 2.5f}, 50},
      {"HitPointObjectRangeMax", {0, 0, 4}, {0, 0, 4.5f}, 5},     // 2 short of the point: moves 0.5
      {"HitPointObjectRangeMax", {0, 0, 5.8f}, {0, 0, 5.8f}, 5},  // within rangeinterval: stays
      {"General", {0, 0, 4}, {0, 0, 0}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    // Each case builds its own Arena inside a single test, so the reset that otherwise comes
    // between tests is done by hand, before the Arena is made.
    testsupport::FreshStart();
    Arena a;
    a.scene.AddSkill(With(General(10), {{"actiontype", "Pull"},
                                        {"actionprefab", c.marker},
                                        {"rangemax", 6},
                                        {"rangeinterval", 0.5f},
                                        {"knockdown", 0},
                                        {"knuckback", 0}}));
    Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
    auto* aim = CallProbe::On(me->object(), {"SetTarget"});
    a.Monster("m1", c.target);
    me->OnSkillStart(10);
    me->OnAttackPoint({});
    const std::vector<Json> pulls = a.net.Sent("actioncontrol");
    ASSERT_EQ(pulls.size(), 1u);
    const Json& d = pulls[0]["data"];
    EXPECT_EQ(d["state"], "Pull");
    EXPECT_EQ(d["isUser"], false);
    EXPECT_NEAR(d["targetPos"]["z"].get<float>(), c.goal.z, 1e-4);
    EXPECT_NEAR(d["targetPos"]["x"].get<float>(), c.goal.x, 1e-4);
    EXPECT_EQ(d["speed"].get<float>(), c.speed);
    EXPECT_EQ(aim->Count("SetTarget"), 1u) << "the pull aims at the target's bone";
  }
}

TEST(SkillHit, PushesMoveOnlyLiveNonStaticNpcsAndOnlyLocalCastersAsk) {
  Arena a;
  a.scene.AddNpcRow(5, "Monster", "General", 1, true);
  // "One" doesn't limit the hit to a single target here: from the origin the wolf at 2, the static
  // NPC at about 2.24 and p2 at 3 are all inside the hitrange of 5 and all are struck.
  a.scene.AddSkill(With(
      General(10), {{"actiontype", "Pull"}, {"knuckback", 2}, {"damagechecktype", "One"}, {"hitrange", 5}}));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  Character_Object* other = a.scene.Player("OtherCharacter", "p2", {0, 0, 3}, 2);
  CallProbe* otherHits = CallProbe::On(other->object(), {"AZ_OnHit"});
  CallProbe* statue = a.Monster("static", {1, 0, 2}, 5);
  a.Monster("wolf", {0, 0, 2});

  // The remote cast goes first so that the list of requests can be seen to stay empty. Its push
  // still reaches the NPC manager, which is why the total further down is 2 and not 1.
  other->OnSkillStart(10);
  other->OnAttackPoint({});
  EXPECT_TRUE(a.net.Sent("actioncontrol").empty()) << "another player's pull and push ask nothing";
  EXPECT_EQ(a.npcManager->Count("AZ_OnNPCknuckback"), 1u) << "but the wolf is pushed here";

  me->OnSkillStart(10);
  me->OnAttackPoint({});
  std::vector<std::string> asked;
  for (const Json& m : a.net.Sent("actioncontrol")) {
    asked.push_back(m["data"]["keyId"].get<std::string>() + " " + m["data"]["state"].get<std::string>());
  }
  // The comparison covers the order too: p2 is asked for before the nearer wolf, and the wolf's
  // pull goes out before its push.
  EXPECT_EQ(asked, (std::vector<std::string>{"p2 Pull", "wolf Pull", "wolf Knuckback"}))
      << "the static NPC is neither pulled nor pushed; a player is pulled but never pushed";
  EXPECT_EQ(a.npcManager->Count("AZ_OnNPCknuckback"), 2u);
  EXPECT_EQ(statue->Count("AZ_OnHit"), 2u) << "yet it is hit";
  EXPECT_EQ(otherHits->Count("AZ_OnHit"), 1u);
  // Both casts hit the static NPC, but only the local player's hit is reported, hence two AZ_OnHit
  // calls and one report.
  std::size_t reported = 0;
  for (const Json& m : a.Skills()) reported += m["data"]["targetId"] == "static" ? 1 : 0;
  EXPECT_EQ(reported, 1u);
}

TEST(SkillHit, FriendlySkillsReportWithoutHitReactionOrShake) {
  Arena a;
  a.scene.Template("FX_Heal", R"({"name": "FX_Heal"})");
  ASSERT_TRUE(a.scene.Pack());
  a.scene.AddSkill(With(General(10), {{"targettype", "Friendly"}}));
  // The caster is the only character placed, so the friendly skill finds the caster itself and the
  // one report is about that hit.
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  auto* mine = CallProbe::On(me->object(), {"AZ_OnHit", "AZ_OnHitEffect"});
  me->OnSkillStart(10);
  // A real effect template is passed here, unlike the empty one in the other tests, so that
  // AZ_OnHitEffect has an effect to play.
  me->OnAttackPoint(Global::LoadPrefab("character", "FX_Heal"));
  EXPECT_EQ(mine->Count("AZ_OnHit"), 0u);
  EXPECT_EQ(mine->Count("AZ_OnHitEffect"), 1u);
  EXPECT_EQ(a.Skills().size(), 1u);
  EXPECT_EQ(a.camera->Count("AZ_CamJitter"), 0u);
}

TEST(SkillHit, NothingFoundClearsTheReceiversTarget) {
  Arena a;
  a.scene.AddSkill(General(10));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 0});
  auto* receiver = me->object()->AddComponent<EventReceiver>();
  // The target is set beforehand because an empty one would pass the check below without anything
  // having been cleared. No monster is placed, so the Circle search comes back empty.
  receiver->m_Target = qv::Ref<qv::Object>(qv::Object::Create("Somewhere"));
  me->OnSkillStart(10);
  me->OnAttackPoint({});
  EXPECT_FALSE(receiver->m_Target);
  EXPECT_TRUE(a.Skills().empty());
}

}  // namespace
