#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

using namespace qv;

namespace {

struct Trace {
  std::vector<std::string> steps;
  void Add(std::string s) { steps.push_back(std::move(s)); }
};

class Host : public Component {
  QV_COMPONENT(Host)
 public:
  Trace* trace = nullptr;
  Sequence Steps(std::string tag, float seconds) {
    trace->Add(tag + ":1");
    co_await Seconds(seconds);
    trace->Add(tag + ":2");
  }
  Sequence Frames() {
    trace->Add("f" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    trace->Add("f" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    trace->Add("e" + std::to_string(Time::frameCount()));
  }
};

struct SequencesTest : ::testing::Test {
  World world;
  Trace trace;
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
  world.StepSeconds(0.95f);
  EXPECT_EQ(trace.steps.size(), 1u);
  world.StepSeconds(0.1f);
  EXPECT_EQ(trace.steps.back(), "s:2");

  // Game-time waits follow the time scale; real-time waits do not.
  trace.steps.clear();
  world.SetTimeScale(0);
  h->StartSequence(h->Steps("paused", 0.5f));
  bool realDone = false;
  auto real = [](bool* done) -> Sequence {
    co_await RealSeconds(0.5f);
    *done = true;
  };
  StartSequence(h->object(), real(&realDone));
  world.StepSeconds(1);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(trace.steps.size(), 1u);
  world.SetTimeScale(1);
  world.StepSeconds(0.6f);
  EXPECT_EQ(trace.steps.back(), "paused:2");
}

TEST_F(SequencesTest, UntilAndAsyncOperations) {
  Host* h = MakeHost();
  bool flag = false;
  auto op = std::make_shared<AsyncOperation>();
  int stage = 0;
  auto seq = [](bool* f, AsyncOp o, int* st) -> Sequence {
    co_await Until([f] { return *f; });
    *st = 1;
    co_await o;
    *st = 2;
  };
  h->StartSequence(seq(&flag, op, &stage));
  world.StepFrames(3);
  EXPECT_EQ(stage, 0);
  flag = true;
  world.StepFrames(1);
  EXPECT_EQ(stage, 1);
  op->Complete(true);
  world.StepFrames(1);
  EXPECT_EQ(stage, 2);
}

TEST_F(SequencesTest, NestedSequenceResumesTheParentWhenItEnds) {
  Host* h = MakeHost();
  auto parent = [](Host* self) -> Sequence {
    self->trace->Add("parent:1");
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
  auto holder = [](std::shared_ptr<int> t, Trace* tr) -> Sequence {
    co_await Seconds(1);
    tr->Add("should not run " + std::to_string(*t));
  };
  h->StartSequence(holder(std::move(token), &trace));
  EXPECT_FALSE(watch.expired());
  Object::Destroy(h->object());
  EXPECT_TRUE(watch.expired());
  world.StepSeconds(2);
  EXPECT_TRUE(trace.steps.empty());

  Host* g = MakeHost("G");
  g->StartSequence(g->Steps("g", 0.5f));
  g->object()->SetActive(false);
  g->object()->SetActive(true);
  world.StepSeconds(1);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"g:1"}));
}

TEST_F(SequencesTest, StartingOnAnInactiveHostDoesNothing) {
  Host* h = MakeHost();
  h->object()->SetActive(false);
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
  h->StopSequence(std::string_view("B"));
  world.StepSeconds(1.5f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

TEST_F(SequencesTest, SequenceOnASurvivingHostOutlivesTheComponentThatStartedIt) {
  Object* socket = Object::Create("ClientSocket");
  Object::DontDestroyOnLoad(socket);
  Host* h = MakeHost();
  auto job = [](Trace* t) -> Sequence {
    co_await Seconds(0.5f);
    t->Add("done");
  };
  StartSequence(socket, job(&trace));
  Object::Destroy(h->object());
  world.StepSeconds(1);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"done"}));
}

TEST_F(SequencesTest, SequenceThatDestroysItsOwnHostEndsCleanly) {
  Host* h = MakeHost();
  auto self = [](Host* host, Trace* t) -> Sequence {
    co_await NextFrame{};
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
  world.SetAsyncLoadFrames(3);
  int framesUntil = 0;
  while (!op->IsDone() && framesUntil < 10) {
    EXPECT_NE(Object::Find("LoginThing"), nullptr);
    world.Step(1 / 60.f);
    ++framesUntil;
  }
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(framesUntil, 3);
  EXPECT_EQ(Object::Find("LoginThing"), nullptr);
  EXPECT_NE(Object::Find("GameSystem"), nullptr);
  auto bad = world.LoadSceneAsync("Nowhere");
  world.StepFrames(5);
  EXPECT_TRUE(bad->IsDone());
  EXPECT_FALSE(bad->succeeded());
  EXPECT_NE(Object::Find("GameSystem"), nullptr);
  SceneRegistry::Clear();
}

}  // namespace
