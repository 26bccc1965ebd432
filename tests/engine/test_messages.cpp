/*
 * Checks how named messages sent to an Object reach methods on its components, up and down the
 * object tree, as sequences and as delayed calls. The components append a string per call to the
 * shared g_calls, so a test can compare which methods ran and in what order. The fixture clears
 * that list and owns a World, which tests step by hand to let waits and delays pass.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

using namespace qv;

namespace {

// A plain global, because the component methods hold no reference to the fixture; without the
// clear in SetUp, entries would carry over into the next test.
std::vector<std::string> g_calls;

class Receiver : public Component {
  QV_COMPONENT(Receiver)
 public:
  std::string tagName = "a";
  static void Methods(MethodTable<Receiver>& m) {
    m.Add<&Receiver::Ping>("Ping");
    // Three methods share the name Set, so the argument's type alone decides which one runs.
    m.Add<&Receiver::SetCount>("Set");
    m.Add<&Receiver::SetText>("Set");
    m.Add<&Receiver::SetFlag>("Set");
    m.Add<&Receiver::TakeJson>("TakeJson");
    m.Add<&Receiver::Tick>("Tick");
    m.Add<&Receiver::Slow>("Slow");
  }
  void Ping() { g_calls.push_back(tagName + ":Ping"); }
  void SetCount(int n) { g_calls.push_back(tagName + ":int " + std::to_string(n)); }
  void SetText(const std::string& s) { g_calls.push_back(tagName + ":string " + s); }
  void SetFlag(bool b) { g_calls.push_back(tagName + std::string(":bool ") + (b ? "true" : "false")); }
  void TakeJson(JsonPtr j) { g_calls.push_back(tagName + ":json " + (*j)["k"].get<std::string>()); }
  void Tick() { g_calls.push_back(tagName + ":Tick"); }
  // The wait splits the two records: the first is made when the message arrives, the second after
  // a second of stepped world time.
  Sequence<> Slow() {
    g_calls.push_back(tagName + ":Slow begin");
    co_await Seconds(1);
    g_calls.push_back(tagName + ":Slow end");
  }
};

class Other : public Component {
  QV_COMPONENT(Other)
 public:
  static void Methods(MethodTable<Other>& m) { m.Add<&Other::Ping>("Ping"); }
  void Ping() { g_calls.push_back("other:Ping"); }
};

struct MessagesTest : ::testing::Test {
  World world;
  void SetUp() override { g_calls.clear(); }
};

TEST_F(MessagesTest, ReachesEveryEnabledComponentOfAnActiveObject) {
  Object* o = Object::Create("LoginSystem");
  o->AddComponent<Receiver>();
  o->AddComponent<Other>();
  // A second Receiver on the same object; were it reached, off:Ping would show up in the list.
  auto* disabled = o->AddComponent<Receiver>();
  disabled->tagName = "off";
  disabled->SetEnabled(false);
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Ping", "other:Ping"}));
}

TEST_F(MessagesTest, InactiveOrMissingReceiverIsANormalCase) {
  Object* o = Object::Create("NPCManager");
  o->AddComponent<Receiver>();
  o->SetActive(false);
  EXPECT_FALSE(o->SendMessage("Ping"));
  EXPECT_FALSE(Log::Contains("no receiver"));
  o->SetActive(true);
  // The option turns a miss into a logged warning; the result is false either way.
  EXPECT_FALSE(o->SendMessage("NoSuchMethod", {}, {.requireReceiver = true}));
  EXPECT_EQ(Log::Count("no receiver for NoSuchMethod", LogLevel::Warning), 1u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessagesTest, OverloadsAreChosenByArgumentType) {
  Object* o = Object::Create("O");
  o->AddComponent<Receiver>();
  o->SendMessage("Set", 3);
  o->SendMessage("Set", std::string("x"));
  // A bool must not be taken for an int, or this would record a:int 1.
  o->SendMessage("Set", true);
  o->SendMessage("Set", 1.5f);  // no float overload and no parameterless one: nothing
  o->SendMessage("Ping", 42);   // a parameterless method ignores the argument
  Json j = {{"k", "v"}};
  o->SendMessage("TakeJson", ShareJson(j));
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a:int 3", "a:string x", "a:bool true", "a:Ping", "a:json v"}));
}

TEST_F(MessagesTest, UpwardsAndBroadcast) {
  Object* root = Object::Create("Root");
  root->AddComponent<Receiver>()->tagName = "root";
  Object* mid = Object::Create("Mid", root);
  mid->AddComponent<Receiver>()->tagName = "mid";
  Object* leaf = Object::Create("Leaf", mid);
  leaf->AddComponent<Receiver>()->tagName = "leaf";
  Object* hidden = Object::Create("Hidden", root);
  hidden->AddComponent<Receiver>()->tagName = "hidden";
  // Hidden sits beside Mid, off the upward route from leaf, so it matters only for the broadcast
  // from root, which must pass over it.
  hidden->SetActive(false);
  leaf->SendMessageUpwards("Ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf:Ping", "mid:Ping", "root:Ping"}));
  g_calls.clear();
  root->BroadcastMessage("Ping");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root:Ping", "mid:Ping", "leaf:Ping"}));
}

TEST_F(MessagesTest, MethodRegisteredAsSequenceStartsOnTheReceiver) {
  Object* o = Object::Create("O");
  o->AddComponent<Receiver>();
  o->SendMessage("Slow");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Slow begin"}));
  EXPECT_EQ(o->runningSequenceCount(), 1u);
  world.StepSeconds(1.1f);
  EXPECT_EQ(g_calls.back(), "a:Slow end");
  EXPECT_EQ(o->runningSequenceCount(), 0u);
}

TEST_F(MessagesTest, DelayedCallsFireOnceAndAreCancelledWithTheObject) {
  Object* o = Object::Create("O");
  auto* r = o->AddComponent<Receiver>();
  r->Invoke("Tick", 0.5f);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  world.StepSeconds(0.4f);
  EXPECT_TRUE(g_calls.empty());
  // 0.4 + 0.2 puts the clock at 0.6, past the 0.5 delay.
  world.StepSeconds(0.2f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Tick"}));
  world.StepSeconds(1);
  EXPECT_EQ(g_calls.size(), 1u);

  Object* p = Object::Create("P");
  p->AddComponent<Receiver>()->Invoke("Tick", 0.2f);
  Object::Destroy(p);
  world.StepSeconds(0.5f);
  // Still the single call from r: p's call was due at 0.2, within this 0.5 step, but p was
  // destroyed first.
  EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace
