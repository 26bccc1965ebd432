// The animation state behaviours on a small model built from JSON: the basic-attack cycle, effects
// for the lifetime of a state, the weapon's bone, and the end messages of skill and stop-move states.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "character/armor_equip.h"
#include "character/character_control.h"
#include "character/companions.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/world.h"
#include "support/call_probe.h"

namespace {

using qv::Json;

// The model has just what the behaviours touch: the two animator parameters they write and the two
// bones a weapon can hang on.
qv::Object* Model() {
  const Json templ = Json::parse(R"({"name": "Model", "components": [{"type": "Animator", "controller": {
      "parameters": [{"name": "AttackIndex", "type": "int"}, {"name": "Weapon", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1, "loop": true}]}}],
    "children": [{"name": "WeaponSocket_R"}, {"name": "WeaponSocket_B_Gun"}]})");
  return qv::Assets::Instantiate(templ);
}

// Only direct children are counted, which is where an effect without an effect object is placed.
std::size_t CountChildren(qv::Object* obj, std::string_view name) {
  std::size_t n = 0;
  for (qv::Object* c : obj->children()) n += c->name() == name ? 1 : 0;
  return n;
}

TEST(AttackIndex, BasicAttacksCycleOneTwoThree) {
  qv::World world;
  qv::Object* model = Model();
  auto* animator = model->GetComponent<qv::Animator>();
  ChangeAttackIndex behaviour;
  // The values 1 and 2 move on by one and 3 wraps to 1. A value outside the cycle, such as 5, also
  // restarts at 1.
  const int cases[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {5, 1}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    animator->SetInteger("AttackIndex", before);
    behaviour.OnStateEnter(*animator, "Attack");
    EXPECT_EQ(animator->GetInteger("AttackIndex"), after);
    EXPECT_TRUE(animator->GetBool("Weapon"));
  }
}

TEST(StateEffects, AStateEnteredTwiceSpawnsOnceAndEndsWhenLeftAsOften) {
  qv::World world;
  // The effect is loaded by its resource path, so the roots have to be set before the state is
  // entered.
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  qv::Object* model = Model();
  auto* animator = model->GetComponent<qv::Animator>();
  PlayEffect fx;
  fx.LoadFields(Json::parse(R"({"fxObjects": ["Effect/Immortal"]})"));
  fx.OnStateEnter(*animator, "Skill");
  fx.OnStateEnter(*animator, "Skill");
  EXPECT_EQ(CountChildren(model, "Immortal"), 1u) << "without an effect object it follows the character";
  // Two entries need two exits: the first leaves one entry open, so the effect must survive it.
  // The step afterwards would carry out a pending destruction, so an early one would show.
  fx.OnStateExit(*animator, "Skill");
  world.Step(1.0f / 60);
  EXPECT_EQ(CountChildren(model, "Immortal"), 1u);
  fx.OnStateExit(*animator, "Skill");
  world.Step(1.0f / 60);
  EXPECT_EQ(CountChildren(model, "Immortal"), 0u);
  // The record of the instance has to go along with the effect, or the next entry could take it
  // for one still running.
  EXPECT_TRUE(fx.dictInstances.empty());
}

TEST(WeaponBone, WearingOnEntryBackOnExitAndNothingTheOtherWay) {
  qv::World world;
  // Each flag acts on one event only: wearing on entry, not wearing on exit. In the two other
  // cases the weapon must stay where it began.
  struct Case {
    bool isWearing;
    bool enter;
    const char* bone;  // where the weapon hangs afterwards
  } cases[] = {{true, true, "WeaponSocket_R"},
               {true, false, "Model"},
               {false, false, "WeaponSocket_B_Gun"},
               {false, true, "Model"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.isWearing ? "wearing " : "back ") + (k.enter ? "entry" : "exit"));
    qv::Object* model = Model();
    auto* equip = model->AddComponent<ArmorEquip>();
    // The weapon starts directly under the model, so finding "Model" as its parent afterwards
    // means that the behaviour did nothing.
    qv::Object* weapon = qv::Object::Create("Weapon", model);
    equip->m_EquippedWeapon[0] = weapon;
    SetWeaponParentBone behaviour;
    behaviour.isWearing = k.isWearing;
    auto* animator = model->GetComponent<qv::Animator>();
    if (k.enter) {
      behaviour.OnStateEnter(*animator, "S");
    } else {
      behaviour.OnStateExit(*animator, "S");
    }
    EXPECT_EQ(weapon->parent()->name(), k.bone);
  }
}

}  // namespace

namespace {

TEST(StopMoveState, ItsEndLiftsTheStopMoveLock) {
  qv::World world;
  const Json templ = Json::parse(R"({"name": "Model", "components": [{"type": "Animator", "controller": {
      "parameters": [{"name": "Go", "type": "trigger"}],
      "states": [{"name": "Idle", "length": 1, "loop": true},
                 {"name": "Stop", "tag": "StopMove", "length": 0.5,
                  "behaviours": [{"type": "PlayerAnimatorController"}]}],
      "transitions": [{"to": "Stop", "conditions": ["Go"]}, {"from": "Stop", "to": "Idle", "exitTime": 1}]}}]})");
  qv::Object* model = qv::Assets::Instantiate(templ);
  auto* control = model->AddComponent<Character_Control>();
  // A lock of 10 outlasts the 50 frames stepped here, less than a second, so only the end of the
  // state can lift it.
  control->AZ_SetStopMoveAction(10);
  model->GetComponent<qv::Animator>()->SetTrigger("Go");
  // 20 frames are about 0.33 s, still inside the state's 0.5 s. The next 30 bring the total to
  // about 0.83 s, past its exit.
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  EXPECT_TRUE(control->m_StopMoveAction) << "still in the state";
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  EXPECT_FALSE(control->m_StopMoveAction);
}

}  // namespace
