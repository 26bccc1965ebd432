// The character manager's deferred push list, its look-ups and the zone types registered by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

Character_Manager* MakeManager() {
  auto* obj = qv::Object::Create(std::string(Character_Manager::kObjectName));
  return obj->AddComponent<Character_Manager>();
}

TEST(DeferredPushList, HeldPushesReplayInArrivalOrderOnceReleased) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  std::vector<std::string> ran;
  EXPECT_FALSE(mgr->Defer("c1", [&] { ran.push_back("early"); })) << "nothing reserved: apply now";

  mgr->Reserve("c1");
  EXPECT_TRUE(mgr->IsReserved("c1"));
  EXPECT_FALSE(mgr->IsReserved("c2"));
  for (const char* name : {"status", "action", "initskills"}) {
    EXPECT_TRUE(mgr->Defer("c1", [&ran, name] { ran.push_back(name); }));
  }
  EXPECT_FALSE(mgr->Defer("c2", [&] { ran.push_back("other key"); }));
  EXPECT_EQ(mgr->HeldCount("c1"), 3u);
  EXPECT_TRUE(ran.empty());

  mgr->Release("c1");
  EXPECT_EQ(ran, (std::vector<std::string>{"status", "action", "initskills"}));
  EXPECT_FALSE(mgr->IsReserved("c1"));
  mgr->Release("c1");  // a second release finds nothing to run
  EXPECT_EQ(ran.size(), 3u);
}

TEST(DeferredPushList, ReservingAgainDropsWhatTheEarlierReservationHeld) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  int ran = 0;
  mgr->Reserve("c1");
  mgr->Defer("c1", [&] { ++ran; });
  mgr->Reserve("c1");
  EXPECT_EQ(mgr->HeldCount("c1"), 0u);
  mgr->Release("c1");
  EXPECT_EQ(ran, 0);
}

TEST(DeferredPushList, AReplayThatReservesAgainHoldsTheActionsAfterIt) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  std::vector<std::string> ran;
  mgr->Reserve("c1");
  mgr->Defer("c1", [&] {
    ran.push_back("transform");
    mgr->Reserve("c1");  // a new build of the same key
  });
  mgr->Defer("c1", [&] {
    if (!mgr->Defer("c1", [&] { ran.push_back("status replayed"); })) ran.push_back("status");
  });
  mgr->Release("c1");
  EXPECT_EQ(ran, (std::vector<std::string>{"transform"}));
  EXPECT_EQ(mgr->HeldCount("c1"), 1u);
  mgr->Release("c1");
  EXPECT_EQ(ran, (std::vector<std::string>{"transform", "status replayed"}));
}

TEST(DeferredPushList, DroppingAKeyForgetsItsPushesWithAWarning) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  int ran = 0;
  mgr->Reserve("c7");
  mgr->Defer("c7", [&] { ++ran; });
  mgr->Drop("c7", "model load failed");
  EXPECT_FALSE(mgr->IsReserved("c7"));
  mgr->Release("c7");
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(qv::Log::Contains("1 held push(es) for \"c7\" dropped", qv::LogLevel::Warning));
}

TEST(CharacterLookups, TheFirstTaggedObjectWithTheKeyIsTheCharacter) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  EXPECT_EQ(Character_Manager::Find(), mgr);
  auto make = [](const char* name, const char* tag, const char* key) {
    auto* obj = qv::Object::Create(name);
    obj->SetTag(tag);
    obj->AddComponent<Character_Object>()->m_KeyID = key;
    obj->AddComponent<Character_Network>()->m_KeyID = key;
    return obj;
  };
  make("Untagged", "Untagged", "c2");
  qv::Object* first = make("OtherCharacter", "Object", "c2");
  make("OtherCharacter", "Object", "c2");
  EXPECT_EQ(Character_Manager::FindCharacter("c2")->object(), first);
  EXPECT_EQ(Character_Manager::FindNetwork("c2")->object(), first);
  EXPECT_EQ(Character_Manager::FindCharacter("c9"), nullptr);
}

TEST(ZoneTypes, RegisteredByTypeName) {
  qv::World world;
  auto* obj = qv::Object::Create("X");
  for (const char* type : {"Character_Manager", "Character_Object", "Character_Network", "Character_UI",
                           "Character_DecalEft", "Character_Control", "Character_AutoCombat", "Pet_Object",
                           "EffectObject", "Heli_Control", "CharacterTest"}) {
    EXPECT_NE(obj->AddComponentByType(type), nullptr) << type;
  }
  for (const char* behaviour : {"SetWeaponParentBone", "SwitchWeaponAndDigger", "ChangeAttackIndex",
                                "PlayerAnimatorController", "PlayEffect"}) {
    EXPECT_NE(qv::StateBehaviourRegistry::Create(behaviour), nullptr) << behaviour;
  }
}

TEST(ZoneHooksTest, EmptyHooksReadAsNothing) {
  EXPECT_EQ(ZoneHooks::FindNpcByKey("n1"), nullptr);
  EXPECT_EQ(ZoneHooks::NpcAlliance(nullptr), 0);
  EXPECT_EQ(ZoneHooks::GetIsQuestCondition("DieInBattleAutoRegen", 1), 0);
  EXPECT_FALSE(ZoneHooks::QuestProgressCheckQuestFaild("DieInBattle", 1));
  EXPECT_FALSE(ZoneHooks::IsShowDialogBox());
  EXPECT_FALSE(ZoneHooks::AdPopupShown());
  ZoneHooks::QuestProgressCheck("HitOthers", 0, 0, 1);  // does nothing
  ZoneHooks::SetCamTargetTransform(nullptr, true);
  ZoneHooks::Get().AZ_GetIsQuestCondition = [](const std::string&, int state) { return state * 10; };
  EXPECT_EQ(ZoneHooks::GetIsQuestCondition("x", 2), 20);
  ZoneHooks::Reset();
  EXPECT_EQ(ZoneHooks::GetIsQuestCondition("x", 2), 0);
}

}  // namespace
