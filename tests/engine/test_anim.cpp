/*
 * Drives the engine's Animator with small controllers written as JSON and checks which clip
 * events, state changes, behaviour callbacks and warnings come out. A test builds an animator on
 * an object, moves time either through the world's frames or directly with FastForward, then
 * compares the recorded calls with an exact list. AnimReceiver and Recording write those calls
 * through Note into the running fixture's vector, so order and count are both checked. FastForward
 * plays at once, while an animator stepped by the world first spends one step on Start, which is
 * why many tests take an extra step before they measure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/world.h"

using namespace qv;

namespace {

// Points at the running fixture's calls vector from SetUp to TearDown and is null otherwise. A
// global is needed because components and behaviours are created by the engine and have no way to
// reach the fixture.
std::vector<std::string>* g_calls = nullptr;

// Drops the note when no test is listening, so a callback that arrives outside a test's body does
// no harm.
void Note(const std::string& s) {
  if (g_calls) g_calls->push_back(s);
}

// Receives clip events the way window components do.
class AnimReceiver : public Component {
  QV_COMPONENT(AnimReceiver)
 public:
  // Clip events find their method by these names, so a method left out here counts as having no
  // receiver. The parameter type decides how the event's "arg" arrives: 7 reaches Hit as an int,
  // 0.25 reaches Scale as a float, and Ping takes none.
  static void Methods(MethodTable<AnimReceiver>& m) {
    m.Add<&AnimReceiver::Ping>("Ping");
    m.Add<&AnimReceiver::Mark>("Mark");
    m.Add<&AnimReceiver::Hit>("Hit");
    m.Add<&AnimReceiver::Scale>("Scale");
    m.Add<&AnimReceiver::Fire>("Fire");
    m.Add<&AnimReceiver::Hide>("Hide");
    m.Add<&AnimReceiver::AZ_OnDisappearMsg>("AZ_OnDisappearMsg");
    m.Add<&AnimReceiver::Probe>("Probe");
  }
  void Ping() { Note("Ping"); }
  void Mark(const std::string& s) { Note("Mark:" + s); }
  void Hit(int n) { Note("Hit:" + std::to_string(n)); }
  // Noted in whole hundredths to keep float formatting out of the expected strings: 0.25 becomes
  // "Scale:25". The cast truncates, so pick arguments that are exact in binary.
  void Scale(float f) { Note("Scale:" + std::to_string(static_cast<int>(f * 100))); }
  // Sets a trigger from inside a clip event, while the animator is still in the middle of its
  // step. The note comes first so the list shows the event before whatever the switch causes.
  void Fire(const std::string& trigger) {
    Note("Fire:" + trigger);
    object()->GetComponent<Animator>()->SetTrigger(trigger);
  }
  // Deactivates the animator's own object during its step, which has to stop the events that would
  // follow.
  void Hide() {
    Note("Hide");
    object()->SetActive(false);
  }
  // Records whether a child is active at the very moment the event fires, which a check after the
  // step could not tell. A path that finds no child also reads "=off".
  void Probe(const std::string& path) {
    Object* o = object()->FindChild(path);
    Note("Probe:" + path + (o && o->activeSelf() ? "=on" : "=off"));
  }
  // Ends the window as its closing clip does: the object that owns both this component and the
  // animator is destroyed from within the animator's own event.
  void AZ_OnDisappearMsg() {
    Note("AZ_OnDisappearMsg");
    Object::Destroy(object());
  }
};

// A state behaviour that can come from the controller's JSON, once registered under a name, or be
// attached in code. The label tells the two apart in the notes.
class Recording : public StateBehaviour {
 public:
  std::string label = "b";
  // The label is optional in the data; without it the default stays.
  void LoadFields(const Json& f) override {
    if (f.contains("label")) label = f["label"].get<std::string>();
  }
  // Notes the state name passed in next to the tag of callbackState(), so a mismatch shows. During
  // a transition two states are involved, and the tag must belong to the one this callback is
  // about, also on exit.
  void OnStateEnter(Animator& a, std::string_view state) override {
    Note(label + ":enter:" + std::string(state) + "/" + a.callbackState().tag);
  }
  void OnStateExit(Animator& a, std::string_view state) override {
    Note(label + ":exit:" + std::string(state) + "/" + a.callbackState().tag);
  }
};

// A window's open and close animations.
const char* kPopup = R"({
  "parameters": [{"name": "Appear", "type": "trigger"}, {"name": "Disappear", "type": "trigger"}],
  "default": "Hidden",
  "states": [
    {"name": "Hidden", "length": 0},
    {"name": "Appear", "tag": "Open", "length": 0.3, "events": [{"time": 0.3, "method": "Mark", "arg": "shown"}]},
    {"name": "Idle", "tag": "Open", "length": 1, "loop": true},
    {"name": "Disappear", "length": 0.5, "events": [{"time": 0.5, "method": "AZ_OnDisappearMsg"}]}
  ],
  "transitions": [
    {"from": "Any", "to": "Appear", "conditions": ["Appear"]},
    {"from": "Appear", "to": "Idle", "exitTime": 1},
    {"to": "Disappear", "conditions": ["Disappear"]}
  ]
})";

// Gives each test a fresh world and an empty call list. Objects made in a test belong to that
// world, so tests do not have to destroy them unless they would disturb a later part of the same
// test.
struct AnimatorTest : ::testing::Test {
  World world;
  std::vector<std::string> calls;
  void SetUp() override {
    g_calls = &calls;
    // Must come before Make, which creates the Animator by its registered name.
    RegisterAnimAudioComponents();
  }
  // Runs before the members are destroyed. The vector goes before the world, being declared after
  // it, so anything noted while the world comes down would otherwise write into a dead vector.
  void TearDown() override { g_calls = nullptr; }
  // Built the way templates are: inactive, fields set, then activated.
  Animator* Make(const std::string& controllerJson, const std::string& name = "Wnd") {
    // The object stays inactive until the controller and the receiver are both in place.
    // Activation enters the default state and calls its behaviours, so activating earlier would
    // start without them.
    Object* o = Object::Create(name);
    o->SetActive(false);
    auto* a = static_cast<Animator*>(ComponentRegistry::Create(o, "Animator"));
    Json fields = Json::object();
    fields["controller"] = Json::parse(controllerJson);
    a->LoadFields(fields);
    // Added before activation so that an event at time 0 already has its receiver.
    o->AddComponent<AnimReceiver>();
    o->SetActive(true);
    return a;
  }
  // Fixed frames of a sixtieth of a second, so a frame count converts to time: 30 frames are 0.5
  // s.
  void Frames(int n) { world.StepFrames(n, 1.0f / 60.0f); }
};

TEST_F(AnimatorTest, AppearAndDisappearTriggersDriveTheWindowAndTheEndEventDestroysIt) {
  Animator* a = Make(kPopup);
  // Turns false when the object is destroyed, which a raw pointer could not show. After that point
  // the animator pointer is dead as well and must not be used.
  Ref<Object> wnd(a->object());
  EXPECT_TRUE(a->GetCurrentState().IsName("Hidden"));
  a->SetTrigger("Appear");
  world.Step(1 / 60.f);  // Start
  world.Step(1 / 60.f);
  EXPECT_TRUE(a->GetCurrentState().IsName("Appear"));
  EXPECT_TRUE(a->GetCurrentState().IsName("Base Layer.Appear"));
  EXPECT_TRUE(a->GetCurrentState().IsTag("Open"));
  EXPECT_FALSE(a->IsTriggerSet("Appear"));  // consumed by the transition
  world.StepSeconds(0.4f);
  EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
  EXPECT_EQ(calls, std::vector<std::string>{"Mark:shown"});

  a->SetTrigger("Disappear");
  world.StepSeconds(0.4f);
  ASSERT_TRUE(wnd);
  EXPECT_TRUE(a->GetCurrentState().IsName("Disappear"));
  world.StepSeconds(0.15f);
  EXPECT_FALSE(wnd);
  EXPECT_EQ(calls.back(), "AZ_OnDisappearMsg");
  EXPECT_FALSE(Log::Contains("", LogLevel::Warning));
}

TEST_F(AnimatorTest, OneBigStepFiresEveryEventOnceInOrderWithItsArgument) {
  Animator* a = Make(R"({
    "states": [{"name": "S", "length": 1, "events": [
      {"time": 0.3, "method": "Scale", "arg": 0.25}, {"time": 0.1, "method": "Hit", "arg": 7},
      {"time": 0.2, "method": "Mark", "arg": "two"}, {"time": 0.6, "method": "Ping"},
      {"time": 1.5, "method": "Mark", "arg": "after the clip"}]}]})");
  a->FastForward(0.55f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Hit:7", "Mark:two", "Scale:25"}));
  a->FastForward(0.05f);  // lands exactly on 0.6
  EXPECT_EQ(calls.back(), "Ping");
  a->FastForward(5);
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls.back(), "Mark:after the clip");  // a non-looping state keeps counting past its clip
  EXPECT_NEAR(a->GetCurrentState().normalizedTime, 5.6f, 1e-4);
  a->FastForward(5);
  EXPECT_EQ(calls.size(), 5u);
}

// A looping state replays its events once per pass, however many passes one step covers, and an
// event at time 0 counts again at each loop's start.
TEST_F(AnimatorTest, LoopingStatesFireTheirEventsEveryLoop) {
  Animator* a = Make(R"({"states": [{"name": "Loop", "length": 0.5, "loop": true,
      "events": [{"time": 0, "method": "Mark", "arg": "start"}, {"time": 0.25, "method": "Ping"}]}]})");
  a->FastForward(1.3f);  // starts at 0, 0.5, 1.0; pings at 0.25, 0.75, 1.25
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Mark:start", "Ping", "Mark:start", "Ping", "Mark:start", "Ping"}));
  calls.clear();
  world.Step(1 / 60.f);     // Start
  world.StepSeconds(1.0f);  // 1.3 .. ~2.3: starts at 1.5 and 2.0, pings at 1.75 and 2.25
  EXPECT_EQ(calls, (std::vector<std::string>{"Mark:start", "Ping", "Mark:start", "Ping"}));
  // The normalized time keeps counting whole loops: about 2.3 s in a clip of 0.5 s is about 4.6.
  EXPECT_GT(a->GetCurrentState().normalizedTime, 4.5f);
}

// Time left over when a state exits is spent in the next one. A ends at 0.3 of the 0.5 s step, so
// B starts with 0.2 s, enough to fire its event at 0.1 and to stand at normalized time 0.2.
TEST_F(AnimatorTest, ExitTimeTransitionsCarryTheRestOfTheStepIntoTheNextState) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Go", "type": "bool"}],
    "states": [
      {"name": "A", "length": 0.3, "events": [{"time": 0.3, "method": "Mark", "arg": "a-end"}]},
      {"name": "B", "length": 1, "loop": true, "events": [{"time": 0.1, "method": "Mark", "arg": "b"}]},
      {"name": "C", "length": 1}],
    "transitions": [
      {"from": "A", "to": "B", "exitTime": 1},
      {"from": "B", "to": "C", "exitTime": 0.5, "conditions": [{"param": "Go", "equals": true}]}]})");
  a->FastForward(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Mark:a-end", "Mark:b"}));
  EXPECT_TRUE(a->GetCurrentState().IsName("B"));
  EXPECT_NEAR(a->GetCurrentState().normalizedTime, 0.2f, 1e-4);

  // B loops; its exit point is half way through each loop, and only once Go is set.
  a->FastForward(1.0f);  // B at 1.2
  EXPECT_TRUE(a->GetCurrentState().IsName("B"));
  a->SetBool("Go", true);
  a->FastForward(0.2f);  // B at 1.4: before this loop's exit point
  EXPECT_TRUE(a->GetCurrentState().IsName("B"));
  // B goes from 1.4 to 1.7. Its exit point lies at 1.5 in this loop, so the switch happens there
  // and the remaining 0.2 s go to C.
  a->FastForward(0.3f);  // passes 1.5
  EXPECT_TRUE(a->GetCurrentState().IsName("C"));
  EXPECT_NEAR(a->GetCurrentState().normalizedTime, 0.2f, 1e-4);
}

// The transition takes effect at the event's time, not at the end of the step. Fire runs at 0.2,
// so A never reaches its event at 0.4, and B gets the remaining 0.3 s, which covers its event at
// 0.1.
TEST_F(AnimatorTest, AnEventThatSetsATriggerSwitchesAtItsOwnTime) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Next", "type": "trigger"}],
    "states": [
      {"name": "A", "length": 1, "events": [{"time": 0.2, "method": "Fire", "arg": "Next"},
                                            {"time": 0.4, "method": "Mark", "arg": "too late"}]},
      {"name": "B", "length": 1, "events": [{"time": 0.1, "method": "Mark", "arg": "b"}]}],
    "transitions": [{"from": "A", "to": "B", "conditions": ["Next"]}]})");
  a->FastForward(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Fire:Next", "Mark:b"}));
  EXPECT_TRUE(a->GetCurrentState().IsName("B"));
  EXPECT_NEAR(a->GetCurrentState().normalizedTime, 0.3f, 1e-3);
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionUsesThemAndAnyStateSkipsItself) {
  Animator* a = Make(R"({
    "parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Armed", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Ready", "length": 1, "loop": true},
               {"name": "Hurt", "length": 0.2}],
    "transitions": [
      {"from": "Idle", "to": "Ready", "conditions": [{"param": "Armed", "equals": true}]},
      {"from": "Ready", "to": "Hurt", "conditions": ["Hit"]},
      {"from": "Hurt", "to": "Ready", "exitTime": 1}]})");
  // A trigger stays set until a transition consumes it. Hit is of no use in Idle, so it waits
  // until Armed opens the way to Ready, where it leads straight on to Hurt.
  a->SetTrigger("Hit");
  a->FastForward(0.5f);
  EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
  EXPECT_TRUE(a->IsTriggerSet("Hit"));  // nothing from Idle uses it
  a->SetBool("Armed", true);
  a->FastForward(0.1f);  // Idle -> Ready -> Hurt in one step
  EXPECT_TRUE(a->GetCurrentState().IsName("Hurt"));
  EXPECT_FALSE(a->IsTriggerSet("Hit"));
  // Hurt lasts 0.2 s and has already played up to 0.1 s, so this step passes its end and returns
  // to Ready.
  a->FastForward(0.3f);
  EXPECT_TRUE(a->GetCurrentState().IsName("Ready"));
  a->ResetTrigger("Hit");

  // An any-state transition on a bool that stays true enters its state once, not every frame.
  Animator* b = Make(R"({
    "parameters": [{"name": "Dead", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1}, {"name": "Die", "tag": "Die", "length": 1,
                "events": [{"time": 0, "method": "Ping"}]}],
    "transitions": [{"to": "Die", "conditions": ["Dead"]}]})",
                     "Model");
  // Clears the list before the second animator plays. Its transition has no "from", which makes it
  // an any-state one; entering Die again would replay the event at time 0 and leave a second Ping.
  calls.clear();
  b->SetBool("Dead", true);
  b->FastForward(0.5f);
  b->FastForward(0.5f);
  EXPECT_EQ(calls, std::vector<std::string>{"Ping"});
  EXPECT_TRUE(b->GetCurrentState().IsTag("Die"));
}

TEST_F(AnimatorTest, BehavioursAreCalledOnEnterAndExitAndAtEveryActivation) {
  // Needed before Make, because the controller's data names the behaviour by this type.
  StateBehaviourRegistry::Register<Recording>("Recording");
  Animator* a = Make(R"({
    "parameters": [{"name": "Go", "type": "trigger"}],
    "states": [{"name": "Idle", "tag": "I", "length": 1, "behaviours": [{"type": "Recording", "label": "data"}]},
               {"name": "Skill", "tag": "Skill", "length": 0.5}],
    "transitions": [{"from": "Idle", "to": "Skill", "conditions": ["Go"]}, {"from": "Skill", "to": "Idle", "exitTime": 1}]})");
  // Activation alone enters the default state and calls its behaviour, before any time has passed.
  EXPECT_EQ(calls, std::vector<std::string>{"data:enter:Idle/I"});
  auto code = std::make_shared<Recording>();
  code->label = "code";
  // Attached to a state of an animator that is already running; it is called from the next entry
  // on.
  a->AddBehaviour("Skill", code);
  calls.clear();

  a->SetTrigger("Go");
  a->FastForward(0.6f);
  // The new state's enter comes before the old state's exit. The 0.6 s step goes from Idle to
  // Skill at once, leaves Skill after 0.5 s and ends 0.1 s into Idle, giving two such pairs.
  EXPECT_EQ(calls, (std::vector<std::string>{"code:enter:Skill/Skill", "data:exit:Idle/I",
                                             "data:enter:Idle/I", "code:exit:Skill/Skill"}));
  EXPECT_EQ(a->GetBehaviours<Recording>().size(), 2u);

  // Deactivation resets parameters; activation restarts at the default state.
  a->SetTrigger("Go");
  a->FastForward(0.1f);
  ASSERT_TRUE(a->GetCurrentState().IsName("Skill"));
  // Set again while Skill plays, where no transition uses it, so it is still pending when the
  // object is deactivated. That makes the last check meaningful.
  a->SetTrigger("Go");
  calls.clear();
  a->object()->SetActive(false);
  a->object()->SetActive(true);
  // Skill was cut off by the deactivation, and its behaviour gets no exit call; the list holds
  // nothing but the new entry into Idle.
  EXPECT_EQ(calls, std::vector<std::string>{"data:enter:Idle/I"});
  EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
  EXPECT_FLOAT_EQ(a->GetCurrentState().normalizedTime, 0);
  EXPECT_FALSE(a->IsTriggerSet("Go"));
}

// The event lies at 0.5 s of clip time, which is game time multiplied by speed: 0.3 s at speed 2
// gives 0.6 and fires, 0.2 s at speed 2 gives 0.4 and does not. At speed 0 the clip stands still
// for any length of time.
TEST_F(AnimatorTest, SpeedScalesGameTime) {
  struct Case {
    float speed;
    float seconds;
    bool fired;
  };
  for (const Case& c : {Case{1, 0.45f, false}, Case{1, 0.55f, true}, Case{2, 0.3f, true},
                        Case{2, 0.2f, false}, Case{0, 5, false}}) {
    SCOPED_TRACE(c.speed);
    calls.clear();
    Animator* a = Make(R"({"parameters": [{"name": "T", "type": "trigger"}],
      "states": [{"name": "S", "length": 1, "events": [{"time": 0.5, "method": "Ping"}]}, {"name": "Other", "length": 1}],
      "transitions": [{"from": "S", "to": "Other", "conditions": ["T"]}]})");
    a->SetSpeed(c.speed);
    // Gets Start out of the way with a step of zero length, so the seconds that follow are
    // measured from the clip's beginning.
    world.Step(0);  // Start
    world.StepSeconds(c.seconds, 0.05f);
    EXPECT_EQ(calls.size(), c.fired ? 1u : 0u);
    if (c.speed == 0) {
      // Frozen time still follows triggers.
      a->SetTrigger("T");
      world.Step(0.05f);
      EXPECT_TRUE(a->GetCurrentState().IsName("Other"));
    }
    // Without this the animators of earlier cases would go on playing in the shared world and add
    // their events to the next case's list.
    Object::Destroy(a->object());
  }
  Animator* a = Make(R"({"states": [{"name": "S", "length": 1}]})");
  // A negative speed is refused with a warning and the previous value, here the default of 1, is
  // kept.
  a->SetSpeed(-1);
  EXPECT_FLOAT_EQ(a->speed(), 1);
  EXPECT_EQ(Log::Count("speed must be 0 or more", LogLevel::Warning), 1u);
}

// An inactive object gets no events from world steps, FastForward or FireEvent. Once active, the
// clip plays from its start; Hide at 0.2 ends the step, so the event at 0.3 is not delivered
// although FastForward asked for a full second.
TEST_F(AnimatorTest, InactiveObjectsFireNothingAndAHidingEventEndsTheStep) {
  Animator* a = Make(R"({"states": [{"name": "S", "length": 1, "events": [
      {"time": 0.1, "method": "Ping"}, {"time": 0.2, "method": "Hide"}, {"time": 0.3, "method": "Mark", "arg": "x"}]}]})");
  world.Step(0);
  a->object()->SetActive(false);
  world.StepSeconds(1);
  a->FastForward(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(a->FireEvent("Ping"));

  a->object()->SetActive(true);
  a->FastForward(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Ping", "Hide"}));
  EXPECT_FALSE(a->object()->activeSelf());

  a->object()->SetActive(true);
  // A disabled animator on an active object is not advanced by the world either: the list stays at
  // the two earlier calls.
  a->SetEnabled(false);
  world.StepSeconds(1);
  EXPECT_EQ(calls.size(), 2u);
  a->SetEnabled(true);
  EXPECT_TRUE(a->FireEvent("Mark", std::string("direct")));
  EXPECT_EQ(calls.back(), "Mark:direct");
}

// At 0.2 a child is switched on and an event probes it. The probe must see it on, which holds only
// if visibility changes are applied before events of the same time.
TEST_F(AnimatorTest, VisibilityChangesShowAndHideChildrenBeforeEventsAtTheSameTime) {
  Object* root = Object::Create("Wnd");
  root->SetActive(false);
  // Creates Contents under the root and FX below it, the path the visibility entries name relative
  // to the animator's object.
  Object* fx = Object::Create("FX", Object::Create("Contents", root));
  fx->SetActive(false);
  auto* a = root->AddComponent<Animator>();
  root->AddComponent<AnimReceiver>();
  a->LoadFields(Json::parse(R"({"controller": {"states": [{"name": "S", "length": 1,
      "visibility": [{"time": 0.2, "path": "Contents/FX", "active": true}, {"time": 0.5, "path": "Contents/FX", "active": false},
                     {"time": 0.6, "path": "Contents/Missing", "active": true}],
      "events": [{"time": 0.2, "method": "Probe", "arg": "Contents/FX"}]}]}})"));
  root->SetActive(true);
  a->FastForward(0.3f);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(calls, std::vector<std::string>{"Probe:Contents/FX=on"});
  a->FastForward(0.3f);
  EXPECT_FALSE(fx->activeSelf());
  // Brings the clip to 0.9 s, clearly past the change at 0.6 s. A path that finds no object warns
  // once and leaves the rest of the clip playing.
  a->FastForward(0.3f);
  EXPECT_EQ(Log::Count("no object 'Contents/Missing'", LogLevel::Warning), 1u);
}

TEST_F(AnimatorTest, ControllerFromAPathThroughTheLoader) {
  // The loader is shared by all animators and turns a path into JSON; returning null means there
  // is nothing at that path.
  Animator::SetControllerLoader([](std::string_view path) -> JsonPtr {
    if (path == "Assets/Data/ui/Anim/Popup.controller") return ShareJson(Json::parse(kPopup));
    return nullptr;
  });
  Object* o = Object::Create("Wnd");
  auto* a = o->AddComponent<Animator>();
  a->LoadFields(Json::parse(R"({"controllerPath": "Assets/Data/ui/Anim/Popup.controller", "speed": 2})"));
  ASSERT_TRUE(a->hasController());
  EXPECT_FLOAT_EQ(a->speed(), 2);
  EXPECT_TRUE(a->HasParameter("Disappear"));
  // A controller loaded by path takes the path as its name.
  EXPECT_EQ(a->controller()->name, "Assets/Data/ui/Anim/Popup.controller");

  auto* b = Object::Create("Other")->AddComponent<Animator>();
  b->LoadFields(Json::parse(R"({"controllerPath": "Assets/Data/ui/Anim/Missing.controller"})"));
  EXPECT_FALSE(b->hasController());
  EXPECT_EQ(Log::Count("controller not found: Assets/Data/ui/Anim/Missing.controller", LogLevel::Warning),
            1u);
  // Without a controller the animator answers calmly, warning once.
  b->SetTrigger("Appear");
  b->SetTrigger("Appear");
  EXPECT_FALSE(b->GetCurrentState().valid());
  EXPECT_EQ(Log::Count("no controller", LogLevel::Warning), 1u);
}

// Animators loading one path share one parse while the loader hands out the same JSON; a JSON
// replaced or let go is parsed anew, and a refused one warns at every load.
TEST_F(AnimatorTest, APathsParseIsSharedOnlyWhileItsJsonIsTheSame) {
  JsonPtr current = ShareJson(Json::parse(kPopup));
  // Captures the variable by reference, so assigning to current changes what the next load
  // receives without setting a new loader.
  Animator::SetControllerLoader([&current](std::string_view path) -> JsonPtr {
    return path == "Popup.controller" ? current : nullptr;
  });
  auto load = [](const char* name) {
    auto* a = Object::Create(name)->AddComponent<Animator>();
    a->LoadController("Popup.controller");
    return a;
  };
  Animator* first = load("A");
  Animator* second = load("B");
  ASSERT_TRUE(first->hasController());
  // Equal pointers prove that the second load reused the first one's parse; equal contents would
  // not.
  EXPECT_EQ(first->controller(), second->controller());
  EXPECT_EQ(second->controller()->name, "Popup.controller");

  current = ShareJson(Json::parse(R"({"states": [{"name": "Other", "length": 1}]})"));
  Animator* third = load("C");
  EXPECT_NE(third->controller(), first->controller());
  EXPECT_EQ(third->GetCurrentState().name, "Other");
  // Animators loaded earlier keep the controller they have; new JSON behind the path reaches later
  // loads.
  EXPECT_EQ(first->GetCurrentState().name, second->GetCurrentState().name);

  // The same text again, in a JSON of its own once the last one is gone.
  const AnimatorController* before = third->controller();
  // Same text, but a different JSON object. The third animator still has its controller, so the
  // new one cannot merely have landed at the same address.
  current = ShareJson(Json::parse(R"({"states": [{"name": "Other", "length": 1}]})"));
  Animator* fourth = load("D");
  EXPECT_NE(fourth->controller(), before);
  EXPECT_EQ(fourth->GetCurrentState().name, "Other");

  current = ShareJson(Json::parse(R"({"states": []})"));
  Animator* bad = load("E");
  // Loads the refused JSON a second time just for its warning: the refusal is reported per load,
  // which gives the count of two below.
  load("F");
  EXPECT_FALSE(bad->hasController());
  EXPECT_EQ(Log::Count("controller Popup.controller refused: ", LogLevel::Warning), 2u);
}

TEST_F(AnimatorTest, BadControllersAreRefusedWithTheReasonAndKeepThePreviousOne) {
  struct Case {
    const char* json;
    const char* why;
  };
  // Each entry pairs a faulty controller with a piece of the warning it must cause. Some rules
  // depend on kind: an event past the clip's end is refused for a looping state though a
  // non-looping one accepts it, and a bare parameter name is a full condition for a trigger or
  // bool but not for an int.
  const Case cases[] = {
      {R"({"states": []})", "has no states"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
      {R"({"states": [{"name": "A", "length": -1}]})", "\"length\" out of range"},
      {R"({"states": [{"name": "A", "length": 1, "loop": true, "events": [{"time": 2, "method": "X"}]}]})",
       "past the end of a looping clip"},
      {R"({"states": [{"name": "A", "events": [{"time": 0}]}]})", "missing \"method\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "conditions": []}]})", "unknown state 'B'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": ["Nope"]}]})",
       "parameter 'Nope' is not declared"},
      {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"param": "T", "greater": 1}]}]})",
       "takes no comparison"},
      {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"param": "B", "less": 1}]}]})",
       "compares only with"},
      {R"({"parameters": [{"name": "I", "type": "int"}], "states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": ["I"]}]})",
       "needs equals, notEquals, greater or less"},
      {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
       "needs conditions or an exit time"},
      {R"({"parameters": [{"name": "X", "type": "vector"}], "states": [{"name": "A"}]})", "type must be"},
      {R"({"default": "Z", "states": [{"name": "A"}]})", "unknown default state 'Z'"},
      {R"([1, 2])", "must be an object"},
  };
  Animator* a = Make(kPopup);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears earlier warnings so that the count of one belongs to this case alone.
    Log::Clear();
    EXPECT_FALSE(a->SetController(Json::parse(c.json)));
    EXPECT_EQ(Log::Count(c.why, LogLevel::Warning), 1u);
    // The popup's parameter is still there, so a refused controller does not replace the one in
    // use.
    EXPECT_TRUE(a->HasParameter("Appear"));
  }
  // Too many entries in an array from outside.
  Json big = Json::parse(R"({"states": [{"name": "A", "events": []}]})");
  // 300 well-formed events: nothing but their number can be the reason for the refusal.
  for (int i = 0; i < 300; ++i) big["states"][0]["events"].push_back({{"time", 0}, {"method", "Ping"}});
  EXPECT_FALSE(a->SetController(big));
  EXPECT_TRUE(Log::Contains("too many \"events\"", LogLevel::Warning));
}

// Parameter names are case-sensitive, so "Speed" is unknown beside "SPEED". Three rounds of both
// mistakes must give one warning per name, and the bool keeps its default of true.
TEST_F(AnimatorTest, ParameterMisuseWarnsOncePerNameAndChangesNothing) {
  Animator* a = Make(R"({"parameters": [{"name": "Ample", "type": "bool", "default": true},
      {"name": "AttackIndex", "type": "int", "default": 3}, {"name": "SPEED", "type": "float"}],
      "states": [{"name": "A"}]})");
  EXPECT_TRUE(a->GetBool("Ample"));
  EXPECT_EQ(a->GetInteger("AttackIndex"), 3);
  a->SetInteger("AttackIndex", 1);
  a->SetFloat("SPEED", 2.5f);
  EXPECT_EQ(a->GetInteger("AttackIndex"), 1);
  EXPECT_FLOAT_EQ(a->GetFloat("SPEED"), 2.5f);
  for (int i = 0; i < 3; ++i) {
    a->SetFloat("Speed", 1);  // no such parameter
    a->SetTrigger("Ample");   // a bool, not a trigger
  }
  EXPECT_TRUE(a->GetBool("Ample"));
  EXPECT_EQ(Log::Count("parameter 'Speed' does not exist", LogLevel::Warning), 1u);
  EXPECT_EQ(Log::Count("SetTrigger on parameter 'Ample' of another type", LogLevel::Warning), 1u);
}

TEST_F(AnimatorTest, LayersPlayAndClipEventsWithoutReceiverWarnOnce) {
  Animator* a = Make(R"({"parameters": [],
    "layers": [
      {"name": "Base Layer", "states": [{"name": "Idle", "length": 0.2, "loop": true,
                                         "events": [{"time": 0.1, "method": "NobodyListens"}]},
                                        {"name": "Attack", "tag": "Skill", "length": 1}]},
      {"name": "Face", "default": "Blink", "states": [{"name": "Smile", "length": 1}, {"name": "Blink", "length": 1}]}]})");
  // Layers run side by side, each with its own current state. A full name includes the layer, so
  // "Face.Blink" matches on layer 1 and "Base Layer.Blink" does not; an index past the last layer
  // gives an invalid state.
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_TRUE(a->GetCurrentState(1).IsName("Face.Blink"));
  EXPECT_FALSE(a->GetCurrentState(1).IsName("Base Layer.Blink"));
  EXPECT_FALSE(a->GetCurrentState(5).valid());
  // One second of a 0.2 s loop passes the event five times, yet the missing receiver is reported
  // once.
  a->FastForward(1);
  EXPECT_EQ(Log::Count("clip event 'NobodyListens' has no receiver", LogLevel::Warning), 1u);

  // With no layer given, the state is looked for across the layers and starts on the one that has
  // it, here layer 1.
  a->Play("Smile");
  EXPECT_TRUE(a->GetCurrentState(1).IsName("Smile"));
  // The third argument is a normalized start time, so Attack begins half way through.
  a->Play("Attack", 0, 0.5f);
  EXPECT_TRUE(a->GetCurrentState(0).IsTag("Skill"));
  EXPECT_FLOAT_EQ(a->GetCurrentState(0).normalizedTime, 0.5f);
  EXPECT_EQ(a->GetCurrentState(0).fullPathHash, AnimHash("Base Layer.Attack"));
  a->Play("Nowhere");
  EXPECT_EQ(Log::Count("Play of unknown state 'Nowhere'", LogLevel::Warning), 1u);
}

}  // namespace

// After a frame in which no transition fired, the next frames recheck only the timed ones until a
// parameter changes or the state does; each case checks that nothing that should fire is missed.
TEST_F(AnimatorTest, QuietFramesMissNoTransitionAfterAParameterOrStateChange) {
  const char* controller = R"({
    "parameters": [{"name": "SPEED", "type": "float"}, {"name": "HIT", "type": "trigger"},
                   {"name": "DIE", "type": "trigger"}, {"name": "Bored", "type": "bool"}],
    "default": "Idle",
    "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Run", "length": 0.8, "loop": true},
               {"name": "Hit", "length": 0.4}, {"name": "Die", "length": 1.5},
               {"name": "Turn", "length": 0.5}],
    "transitions": [
      {"to": "Die", "conditions": ["DIE"], "canTransitionToSelf": false},
      {"from": "Idle", "to": "Run", "conditions": [{"param": "SPEED", "greater": 0.1}]},
      {"from": "Run", "to": "Idle", "conditions": [{"param": "SPEED", "less": 0.1}]},
      {"from": "Idle", "to": "Hit", "conditions": ["HIT"]},
      {"from": "Hit", "to": "Idle", "exitTime": 1},
      {"from": "Idle", "to": "Turn", "exitTime": 0.5, "conditions": ["Bored"]},
      {"from": "Turn", "to": "Idle", "exitTime": 1}]})";
  // What a step does before its expected state is checked. Frames lets time pass; the others act
  // between frames.
  enum class Op { Frames, Speed, Trigger, Bored, Play, Reactivate };
  struct Step {
    Op op;
    // Read by kind: a frame count for Frames, the parameter's value for Speed, and nonzero for
    // true with Bored. The other kinds ignore it.
    float value;
    // The trigger to set or the state to play; empty for the other kinds.
    const char* name;
    const char* state;  // expected after the step
  };
  // Frame counts sit on both sides of a timed exit. Hit lasts 0.4 s: 21 frames are 0.35 s and stay
  // in it, 27 are 0.45 s and are past it. Idle's exit point for Bored is at 0.5 s: 26 frames are
  // 0.43 s, 32 are 0.53 s. In the Play case SPEED is still 0, so Run must leave on the next frame
  // although no parameter was touched.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a speed set after quiet frames starts the run and its drop stops it",
       {{Op::Frames, 10, "", "Idle"},
        {Op::Speed, 3, "", "Idle"},
        {Op::Frames, 1, "", "Run"},
        {Op::Frames, 30, "", "Run"},
        {Op::Speed, 0, "", "Run"},
        {Op::Frames, 1, "", "Idle"}}},
      {"a timed exit fires with no parameter changed",
       {{Op::Trigger, 0, "HIT", "Idle"},
        {Op::Frames, 1, "", "Hit"},
        {Op::Frames, 20, "", "Hit"},
        {Op::Frames, 6, "", "Idle"}}},
      {"a condition set between frames lets a looping state's exit point fire",
       {{Op::Frames, 6, "", "Idle"},
        {Op::Bored, 1, "", "Idle"},
        {Op::Frames, 20, "", "Idle"},
        {Op::Frames, 6, "", "Turn"},
        {Op::Frames, 31, "", "Idle"}}},
      {"a state entered by Play checks its own transitions though no parameter changed",
       {{Op::Frames, 5, "", "Idle"}, {Op::Play, 0, "Run", "Run"}, {Op::Frames, 1, "", "Idle"}}},
      {"an any-state trigger after many quiet frames",
       {{Op::Speed, 3, "", "Idle"},
        {Op::Frames, 40, "", "Run"},
        {Op::Trigger, 0, "DIE", "Run"},
        {Op::Frames, 1, "", "Die"},
        {Op::Frames, 100, "", "Die"}}},
      {"a reactivation starts over with the defaults",
       {{Op::Speed, 3, "", "Idle"},
        {Op::Frames, 5, "", "Run"},
        {Op::Reactivate, 0, "", "Idle"},
        {Op::Frames, 10, "", "Idle"},
        {Op::Speed, 3, "", "Idle"},
        {Op::Frames, 1, "", "Run"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = Make(controller, "Model");
    world.Step(1 / 60.f);  // Start
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (s.op) {
        case Op::Frames:
          Frames(static_cast<int>(s.value));
          break;
        case Op::Speed:
          // Setting a parameter does not switch the state by itself, so the steps expect the old
          // state here and the new one after the next frame.
          a->SetFloat("SPEED", s.value);
          break;
        case Op::Trigger:
          a->SetTrigger(s.name);
          break;
        case Op::Bored:
          a->SetBool("Bored", s.value != 0);
          break;
        case Op::Play:
          a->Play(s.name);
          break;
        case Op::Reactivate:
          // Deactivation puts SPEED back to its default of 0, so the frames that follow stay in
          // Idle until the speed is set again.
          a->object()->SetActive(false);
          a->object()->SetActive(true);
          break;
      }
      EXPECT_TRUE(a->GetCurrentState().IsName(s.state)) << a->GetCurrentState().name;
      // CurrentState gives the controller's own state and GetCurrentState a description of it;
      // both must name the same one after each step.
      ASSERT_NE(a->CurrentState(), nullptr);
      EXPECT_EQ(a->CurrentState()->name, a->GetCurrentState().name);
    }
    Object::Destroy(a->object());
  }
}
