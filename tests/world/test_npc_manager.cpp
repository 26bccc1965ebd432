// The NPC manager: placement, the held messages of a loading key, removal, the faults it mends,
// "controlnpc" and the look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "world/npc_fixture.h"

namespace {

using namespace npc_test;

class NpcManagerTest : public NpcScene {};

// Notes the names of destroyed objects, in the order their callbacks ran.
class DestroyLog : public qv::Component {
  QV_COMPONENT(DestroyLog)
 public:
  // It is static because one list collects from every instance, whichever object carries it. While
  // it is null, destructions go unrecorded, so a test that points it at a local vector must set it
  // back before that vector ends.
  static inline std::vector<std::string>* log = nullptr;
  void OnDestroy() override {
    if (log) log->push_back(object()->name());
  }
};

// Counts log entries of Warning level or above that contain the text; an entry holding it twice
// still counts once. Tests compare with an exact number to catch a warning that repeats.
std::size_t Warnings(std::string_view containing) {
  std::size_t n = 0;
  for (const auto& e : qv::Log::Entries())
    if (e.level >= qv::LogLevel::Warning && e.text.find(containing) != std::string::npos) ++n;
  return n;
}

TEST_F(NpcManagerTest, PlacesTheModelOnTheAreaRaisedByItsHeightTurnedScaledTaggedUnderTheGroup) {
  // The first position is the one sent with the appearance, the second is where the model must end
  // up.
  struct Case {
    const char* name;
    Vec3 pushed;
    Vec3 placed;
  };
  // Each expected height is the base height plus 1.5 for kHover. A push to (10, 3, -4) drops to
  // the area at height 0 and ends at 1.5. An x of -65 is 5 from the area's edge at -60, so it
  // snaps there. From height 30 no area point is in reach, so 30 stays and becomes 31.5.
  const Case cases[] = {
      {"above the area: the nearest area point", {10, 3, -4}, {10, 1.5f, -4}},
      {"beside the area within 10", {-65, 0, 0}, {-60, 1.5f, 0}},
      {"nothing within 10: the pushed point", {0, 30, 0}, {0, 31.5f, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh key per case keeps each appearance from replacing the one before. The first is "m1",
    // which the line check at the end relies on.
    const std::string key = "m" + std::to_string(++n);
    NPC_Object* npc =
        Appear(key, kHover, c.pushed, {{"rotation", 90}, {"alliance", 2}, {"functions", {7, 8}}});
    // This has to stop the test rather than just report, since the pointer is dereferenced right
    // below.
    ASSERT_NE(npc, nullptr);
    Object* model = npc->object();
    EXPECT_NEAR(model->position().x, c.placed.x, 1e-3);
    EXPECT_NEAR(model->position().y, c.placed.y, 1e-3);
    EXPECT_NEAR(model->position().z, c.placed.z, 1e-3);
    EXPECT_NEAR(model->eulerAngles().y, 90, 1e-2);
    EXPECT_EQ(model->localScale().x, 1);
    EXPECT_EQ(model->name(), "NPC");
    EXPECT_EQ(model->tag(), "Object");
    EXPECT_EQ(model->parent(), Object::Find("ObjectGroup"));
    EXPECT_EQ(npc->m_KeyID, key);
    EXPECT_EQ(npc->m_Id, kHover);
    EXPECT_EQ(npc->m_Alliance, 2);
    EXPECT_EQ(npc->m_Functions, (std::vector<int>{7, 8}));
    EXPECT_EQ(npc->m_curHp, 100);
  }
  EXPECT_EQ(NpcLines().size(), 3u);
  EXPECT_EQ(NpcLines().front(), "m1 Field Wolf appears");
}

TEST_F(NpcManagerTest, AnUnknownIdOpensNothing) {
  Appear("x", 123456);
  // Five frames give a load started by mistake the time to show itself in the registry.
  Step(5);
  EXPECT_TRUE(manager->registry().empty());
  EXPECT_FALSE(manager->IsReserved("x"));
  EXPECT_EQ(Warnings("no NPC record 123456"), 1u);
}

TEST_F(NpcManagerTest, ASecondAppearanceWhileLoadingIsDroppedAndTheFirstCompletes) {
  // No frame runs between the two messages, so the second finds the key still loading. Their ids
  // and positions differ so that the result shows which one was kept.
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kWolf}, {"keyId", "w"}, {"position", {{"x", 5}, {"y", 0}, {"z", 5}}}});
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kElder}, {"keyId", "w"}, {"position", {{"x", -5}, {"y", 0}, {"z", 0}}}});
  Step(10);
  ASSERT_NE(Npc("w"), nullptr);
  EXPECT_EQ(Npc("w")->m_Id, kWolf);
  EXPECT_EQ(Npc("w")->object()->position().x, 5);
  // A single tagged object shows that the dropped appearance left no second model behind.
  EXPECT_EQ(qv::Object::FindAllWithTag("Object").size(), 1u);
}

TEST_F(NpcManagerTest, AnAppearanceOfAPlacedKeyReplacesItAndHoldsWhatArrivesMeanwhileForTheNewOne) {
  NPC_Object* old = Appear("w", kWolf, {0, 0, 0});
  ASSERT_NE(old, nullptr);
  // The reference reads as false once its object is destroyed, so the model's end can be checked
  // without touching a dead object. The raw pointer above must not be used after the next message.
  qv::Ref<Object> oldModel = old->object();
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kWolf}, {"keyId", "w"}, {"position", {{"x", 20}, {"y", 0}, {"z", 0}}}});
  // No frame has run since the message: the old model goes at once and the key is reserved in the
  // same call, so there is no gap in which an action would find neither.
  EXPECT_FALSE(oldModel);
  EXPECT_TRUE(manager->IsReserved("w"));
  // The target lies 10 away from the new position (20, 0, 0), so applying the move gives the new
  // NPC a path.
  Send(&NPC_Manager::AZ_OnActionNPC, Action("w", "Move", {20, 0, 10}));
  EXPECT_EQ(manager->QueuedCount("w"), 1u);
  // Stops at the frame that places the NPC, so the checks see it right after the held messages
  // were applied and before later frames change it.
  for (int i = 0; i < 10 && !Npc("w"); ++i) Step();
  ASSERT_NE(Npc("w"), nullptr);
  EXPECT_EQ(Npc("w")->m_State, "Move");
  EXPECT_FALSE(Npc("w")->m_movePath.empty());
  EXPECT_EQ(qv::Object::FindAllWithTag("Object").size(), 1u);
}

TEST_F(NpcManagerTest, AnActionThenAStateDuringTheLoadApplyInThatOrderRightAfterPlacement) {
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kWolf}, {"keyId", "w"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
  Send(&NPC_Manager::AZ_OnActionNPC, Action("w", "Move", {0, 0, 10}));
  Send(&NPC_Manager::AZ_OnNpcState, {{"keyId", "w"},
                                     {"type", "area"},
                                     {"state", "Die"},
                                     {"attacker", "other"},
                                     {"alliance", 3},
                                     {"curhp", 0},
                                     {"damage", 50},
                                     {"critical", false}});
  // Actions and states count in the same queue, which is what lets their order of arrival survive
  // the load.
  EXPECT_EQ(manager->QueuedCount("w"), 2u);
  for (int i = 0; i < 10 && !Npc("w"); ++i) Step();
  NPC_Object* npc = Npc("w");
  ASSERT_NE(npc, nullptr);
  // The move came first (a death first would have made the NPC ignore it).
  EXPECT_FALSE(npc->m_movePath.empty());
  // The state message has the last word on state, life and alliance, while the path left by the
  // earlier move stays.
  EXPECT_EQ(npc->m_State, "Die");
  EXPECT_FALSE(npc->m_Live);
  EXPECT_EQ(npc->m_Alliance, 3);
  EXPECT_FALSE(manager->IsReserved("w"));
  // One arriving after placement applies at once.
  Send(&NPC_Manager::AZ_OnActionNPC, Action("w", "Wait", {}));
  // The NPC is dead by now and ignores the Wait, so its state does not change.
  EXPECT_EQ(npc->m_State, "Die");
}

TEST_F(NpcManagerTest, TwoAppearancesInOneFrameStartTheirLoadsOnTwoFrames) {
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kWolf}, {"keyId", "a"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kWolf}, {"keyId", "b"}, {"position", {{"x", 2}, {"y", 0}, {"z", 0}}}});
  // Frame 0 is a valid result, so -1 stands for "not placed yet".
  int placedA = -1;
  int placedB = -1;
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    if (placedA < 0 && Npc("a")) placedA = frame;
    if (placedB < 0 && Npc("b")) placedB = frame;
  }
  ASSERT_GE(placedA, 0);
  ASSERT_GE(placedB, 0);
  // Asks for order as well as distance: both placed on frame 3 would give 0 and fail, and "b"
  // before "a" would give a negative number and fail too.
  EXPECT_GE(placedB - placedA, 1);
}

TEST_F(NpcManagerTest, AModelThatFailsToLoadReleasesItsKeyWithOneWarning) {
  Send(&NPC_Manager::AZ_OnAppearNPC,
       {{"id", kLostModel}, {"keyId", "l"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
  // Leaves a message waiting when the load fails, so the key is released with a queue that is not
  // empty.
  Send(&NPC_Manager::AZ_OnActionNPC, Action("l", "Move", {0, 0, 5}));
  Step(10);
  EXPECT_TRUE(manager->registry().empty());
  EXPECT_FALSE(manager->IsReserved("l"));
  EXPECT_EQ(Warnings("did not load"), 1u);
  // The key is free again.
  EXPECT_NE(Appear("l", kWolf), nullptr);
}

TEST_F(NpcManagerTest, ADisappearanceOrRemoveAllDuringTheLoadCancelsIt) {
  for (const bool removeAll : {false, true}) {
    SCOPED_TRACE(removeAll ? "AZ_RemoveAll" : "npcdisappear");
    const std::string key = removeAll ? "w2" : "w1";
    // The first pass ends with an NPC still placed; it has to go, or the check for an empty
    // registry would start from a false state.
    manager->AZ_RemoveAll();
    // Forty more that come and go while loading, each holding its payload and a turn at the loader.
    std::vector<std::string> keys{key};
    for (int i = 0; i < 40; ++i) keys.push_back(key + "-" + std::to_string(i));
    for (const std::string& k : keys)
      Send(&NPC_Manager::AZ_OnAppearNPC,
           {{"id", kWolf}, {"keyId", k}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
    Send(&NPC_Manager::AZ_OnActionNPC, Action(key, "Move", {0, 0, 5}));
    // Proves that all 41 loads are really under way before they are cancelled. Without it the zero
    // count below could pass simply because nothing had started. It is a lower bound, as the
    // manager's object may run other sequences as well.
    ASSERT_GE(manager->object()->runningSequenceCount(), keys.size());
    if (removeAll) {
      manager->AZ_RemoveAll();
    } else {
      for (const std::string& k : keys) Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", k}});
    }
    // Checked before any frame runs, so the cancellation must be complete when the calls return.
    EXPECT_TRUE(manager->registry().empty());
    EXPECT_FALSE(manager->IsReserved(key));
    // The departures took their loads with them at once: nothing waits for a turn any more.
    EXPECT_EQ(manager->object()->runningSequenceCount(), 0u);
    Send(&NPC_Manager::AZ_OnAppearNPC,
         {{"id", kWolf}, {"keyId", "next"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
    int frames = 0;
    // Counts the frames until the new key is placed; the cap of 60 ends the loop if that never
    // happens. If 41 departed loads still took one frame each, the count would pass 40 and miss
    // the limit of 10.
    for (; frames < 60 && !Npc("next"); ++frames) Step();
    EXPECT_LT(frames, 10) << "the next load waited behind the departed ones";
    manager->AZ_RemoveAll();
    // Gives a cancelled load that still finished time to leave a tagged model in the scene, which
    // the next checks would catch.
    Step(10);
    EXPECT_TRUE(manager->registry().empty());
    EXPECT_TRUE(qv::Object::FindAllWithTag("Object").empty());
    // Uses the cancelled key again at another place: x of 3 can only come from this appearance, as
    // the cancelled one was sent to the origin.
    NPC_Object* again = Appear(key, kWolf, {3, 0, 3});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->object()->position().x, 3);
    EXPECT_TRUE(again->m_movePath.empty());  // the held move went with the cancelled load
  }
}

TEST_F(NpcManagerTest, RemovalOfAPlacedKeyDestroysItAndAnUnknownKeyChangesNothing) {
  NPC_Object* npc = Appear("w", kWolf);
  ASSERT_NE(npc, nullptr);
  // Held as a reference so that it can be tested after the object is destroyed.
  qv::Ref<Object> model = npc->object();
  Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", "nobody"}});
  EXPECT_TRUE(model);
  Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", "w"}});
  // The model is gone as soon as the message is handled, with no frame in between.
  EXPECT_FALSE(model);
  EXPECT_TRUE(manager->registry().empty());
  EXPECT_EQ(NpcLines().back(), "w gone");
}

// The registry is looked up by key: keys after a removed one, a key placed again and a key after
// removing all still find their NPCs.
TEST_F(NpcManagerTest, ActionsFindTheirKeysAfterRemovalsAndReplacements) {
  for (const char* key : {"a", "b", "c"}) ASSERT_NE(Appear(key, kWolf), nullptr);
  // Taking "b" from the middle moves "c" from index 1 + 1 to index 1, so an index remembered for
  // "c" would now be wrong.
  Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", "b"}});
  ASSERT_NE(Appear("b", kWolf, {5, 0, 5}), nullptr);
  std::vector<std::string> keys;
  for (const auto& e : manager->registry()) keys.push_back(e.key);
  // A key that left and came back counts as new and goes to the end, unlike one replaced while
  // still registered.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "b"}));
  for (const char* key : {"a", "b", "c"}) {
    SCOPED_TRACE(key);
    Send(&NPC_Manager::AZ_OnActionNPC, Action(key, "Move", {8, 0, 8}));
    EXPECT_EQ(Npc(key)->m_State, "Move");
  }
  // Afterwards "c" registers alone at index 0, where "a" used to be, so nothing remembered from
  // before may steer the look-up.
  manager->AZ_RemoveAll();
  Step(2);
  NPC_Object* again = Appear("c", kWolf);
  ASSERT_NE(again, nullptr);
  Send(&NPC_Manager::AZ_OnActionNPC, Action("c", "Move", {8, 0, 8}));
  EXPECT_EQ(again->m_State, "Move");
  EXPECT_EQ(manager->registry().size(), 1u);
}

// Many removals before a key between two of its look-ups (its entry moved far up) still find it.
TEST_F(NpcManagerTest, AKeyIsFoundAfterManyRemovalsBeforeItBetweenTwoLookUps) {
  struct Case {
    const char* what;
    std::vector<int> removed;  // of the keys k0..k19, in this order
  };
  // The surviving entries move by different amounts: k12 goes from index 12 to 0 in the first
  // case, k19 from 19 to 9 in the second and from 19 to 0 in the third.
  const Case cases[] = {
      {"the first twelve", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"every other, from the back", {18, 16, 14, 12, 10, 8, 6, 4, 2, 0}},
      {"all but the last", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 20; ++k) ASSERT_NE(Appear("k" + std::to_string(k), kWolf), nullptr);
    // Looks up every key once while all 20 are present, so that the look-ups after the removals
    // start from positions that have gone stale. Without this pass the test would miss its point.
    for (int k = 0; k < 20; ++k)
      ASSERT_NE(manager->AZ_GetNPCGameObjectFromKeyID("k" + std::to_string(k)), nullptr);
    for (int k : c.removed) Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", "k" + std::to_string(k)}});
    for (int k = 0; k < 20; ++k) {
      const std::string key = "k" + std::to_string(k);
      const bool gone = std::find(c.removed.begin(), c.removed.end(), k) != c.removed.end();
      qv::Object* found = manager->AZ_GetNPCGameObjectFromKeyID(key);
      // Compares two truths, so it fails both when a removed key is still found and when a
      // remaining key is lost.
      EXPECT_EQ(found == nullptr, gone) << key;
      if (found) {
        EXPECT_EQ(found->GetComponent<NPC_Object>()->m_KeyID, key);
      }
    }
    EXPECT_EQ(manager->registry().size(), 20 - c.removed.size());
    manager->AZ_RemoveAll();
    Step(2);
  }
}

// Random churn of appearances, replacements, departures and loads cancelled by a departure: the
// registry keeps the order keys first registered in, and every key's look-up finds its own NPC
// (or none once it left), whatever was removed before it.
TEST_F(NpcManagerTest, ChurnKeepsTheRegistryOrderAndEveryKeysLookUp) {
  // The fixed seed makes a failure repeatable. The engine's numbers are set by the C++ standard,
  // and taking remainders avoids the distributions, whose results may differ between libraries.
  std::mt19937 random(40);
  // The test's own model of the registry, updated beside it in each step and compared after each
  // step.
  std::vector<std::string> order;  // the keys registered, in their order
  const auto has = [&](const std::string& key) {
    return std::find(order.begin(), order.end(), key) != order.end();
  };
  for (int step = 0; step < 120; ++step) {
    const std::string key = "k" + std::to_string(random() % 8);
    SCOPED_TRACE("step " + std::to_string(step) + ", " + key);
    switch (random() % 3) {
      case 0:  // appears (again), placed
        ASSERT_NE(Appear(key, kWolf, {static_cast<float>(step % 7), 0, 0}), nullptr);
        // A replaced key keeps its old place, so it is added only when absent.
        if (!has(key)) order.push_back(key);
        break;
      case 1:  // leaves
        Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", key}});
        // Erasing a key that is not in the list does nothing, which matches a departure of a key
        // that is not registered.
        std::erase(order, key);
        break;
      default:  // appears and leaves while its model loads
        Send(&NPC_Manager::AZ_OnAppearNPC, {{"id", kWolf},
                                            {"keyId", key},
                                            {"position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                            {"functions", Json::array()}});
        // Sent before any frame runs, so the load is cut short. If the key was placed before, the
        // appearance already removed that NPC, so the key is out of the registry either way.
        Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", key}});
        std::erase(order, key);
        break;
    }
    std::vector<std::string> keys;
    for (const auto& e : manager->registry()) keys.push_back(e.key);
    // Stops at the first difference, because every later step builds on this order.
    ASSERT_EQ(keys, order);
    for (int k = 0; k < 8; ++k) {
      const std::string each = "k" + std::to_string(k);
      qv::Object* found = manager->AZ_GetNPCGameObjectFromKeyID(each);
      ASSERT_EQ(found != nullptr, has(each)) << each;
      if (found) {
        EXPECT_EQ(found->GetComponent<NPC_Object>()->m_KeyID, each);
      }
    }
  }
}

// Objects of a key left in the scene outside the registry go when the key appears: every object
// tagged "Object" whose first NPC_Object carries the key, in the tag's order, and nothing else,
// whatever was tagged, retagged or given a key before (the expected list is that search itself).
TEST_F(NpcManagerTest, AnAppearanceDestroysTheStraysOfItsKeyInTheTagsOrderAndNothingElse) {
  std::mt19937 random(41);
  const char* keys[] = {"w", "v", ""};
  Object* group = Object::Find("ObjectGroup");
  std::vector<std::string> destroyed;
  DestroyLog::log = &destroyed;
  int rounds = 0, withStrays = 0;
  for (; rounds < 40; ++rounds) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    std::vector<qv::Ref<Object>> made;
    const int count = static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) {
      Object* o = Object::Create("s" + std::to_string(rounds) + "." + std::to_string(i), group);
      o->AddComponent<DestroyLog>();
      made.emplace_back(o);
      // Kind 0 has no NPC_Object, kinds 1 and 2 have one, and kind 3 has two. An object whose
      // first carries "v" and whose second carries "w" must survive, since only the first one
      // counts.
      const unsigned kind = random() % 4;
      if (kind >= 1) o->AddComponent<NPC_Object>()->m_KeyID = keys[random() % 3];
      if (kind == 3) o->AddComponent<NPC_Object>()->m_KeyID = "w";  // a second one: not the first
      if (random() % 4 != 0) o->SetTag("Object");
    }
    // Later changes: a key given or taken after creation, a tag dropped and given again (to the end).
    for (const qv::Ref<Object>& o : made) {
      if (random() % 4 == 0)
        if (auto* npc = o->GetComponent<NPC_Object>()) npc->m_KeyID = keys[random() % 3];
      // Dropping and giving back the tag moves the object to the end of the tag's order, so that
      // order no longer follows creation. It also tags objects that were left untagged above.
      if (random() % 5 == 0) {
        o->SetTag("Untagged");
        o->SetTag("Object");
      }
    }
    // Must be worked out after the changes above and before the appearance, which destroys these
    // very objects.
    std::vector<std::string> expected;
    for (Object* o : Object::FindAllWithTag("Object"))
      if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_KeyID == "w")
        expected.push_back(o->name());
    withStrays += expected.empty() ? 0 : 1;
    // Destroying the survivors at the end of the previous round was logged too, so the list is
    // emptied just before the call under test.
    destroyed.clear();
    ASSERT_NE(Appear("w", kWolf), nullptr);
    EXPECT_EQ(destroyed, expected);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::string name = "s" + std::to_string(rounds) + "." + std::to_string(i);
      // Checks both directions for each object: a listed one must be gone, and one not listed must
      // still exist.
      EXPECT_EQ(made[i].get() != nullptr, std::find(expected.begin(), expected.end(), name) == expected.end())
          << name;
    }
    // Clears the placed NPC and then the survivors, so that the next round's strays are only those
    // it makes itself.
    Send(&NPC_Manager::AZ_OnDisappearNPC, {{"keyId", "w"}});
    for (const qv::Ref<Object>& o : made)
      if (o) Object::Destroy(o.get());
    Step();
  }
  // The list is a local variable, so the static pointer must not outlive this test.
  DestroyLog::log = nullptr;
  // Guards against a test that proves nothing: of the 40 rounds, at least 6 must have strays and
  // at least 6 must have none.
  EXPECT_GT(withStrays, 5);
  EXPECT_LT(withStrays, rounds - 5);
}

TEST_F(NpcManagerTest, QueuesAndFunctionsAreBoundedAndHitPointsBelowZeroReadAsZero) {
  Send(&NPC_Manager::AZ_OnAppearNPC, {{"id", kWolf},
                                      {"keyId", "w"},
                                      {"curHP", -5},
                                      {"functions", std::vector<int>(20, 1)},
                                      {"position", {{"x", 0}, {"y", 0}, {"z", 0}}}});
  // All 300 arrive while the model loads, so they are held until the limit is reached.
  for (int i = 0; i < 300; ++i) Send(&NPC_Manager::AZ_OnActionNPC, Action("w", "Wait", {}));
  EXPECT_EQ(manager->QueuedCount("w"), NPC_Manager::kMaxQueuedPerKey);
  // One warning covers the whole overflow rather than one for each dropped message.
  EXPECT_EQ(Warnings("the rest are dropped"), 1u);
  for (int i = 0; i < 10 && !Npc("w"); ++i) Step();
  ASSERT_NE(Npc("w"), nullptr);
  // The 20 functions sent are cut to the limit, and the NPC is still placed.
  EXPECT_EQ(Npc("w")->m_Functions.size(), NPC_Manager::kMaxFunctions);
  EXPECT_EQ(Npc("w")->m_curHp, 0);
}

TEST_F(NpcManagerTest, ControlNpcGoesToEveryNpcOfTheRegionButTheTargetsId) {
  Link();
  Player();
  Appear("e", kElder);     // Dawnmere
  Appear("m", kMerchant);  // Dawnmere
  Appear("w1", kWolf);     // Whispering Field
  Appear("w2", kWolf);     // Whispering Field
  struct Case {
    const char* name;
    int targetId;
    const char* region;
    // The messages expected, in the order in which the NPCs appeared.
    std::vector<std::pair<std::string, std::string>> sent;  // keyId, targetId
  };
  // A target id is turned into a key: 1 gives the player's "c1", and kElder gives "e". NPCs with
  // the target's id are left out by id, not by key, so with kWolf as target both wolves are
  // skipped and the field gets nothing. An id of 0 sends an empty target and leaves nobody out.
  const Case cases[] = {
      {"the local player as target", 1, "Dawnmere", {{"e", "c1"}, {"m", "c1"}}},
      {"an NPC id as target", kElder, "All", {{"m", "e"}, {"w1", "e"}, {"w2", "e"}}},
      {"a region without the target", kWolf, "Whispering Field", {}},
      {"no target", 0, "Whispering Field", {{"w1", ""}, {"w2", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of sent messages keeps growing over the cases, so only those from this index on
    // belong to the current one.
    const std::size_t before = testsupport::Sent().size();
    manager->AZ_ControlNpc("Follow", c.targetId, c.region);
    std::vector<std::pair<std::string, std::string>> got;
    const auto sent = testsupport::Sent();
    for (std::size_t i = before; i < sent.size(); ++i) {
      ASSERT_EQ(sent[i]["type"], "controlnpc");
      EXPECT_EQ(sent[i]["data"]["command"], "Follow");
      got.emplace_back(sent[i]["data"]["keyId"], sent[i]["data"]["targetId"]);
    }
    EXPECT_EQ(got, c.sent);
  }
}

TEST_F(NpcManagerTest, LookUpsSkipTheDeadAndObstaclesTakeTheNearestAndTheFirstOfATie) {
  // With the player at the origin the distances are: rock 1, tieA and tieB 5, elder 8, far 10.
  // "far" appears first, so that returning the first match instead of the nearest would fail.
  Player({0, 0, 0});
  Appear("far", kWolf, {10, 0, 0});
  Appear("tieA", kWolf, {0, 0, 5});
  Appear("tieB", kWolf, {5, 0, 0});
  Appear("rock", kRock, {1, 0, 0});
  Appear("elder", kElder, {0, 0, -8});
  // Both ties are 5 away, and tieA wins because it appeared earlier.
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromID(kWolf), Npc("tieA")->object());
  // An id of 0 matches NPCs of any id, yet obstacles are still passed over.
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromID(0), Npc("tieA")->object());  // the rock is nearer
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromID(kRock), nullptr);
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromID(kGolem), nullptr);
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromKeyID("far"), Npc("far")->object());
  EXPECT_EQ(manager->AZ_GetClosestNPC("Monster"), kWolf);
  EXPECT_EQ(manager->AZ_GetClosestNPC("NPC"), kElder);
  EXPECT_EQ(manager->AZ_GetClosestNPC("None"), 0);
  EXPECT_FLOAT_EQ(manager->AZ_GetDistanceWithNPC(Global::MainCharObject.get(), kElder), 8);
  // No golem was placed; -1 reports that, as 0 would be a possible distance.
  EXPECT_EQ(manager->AZ_GetDistanceWithNPC(Global::MainCharObject.get(), kGolem), -1);

  // With tieA dead, the wolf look-up passes to tieB at 5 rather than "far" at 10, and the look-up
  // by key no longer returns tieA either.
  Npc("tieA")->AZ_OnState("Die", "other", 0);
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromID(kWolf), Npc("tieB")->object());
  EXPECT_EQ(manager->AZ_GetNPCGameObjectFromKeyID("tieA"), nullptr);
  EXPECT_EQ(manager->AZ_GetClosestNPC("Monster"), kWolf);  // the dead still count here
}

}  // namespace
