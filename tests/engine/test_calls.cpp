/*
 * Checks calls by method name: how JSON members become arguments, which components a call reaches,
 * and how calls that reach no one are noted. The test components register their methods in a table
 * and append a line to one global list when called, so a test compares that list with what it
 * expects. A send returns whether it was received; a miss goes to DroppedCalls with its reason,
 * target, call site and count. The fixture empties the list, the misses and the log before a test,
 * since all three are static state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/calls.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/world.h"

using namespace qv;

namespace {

std::vector<std::string> g_calls;

class Named : public Component {
  QV_COMPONENT(Named)
 public:
  // The names pair with the parameters by position, so they must be in signature order: "Level"
  // feeds the first int of Info. Ping takes nothing and AZ_Count is registered without names, so
  // its argument is the sent value itself.
  static void Methods(MethodTable<Named>& m) {
    m.Add<&Named::Info>("AZ_Info", {"Level", "Gold", "Name", "isLevelup"});
    m.Add<&Named::Rows>("AZ_Rows", {"list", "extra"});
    m.Add<&Named::Later>("AZ_Later", {"seconds"});
    m.Add<&Named::Ping>("Ping");
    m.Add<&Named::Count>("AZ_Count");
  }
  // The optional tells three cases apart: true, false, and absent or null, which gives "unsaid".
  void Info(int Level, std::int64_t Gold, const std::string& Name, std::optional<bool> isLevelup) {
    g_calls.push_back("Info " + std::to_string(Level) + " " + std::to_string(Gold) + " " + Name + " " +
                      (isLevelup ? (*isLevelup ? "up" : "same") : "unsaid"));
  }
  // A reference makes the member required; the pointer makes extra optional and arrives null when
  // it is absent.
  void Rows(const Json& list, const Json* extra) {
    g_calls.push_back("Rows " + list.dump() + " " + (extra ? extra->dump() : "none"));
  }
  // Runs up to the wait inside the call itself; the rest follows in a later frame.
  Sequence<> Later(float seconds) {
    g_calls.push_back("Later begin");
    co_await Seconds(seconds);
    g_calls.push_back("Later end");
  }
  void Ping() { g_calls.push_back("Ping"); }
  void Count(int n) { g_calls.push_back("Count " + std::to_string(n)); }
};

// Answers "Ping" by adding another answering component to its own object.
class Grower : public Component {
  QV_COMPONENT(Grower)
 public:
  static void Methods(MethodTable<Grower>& m) { m.Add<&Grower::Ping>("Ping"); }
  void Ping() {
    g_calls.push_back("Grow");
    object()->AddComponent<Named>();
  }
};

struct CallsTest : ::testing::Test {
  World world;
  void SetUp() override {
    g_calls.clear();
    DroppedCalls::Clear();
    Log::Clear();
  }
  void TearDown() override { DroppedCalls::Clear(); }
};

// Arguments in by name: the call made with the members read as the payload reader reads them, or
// one warning naming class, method and parameter and no call.
TEST_F(CallsTest, NamedParametersAreReadByNameOrRefusedWithOneWarning) {
  struct Case {
    const char* args;
    const char* call;     // nullptr: not called
    const char* warning;  // nullptr: no warning
  };
  // Covers the reading rules: member order is free, 9000000000 needs the 64-bit Gold, 3.9 is cut
  // to 3, but text, 1e300 for an int and a number for a bool are refused. With two bad members the
  // warning names the first parameter, Level. Arrays and null fail before a parameter is looked
  // at.
  const Case cases[] = {
      {R"({"Level":3,"Gold":9000000000,"Name":"Luna","isLevelup":true})", "Info 3 9000000000 Luna up",
       nullptr},
      {R"({"isLevelup":false,"Name":"Luna","Gold":1,"Level":2})", "Info 2 1 Luna same", nullptr},
      {R"({"Level":3.9,"Gold":1,"Name":"x"})", "Info 3 1 x unsaid", nullptr},
      {R"({"Level":3,"Gold":1,"Name":"x","isLevelup":null})", "Info 3 1 x unsaid", nullptr},
      {R"({"Gold":1,"Name":"x"})", nullptr, "Named.AZ_Info: no int parameter \"Level\""},
      {R"({"Level":"3","Gold":1,"Name":"x"})", nullptr, "Named.AZ_Info: no int parameter \"Level\""},
      {R"({"Level":1e300,"Gold":1,"Name":"x"})", nullptr, "Named.AZ_Info: no int parameter \"Level\""},
      {R"({"Level":3,"Gold":1,"Name":7})", nullptr, "Named.AZ_Info: no string parameter \"Name\""},
      {R"({"Level":3,"Gold":1,"Name":"x","isLevelup":1})", nullptr,
       "Named.AZ_Info: no bool parameter \"isLevelup\""},
      {R"({"Level":"a","Name":1})", nullptr, "Named.AZ_Info: no int parameter \"Level\""},
      {R"([3,1,"x"])", nullptr, "Named.AZ_Info: the arguments are no JSON object"},
      {R"(null)", nullptr, "Named.AZ_Info: the arguments are no JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    g_calls.clear();
    Log::Clear();
    DroppedCalls::Clear();
    Object* o = Object::Create("O");
    o->AddComponent<Named>();
    const bool received = o->SendMessage("AZ_Info", ShareJson(Json::parse(c.args)));
    EXPECT_EQ(received, c.call != nullptr);
    EXPECT_EQ(g_calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    // Counts anything from Warning up, so a second message of any wording fails the case.
    std::size_t warnings = 0;
    for (const LogEntry& e : Log::Entries()) warnings += e.level >= LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_TRUE(Log::Contains(c.warning, LogLevel::Warning));
    }
    // A refused call is also a miss, with BadArguments as the reason, though the component and the
    // method exist.
    const auto drops = DroppedCalls::All();
    ASSERT_EQ(drops.size(), c.call ? 0u : 1u);
    if (!c.call) {
      EXPECT_EQ(drops[0].reason, CallMiss::BadArguments);
    }
    Object::Destroy(o);
  }
}

TEST_F(CallsTest, NamedValuesOfAnyKindAndNamedSequences) {
  Object* o = Object::Create("O");
  o->AddComponent<Named>();
  o->SendMessage("AZ_Rows", ShareJson(Json::parse(R"({"list":[1,{"a":2}]})")));
  o->SendMessage("AZ_Rows", ShareJson(Json::parse(R"({"list":{"k":1},"extra":"e"})")));
  o->SendMessage("AZ_Rows", ShareJson(Json::parse(R"({"list":null})")));  // required: refused
  o->SendMessage("AZ_Later", ShareJson(Json{{"seconds", 0.5}}));
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"Rows [1,{\"a\":2}] none", "Rows {\"k\":1} \"e\"", "Later begin"}));
  world.StepSeconds(0.6f);
  EXPECT_EQ(g_calls.back(), "Later end");
}

// Every call by name that reaches no one is noted once with why and where; a second identical miss
// only counts.
TEST_F(CallsTest, ACallThatReachesNoOneIsNotedWithItsReasonAndSite) {
  // One tree serves all the cases: Notice_Zone answers, Wnd_MyGoods is inactive, Sleeper has its
  // component disabled and Plain has none.
  Object* canvas = Object::Create("Canvas_InGame");
  Object* group = Object::Create("NoticeGroup", canvas);
  Object* notice = Object::Create("Notice_Zone", group);
  notice->AddComponent<Named>();
  Object* off = Object::Create("Wnd_MyGoods", canvas);
  off->AddComponent<Named>();
  off->SetActive(false);
  Object* sleeper = Object::Create("Sleeper", canvas);
  sleeper->AddComponent<Named>()->SetEnabled(false);
  Object* plain = Object::Create("Plain", canvas);

  // target is the path expected in the record. It is the full path from the root even when the
  // call started below the canvas or had the object in hand, and empty for a null target.
  struct Case {
    const char* what;
    std::function<bool()> call;
    CallMiss reason;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"no object of that path", [] { return SendAt("Canvas_InGame/Wnd_Chat", "Ping"); },
       CallMiss::ObjectMissing, "Canvas_InGame/Wnd_Chat"},
      {"a null target", [] { return Send(nullptr, "Ping"); }, CallMiss::ObjectMissing, ""},
      {"missing below a root", [&] { return SendBelow(canvas, "Nope/Deeper", "Ping"); },
       CallMiss::ObjectMissing, "Canvas_InGame/Nope/Deeper"},
      {"inactive itself", [] { return SendAt("Canvas_InGame/Wnd_MyGoods", "Ping"); }, CallMiss::Inactive,
       "Canvas_InGame/Wnd_MyGoods"},
      {"inactive by path below", [&] { return SendBelow(canvas, "Wnd_MyGoods", "Ping"); }, CallMiss::Inactive,
       "Canvas_InGame/Wnd_MyGoods"},
      {"inactive through an ancestor",
       [&] {
         // Switched off for this one call and back on before returning, because later cases need
         // Notice_Zone active.
         group->SetActive(false);
         const bool r = SendAt("Canvas_InGame/NoticeGroup/Notice_Zone", "Ping");
         group->SetActive(true);
         return r;
       },
       CallMiss::InactiveParent, "Canvas_InGame/NoticeGroup/Notice_Zone"},
      {"in hand, inactive through an ancestor",
       [&] {
         group->SetActive(false);
         const bool r = Send(notice, "Ping");
         group->SetActive(true);
         return r;
       },
       CallMiss::InactiveParent, "Canvas_InGame/NoticeGroup/Notice_Zone"},
      {"no component answers", [&] { return Send(plain, "Ping"); }, CallMiss::NoAnswer,
       "Canvas_InGame/Plain"},
      {"an unknown method", [&] { return Send(notice, "AZ_Nothing"); }, CallMiss::NoAnswer,
       "Canvas_InGame/NoticeGroup/Notice_Zone"},
      {"answering component disabled", [&] { return Send(sleeper, "Ping"); }, CallMiss::Disabled,
       "Canvas_InGame/Sleeper"},
      {"no overload for the argument", [&] { return Send(notice, "AZ_Count", std::string("3")); },
       CallMiss::NoOverload, "Canvas_InGame/NoticeGroup/Notice_Zone"},
      {"a broadcast nobody takes", [&] { return canvas->BroadcastMessage("AZ_Nothing"); }, CallMiss::NoAnswer,
       "Canvas_InGame"},
      {"upwards from an inactive object", [&] { return off->SendMessageUpwards("Ping"); }, CallMiss::Inactive,
       "Canvas_InGame/Wnd_MyGoods"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DroppedCalls::Clear();
    // The same lambda runs twice, so both misses share method, target, reason and site and become
    // one record with count 2.
    EXPECT_FALSE(c.call());
    EXPECT_FALSE(c.call());
    const auto drops = DroppedCalls::All();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].reason, c.reason);
    EXPECT_EQ(drops[0].target, c.target);
    EXPECT_EQ(drops[0].count, 2u);
    // rfind with position 0 matches at the start alone, so this tests that the site begins with
    // the path of this file, whatever the line.
    EXPECT_EQ(drops[0].site.rfind("tests/engine/test_calls.cpp:", 0), 0u) << drops[0].site;
  }
  DroppedCalls::Clear();
  EXPECT_TRUE(SendAt("Canvas_InGame/NoticeGroup/Notice_Zone", "Ping"));
  // One receiver is enough: the broadcast also passes the inactive and the disabled one, and no
  // miss is noted.
  EXPECT_TRUE(canvas->BroadcastMessage("Ping"));
  EXPECT_TRUE(DroppedCalls::All().empty());
}

TEST_F(CallsTest, ADestroyedTargetAndADelayedCallToAHiddenObjectAreNoted) {
  Object* o = Object::Create("O");
  auto* r = o->AddComponent<Named>();
  Object::Destroy(o);
  EXPECT_FALSE(o->SendMessage("Ping"));  // still in memory until the frame ends
  ASSERT_EQ(DroppedCalls::All().size(), 1u);
  EXPECT_EQ(DroppedCalls::All()[0].reason, CallMiss::Destroyed);
  (void)r;

  DroppedCalls::Clear();
  Object* h = Object::Create("H");
  auto* later = h->AddComponent<Named>();
  // Due at 0.2 s but the object is hidden first. The call is judged when it falls due, so it is
  // noted as Inactive and Ping does not run.
  later->Invoke("Ping", 0.2f);
  h->SetActive(false);
  world.StepSeconds(0.3f);
  ASSERT_EQ(DroppedCalls::All().size(), 1u);
  EXPECT_EQ(DroppedCalls::All()[0].reason, CallMiss::Inactive);
  EXPECT_EQ(DroppedCalls::All()[0].target, "H");
  EXPECT_TRUE(g_calls.empty());
}

// One miss per (method, target, reason, site), counted, with the site as "file:line" of the call;
// a long method or target name (no short-string storage) is kept whole.
TEST_F(CallsTest, MissesAreKeptApartBySiteAndCountedPerSite) {
  const std::string longMethod = "AZ_" + std::string(40, 'x');
  Object* deep = Object::Create(std::string(30, 'r'));
  deep = Object::Create(std::string(30, 'c'), deep);
  // The two + 3 offsets point at the two sends in the loop below. Adding or removing a line
  // between here and there breaks the match.
  const std::string line = std::to_string(std::source_location::current().line() + 3);
  const std::string nextLine = std::to_string(std::source_location::current().line() + 3);
  // Three rounds over two sites give two records with count 3, not one with 6.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Send(deep, longMethod));
    EXPECT_FALSE(Send(deep, longMethod));
  }
  EXPECT_FALSE(Send(deep, "Ping"));
  const auto drops = DroppedCalls::All();
  ASSERT_EQ(drops.size(), 3u);
  struct Want {
    std::string method;
    std::string site;
    std::size_t count;
  };
  // In the order the misses first occurred. The empty site means that it is not compared.
  const Want wants[] = {{longMethod, "tests/engine/test_calls.cpp:" + line, 3},
                        {longMethod, "tests/engine/test_calls.cpp:" + nextLine, 3},
                        {"Ping", "", 1}};
  for (std::size_t i = 0; i < drops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drops[i].method, wants[i].method);
    EXPECT_EQ(drops[i].target, std::string(30, 'r') + "/" + std::string(30, 'c'));
    EXPECT_EQ(drops[i].reason, CallMiss::NoAnswer);
    if (!wants[i].site.empty()) {
      EXPECT_EQ(drops[i].site, wants[i].site);
    }
    EXPECT_EQ(drops[i].count, wants[i].count);
  }
}

// A call reaches the components the object had when it began, however many: one a method adds is
// not called until the next call.
TEST_F(CallsTest, ACallReachesTheComponentsItBeganWith) {
  for (int answering : {0, 1, 15, 16, 40}) {
    SCOPED_TRACE(answering);
    g_calls.clear();
    Object* o = Object::Create("O");
    o->AddComponent<Grower>();
    for (int i = 0; i < answering; ++i) o->AddComponent<Named>();
    // With 15 Named this makes 16 calls, Grower plus 15. The Named that Grower adds meanwhile is
    // left for the next call, which makes 17 and adds another one that is not reached either.
    EXPECT_TRUE(o->SendMessage("Ping"));
    EXPECT_EQ(g_calls.size(), static_cast<std::size_t>(answering) + 1);
    g_calls.clear();
    EXPECT_TRUE(o->SendMessage("Ping"));
    EXPECT_EQ(g_calls.size(), static_cast<std::size_t>(answering) + 2);
    Object::Destroy(o);
  }
  EXPECT_TRUE(DroppedCalls::All().empty());
}

TEST_F(CallsTest, EngineEventsAreNoDrops) {
  Object* o = Object::Create("O");
  // Marked as an engine event, the call still returns false when no one takes it, but that is
  // ordinary and not noted.
  EXPECT_FALSE(o->SendMessage("OnTriggerEnter", Value{}, {.event = true}));
  EXPECT_TRUE(DroppedCalls::All().empty());
}

}  // namespace
