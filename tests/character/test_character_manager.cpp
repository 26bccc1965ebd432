// The character manager's deferred push list, its look-ups and the zone types registered by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"

namespace {

// Every test declares its qv::World before calling this, so the manager is created inside a fresh
// scene with nothing reserved. The object carries kObjectName, and the first look-up test expects
// Find() to return the component made here.
Character_Manager* MakeManager() {
  auto* obj = qv::Object::Create(std::string(Character_Manager::kObjectName));
  return obj->AddComponent<Character_Manager>();
}

TEST(DeferredPushList, HeldPushesReplayInArrivalOrderOnceReleased) {
  qv::World world;
  Character_Manager* mgr = MakeManager();
  std::vector<std::string> ran;
  // With no reservation for the key, Defer returns false and neither runs nor keeps the action, so
  // applying it is left to the caller. That is why "early" never reaches ran and the list is still
  // empty before the release.
  EXPECT_FALSE(mgr->Defer("c1", [&] { ran.push_back("early"); })) << "nothing reserved: apply now";

  mgr->Reserve("c1");
  EXPECT_TRUE(mgr->IsReserved("c1"));
  EXPECT_FALSE(mgr->IsReserved("c2"));
  for (const char* name : {"status", "action", "initskills"}) {
    // The name is captured by value because the loop variable is gone by the time Release runs the
    // action. The list outlives every action, so a reference is enough for it.
    EXPECT_TRUE(mgr->Defer("c1", [&ran, name] { ran.push_back(name); }));
  }
  // A reservation covers one key only: holding "c1" does not hold back a push for "c2".
  EXPECT_FALSE(mgr->Defer("c2", [&] { ran.push_back("other key"); }));
  EXPECT_EQ(mgr->HeldCount("c1"), 3u);
  EXPECT_TRUE(ran.empty());

  // Release runs the held actions before it returns, so the order can be compared without stepping
  // the world.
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
  // The second Reserve starts an empty list: the count goes from 1 to 0, and the release below
  // runs nothing. Pushes meant for an abandoned build therefore never reach the next one.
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
  // A held action may call back into the manager while Release is still replaying that key's list,
  // so the replay has to cope with the reservation changing under it.
  mgr->Defer("c1", [&] {
    ran.push_back("transform");
    mgr->Reserve("c1");  // a new build of the same key
  });
  // This has the form of a push handler: try to defer, and apply at once only if that is refused.
  // It is replayed after "transform" has reserved the key again, so Defer accepts the inner action
  // and "status" itself is never recorded.
  mgr->Defer("c1", [&] {
    if (!mgr->Defer("c1", [&] { ran.push_back("status replayed"); })) ran.push_back("status");
  });
  mgr->Release("c1");
  EXPECT_EQ(ran, (std::vector<std::string>{"transform"}));
  // The one held action is the inner one, now waiting on the new reservation. It runs at the
  // second release and records "status replayed".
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
  // Drop ends the reservation as Release does, but the held action is discarded, so the Release
  // after it has nothing to replay.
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
  // This one is created first on purpose. Creation order alone would make it the answer for "c2",
  // so only its tag can keep it out.
  make("Untagged", "Untagged", "c2");
  qv::Object* first = make("OtherCharacter", "Object", "c2");
  make("OtherCharacter", "Object", "c2");
  EXPECT_EQ(Character_Manager::FindCharacter("c2")->object(), first);
  EXPECT_EQ(Character_Manager::FindNetwork("c2")->object(), first);
  EXPECT_EQ(Character_Manager::FindCharacter("c9"), nullptr);
}

TEST(CharacterLookups, AnswerAsAScanOfTheTaggedObjectsThroughKeyChangesRetagsAndDestroys) {
  qv::World world;
  // The rule the look-ups keep: the first object tagged "Object" in creation order, active in the
  // hierarchy, whose first component of the type carries the key.
  auto scan = [](std::string_view key) -> qv::Object* {
    // The scan keeps no state between calls. A look-up that still answers from before a key, tag
    // or activity change will therefore differ from it.
    for (qv::Object* o : qv::Object::FindAllWithTag("Object")) {
      auto* c = o->GetComponent<Character_Network>();
      // An object whose first component has another key is passed over, even if a second component
      // would match.
      if (c && c->m_KeyID == key) return o;
    }
    return nullptr;
  };
  qv::Object* holder = qv::Object::Create("Holder");
  auto make = [&](const char* name, const char* tag, const char* key, qv::Object* parent = nullptr) {
    auto* obj = qv::Object::Create(name, parent);
    obj->SetTag(tag);
    obj->AddComponent<Character_Object>()->m_KeyID = key;
    obj->AddComponent<Character_Network>()->m_KeyID = key;
    return obj;
  };
  qv::Object* a = make("A", "Object", "k1");
  qv::Object* b = make("B", "Object", "k1");
  qv::Object* c = make("C", "Untagged", "k1");
  // D hangs under the holder so that its activity in the hierarchy can change without touching D
  // itself.
  qv::Object* d = make("D", "Object", "k2", holder);
  qv::Object* e = make("E", "Object", "");
  auto setKey = [](qv::Object* o, const char* key) {
    o->GetComponent<Character_Object>()->m_KeyID = key;
    o->GetComponent<Character_Network>()->m_KeyID = key;
  };
  // Both pointers are the answers expected after act has run. A null pointer means that no object
  // may be found for that key.
  struct Step {
    const char* what;
    std::function<void()> act;
    qv::Object* k1;
    qv::Object* k2;
  };
  // The rows build on each other, so their order matters. In the second row A moves to "k2": B
  // becomes the first with "k1", and A, being older than D, takes over "k2".
  const Step steps[] = {
      {"the first of two with one key; an untagged one does not count", [] {}, a, d},
      {"a key changed away and to another key", [&] { setKey(a, "k2"); }, b, a},
      {"re-tagged away", [&] { a->SetTag("Untagged"); }, b, d},
      {"an untagged one tagged, behind an older one", [&] { c->SetTag("Object"); }, b, d},
      {"deactivated", [&] { b->SetActive(false); }, c, d},
      {"active again", [&] { b->SetActive(true); }, b, d},
      {"a parent deactivated", [&] { holder->SetActive(false); }, b, nullptr},
      {"destroyed", [&] { qv::Object::Destroy(b); }, c, nullptr},
      {"re-tagged back with its old key changed back",
       [&] {
         // C has carried the tag for longer by now, yet A is expected for "k1": creation order
         // decides, not the order of tagging. Activating the holder brings D back for "k2".
         a->SetTag("Object");
         setKey(a, "k1");
         holder->SetActive(true);
       },
       a, d},
      {"a key given to one without", [&] { setKey(e, "k2"); }, a, d},
      {"the older one's key emptied", [&] { setKey(d, ""); }, a, e},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // Both look-ups are compared with the value in the table, and so is the scan, which keeps the
    // table true to the rule as well.
    for (auto [key, want] : {std::pair{"k1", s.k1}, std::pair{"k2", s.k2}}) {
      SCOPED_TRACE(key);
      Character_Network* net = Character_Manager::FindNetwork(key);
      Character_Object* chr = Character_Manager::FindCharacter(key);
      EXPECT_EQ(net ? net->object() : nullptr, want);
      EXPECT_EQ(chr ? chr->object() : nullptr, want);
      EXPECT_EQ(want, scan(key));
    }
  }
  // The last row emptied D's key, while E, which began without one, now has "k2". D is thus the
  // only tagged object left with an empty key.
  EXPECT_EQ(Character_Manager::FindNetwork("")->object(), d) << "an empty key is looked for as well";

  // Only the object's first component of the type counts; once it goes, the next one does.
  qv::Object* twice = make("Twice", "Object", "k3");
  twice->AddComponent<Character_Network>()->m_KeyID = "k4";
  EXPECT_EQ(Character_Manager::FindNetwork("k4"), nullptr);
  // Only the first network component goes, not its object. The second one, with "k4", counts at
  // once without a world step. The Character_Object still carries "k3", so the two look-ups now
  // answer "k3" differently.
  qv::Object::Destroy(twice->GetComponent<Character_Network>());
  ASSERT_NE(Character_Manager::FindNetwork("k4"), nullptr);
  EXPECT_EQ(Character_Manager::FindNetwork("k4")->object(), twice);
  EXPECT_EQ(Character_Manager::FindNetwork("k3"), nullptr);
  EXPECT_EQ(Character_Manager::FindCharacter("k3")->object(), twice);
}

// What a non-player character's component keeps, for the facts look-up.
class ProbeNpc : public qv::Component, public NpcCombatFacts {
  QV_COMPONENT(ProbeNpc)
};

// The walk a hit push made over every tagged object: the rule AttackedObject keeps.
qv::Object* LiteralAttacked(const std::string& target) {
  // The first match in index order wins, and the object's name selects which test applies to it.
  // Names other than these three never match.
  for (qv::Object* obj : qv::World::Current()->TagIndex("Object")) {
    if (!obj->activeInHierarchy()) continue;
    const std::string& name = obj->name();
    if (name == "MainCharacter") {
      // A main character is matched by the player's own key, not by the key on its component, and
      // only while a local character exists.
      if (!Character_Manager::LocalCharacter() || target != PlayerInfo::keyId) continue;
      return obj;
    }
    if (name == "OtherCharacter") {
      auto* c = obj->GetComponent<Character_Object>();
      if (!c || c->m_KeyID != target) continue;
      return obj;
    }
    if (name == "NPC" && ZoneHooks::NpcKey(obj) == target) return obj;
  }
  return nullptr;
}

// Random scenes of players, non-player characters and other objects sharing keys, churned between
// the look-ups (keys, names, tags, activity of the objects and their parents, components and
// objects made and destroyed, freed memory taken again, the local character and key): every
// look-up answers as the walk.
TEST(CharacterLookups, TheObjectAHitShowsOnIsTheOneTheWalkOfTheTaggedObjectsFinds) {
  qv::World world;
  ZoneHooks::SetNpcFacts(
      [](qv::Object* o) -> const NpcCombatFacts* { return o ? o->GetComponent<ProbeNpc>() : nullptr; });
  // Few keys for many objects make duplicates common, so the order of the objects matters in most
  // scenes. The empty key is a target like the others.
  const std::string keys[] = {"", "k0", "k1", "k2", "me"};
  const char* names[] = {"MainCharacter", "OtherCharacter", "NPC", "Crate"};
  // The fixed seed repeats the same scenes on each run, so a failing round can be reproduced.
  qv::Rng rng(61);
  auto key = [&] { return keys[rng.Range(0, 5)]; };
  std::vector<qv::Object*> holders = {qv::Object::Create("Holder"), qv::Object::Create("Holder")};
  // References are kept instead of raw pointers because entries are never removed. One whose
  // object was destroyed reads as null, and any() skips it.
  std::vector<qv::Ref<qv::Object>> made;
  auto make = [&] {
    // The upper bound of Range is exclusive. Values 0 and 1 choose a holder, 2 and 3 make a root
    // object, so about half depend on a parent's activity.
    const int where = rng.Range(0, 4);
    qv::Object* o = qv::Object::Create(names[rng.Range(0, 4)], where < 2 ? holders[where] : nullptr);
    o->SetTag(rng.Range(0, 5) == 0 ? "Untagged" : "Object");
    // Facts may be added before the player components, after them, or both, and there may be up to
    // two player components. The rule of the first component thus gets objects on which it makes a
    // difference.
    if (rng.Range(0, 4) == 0) o->AddComponent<ProbeNpc>()->m_KeyID = key();
    for (int n = rng.Range(0, 3); n > 0; --n) o->AddComponent<Character_Object>()->m_KeyID = key();
    if (rng.Range(0, 3) == 0) o->AddComponent<ProbeNpc>()->m_KeyID = key();
    made.emplace_back(o);
  };
  for (int k = 0; k < 30; ++k) make();
  auto any = [&]() -> qv::Object* {
    // After eight dead picks this gives up, and the caller makes a new object instead.
    for (int tries = 0; tries < 8; ++tries) {
      if (qv::Object* o = made[static_cast<std::size_t>(rng.Range(0, static_cast<int>(made.size())))].get())
        return o;
    }
    return nullptr;
  };
  for (int round = 0; round < 400; ++round) {
    for (int change = rng.Range(1, 5); change > 0; --change) {
      qv::Object* o = any();
      if (!o) {
        make();
        continue;
      }
      const auto players = o->GetComponents<Character_Object>();
      switch (rng.Range(0, 11)) {
        case 0:
        case 1:
          // The pick is the first or second component. With only one, the remainder is 0 either
          // way; with two, a key change on the second must not alter an answer.
          if (!players.empty())
            players[static_cast<std::size_t>(rng.Range(0, 2)) % players.size()]->m_KeyID = key();
          break;
        case 2:
          if (auto* n = o->GetComponent<ProbeNpc>()) n->m_KeyID = key();
          break;
        case 3:
          o->SetActive(!o->activeSelf());
          break;
        case 4:
          holders[static_cast<std::size_t>(rng.Range(0, 2))]->SetActive(rng.Range(0, 2) == 0);
          break;
        case 5:
          o->SetName(names[rng.Range(0, 4)]);
          break;
        case 6:
          o->SetTag(rng.Range(0, 3) == 0 ? "Untagged" : "Object");
          break;
        case 7:
          // Destroying the first component lets the next one count. An object without any gains
          // one, so the case works in both directions.
          if (!players.empty())
            qv::Object::Destroy(players.front());
          else
            o->AddComponent<Character_Object>()->m_KeyID = key();
          break;
        case 8:
          // No step follows here, so the look-ups may run while the object is destroyed but its
          // memory is not yet freed.
          qv::Object::Destroy(o);
          make();
          break;
        case 9:
          // One time in three there is no main object. Otherwise it may be any object, whatever
          // its name, since the walk goes by name and key.
          Global::MainCharObject = rng.Range(0, 3) == 0 ? qv::Ref<qv::Object>() : qv::Ref<qv::Object>(o);
          PlayerInfo::keyId = rng.Range(0, 2) == 0 ? "me" : "k1";
          break;
        default:
          world.Step(1.0f / 60);  // the destroyed are freed and their memory may serve the next ones
          make();
          break;
      }
    }
    for (const std::string& target : keys) {
      SCOPED_TRACE("round " + std::to_string(round) + " target \"" + target + "\"");
      ASSERT_EQ(Character_Manager::AttackedObject(target), LiteralAttacked(target));
    }
  }
  // These statics outlive the world of this test, so they are cleared to keep the next test from
  // seeing them.
  Global::MainCharObject = {};
  PlayerInfo::keyId.clear();
  ZoneHooks::Reset();
}

TEST(ZoneTypes, RegisteredByTypeName) {
  qv::World world;
  auto* obj = qv::Object::Create("X");
  // The type is looked up by its text at run time, so a missing registration shows only as a null
  // result, not as a compile error.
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
  // A hook that is set takes over the answer: state 2 gives 2 * 10 = 20. After Reset the same call
  // reads 0 again.
  ZoneHooks::Get().AZ_GetIsQuestCondition = [](const std::string&, int state) { return state * 10; };
  EXPECT_EQ(ZoneHooks::GetIsQuestCondition("x", 2), 20);
  ZoneHooks::Reset();
  EXPECT_EQ(ZoneHooks::GetIsQuestCondition("x", 2), 0);
}

}  // namespace
