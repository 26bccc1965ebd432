/*
 * Exercises the engine's objects and components with GoogleTest: look-ups by name, path, tag and
 * type, parenting and world poses, life-cycle calls, destruction and the per-frame lists. Small
 * component types report the calls they receive as strings through g_events, which the fixture
 * points at its own vector for the length of a test. Object::Create takes no world, so a World has
 * to be alive before it is called; the fixture or the test itself holds one. The randomised tests
 * draw changes from an Rng with a fixed seed and compare the engine's answers with a plain walk
 * over handles kept in creation order, or with a snapshot taken before the change. Raw pointers to
 * destroyed objects are only used until the next step, while Ref handles turn null at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/random.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

using namespace qv;

namespace {

// One of the objects made so far, at random (null when none is made or it is gone).
Object* PickMade(Rng& rng, const std::vector<Ref<Object>>& made) {
  // The upper bound of Range is excluded, so three handles give an index of 0, 1 or 2. The empty
  // check comes first because there would be no valid index to draw, and in that case nothing is
  // taken from the generator.
  return made.empty() ? nullptr
                      : made[static_cast<std::size_t>(rng.Range(0, static_cast<int>(made.size())))].get();
}

// Components have no way to reach the fixture, hence a global. It does not own the vector and is
// null outside a fixture test, so whoever logs through it has to check it first.
std::vector<std::string>* g_events = nullptr;

// Turns each life-cycle call into a "label:Call" entry, so that a test can compare whole call
// sequences. On an active object Awake and OnEnable run inside AddComponent, before the caller can
// set a label, and so are logged under the default "r". Tests that care about labels clear the
// list afterwards or count only the later calls.
class Recorder : public Component {
  QV_COMPONENT(Recorder)
 public:
  std::string label = "r";
  int setterValue = 0;
  // -1 is neither the default setterValue nor the 7 a test sets, so a Start that did not run can
  // be told from one that ran too early and saw 0.
  int startSawSetter = -1;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    startSawSetter = setterValue;
    Log("Start");
  }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  // The null check drops calls that arrive while no test list is set, such as any made after the
  // fixture's TearDown.
  void Log(const std::string& what) {
    if (g_events) g_events->push_back(label + ":" + what);
  }
};

// Looks around from inside OnDestroy and keeps what it saw in two flags. The test reads them
// through its raw pointer right after Destroy returns and before any step, while the component's
// memory still exists.
class Reader : public Component {
  QV_COMPONENT(Reader)
 public:
  bool sawChild = false;
  bool sawSibling = false;
  void OnDestroy() override {
    // The first FindChild guards the second: without it a missing child would be dereferenced for
    // GetComponent.
    sawChild = object()->FindChild("Child") && object()->FindChild("Child")->GetComponent<Recorder>();
    sawSibling = object()->GetComponent<Recorder>() != nullptr;
    if (g_events) g_events->push_back("reader:OnDestroy");
  }
};

// Inherits the recorder's calls without naming them again.
class QuietRecorder : public Recorder {
  QV_COMPONENT(QuietRecorder)
};

// Its override cannot be named from outside; it still has to run.
class PrivateTicker : public Component {
  QV_COMPONENT(PrivateTicker)
 public:
  int ticks = 0;

 private:
  // Access is checked against the type a call is made through, so a virtual call through Component
  // reaches this private override.
  void Update() override { ++ticks; }
};

// Has a late update but neither Start nor Update, which lets the frame-call test tell the late
// list from the update list. The stamp and look-up tests use it as a second component type that
// logs nothing.
class LateOnly : public Component {
  QV_COMPONENT(LateOnly)
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};

// Its one call is Start, so it is expected to wait for its start yet to join neither per-frame
// list.
class StartOnly : public Component {
  QV_COMPONENT(StartOnly)
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

// A second base, so the interface sits at an offset inside the component.
class Mark {
 public:
  virtual ~Mark() = default;
  // Reading 7 through a Mark pointer shows that the pointer was moved to the Mark part of the
  // component. One that still pointed at the start of the Component part would read other bytes.
  int mark = 7;
};

class Marked : public Component, public Mark {
  QV_COMPONENT(Marked)
};

// Gives each test a fresh world and event list. The members are destroyed in reverse order, events
// before world, so TearDown has to null g_events first: a component call made while the world goes
// down would otherwise push into a vector that is already gone.
struct ObjectsTest : ::testing::Test {
  World world;
  std::vector<std::string> events;
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
};

TEST_F(ObjectsTest, FindByNameSeesActiveObjectsInCreationOrderAndNamesWithBlanks) {
  Object* a = Object::Create("Item Slot");
  Object* b = Object::Create("Item Slot");
  EXPECT_EQ(Object::Find("Item Slot"), a);
  a->SetActive(false);
  EXPECT_EQ(Object::Find("Item Slot"), b);
  b->SetActive(false);
  EXPECT_EQ(Object::Find("Item Slot"), nullptr);
  // Switching the older object back on gives it the name again, although b was switched last: the
  // order is that of creation, not of activation.
  a->SetActive(true);
  EXPECT_EQ(Object::Find("Item Slot"), a);
}

// The path is each ancestor's name and its own joined by "/", empty names and renames included,
// as the plain joining writes it.
TEST_F(ObjectsTest, PathJoinsTheNamesOfTheChain) {
  // The reference answer, built from the object upwards by putting each ancestor in front. A root
  // with an empty name still contributes its separator, so the chain "", "a" gives "/a".
  const auto joined = [](const Object* o) {
    std::string p = o->name();
    for (const Object* a = o->parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
  };
  Rng random(7);
  // The awkward names: an empty one, one of 40 characters that does not fit the usual small-string
  // buffers, one that is itself a separator, and one with multi-byte characters and a blank.
  const std::vector<std::string> names = {"", "a", "Canvas_InGame", std::string(40, 'n'), "/", "한글 창"};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Object* o = nullptr;
    // Draws 1 to 6 levels. Passing o back in as the parent makes a single chain, and o ends up as
    // its lowest object.
    const int depth = random.Range(1, 7);
    for (int d = 0; d < depth; ++d) {
      o = Object::Create(names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))], o);
    }
    EXPECT_EQ(o->Path(), joined(o));
    // The path has been read once by now, so a stored path that a rename fails to refresh would
    // show in the next comparison.
    o->SetName(names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))]);
    EXPECT_EQ(o->Path(), joined(o));
  }
}

TEST_F(ObjectsTest, FindByPathAndUnderObjectIncludingInactive) {
  Object* canvas = Object::Create("Canvas_Login");
  Object* screen = Object::Create("Intro_SelectID", canvas);
  Object* contents = Object::Create("Contents", screen);
  Object* title = Object::Create("Title Text", contents);
  // Only the middle object is switched off. The title keeps its own switch on but counts as
  // inactive through its ancestor.
  screen->SetActive(false);
  // Scene-wide lookups see active objects only.
  EXPECT_EQ(Object::Find("Canvas_Login/Intro_SelectID/Contents/Title Text"), nullptr);
  EXPECT_EQ(Object::Find("Title Text"), nullptr);
  // Under an object: inactive children too.
  EXPECT_EQ(canvas->FindChild("Intro_SelectID/Contents/Title Text"), title);
  EXPECT_EQ(canvas->FindChild("Intro_SelectID/Missing"), nullptr);
  screen->SetActive(true);
  EXPECT_EQ(Object::Find("Canvas_Login/Intro_SelectID/Contents/Title Text"), title);
  // Without a leading slash the path may begin at any depth: the last part names the object, the
  // parts before it its nearest ancestors.
  EXPECT_EQ(Object::Find("Contents/Title Text"), title);
  EXPECT_EQ(Object::Find("/Contents/Title Text"), nullptr);  // anchored at a root
  EXPECT_EQ(Object::Find("/Canvas_Login/Intro_SelectID"), screen);
  EXPECT_EQ(title->Path(), "Canvas_Login/Intro_SelectID/Contents/Title Text");
  // Empty parts count for nothing; every named part must match its ancestor.
  const struct {
    // The rows below follow from dropping empty parts. "Canvas_Login//Intro_SelectID/" leaves two
    // names and finds the screen. "//Canvas_Login" is still anchored, and matches because the
    // canvas is a root. "Other/Canvas_Login/Intro_SelectID" asks for a parent above a root and
    // finds nothing. "" and "/" have no named part left, so they find nothing either.
    const char* path;
    Object* found;
  } paths[] = {
      {"Canvas_Login//Intro_SelectID/", screen},
      {"//Canvas_Login", canvas},
      {"Intro_SelectID/Contents/Title Text", title},
      {"Canvas_Login/Wrong/Contents/Title Text", nullptr},
      {"Other/Canvas_Login/Intro_SelectID", nullptr},
      {"", nullptr},
      {"/", nullptr},
      {"Contents//", contents},
  };
  for (const auto& p : paths) EXPECT_EQ(Object::Find(p.path), p.found) << p.path;
}

TEST_F(ObjectsTest, FindChildTakesFirstSiblingWithTheNameAndFollowsSiblingOrder) {
  Object* root = Object::Create("Root");
  Object* first = Object::Create("Slot", root);
  Object* second = Object::Create("Slot", root);
  EXPECT_EQ(root->FindChild("Slot"), first);
  // Among children the sibling order decides and not the age, unlike Object::Find, which goes by
  // creation order.
  second->SetAsFirstSibling();
  EXPECT_EQ(root->FindChild("Slot"), second);
  EXPECT_EQ(second->siblingIndex(), 0);
  // An index past the end is brought back to the last place: with two children, 5 becomes 1.
  second->SetSiblingIndex(5);
  EXPECT_EQ(root->GetChild(1), second);
}

TEST_F(ObjectsTest, TagsAndDepthFirstSearch) {
  Object* a = Object::Create("A");
  a->SetTag("Canvas");
  Object* b = Object::Create("B");
  b->SetTag("Canvas");
  EXPECT_EQ(Object::FindWithTag("Canvas"), a);
  a->SetActive(false);
  EXPECT_EQ(Object::FindWithTag("Canvas"), b);
  EXPECT_EQ(Object::FindAllWithTag("Canvas").size(), 1u);
  // A span has no comparison of its own, so its objects are copied into a vector to be compared.
  const std::span<Object* const> index = World::Current()->TagIndex("Canvas");
  EXPECT_EQ(std::vector<Object*>(index.begin(), index.end()), (std::vector<Object*>{a, b}))
      << "the index keeps the inactive one, in creation order";
  EXPECT_TRUE(World::Current()->TagIndex("Nothing").empty());
  Object* hips = Object::Create("Hips", b);
  Object* hand = Object::Create("Hand_R", Object::Create("Arm", hips));
  // The hand now sits two levels below an inactive object. FindDeep is expected to go through that
  // branch all the same, as FindChild does and the scene-wide look-ups do not.
  hips->SetActive(false);
  EXPECT_EQ(b->FindDeep("Hand_R"), hand);
}

TEST_F(ObjectsTest, DestroyTakesEffectAtOnceForLookupsAndHandles) {
  Object* parent = Object::Create("Wnd");
  Object* child = Object::Create("Btn", parent);
  // The handles are taken before the destroy because they are what can be asked afterwards.
  // Destroying the parent has to empty all three: its own, the child's and that of the child's
  // component.
  Ref<Object> hp(parent), hc(child);
  auto* rec = child->AddComponent<Recorder>();
  Ref<Recorder> hr(rec);
  Object::Destroy(parent);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(Object::Find("Wnd"), nullptr);
  EXPECT_EQ(Object::Find("Btn"), nullptr);
  // A new object of the same name in the same frame is found, the old one never again.
  Object* again = Object::Create("Wnd");
  EXPECT_EQ(Object::Find("Wnd"), again);
  // The step ends the frame in which the two old objects were destroyed. A count of 1 then shows
  // that they are gone and that the new object of the same name was not taken with them.
  world.Step(1 / 60.f);
  EXPECT_FALSE(hp);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(ObjectsTest, DestroyingTreesLeavesTheNameAndTagIndexesAsAScanWouldFindThem) {
  // Trees of few shared names and tags made in turns (so their members sit apart in the lists),
  // whole trees and branches destroyed in any order: every name's and tag's look-ups answer what
  // a walk of the live objects in creation order answers.
  const char* names[] = {"Image", "Text", "Icon", "Root"};
  // "Untagged" is listed twice so that half of the draws give it, which makes one list much longer
  // than the others.
  const char* tags[] = {"Untagged", "Untagged", "Object", "UI"};
  Rng rng(5);
  std::vector<Ref<Object>> made;
  for (int round = 0; round < 30; ++round) {
    for (int t = 0; t < 6; ++t) {
      Object* root = Object::Create(names[rng.Range(0, 4)]);
      made.emplace_back(root);
      for (int k = 0; k < 12; ++k) {
        // Counts back from the newest handle by 0 to k. At k = 0 that is the root just made, and
        // at k = 3 it reaches back over three children to the root, so a parent always comes from
        // the tree being built.
        Object* parent = made[made.size() - 1 - static_cast<std::size_t>(rng.Range(0, k + 1))].get();
        Object* o = Object::Create(names[rng.Range(0, 4)], parent ? parent : root);
        o->SetTag(tags[rng.Range(0, 4)]);
        made.emplace_back(o);
      }
    }
    // Up to four destroys a round. Handles of objects already gone stay in the list, and a turn
    // that draws one does nothing.
    for (int d = 0; d < 4; ++d) {
      if (Object* victim = PickMade(rng, made)) Object::Destroy(victim);
    }
    for (const char* tag : {"Untagged", "Object", "UI"}) {
      // Handles are added as objects are made, so walking them gives creation order, and dead ones
      // read as null and are skipped. Activity needs no check because this test switches nothing
      // off.
      std::vector<Object*> scan;
      for (const Ref<Object>& r : made)
        if (Object* o = r.get(); o && o->tag() == tag) scan.push_back(o);
      ASSERT_EQ(Object::FindAllWithTag(tag), scan) << "round " << round << " tag " << tag;
    }
    for (const char* name : names) {
      Object* first = nullptr;
      for (const Ref<Object>& r : made)
        if (Object* o = r.get(); o && !first && o->name() == name) first = o;
      ASSERT_EQ(Object::Find(name), first) << "round " << round << " name " << name;
    }
    // A frame ends only after rounds 4, 9, 14 and so on. In between, destroyed objects pile up, so
    // the look-ups are compared both before and after the world has had a frame to clear them.
    if (round % 5 == 4) world.Step(1 / 60.f);
  }
}

TEST_F(ObjectsTest, LookUpsByNamePathAndTagAnswerAsAScanInCreationOrderThroughChurn) {
  // Seeded churn over few shared names and tags (long lists, members far apart): objects made,
  // renamed, retagged (to the tag they have, too), re-parented, switched off and on, kept over
  // scene loads, subtrees destroyed, young and old alike, frames stepped. After each change every
  // look-up answers what a walk of the live objects in creation order answers, the tag index
  // showing inactive ones too.
  const char* names[] = {"Bone", "Image", "Effect", "Root"};
  const char* tags[] = {"Untagged", "Object", "UI", "MainCamera"};
  Rng rng(23);
  std::vector<Ref<Object>> made;  // creation order
  const auto pick = [&] { return PickMade(rng, made); };
  const auto check = [&](int step) {
    // Dead handles go first, since the loops below dereference each one without a check. The erase
    // keeps the order of the rest, which the comparisons rely on.
    std::erase_if(made, [](const Ref<Object>& r) { return !r; });
    for (const char* tag : tags) {
      SCOPED_TRACE(testing::Message() << "step " << step << " tag " << tag);
      // Two expected lists from one walk: the tag index has to show every live object with the
      // tag, the Find calls only those active in the hierarchy.
      std::vector<Object*> all;
      std::vector<Object*> active;
      for (const Ref<Object>& r : made) {
        if (r->tag() != tag) continue;
        all.push_back(r.get());
        if (r->activeInHierarchy()) active.push_back(r.get());
      }
      ASSERT_EQ(Object::FindAllWithTag(tag), active);
      ASSERT_EQ(Object::FindWithTag(tag), active.empty() ? nullptr : active.front());
      const std::span<Object* const> index = World::Current()->TagIndex(tag);
      ASSERT_EQ(std::vector<Object*>(index.begin(), index.end()), all);
    }
    for (const char* name : names) {
      for (const char* parent : names) {
        // Tries each two-part path both ways. "Root/Bone" takes the oldest active Bone whose
        // parent is a Root, while "/Root/Bone" also requires that parent to have none of its own.
        for (const bool anchored : {false, true}) {
          Object* first = nullptr;
          for (const Ref<Object>& r : made) {
            const Object* up = r->parent();
            if (r->activeInHierarchy() && r->name() == name && up && up->name() == parent &&
                (!anchored || !up->parent())) {
              first = r.get();
              break;
            }
          }
          const std::string path = (anchored ? "/" : "") + std::string(parent) + "/" + name;
          ASSERT_EQ(Object::Find(path), first) << "step " << step << " path " << path;
        }
      }
      // Same walk for the bare name. It stops at the first match because the oldest active object
      // is the one expected.
      Object* first = nullptr;
      for (const Ref<Object>& r : made) {
        if (r->activeInHierarchy() && r->name() == name) {
          first = r.get();
          break;
        }
      }
      ASSERT_EQ(Object::Find(name), first) << "step " << step << " name " << name;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    Object* o = pick();
    // The first 300 steps only create, so there is a population to disturb. After that the draw is
    // 0 to 10, with three values that create and three that destroy, which keeps the number of
    // objects from running away.
    const int what = step < 300 ? 0 : rng.Range(0, 11);
    switch (what) {
      case 0:
      case 1:
      case 2: {
        // One child in four is made as a root. The others go under o, and also become roots when o
        // is null.
        Object* child = Object::Create(names[rng.Range(0, 4)], rng.Range(0, 4) ? o : nullptr);
        if (rng.Range(0, 2)) child->SetTag(tags[rng.Range(0, 4)]);
        made.emplace_back(child);
        break;
      }
      case 3:
      case 4:
        if (o) Object::Destroy(o);
        break;
      case 5:
        // One time in three the object is given the tag it already has, which must neither drop it
        // from the index nor list it twice.
        if (o) o->SetTag(rng.Range(0, 3) ? tags[rng.Range(0, 4)] : o->tag());
        break;
      case 6:
        if (o) o->SetName(rng.Range(0, 3) ? names[rng.Range(0, 4)] : o->name());
        break;
      case 7:
        if (o) o->SetActive(!o->activeSelf());
        break;
      case 8:
        // Moves to a new parent or, about one time in three, to the root. A parent that is the
        // object itself or lies below it is ruled out here, as it would close a loop.
        if (Object* p = rng.Range(0, 3) ? pick() : nullptr; o && (!p || (p != o && !p->IsChildOf(o))))
          o->SetParent(p);
        break;
      case 9:
        // The young go too: what was just made, with whatever it holds.
        if (!made.empty() && made.back()) Object::Destroy(made.back().get());
        break;
      case 10:
        if (o) Object::DontDestroyOnLoad(o->root());
        break;
    }
    // About one step in 25 ends the frame, so most checks run while objects destroyed in the same
    // frame are still waiting to be cleared.
    if (rng.Range(0, 25) == 0) world.Step(1 / 60.f);
    // An ASSERT inside the lambda only leaves the lambda. This wrapper carries the failure out to
    // the test, so that the first wrong step ends the run and is the one reported.
    ASSERT_NO_FATAL_FAILURE(check(step));
  }
}

TEST_F(ObjectsTest, TheTaggedLookUpStampMovesWheneverWhatTheTagIndexesShowChanges) {
  // Random changes to tagged and untagged objects: while the tagged stamp stays, every tag's index
  // shows the same objects with the same names, activity and components (what a search keeping
  // its answer by the stamp reads); untagged objects made and gone leave it alone.
  const char* names[] = {"NPC", "OtherCharacter", "Image"};
  const char* tags[] = {"Untagged", "Object", "UI"};
  // One row for each object under the two real tags: name, activity in the hierarchy, and each
  // component's address with its enabled and destroyed marks. Untagged objects are left out
  // because the stamp does not answer for them.
  const auto snapshot = [] {
    std::vector<std::string> out;
    for (const char* tag : {"Object", "UI"}) {
      for (Object* o : World::Current()->TagIndex(tag)) {
        std::string row = std::string(tag) + " " + o->name() + (o->activeInHierarchy() ? " on" : " off");
        for (Component* c : o->components())
          row += " " + std::to_string(reinterpret_cast<std::uintptr_t>(c)) + (c->enabled() ? "+" : "-") +
                 (c->destroyed() ? "x" : "");
        out.push_back(row);
      }
    }
    return out;
  };
  Rng rng(11);
  std::vector<Ref<Object>> made;
  std::vector<std::string> before = snapshot();
  int kept = 0;
  for (int step = 0; step < 1500; ++step) {
    const auto pick = [&] { return PickMade(rng, made); };
    // Read before the change of this step; "before" still holds the snapshot from the end of the
    // last one. The promise goes one way only: an unmoved stamp means an unchanged snapshot, while
    // a stamp that moves for nothing is allowed and merely not counted in kept.
    const std::uint64_t stamp = World::taggedLookupClock();
    Object* o = pick();
    switch (rng.Range(0, 9)) {
      case 0:
      case 1: {
        Object* made1 = Object::Create(names[rng.Range(0, 3)], rng.Range(0, 2) ? o : nullptr);
        // A third of the new objects get a drawn tag, and a third of those draws are "Untagged",
        // so about two in nine end up in a watched index.
        if (rng.Range(0, 3) == 0) made1->SetTag(tags[rng.Range(0, 3)]);
        made.emplace_back(made1);
        break;
      }
      case 2:
        if (o) Object::Destroy(o);
        break;
      case 3:
        if (o) o->SetActive(!o->activeSelf());
        break;
      case 4:
        if (o) o->SetTag(tags[rng.Range(0, 3)]);
        break;
      case 5:
        if (o) o->SetName(names[rng.Range(0, 3)]);
        break;
      case 6:
        if (o) o->AddComponent<LateOnly>();
        break;
      case 7:
        // The list is checked for being empty before the draw, as there would be no index to pick.
        // Half of the picks switch the component, the others destroy it alone and leave its
        // object.
        if (o && !o->components().empty()) {
          Component* c = o->components()[static_cast<std::size_t>(
              rng.Range(0, static_cast<int>(o->components().size())))];
          if (rng.Range(0, 2)) {
            c->SetEnabled(!c->enabled());
          } else {
            Object::Destroy(c);
          }
        }
        break;
      case 8:
        if (Object* p = rng.Range(0, 2) ? pick() : nullptr; o && (!p || (p != o && !p->IsChildOf(o))))
          o->SetParent(p);
        break;
    }
    if (rng.Range(0, 20) == 0) world.Step(1 / 60.f);
    const std::vector<std::string> after = snapshot();
    if (World::taggedLookupClock() == stamp) {
      ++kept;
      ASSERT_EQ(after, before) << "step " << step;
    }
    before = after;
  }
  // Guards the loop itself: a stamp that moved on each step would pass it without a single
  // comparison.
  EXPECT_GT(kept, 300);  // the stamp stays over the untagged changes
  // The same promise without chance: an untagged object is made, given a component and destroyed,
  // and the stamp stays where it was throughout.
  const std::uint64_t stamp = World::taggedLookupClock();
  Object* widget = Object::Create("Image");
  widget->AddComponent<LateOnly>();
  Object::Destroy(widget);
  EXPECT_EQ(World::taggedLookupClock(), stamp);
}

TEST_F(ObjectsTest, TheTaggedTransformStampMovesWheneverATaggedObjectsPlaceCanChange) {
  // Random moves, re-parenting, retags, scale changes, makes and destroys over nested tagged and
  // untagged objects: while neither tagged stamp moves, every tagged object stands where it stood
  // (bit for bit); moves of untagged objects with no tagged object below leave the stamp alone.
  const char* tags[] = {"Untagged", "Object", "UI"};
  // %a writes a floating-point number exactly, in hexadecimal, so two rows are equal only when the
  // object and all seven numbers are. Decimal output with a few digits would hide small drifts.
  const auto snapshot = [] {
    std::vector<std::string> out;
    for (const char* tag : {"Object", "UI"}) {
      for (Object* o : World::Current()->TagIndex(tag)) {
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        char row[160];
        std::snprintf(row, sizeof row, "%p %a %a %a %a %a %a %a", static_cast<void*>(o), p.x, p.y, p.z, q.x,
                      q.y, q.z, q.w);
        out.emplace_back(row);
      }
    }
    return out;
  };
  Rng rng(23);
  std::vector<Ref<Object>> made;
  std::vector<std::string> before = snapshot();
  int kept = 0;
  // Eighths from -5 to 5. They are exact in binary, so the drawn values themselves bring in no
  // rounding.
  const auto value = [&] { return static_cast<float>(rng.Range(-40, 41)) / 8; };
  for (int step = 0; step < 3000; ++step) {
    const auto pick = [&] { return PickMade(rng, made); };
    const std::uint64_t places = Object::taggedTransformClock();
    // Both stamps are needed. The transform stamp speaks for where the tagged objects stand, the
    // look-up stamp for which objects are tagged at all, and a change in either alters the rows.
    const std::uint64_t lookups = World::taggedLookupClock();
    Object* o = pick();
    switch (rng.Range(0, 10)) {
      case 0: {
        Object* made1 = Object::Create("Thing", rng.Range(0, 3) ? o : nullptr);
        if (rng.Range(0, 3) == 0) made1->SetTag(tags[rng.Range(0, 3)]);
        made.emplace_back(made1);
        break;
      }
      case 1:
        // Only a third of these turns destroy, so objects are made faster than they go and the
        // trees get deep enough for moves to carry others along.
        if (o && rng.Range(0, 3) == 0) Object::Destroy(o);
        break;
      case 2:
        if (o) o->SetTag(tags[rng.Range(0, 3)]);
        break;
      case 3:
      case 4:
        if (o) o->SetLocalPosition({value(), value(), value()});
        break;
      case 5:
        if (o) o->SetPosition({value(), value(), value()});
        break;
      case 6:
        if (o) o->SetLocalRotation(Quat::Euler({value() * 20, value() * 20, 0}));
        break;
      case 7:
        // Gives factors from 0.375 to 1.625, so a scale does not reach zero or turn negative.
        if (o) o->SetLocalScale({1 + value() / 8, 1, 1 + value() / 8});
        break;
      case 8:
        // Leaves out parents that would close a loop, as in the tests above. The last argument is
        // drawn too, so both ways of re-parenting occur: keeping the world pose and keeping the
        // local one.
        if (Object* p = rng.Range(0, 3) ? pick() : nullptr; o && (!p || (p != o && !p->IsChildOf(o))))
          o->SetParent(p, rng.Range(0, 2) == 0);
        break;
      case 9:
        if (o) o->SetLocalPosition(o->localPosition());  // a set to the held pose
        break;
    }
    if (rng.Range(0, 50) == 0) world.Step(1 / 60.f);
    const std::vector<std::string> after = snapshot();
    if (Object::taggedTransformClock() == places && World::taggedLookupClock() == lookups) {
      ++kept;
      ASSERT_EQ(after, before) << "step " << step;
    }
    before = after;
  }
  // As with the look-up stamp, the bound rules out a stamp that simply moves on each step and
  // leaves the comparison unused.
  EXPECT_GT(kept, 600);  // the stamp stays over the untagged moves
  Object* tagged = Object::Create("Tagged");
  tagged->SetTag("Object");
  Object* holder = Object::Create("Holder");
  Object* effect = Object::Create("Effect", holder);
  // Taken once the objects exist, so that only the two moves below are judged. The holder carries
  // the effect, and neither has a tagged object beneath it yet.
  const std::uint64_t stamp = Object::taggedTransformClock();
  holder->SetPosition({1, 2, 3});
  effect->SetLocalRotation(Quat::Euler({0, 90, 0}));
  EXPECT_EQ(Object::taggedTransformClock(), stamp);
  tagged->SetParent(effect);
  EXPECT_NE(Object::taggedTransformClock(), stamp);
  // Read again after the re-parenting, which moved the stamp by itself. The holder is now two
  // levels above the tagged object, so the news has to pass through the untagged effect between
  // them.
  const std::uint64_t below = Object::taggedTransformClock();
  holder->SetPosition({2, 2, 3});  // now carries a tagged object
  EXPECT_NE(Object::taggedTransformClock(), below);
  // Taking the tagged object out has to end the holder's link to the stamp as well. The stamp is
  // read after this change, so the next move alone has to leave it still.
  tagged->SetParent(nullptr);
  const std::uint64_t away = Object::taggedTransformClock();
  holder->SetPosition({3, 2, 3});
  EXPECT_EQ(Object::taggedTransformClock(), away);
}

TEST_F(ObjectsTest, SurvivorsAreFoundAndKeepThroughSceneLoads) {
  SceneRegistry::Register("Next", [](std::string_view) { Object::Create("SceneThing"); });
  Object* socket = Object::Create("ClientSocket");
  Object::DontDestroyOnLoad(socket);
  Object::Create("OldThing");
  // The load is only asked for here and takes place in the next step. That is why OldThing is
  // still found on the following line and gone after the step, while the kept socket answers with
  // the same pointer.
  world.LoadScene("Next");
  EXPECT_NE(Object::Find("OldThing"), nullptr);  // still this frame
  world.Step(1 / 60.f);
  EXPECT_EQ(Object::Find("OldThing"), nullptr);
  EXPECT_EQ(Object::Find("ClientSocket"), socket);
  EXPECT_NE(Object::Find("SceneThing"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Next");
  // The registry is reached through static calls and is not part of the fixture's world. Without
  // this the "Next" scene would still be registered for tests that run later.
  SceneRegistry::Clear();
}

TEST_F(ObjectsTest, ParentingKeepsWorldOrLocalPose) {
  Object* parent = Object::Create("P");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Object* c = Object::Create("C");
  c->SetLocalPosition({1, 2, 3});
  // Keeping the world pose means that the local numbers have to change to undo the parent's shift,
  // turn and doubling, so the world position still reads (1, 2, 3).
  c->SetParent(parent, true);
  Vec3 p = c->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  Object* d = Object::Create("D");
  d->SetLocalPosition({1, 0, 0});
  // Keeping the local pose leaves the numbers alone and lets the parent act on them: (1, 0, 0) is
  // doubled to (2, 0, 0), turned to (0, 0, -2) and shifted by 10 to (10, 0, -2).
  d->SetParent(parent, false);
  EXPECT_EQ(d->localPosition(), Vec3(1, 0, 0));
  p = d->position();  // rotated 90 degrees about up: +x goes to -z, scaled by 2
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, -2, 1e-4);
  // A round trip through a quaternion, apart from the parenting above. The angles stay clear of 90
  // degrees, where several triples describe the same turn and the same three need not come back.
  Vec3 e = Quat::Euler(30, 45, 60).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST_F(ObjectsTest, TheWorldPoseFollowsEveryChangeOnTheWayToTheRoot) {
  Object* root = Object::Create("Root");
  Object* mid = Object::Create("Mid", root);
  Object* leaf = Object::Create("Leaf", mid);
  Object* other = Object::Create("Other");
  leaf->SetLocalPosition({1, 2, 3});
  other->SetLocalPosition({-5, 1, 0});
  // The pose as a walk to the root gives it, without what the objects keep.
  const auto walked = [](const Object* o) {
    Vec3 p = o->localPosition();
    Quat q = o->localRotation();
    for (const Object* a = o->parent(); a; a = a->parent()) {
      p = a->localPosition() + a->localRotation() * Vec3::Scale(a->localScale(), p);
      q = a->localRotation() * q;
    }
    return std::pair{p, q};
  };
  const struct {
    // The rows run in turn on the same four objects and build on each other. "The new parent
    // moves" and "the old root moves" only mean something after mid has gone under the other
    // object, so new rows have to respect the state left by those before them.
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"root moves",
       [&] {
         root->SetLocalPosition({10, 0, 0});
       }},
      {"root turns",
       [&] {
         root->SetLocalEulerAngles({0, 90, 0});
       }},
      {"root grows",
       [&] {
         root->SetLocalScale({2, 2, 2});
       }},
      {"mid turns", [&] { mid->SetLocalRotation(Quat::Euler(30, 0, 10)); }},
      {"the leaf itself moves",
       [&] {
         leaf->SetLocalPosition({0, 0, 4});
       }},
      {"mid goes under another", [&] { mid->SetParent(other, false); }},
      {"the new parent moves",
       [&] {
         other->SetLocalPosition({3, 3, 3});
       }},
      {"the old root moves: nothing changes",
       [&] {
         root->SetLocalPosition({-1, -1, -1});
       }},
      {"the leaf is placed in the world",
       [&] {
         leaf->SetPosition({7, 8, 9});
       }},
      {"the leaf goes under root keeping its pose", [&] { leaf->SetParent(root, true); }},
      {"the leaf becomes a root", [&] { leaf->SetParent(nullptr, false); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    (void)leaf->position();  // read before the change, as a frame reads it
    (void)leaf->rotation();
    step.apply();
    const auto [p, q] = walked(leaf);
    // The test sets no tolerance, so the walk should do its arithmetic in the same order as the
    // objects do. Rearranging either side could change the last bits even where the formula stays
    // the same on paper.
    EXPECT_EQ(leaf->position(), p);
    EXPECT_EQ(leaf->rotation(), q);
    EXPECT_EQ(mid->position(), walked(mid).first);
  }
}

TEST_F(ObjectsTest, ASetToTheHeldPoseKeepsTheStampAndTheWorldRotationForASetIsTheSetsOwn) {
  // Random chains of turned, moved and scaled parents: a set that leaves what the object holds moves
  // no stamp;
  // any other does; and WorldRotationFor(q) is, to the bit, the rotation SetRotation(q) leaves.
  Rng rng(23);
  const auto angle = [&] { return rng.Range(-180.0f, 180.0f); };
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    World w;
    Object* parent = nullptr;
    // 0 to 3 parents. With 0 the leaf is a root, which covers the case in which no conversion
    // between world and local is needed.
    const int depth = rng.Range(0, 4);
    for (int d = 0; d < depth; ++d) {
      Object* o = Object::Create("P", parent);
      o->SetLocalRotation(Quat::Euler(angle(), angle(), angle()));
      o->SetLocalPosition({angle(), angle(), angle()});
      o->SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f)});
      parent = o;
    }
    Object* leaf = Object::Create("Leaf", parent);
    const Quat q = Quat::Euler(angle(), angle(), angle());
    // Asked before the set and compared with what is read back after it, not with q itself: going
    // to a local rotation and back through the parents rounds, so the result may differ from q in
    // its last bits.
    const Quat predicted = leaf->WorldRotationFor(q);
    leaf->SetRotation(q);
    EXPECT_TRUE(SameBits(predicted, leaf->rotation()));

    const std::uint64_t stamp = leaf->transformStamp();
    // The parents have not moved, so the same q leads to the same local rotation. The stamp has to
    // stay for this set and for the two that write back what was just read.
    leaf->SetRotation(q);  // the same set again leaves the same bits
    leaf->SetLocalPosition(leaf->localPosition());
    leaf->SetLocalScale(leaf->localScale());
    EXPECT_EQ(leaf->transformStamp(), stamp);
    // The smallest kind of real change, a shift along one axis. The stamp only has to grow; by how
    // much is left open.
    leaf->SetLocalPosition(leaf->localPosition() + Vec3{0, 1e-3f, 0});
    EXPECT_GT(leaf->transformStamp(), stamp);
  }
}

TEST_F(ObjectsTest, ParentingRefusesCycles) {
  Object* a = Object::Create("A");
  Object* b = Object::Create("B", a);
  // B already hangs under A, so accepting this would make a ring, and a walk from either one up to
  // the root would not end. The refusal has to leave both links as they were.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(ObjectsTest, LifeCycleOrderWithSetterRightAfterCreation) {
  Object* o = Object::Create("O");
  auto* r = o->AddComponent<Recorder>();
  // Both calls have already run when AddComponent returns, while Start waits for the step. That
  // gap is what lets a creator set values first.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  r->setterValue = 7;  // a creator's setter runs before Start
  world.Step(1 / 60.f);
  EXPECT_EQ(r->startSawSetter, 7);
  EXPECT_EQ(events,
            (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
  events.clear();
  // Switching off and on again gives one OnDisable and one OnEnable. The step between them adds
  // nothing because the object is inactive, and Awake is not repeated.
  o->SetActive(false);
  world.Step(1 / 60.f);
  o->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
  events.clear();
  Object::Destroy(o);
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(ObjectsTest, ComponentOfInactiveObjectWakesAtFirstActivationAndStartsBeforeFirstUpdate) {
  Object* o = Object::Create("O");
  // The object has to be inactive before the component is added; on an active one Awake would run
  // inside AddComponent.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  world.Step(1 / 60.f);
  EXPECT_TRUE(events.empty());
  o->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  world.Step(1 / 60.f);
  // Entries 0 and 1 are the Awake and OnEnable checked above, so 2 and 3 are the first calls of
  // the step.
  EXPECT_EQ(events[2], "r:Start");
  EXPECT_EQ(events[3], "r:Update");
  (void)r;
}

// Components that wait to start are only looked at again when something could have readied them;
// each case lets many quiet frames pass first, then readies the waiting ones one way.
TEST_F(ObjectsTest, WaitingComponentsStartOnTheFrameAfterWhateverReadiesThem) {
  enum class Ready { Activate, ActivateParent, Enable, Reparent };
  const struct {
    const char* name;
    Ready how;
  } cases[] = {
      {"its object activated", Ready::Activate},
      {"its parent activated", Ready::ActivateParent},
      {"the component enabled", Ready::Enable},
      {"moved under an active parent", Ready::Reparent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    // An inactive parent for the two cases where the object itself is on but hidden from above. In
    // the other cases the object is made as a root.
    Object* shelf = Object::Create("Shelf");
    shelf->SetActive(false);
    Object* active = Object::Create("Active");
    Object* o =
        Object::Create("O", c.how == Ready::ActivateParent || c.how == Ready::Reparent ? shelf : nullptr);
    if (c.how == Ready::Activate) o->SetActive(false);
    auto* first = o->AddComponent<Recorder>();
    first->label = "first";
    auto* second = o->AddComponent<Recorder>();
    second->label = "second";
    if (c.how == Ready::Enable) {
      // The object is active in this case, so the components have to be switched off before the
      // first step, which would start them.
      first->SetEnabled(false);
      second->SetEnabled(false);
    }
    world.StepFrames(30, 1 / 60.f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "first:Start"), 0);
    // Drops the Awake and OnEnable entries made so far, so that the counts below cover only what
    // happens once the components are readied.
    events.clear();
    switch (c.how) {
      case Ready::Activate:
        o->SetActive(true);
        break;
      case Ready::ActivateParent:
        shelf->SetActive(true);
        break;
      case Ready::Enable:
        // Enabled in the opposite order to the one they were added in, so that a start order taken
        // from the enabling would show.
        second->SetEnabled(true);
        first->SetEnabled(true);
        break;
      case Ready::Reparent:
        o->SetParent(active);
        break;
    }
    world.Step(1 / 60.f);
    std::vector<std::string> starts;
    for (const std::string& e : events)
      if (e.ends_with(":Start")) starts.push_back(e);
    // Added first, started first, whatever order readied them.
    EXPECT_EQ(starts, (std::vector<std::string>{"first:Start", "second:Start"}));
    // A few more frames to catch a component that stayed on the waiting list and was started a
    // second time.
    world.StepFrames(3, 1 / 60.f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "first:Start"), 1);
    // The cases share one world, so each clears its objects and ends the frame before the next
    // begins.
    Object::Destroy(shelf);
    Object::Destroy(active);
    Object::Destroy(o);
    world.Step(1 / 60.f);
  }
}

// A component added from another's Start waits for the next frame, and one destroyed while
// waiting never starts.
class Spawner : public Component {
  QV_COMPONENT(Spawner)
 public:
  void Start() override {
    if (g_events) g_events->push_back("spawner:Start");
    // Adds to the object while the world is running its starts, which is the case under test. The
    // label is set after the new component's Awake and OnEnable have been logged as "r", but well
    // before its own Start.
    object()->AddComponent<Recorder>()->label = "spawned";
  }
};

TEST_F(ObjectsTest, AComponentAddedDuringStartStartsNextFrameAndADestroyedOneNever) {
  Object* o = Object::Create("O");
  o->AddComponent<Spawner>();
  Object* shelved = Object::Create("Shelved");
  shelved->SetActive(false);
  auto* doomed = shelved->AddComponent<Recorder>();
  doomed->label = "doomed";
  world.Step(1 / 60.f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "spawner:Start"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "spawned:Start"), 0);
  // Only the component is destroyed. Its object lives on and is shown later, which would have
  // started the component had it still been waiting.
  Object::Destroy(doomed);
  world.Step(1 / 60.f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "spawned:Start"), 1);
  shelved->SetActive(true);
  world.StepFrames(2, 1 / 60.f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "doomed:Start"), 0);
}

TEST_F(ObjectsTest, AComponentAddedToAnObjectDestroyedThisFrameGoesWithItUncalled) {
  // Destroyed with its object at the frame's end: no call ever reaches it, and the frame's lists
  // hold nothing of the freed object (the address checker sees any read of it).
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    events.clear();
    Object* o = Object::Create("Gone");
    o->SetActive(active);
    Object::Destroy(o);
    // The object is destroyed but not yet freed, so the raw pointer can still be used here. After
    // the steps below neither o nor late may be touched.
    auto* late = o->AddComponent<Recorder>();
    late->label = "late";
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    world.StepFrames(3, 1 / 60.f);
    // A search from the back that may begin only at position 0 is a test for the prefix, so
    // entries of other labels are not counted.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("late:", 0) == 0; }),
              0);
  }
}

TEST_F(ObjectsTest, DestroyRunsParentBeforeChildrenAndOwnComponentsStayReachable) {
  Object* p = Object::Create("P");
  auto* reader = p->AddComponent<Reader>();
  p->AddComponent<Recorder>()->label = "p";
  Object::Create("Child", p)->AddComponent<Recorder>()->label = "c";
  // Drops the Awake and OnEnable entries of the setup, leaving only what the destroy logs.
  events.clear();
  Object::Destroy(p);
  EXPECT_TRUE(reader->sawChild);
  EXPECT_TRUE(reader->sawSibling);
  // One object at a time: the parent's components in the order they were added, each disabled
  // right before it is destroyed, then the child's. The reader does not override OnDisable and so
  // logs a single entry. Because it runs first, it can still see its sibling and the child.
  EXPECT_EQ(events, (std::vector<std::string>{"reader:OnDestroy", "p:OnDisable", "p:OnDestroy", "c:OnDisable",
                                              "c:OnDestroy"}));
}

TEST_F(ObjectsTest, TimedDestroyUsesGameTime) {
  Object* o = Object::Create("Toast");
  Object::Destroy(o, 0.5f);
  world.StepSeconds(0.4f);
  EXPECT_NE(Object::Find("Toast"), nullptr);
  // The steps add up to 0.6 seconds of game time, past the 0.5 asked for, while after 0.4 the
  // object was still due to live. No real time has to pass.
  world.StepSeconds(0.2f);
  EXPECT_EQ(Object::Find("Toast"), nullptr);
}

TEST_F(ObjectsTest, OnlyTypesThatDefineAFrameCallJoinItsPerFrameList) {
  struct Case {
    const char* type;
    std::function<void(Object*)> add;
    // How much each of the world's lists grows when one such component is added. A type counts
    // under starts when it has a Start or a per-frame call, which is why PrivateTicker and
    // LateOnly expect 1 there without defining a Start.
    std::size_t updates, lateUpdates, starts;
  };
  const Case cases[] = {
      {"Text", [](Object* o) { o->AddComponent<Text>(); }, 0, 0, 0},
      {"Image", [](Object* o) { o->AddComponent<Image>(); }, 0, 0, 0},
      {"Button", [](Object* o) { o->AddComponent<Button>(); }, 0, 0, 0},
      {"RectTransform", [](Object* o) { o->AddComponent<RectTransform>(); }, 0, 0, 0},
      {"VerticalLayoutGroup (from its base)", [](Object* o) { o->AddComponent<VerticalLayoutGroup>(); }, 0, 1,
       1},
      {"Recorder", [](Object* o) { o->AddComponent<Recorder>(); }, 1, 1, 1},
      {"QuietRecorder (inherited)", [](Object* o) { o->AddComponent<QuietRecorder>(); }, 1, 1, 1},
      {"PrivateTicker", [](Object* o) { o->AddComponent<PrivateTicker>(); }, 1, 0, 1},
      {"LateOnly", [](Object* o) { o->AddComponent<LateOnly>(); }, 0, 1, 1},
      {"StartOnly", [](Object* o) { o->AddComponent<StartOnly>(); }, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // On a hidden object, so that each waits for its start until shown.
    Object* o = Object::Create(c.type);
    o->SetActive(false);
    // Objects of earlier cases stay in the world, so the counts are read before the add and only
    // the difference is compared.
    const std::size_t updates = world.updaterCount(), lates = world.lateUpdaterCount();
    const std::size_t starts = world.startWaitingCount();
    c.add(o);
    world.Step(1 / 60.f);
    EXPECT_EQ(world.updaterCount() - updates, c.updates);
    EXPECT_EQ(world.lateUpdaterCount() - lates, c.lateUpdates);
    EXPECT_EQ(world.startWaitingCount() - starts, c.starts) << "a hidden component without a start or "
                                                               "per-frame call is not looked at every frame";
  }

  // A start alone still runs, once, when its object is shown.
  auto* starter = Object::Create("Starter")->AddComponent<StartOnly>();
  // Hidden after the component was added but before any step, so its Start has not run yet and has
  // to wait until the object is shown again.
  starter->object()->SetActive(false);
  world.StepFrames(2);
  EXPECT_EQ(starter->starts, 0);
  starter->object()->SetActive(true);
  world.StepFrames(2);
  EXPECT_EQ(starter->starts, 1);

  // The calls still reach every type that has them, by whatever path it defines them.
  events.clear();
  auto* ticker = Object::Create("Ticker")->AddComponent<PrivateTicker>();
  auto* late = Object::Create("Late")->AddComponent<LateOnly>();
  auto* quiet = Object::Create("Quiet")->AddComponent<QuietRecorder>();
  quiet->label = "q";
  world.StepFrames(2);
  // Two frames give two calls, so the first frame already updates the component and does not spend
  // itself on the start.
  EXPECT_EQ(ticker->ticks, 2);
  EXPECT_EQ(late->lates, 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "q:Update"), 2);

  // Destroyed components leave the lists at the end of the frame.
  const std::size_t before = world.updaterCount();
  Object::Destroy(ticker->object());
  world.Step(1 / 60.f);
  EXPECT_EQ(world.updaterCount(), before - 1);
}

TEST_F(ObjectsTest, ComponentLookUpsAnswerByTypeAlsoWhenAskedAgain) {
  // Objects with their components in order; per query type the index of the expected answer (-1:
  // none). Each question is asked twice and over objects of other types in between, as a scan does.
  enum Kind { kRecorder, kQuiet, kLate, kMarked };
  struct Case {
    const char* name;
    std::vector<Kind> parts;
    // Positions in parts, not counts. For {kLate, kQuiet} the recorder answer is 1, because a
    // QuietRecorder is also a Recorder and the LateOnly in front of it is not.
    int recorder, quiet, late, mark;
  };
  const Case cases[] = {
      {"none of them", {kLate}, -1, -1, 0, -1},
      {"a base answers for its derived type", {kLate, kQuiet}, 1, 1, 0, -1},
      {"the first of two", {kRecorder, kQuiet}, 0, 1, -1, -1},
      {"a second base at an offset", {kRecorder, kMarked}, 0, -1, -1, 1},
      {"only the interface", {kMarked, kLate}, -1, -1, 1, 0},
  };
  std::vector<std::vector<Component*>> parts;
  std::vector<Object*> objects;
  for (const Case& c : cases) {
    Object* o = Object::Create(c.name);
    parts.emplace_back();
    for (Kind k : c.parts) {
      // The branches of a conditional need a common type. LateOnly and Marked pointers do not
      // convert to each other, so the cast to Component pointer supplies it.
      Component* added = k == kRecorder ? static_cast<Component*>(o->AddComponent<Recorder>())
                         : k == kQuiet  ? o->AddComponent<QuietRecorder>()
                         : k == kLate   ? static_cast<Component*>(o->AddComponent<LateOnly>())
                                        : o->AddComponent<Marked>();
      parts.back().push_back(added);
    }
    objects.push_back(o);
  }
  // Turns an expected position into the component made for it, with -1 standing for no answer.
  auto at = [&](std::size_t i, int index) {
    return index < 0 ? nullptr : parts[i][static_cast<std::size_t>(index)];
  };
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].name);
      Object* o = objects[i];
      EXPECT_EQ(o->GetComponent<Recorder>(), at(i, cases[i].recorder));
      EXPECT_EQ(o->GetComponent<QuietRecorder>(), at(i, cases[i].quiet));
      EXPECT_EQ(o->GetComponent<LateOnly>(), at(i, cases[i].late));
      Mark* mark = o->GetComponent<Mark>();
      // The cast goes sideways, from the Component part to the Mark part of the same object, and
      // so has to be a dynamic one. It yields the shifted address that GetComponent is expected to
      // return.
      EXPECT_EQ(mark, cases[i].mark < 0 ? nullptr : dynamic_cast<Mark*>(at(i, cases[i].mark)));
      if (mark) {
        EXPECT_EQ(mark->mark, 7);
      }
      // Each part is a Component, so asking for the base returns whichever was added first.
      EXPECT_EQ(o->GetComponent<Component>(), parts[i][0]);
    }
  }
  // A destroyed component no longer answers, though the same type was answered before.
  Object::Destroy(parts[2][0]);
  // This is the object holding a Recorder and a QuietRecorder. With the first one destroyed, the
  // second has to answer for the base type, and a remembered answer would still point at the old
  // one.
  EXPECT_EQ(objects[2]->GetComponent<Recorder>(), parts[2][1]);
  EXPECT_EQ(objects[2]->GetComponents<Recorder>().size(), 1u);
}

#ifndef NDEBUG
// Compiled only where NDEBUG is not defined. It does not use the fixture, so it makes its own
// world and g_events stays null.
TEST(WorldThreadDeathTest, MutatorsOffTheMainThreadStopTheProgram) {
  // This style runs the test program anew for each expected death instead of only forking, which
  // suits a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  World world;
  Object* o = Object::Create("Window");
  // The first text of each pair is looked for in the death message, so it has to be the World
  // function named there and not the call made: Object::Create is expected to report
  // "World::NewObject".
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"NewObject", [] { Object::Create("Stray"); }},
      {"SetActive", [o] { o->SetActive(false); }},
      {"DestroyObject", [o] { Object::Destroy(o); }},
      {"AddComponent", [o] { o->AddComponent<Text>(); }},
      {"LoadScene", [&world] { world.LoadScene("Elsewhere"); }},
  };
  for (const auto& [what, call] : cases) {
    SCOPED_TRACE(what);
    // The statement runs in a child process, so the object here keeps its state from one case to
    // the next. The join holds the child until the thread has made its call.
    EXPECT_DEATH(std::thread(call).join(), std::string("World::") + what + " called off the main thread");
  }
  // The main thread itself is never stopped.
  o->SetActive(false);
  EXPECT_FALSE(o->activeSelf());
}
#endif

}  // namespace
