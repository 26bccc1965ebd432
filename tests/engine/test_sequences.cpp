/*
 * Checks how coroutine sequences run on host objects as the world steps its frames: the kinds of
 * waits, nesting, values, WhenAll and WhenAny, stopping, and exceptions; one test covers loading a
 * scene asynchronously. A sequence runs up to its first wait when it is started and goes on from
 * there during later world steps. The sequences mostly write tags into one Trace, and comparing
 * the whole list fixes both what ran and in which order. A tag that is missing from the list is as
 * telling as one that is there, since it shows that a stopped sequence did not go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

using namespace qv;

namespace {

struct Trace {
  std::vector<std::string> steps;
  void Add(std::string s) { steps.push_back(std::move(s)); }
};

// Gives the tests a component that can start sequences and be destroyed or deactivated. Its
// coroutines use this and trace after their waits, so both must still be valid whenever one is
// resumed.
class Host : public Component {
  QV_COMPONENT(Host)
 public:
  // Not owned. Null until a test or MakeHost sets it, and the coroutines use it without a check.
  Trace* trace = nullptr;
  // The tag is taken by value, so it is stored in the coroutine and survives the wait. A ":1"
  // without its ":2" in the trace means the sequence was stopped in between.
  Sequence<> Steps(std::string tag, float seconds) {
    trace->Add(tag + ":1");
    co_await Seconds(seconds);
    trace->Add(tag + ":2");
  }
  Sequence<> Frames() {
    trace->Add("f" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    trace->Add("f" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
    // Waiting for the end of a frame while already at one leads to the end of the next frame, so
    // the count rises by one with each of these waits.
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
  }
};

// Adds its tag to the trace after `seconds` and hands back `value`.
Sequence<int> Answer(Trace* t, std::string tag, float seconds, int value) {
  // Zero skips the wait altogether, so the sequence ends in its first step. The tests of immediate
  // completion rely on this.
  if (seconds > 0) co_await Seconds(seconds);
  t->Add(tag);
  co_return value;
}

Sequence<> Step(Trace* t, std::string tag, float seconds) {
  co_await Seconds(seconds);
  t->Add(tag);
}

// The co_await makes this a coroutine, so the exception arises when the wait is over and not in
// the call. No value is produced, which leaves an awaiting sequence without a result.
Sequence<int> Throws(Trace* t, float seconds) {
  co_await Seconds(seconds);
  t->Add("throwing");
  throw std::runtime_error("the table is damaged");
}

struct SequencesTest : ::testing::Test {
  World world;
  Trace trace;
  // The component belongs to its object in the world; the returned pointer is valid until the
  // component or that object is destroyed.
  Host* MakeHost(const char* name = "Host") {
    auto* h = Object::Create(name)->AddComponent<Host>();
    h->trace = &trace;
    return h;
  }
};

TEST_F(SequencesTest, FirstStepRunsAtOnceBeforeTheStarterContinues) {
  Host* h = MakeHost();
  h->StartSequence(h->Steps("a", 1));
  trace.Add("after start");
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"a:1", "after start"}));
}

TEST_F(SequencesTest, WaitKinds) {
  Host* h = MakeHost();
  h->StartSequence(h->Frames());
  world.StepFrames(4);
  // Started in frame 0: next frame is 1, then the ends of frames 1, 2 and 3.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"f0", "f1", "e1", "e2", "e3"}));

  trace.steps.clear();
  h->StartSequence(h->Steps("s", 1.0f));
  // 0.95 s stays short of the 1 s wait and the next 0.1 s passes it, which leaves room for time
  // advancing in whole frames.
  world.StepSeconds(0.95f);
  EXPECT_EQ(trace.steps.size(), 1u);
  world.StepSeconds(0.1f);
  EXPECT_EQ(trace.steps.back(), "s:2");

  // Game-time waits follow the time scale; real-time waits do not.
  trace.steps.clear();
  world.SetTimeScale(0);
  h->StartSequence(h->Steps("paused", 0.5f));
  bool realDone = false;
  // Captures nothing and takes its state as a parameter. Parameters are copied into the coroutine,
  // while captures stay in the lambda object, which may be gone when the sequence resumes.
  auto real = [](bool* done) -> Sequence<> {
    co_await RealSeconds(0.5f);
    *done = true;
  };
  StartSequence(h->object(), real(&realDone));
  world.StepSeconds(1);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(trace.steps.size(), 1u);
  world.SetTimeScale(1);
  // No game time passed while the scale was 0, so the full 0.5 s was still to come and 0.6 s
  // covers it.
  world.StepSeconds(0.6f);
  EXPECT_EQ(trace.steps.back(), "paused:2");
}

TEST_F(SequencesTest, UntilAndAsyncOperations) {
  Host* h = MakeHost();
  bool flag = false;
  auto op = std::make_shared<AsyncOperation>();
  int stage = 0;
  // The operation is passed as a shared pointer by value, so the sequence keeps it alive while
  // waiting.
  auto seq = [](bool* f, AsyncOp o, int* st) -> Sequence<> {
    co_await Until([f] { return *f; });
    *st = 1;
    co_await o;
    *st = 2;
  };
  h->StartSequence(seq(&flag, op, &stage));
  world.StepFrames(3);
  EXPECT_EQ(stage, 0);
  flag = true;
  // One frame is enough for the condition to be asked again, and the sequence then moves on to
  // wait for the operation.
  world.StepFrames(1);
  EXPECT_EQ(stage, 1);
  op->Complete(true);
  world.StepFrames(1);
  EXPECT_EQ(stage, 2);
}

TEST_F(SequencesTest, NestedSequenceResumesTheParentWhenItEnds) {
  Host* h = MakeHost();
  auto parent = [](Host* self) -> Sequence<> {
    self->trace->Add("parent:1");
    // Awaiting starts the child within the same step, so "child:1" is in the trace before
    // StartSequence returns.
    co_await self->Steps("child", 0.5f);
    self->trace->Add("parent:2");
  };
  h->StartSequence(parent(h));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent:1", "child:1"}));
  world.StepSeconds(0.6f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent:1", "child:1", "child:2", "parent:2"}));
}

TEST_F(SequencesTest, HostDestroyedOrDeactivatedMidWaitStopsAndReleasesLocals) {
  Host* h = MakeHost();
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> watch = token;
  auto holder = [](std::shared_ptr<int> t, Trace* tr) -> Sequence<> {
    co_await Seconds(1);
    tr->Add("should not run " + std::to_string(*t));
  };
  // The token is moved in, which makes the coroutine its sole owner. The weak pointer therefore
  // expires exactly when the coroutine's locals are released.
  h->StartSequence(holder(std::move(token), &trace));
  EXPECT_FALSE(watch.expired());
  Object::Destroy(h->object());
  // Checked before any step: destroying the host releases the sequence at once, not in the next
  // frame.
  EXPECT_TRUE(watch.expired());
  world.StepSeconds(2);
  EXPECT_TRUE(trace.steps.empty());

  Host* g = MakeHost("G");
  g->StartSequence(g->Steps("g", 0.5f));
  // Deactivating ends the sequence for good. Activating the host again does not bring it back, so
  // "g:2" is missing although 1 s passes.
  g->object()->SetActive(false);
  g->object()->SetActive(true);
  world.StepSeconds(1);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"g:1"}));
}

TEST_F(SequencesTest, StartingOnAnInactiveHostDoesNothing) {
  Host* h = MakeHost();
  h->object()->SetActive(false);
  // Calling Steps merely creates the sequence. The host refuses to start it, so not even its first
  // tag is written and the handle is empty.
  SequenceHandle handle = h->StartSequence(h->Steps("x", 0.1f));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(trace.steps.empty());
}

TEST_F(SequencesTest, StopByHandleAndByName) {
  Host* h = MakeHost();
  SequenceHandle a = h->StartSequence(h->Steps("a", 1), "A");
  h->StartSequence(h->Steps("b", 1), "B");
  h->StartSequence(h->Steps("c", 1), "B");
  EXPECT_TRUE(IsSequenceRunning(a));
  h->StopSequence(a);
  EXPECT_FALSE(IsSequenceRunning(a));
  // Two sequences carry this name and the one call stops both.
  h->StopSequence(std::string_view("B"));
  world.StepSeconds(1.5f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
  // A stop by handle takes what the sequence awaits, nested to any depth, as a stop by name does.
  trace.steps.clear();
  auto outer = [](Host* self) -> Sequence<> {
    auto inner = [](Host* me) -> Sequence<> {
      co_await me->Steps("deep", 1);
      me->trace->Add("inner:2");
    };
    co_await inner(self);
    self->trace->Add("outer:2");
  };
  const std::size_t before = world.SequenceCount(h->object());
  SequenceHandle o = h->StartSequence(outer(h));
  // The awaited sequences count as well: outer, inner and the Steps at the bottom make 3. After
  // the stop the count must be back where it was, so none is left behind.
  EXPECT_EQ(world.SequenceCount(h->object()), before + 3);
  h->StopSequence(o);
  EXPECT_EQ(world.SequenceCount(h->object()), before);
  world.StepSeconds(1.5f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"deep:1"}));
}

TEST_F(SequencesTest, SequenceOnASurvivingHostOutlivesTheComponentThatStartedIt) {
  Object* socket = Object::Create("ClientSocket");
  Object::DontDestroyOnLoad(socket);
  Host* h = MakeHost();
  // Gets the trace directly and not through h, since h is destroyed while this is still waiting.
  auto job = [](Trace* t) -> Sequence<> {
    co_await Seconds(0.5f);
    t->Add("done");
  };
  StartSequence(socket, job(&trace));
  Object::Destroy(h->object());
  world.StepSeconds(1);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"done"}));
}

TEST_F(SequencesTest, AnOwnersSequencesOnOtherHostsEndWithItWhateverOtherOwnersDid) {
  // Owners whose sequences run on another host, some ended or stopped before: destroying an
  // owner's component or object, or stopping all of its sequences, reaches exactly its own.
  Object* stage = Object::Create("Stage");
  Host* a = MakeHost("A");
  Host* b = MakeHost("B");
  Host* c = MakeHost("C");
  Host* d = MakeHost("D");
  // The stage hosts the sequence, but a owns it. The stage lives to the end, so whatever stops
  // early here was stopped through its owner.
  a->StartSequenceOn(stage, a->Steps("a", 1), "X");
  a->StartSequenceOn(stage, a->Steps("a2", 1), "Y");
  b->StartSequenceOn(stage, b->Steps("b", 0.2f));
  c->StartSequenceOn(stage, c->Steps("c", 1));
  d->StartSequenceOn(stage, d->Steps("d", 0.1f));
  d->StartSequenceOn(stage, d->Steps("d2", 1));
  world.StepSeconds(0.5f);  // b's and d's first have ended
  a->StopSequence(std::string_view("X"));
  // Destroys the component alone and leaves its object in place; for c below the whole object
  // goes.
  Object::Destroy(a);  // its other one ends with it
  d->StopAllSequences();
  Object::Destroy(c->object());
  world.StepSeconds(1);
  // The waits of 0.1 s and 0.2 s ended in the first half second, d before b. The four waits of 1 s
  // would have ended in the second part, so their missing ":2" tags show that all were stopped.
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"a:1", "a2:1", "b:1", "c:1", "d:1", "d2:1", "d:2", "b:2"}));
}

TEST_F(SequencesTest, SequenceThatDestroysItsOwnHostEndsCleanly) {
  Host* h = MakeHost();
  auto self = [](Host* host, Trace* t) -> Sequence<> {
    co_await NextFrame{};
    // The host goes while its own sequence is running, so the coroutine has to stay intact until
    // it reaches its next wait.
    Object::Destroy(host->object());
    t->Add("after destroy");  // the step that destroyed the host still finishes
    co_await NextFrame{};
    t->Add("never");
  };
  h->StartSequence(self(h, &trace));
  world.StepFrames(3);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"after destroy"}));
}

TEST_F(SequencesTest, SceneSwitchHappensAfterTheFrame) {
  SceneRegistry::Register("Zone", [](std::string_view) { Object::Create("GameSystem"); });
  Object::Create("LoginThing");
  auto op = world.LoadSceneAsync("Zone");
  // Set after the load was requested and still in force for it: the loop below takes exactly 3
  // frames.
  world.SetAsyncLoadFrames(3);
  int framesUntil = 0;
  // The limit of 10 keeps the test from hanging if the load does not finish. Until it does, the
  // old scene's object must still be found.
  while (!op->IsDone() && framesUntil < 10) {
    EXPECT_NE(Object::Find("LoginThing"), nullptr);
    world.Step(1 / 60.f);
    ++framesUntil;
  }
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(framesUntil, 3);
  EXPECT_EQ(Object::Find("LoginThing"), nullptr);
  EXPECT_NE(Object::Find("GameSystem"), nullptr);
  // A load of an unknown scene finishes as failed and leaves the current scene as it is.
  auto bad = world.LoadSceneAsync("Nowhere");
  world.StepFrames(5);
  EXPECT_TRUE(bad->IsDone());
  EXPECT_FALSE(bad->succeeded());
  EXPECT_NE(Object::Find("GameSystem"), nullptr);
  // The registry is reached through static calls and would carry "Zone" over into other tests.
  SceneRegistry::Clear();
}

TEST_F(SequencesTest, AValuedSequenceHandsItsValueToTheOneAwaitingIt) {
  Host* h = MakeHost();
  auto parent = [](Trace* t) -> Sequence<> {
    // The child is finished before any wait, so the parent goes on in the same step and reaches
    // the second child before StartSequence returns.
    const int now = co_await Answer(t, "now", 0, 4);  // ends in its first step
    const int later = co_await Answer(t, "later", 0.5f, 38);
    t->Add("sum " + std::to_string(now + later));
  };
  h->StartSequence(parent(&trace));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"now"}));
  world.StepSeconds(0.6f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"now", "later", "sum 42"}));

  // A valued sequence started on its own runs like any other; its value is dropped.
  trace.steps.clear();
  SequenceHandle alone = h->StartSequence(Answer(&trace, "alone", 0.1f, 1));
  world.StepSeconds(0.2f);
  EXPECT_FALSE(IsSequenceRunning(alone));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"alone"}));
}

TEST_F(SequencesTest, WhenAllResumesInTheFrameTheLastOneEnds) {
  Host* h = MakeHost();
  auto parent = [](Trace* t) -> Sequence<> {
    co_await WhenAll(Step(t, "slow", 0.5f), Step(t, "fast", 0.2f));
    t->Add("all");
    // The result has one entry for each argument, in argument order. Step gives no value but still
    // takes a place, so b is the third entry and not the second.
    const auto [a, none, b] =
        co_await WhenAll(Answer(t, "a", 0.1f, 1), Step(t, "v", 0.3f), Answer(t, "b", 0, 2));
    (void)none;
    std::vector<Sequence<int>> list;
    // The waits are 0.3, 0.2 and 0.1 s, so the sequences end in the reverse of their list order.
    // The values must still come back in list order as 0, 10, 20.
    for (int i = 0; i < 3; ++i)
      list.push_back(Answer(t, "l" + std::to_string(i), 0.1f * static_cast<float>(3 - i), i * 10));
    const std::vector<int> values = co_await WhenAll(std::move(list));
    t->Add("values " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(values[0]) + " " +
           std::to_string(values[1]) + " " + std::to_string(values[2]));
  };
  h->StartSequence(parent(&trace));
  auto has = [this](const char* tag) {
    return std::find(trace.steps.begin(), trace.steps.end(), tag) != trace.steps.end();
  };
  while (!has("slow") && Time::frameCount() < 200) world.Step(1 / 60.f);
  // The frame the last one ended in also resumed the parent, which started the next ones.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"fast", "slow", "all", "b"}));
  // The mixed group takes 0.3 s and the list another 0.3 s, which fits into this second.
  world.StepSeconds(1);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"fast", "slow", "all", "b", "a", "v", "l2", "l1", "l0",
                                                   "values 1 2 0 10 20"}));
}

TEST_F(SequencesTest, WhenAnyResumesWithTheFirstAndStopsTheOthers) {
  Host* h = MakeHost();
  auto parent = [](Trace* t) -> Sequence<> {
    // The result is the position among the arguments: "reply" is the second one, so 1.
    const std::size_t first = co_await WhenAny(Step(t, "timeout", 1), Step(t, "reply", 0.3f));
    t->Add("first " + std::to_string(first));
    // With values, the result is a pair of position and value: "y" ends first and gives 1 and 9.
    const auto [index, value] = co_await WhenAny(Answer(t, "x", 0.5f, 7), Answer(t, "y", 0.2f, 9));
    t->Add("value " + std::to_string(index) + " " + std::to_string(value));
    // One that ends in its first step wins at once; the ones after it never start.
    const auto [i, v] = co_await WhenAny(Answer(t, "now", 0, 5), Answer(t, "never", 0, 6));
    t->Add("at once " + std::to_string(i) + " " + std::to_string(v));
  };
  h->StartSequence(parent(&trace));
  // The three races take about 0.5 s in all. The rest of the time would let "timeout" and "x"
  // write their tags if they were still running.
  world.StepSeconds(2);
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"reply", "first 1", "y", "value 1 9", "now", "at once 0 5"}));
  EXPECT_EQ(h->object()->runningSequenceCount(), 0u);  // the losers were stopped, not left waiting
}

TEST_F(SequencesTest, AValueThatNeverComesEndsTheOneAwaitingIt) {
  Host* h = MakeHost();
  Log::Clear();
  struct Case {
    const char* what;
    // Makes a fresh parent sequence for each case, which must end without passing its co_await.
    std::function<Sequence<>(Trace*)> parent;
  };
  const Case cases[] = {
      {"child throws",
       [](Trace* t) -> Sequence<> {
         const int v = co_await Throws(t, 0.1f);
         t->Add("went on with " + std::to_string(v));
       }},
      {"one of all throws",
       [](Trace* t) -> Sequence<> {
         // The sibling would go on until 0.5 s, but without the value of the other one the group
         // can no longer be completed, so the parent ends.
         co_await WhenAll(Answer(t, "other", 0.5f, 1), Throws(t, 0.1f));
         t->Add("went on");
       }},
      {"empty any",
       [](Trace* t) -> Sequence<> {
         // With nothing to wait for there can be no winner; the parent is ended instead of waiting
         // forever.
         co_await WhenAny(std::vector<Sequence<>>{});
         t->Add("went on");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace.steps.clear();
    SequenceHandle s = h->StartSequence(c.parent(&trace), "Run");
    world.StepSeconds(1);
    EXPECT_FALSE(IsSequenceRunning(s));
    // rfind with position 0 asks whether the tag starts with the text, so "went on with" and a
    // number is caught too.
    for (const std::string& step : trace.steps)
      EXPECT_EQ(step.rfind("went on", 0), std::string::npos) << step;
    EXPECT_EQ(h->object()->runningSequenceCount(), 0u);
  }
}

TEST_F(SequencesTest, AnExceptionIsLoggedWithTheHostPathAndEndsOnlyItsSequence) {
  Object* canvas = Object::Create("Canvas_InGame");
  // Built by hand instead of through MakeHost because it needs a parent, which gives the log a
  // path with two names in it. The trace therefore has to be set here.
  auto* window = Object::Create("Wnd_Inventory", canvas)->AddComponent<Host>();
  window->trace = &trace;
  Log::Clear();
  auto broken = [](Trace* t) -> Sequence<> {
    co_await NextFrame{};
    t->Add("before");
    throw std::runtime_error("slot 40 is out of range");
  };
  SequenceHandle b = window->StartSequence(broken(&trace), "AZ_Refresh");
  SequenceHandle other = window->StartSequence(window->Steps("other", 0.5f));
  world.StepSeconds(1);
  EXPECT_FALSE(IsSequenceRunning(b));
  EXPECT_FALSE(IsSequenceRunning(other));
  // "other:1" comes first because the failing sequence waits a frame before its first tag.
  // "other:2" shows that the exception did not reach the other sequence on the same host.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"other:1", "before", "other:2"}));
  // The message carries the name given at the start, the path of the host and the text of the
  // exception, and is logged once as an error.
  EXPECT_EQ(
      Log::Count("sequence 'AZ_Refresh' on Canvas_InGame/Wnd_Inventory ended by an exception: slot 40 is "
                 "out of range",
                 LogLevel::Error),
      1u);
}

}  // namespace
