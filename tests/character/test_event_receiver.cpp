// The animation event receiver: model messages, effects and where they go, shots and missiles,
// and the hit moment reaching every component above the model.
#include <gtest/gtest.h>

#include <string>

#include "character/character_parts.h"
#include "character/event_receiver.h"
#include "character/skills/projectiles.h"
#include "engine/anim/animator.h"
#include "skill_fixture.h"
#include "support/call_probe.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

// One looping second with two events late in it, so stepping a single frame reads the clip without
// reaching either event. The four parameters are the ones the receiver's setters write.
const Json kController = Json::parse(R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Backward", "type": "bool"},
                 {"name": "SkillSpeed", "type": "float"}, {"name": "Weapon", "type": "bool"}],
  "states": [{"name": "Idle", "length": 1, "loop": true,
              "events": [{"time": 0.5, "method": "PlayTrail", "arg": "Bip/Hand/Trail_Sword"},
                         {"time": 0.6, "method": "PlayEffect", "arg": "Effects/FX_Swing"}]}]})");

// Plain pointers into the current world. The tests declare their World or Fixture before they call
// MakeModel.
struct Model {
  qv::Object* obj;
  EventReceiver* receiver;
  qv::Animator* animator;
};

// The receiver is added last, when the tag, the bones, the optional character component and the
// controller are already in place. A model with `character` false is tagged "Monster" and has no
// Character_Object.
Model MakeModel(const std::string& name, bool character) {
  qv::Object* o = qv::Object::Create(name);
  o->SetTag(character ? "Player" : "Monster");
  o->SetPosition({0, 0, 0});
  o->SetRotation(qv::Quat::AngleAxis(180, qv::Vec3::Up()));  // front +z
  qv::Object* hand = qv::Object::Create("Hand", qv::Object::Create("Bip", o));
  // The hand is off the model's origin on two axes, so an effect placed on the bone can't be
  // mistaken for one placed on the model. After the half turn above, it stands at (-0.5, 1.5, 0)
  // from the model.
  hand->SetLocalPosition({0.5f, 1.5f, 0});
  if (character) o->AddComponent<Character_Object>();
  auto* animator = o->AddComponent<qv::Animator>();
  animator->SetController(kController);
  return {o, o->AddComponent<EventReceiver>(), animator};
}

// The world is declared before the scene, so it is built first and destroyed last. Templates have
// to be registered before Pack, which is why they are all set up here.
struct Fixture {
  qv::World world;
  CombatScene scene;
  Fixture() {
    scene.Template("FX_Player_SkillLine", R"({"name": "FX_Player_SkillLine"})");
    // This template and FX_Free name the same bone and differ only in linkToParent, so any
    // difference in where they end up comes from that flag.
    scene.Template("FX_Linked", R"({"name": "FX_Linked", "components": [
        {"type": "EffectObject", "parentObj": "Hand", "linkToParent": true}]})");
    scene.Template("FX_Free", R"({"name": "FX_Free", "components": [
        {"type": "EffectObject", "parentObj": "Hand", "linkToParent": false}]})");
    scene.Template("FX_Shot", R"({"name": "FX_Shot", "components": [{"type": "Projectile", "speed": 10}]})");
    // The bone name matches nothing in MakeModel's rig, which forces the fallback start one unit
    // above the model.
    scene.Template("FX_Missile", R"({"name": "FX_Missile", "components": [
        {"type": "EffectObject", "parentObj": "NoSuchBone"}, {"type": "Homing", "speed": 5}]})");
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // can't be used in a constructor.
    EXPECT_TRUE(scene.Pack());
  }
};

// The receiver splits a signed speed into a size and a direction flag: -2 becomes Speed 2 with
// Backward true.
TEST(EventReceiverMessages, SpeedSkipsRepeatsAndZeroCountsAsForward) {
  qv::World world;
  Model m = MakeModel("MainCharacter", true);
  struct Step {
    float speed;
    float expectSpeed;
    bool expectBackward;
  };
  // The backward step comes first, so the step to 0 has to clear a flag that is really set.
  const Step steps[] = {{-2, 2, true}, {0, 0, false}, {3, 3, false}};
  for (const Step& s : steps) {
    m.receiver->SetSpeed(s.speed);
    EXPECT_EQ(m.animator->GetFloat("Speed"), s.expectSpeed);
    EXPECT_EQ(m.animator->GetBool("Backward"), s.expectBackward);
  }
  // The 9 is written behind the receiver's back. Its last speed was 3, so another 3 is dropped and
  // the 9 survives: the comparison is with the value last passed in, not with the animator's
  // parameter.
  m.animator->SetFloat("Speed", 9);
  m.receiver->SetSpeed(3);
  EXPECT_EQ(m.animator->GetFloat("Speed"), 9) << "a repeated speed changes nothing";

  m.receiver->SetSkillSpeed(1.25f);
  EXPECT_EQ(m.animator->GetFloat("SkillSpeed"), 1.25f);
  m.receiver->SetWeaponState(true);
  EXPECT_TRUE(m.animator->GetBool("Weapon")) << "without a back bone only the parameter changes";
}

TEST(EventReceiverMessages, TrailNamesFromTheClipsAreRegisteredWithoutTemplates) {
  qv::World world;
  Model m = MakeModel("MainCharacter", true);
  // A sixtieth of a second doesn't reach the events at 0.5 and 0.6, so the names must come from
  // reading the clip's events, not from their firing.
  world.Step(1.0f / 60);
  // The count is asked before the entry is read, since operator[] on a standard map would itself
  // add the missing key.
  ASSERT_EQ(m.receiver->m_TrailRegistry.count("Trail_Sword"), 1u);
  EXPECT_FALSE(m.receiver->m_TrailRegistry["Trail_Sword"]);
  // Only the last part of the event's bone path is kept, then put under the effects folder.
  EXPECT_EQ(m.receiver->m_TrailPaths["Trail_Sword"], "Assets/Data/character/Effects/Trail_Sword");
  EXPECT_EQ(m.receiver->m_TrailRegistry.count("FX_Swing"), 1u);
  m.receiver->PlayTrail("Bip/Hand/Trail_Sword");  // no template: nothing
  EXPECT_EQ(m.obj->FindDeep("Trail_Sword"), nullptr);
}

TEST(EventReceiverEffects, WhereEachKindOfEffectGoes) {
  Fixture f;
  Model player = MakeModel("MainCharacter", true);
  Model npc = MakeModel("NPC", false);
  // Moved off the origin so that the free effect's position shows whose model it was played on.
  npc.obj->SetPosition({5, 0, 0});
  qv::Object* target = qv::Object::Create("Target");
  player.receiver->SetTarget(qv::Ref<qv::Object>(target));

  EXPECT_EQ(npc.receiver->PlayEffect(Global::LoadPrefab("character", "FX_Player_SkillLine")), nullptr)
      << "skill lines only on player characters";
  qv::Object* line = player.receiver->PlayEffect(Global::LoadPrefab("character", "FX_Player_SkillLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->parent(), player.obj) << "without an effect component it hangs on the model";

  qv::Object* linked = player.receiver->PlayEffect(Global::LoadPrefab("character", "FX_Linked"));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->parent(), player.obj->FindDeep("Hand"));
  EXPECT_EQ(linked->localPosition(), qv::Vec3::Zero());
  auto* fx = linked->GetComponent<EffectObject>();
  EXPECT_EQ(fx->owner.get(), player.obj);
  EXPECT_EQ(fx->target.get(), target);

  // FX_Free names the hand, which is at (4.5, 1.5, 0) here, yet it appears unparented at the
  // model's own origin: without the link the bone isn't used for the position.
  qv::Object* free = npc.receiver->PlayEffect(Global::LoadPrefab("character", "FX_Free"));
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->parent(), nullptr);
  EXPECT_EQ(free->position(), qv::Vec3(5, 0, 0));
}

TEST(EventReceiverShots, AimsThroughTheTargetOrSixtyAheadAndMissingBonesStartAboveTheModel) {
  Fixture f;
  Model m = MakeModel("MainCharacter", true);
  // No target is set yet, so the shot flies from (0, 1, 0) to a point 60 ahead at the same height.
  qv::Object* shot = m.receiver->Projectile(Global::LoadPrefab("character", "FX_Shot"));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->position(), qv::Vec3(0, 1, 0));
  auto* flight = shot->GetComponent<Projectile>();
  ASSERT_NE(flight, nullptr);
  EXPECT_NEAR(flight->target.z, 60, 1e-3);
  EXPECT_NEAR(flight->target.y, 1, 1e-3);
  EXPECT_EQ(flight->shooter.get(), m.obj);

  qv::Object* aim = qv::Object::Create("Aim");
  aim->SetPosition({0, 1, 5});
  m.receiver->SetTarget(qv::Ref<qv::Object>(aim));
  auto* through =
      m.receiver->Projectile(Global::LoadPrefab("character", "FX_Shot"))->GetComponent<Projectile>();
  // The start is at z 0 and the target at z 5, but the flight ends at z 10. The end point has to
  // lie behind the target, because a shot that arrives at its end point finishes without a hit.
  EXPECT_NEAR(through->target.z, 10, 1e-3) << "aimed through the target";

  // A missile is given the target object itself, where a shot gets a fixed point.
  qv::Object* missile = m.receiver->Homing(Global::LoadPrefab("character", "FX_Missile"));
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(missile->position(), qv::Vec3(0, 1, 0));
  EXPECT_EQ(missile->GetComponent<Homing>()->target.get(), aim);
}

TEST(EventReceiverHitMoment, ReachesTheCharacterAndAnyNpcComponentAbove) {
  Fixture f;
  f.scene.AddSkill({{"id", 10}, {"actiontype", "General"}, {"autorotation", 0}});
  qv::Object* root = qv::Object::Create("Holder");
  // The probe sits on the parent, not on the model, so it counts only if the message travels
  // upwards.
  auto* npcSide = CallProbe::On(root, {"OnAttackPoint"});
  Model m = MakeModel("MainCharacter", true);
  m.obj->SetParent(root, false);
  auto* character = m.obj->GetComponent<Character_Object>();
  // The skill has to be running first, so that the hit moment has a process to move on to
  // AfterAttackPoint.
  character->OnSkillStart(10);
  m.receiver->AttackPointNone();
  EXPECT_EQ(character->m_SkillProcess, SkillProcess::AfterAttackPoint);
  EXPECT_EQ(npcSide->Count("OnAttackPoint"), 1u);
}

}  // namespace
