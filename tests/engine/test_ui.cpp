/*
 * Exercises the UI widgets through small object trees, built in code or from JSON shaped like the
 * templates. The fixture registers the component types first, because Build creates components by
 * type name. Build then loads the fields while the tree is inactive and activates it last. The
 * tests act on a widget and read the outcome from its state, from listeners, from the log, or from
 * the call list of Wnd_Test, which stands at the far end of the bound events. The world is stepped
 * only where Start, a settling layout or a finished destruction matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/ui/register.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

using namespace qv;

namespace {

// A window that records what reaches it by name.
class Wnd_Test : public Component {
  QV_COMPONENT(Wnd_Test)
 public:
  // One entry per call, in order of arrival, so a test can compare both what was called and the
  // sequence.
  std::vector<std::string> calls;
  // Maps the names used in a template's \"method\" to member functions. A binding whose name or
  // argument type has no match here is logged as a warning when it fires.
  static void Methods(MethodTable<Wnd_Test>& m) {
    m.Add<&Wnd_Test::OnOK>("AZ_OnClick_OK");
    m.Add<&Wnd_Test::SetCount>("AZ_SetCount");
    m.Add<&Wnd_Test::SetRate>("AZ_SetRate");
    m.Add<&Wnd_Test::SetName>("AZ_SetName");
    m.Add<&Wnd_Test::OnToggle>("AZ_OnToggle");
    m.Add<&Wnd_Test::OnVolume>("AZ_OnValueChange_MasterVolume");
    // A second name for the same function. OnOK takes no parameter, so it also shows that an event
    // value is dropped when the method has no use for it.
    m.Add<&Wnd_Test::OnOK>("AZ_OnClick_CameraRotateReverse");
    m.Add<&Wnd_Test::Close>("AZ_Close");
  }
  void Close() {
    calls.push_back("Close");
    // The entry is recorded before the object is destroyed. The component stays readable until the
    // next world step, which the test of a window closing itself relies on.
    Object::Destroy(object());
  }
  void OnOK() { calls.push_back("OK"); }
  // The prefix names the parameter type of the method that ran, so a test sees how the JSON
  // argument was converted and not just its value.
  void SetCount(int n) { calls.push_back("int " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.5 is recorded as \"float 0.500000\".
  void SetRate(float f) { calls.push_back("float " + std::to_string(f)); }
  void SetName(const std::string& s) { calls.push_back("string " + s); }
  void OnToggle(bool on) { calls.push_back(on ? "bool true" : "bool false"); }
  void OnVolume(int btnType) { calls.push_back("volume " + std::to_string(btnType)); }
};

// Builds a tree the way templates are instantiated: all of it inactive, fields set, then activated.
Object* BuildNode(const Json& t, Object* parent) {
  Object* o = Object::Create(t.value("name", std::string("Object")), parent);
  // Switching off the root is enough: everything created below it is inactive in the hierarchy
  // too, so no component becomes active before the whole tree has its fields.
  if (!parent) o->SetActive(false);
  if (t.contains("components")) {
    for (const Json& c : t["components"]) {
      Component* comp = o->AddComponentByType(c.at("type").get<std::string>());
      // A type that gives no component is skipped and the rest of the node is still built.
      if (!comp) continue;
      Json fields = c;
      // \"type\" chooses the component and is not one of its fields, so it is taken out of a copy
      // before loading.
      fields.erase("type");
      comp->LoadFields(fields);
    }
  }
  // Children come after the node's own components and in array order, which becomes their sibling
  // order. The layout tests depend on that order.
  if (t.contains("children"))
    for (const Json& c : t["children"]) BuildNode(c, o);
  // Applies to children only. The root has to stay inactive until the recursion is over, so Build
  // handles its flag.
  if (parent && !t.value("active", true)) o->SetActive(false);
  return o;
}

Object* Build(const char* text) {
  Json t = Json::parse(text);
  Object* root = BuildNode(t, nullptr);
  // This is the moment the tree comes alive, with all fields loaded. A root marked inactive in the
  // JSON simply stays off.
  root->SetActive(t.value("active", true));
  return root;
}

struct UiTest : ::testing::Test {
  World world;
  void SetUp() override {
    // Must run before any Build call, since AddComponentByType finds types by their registered
    // name. The world member already exists here, as members are constructed before SetUp.
    RegisterUiComponents();
    ComponentRegistry::Register<Wnd_Test>();
  }
};

bool Near(Vec2 a, Vec2 b) {
  // Compares each axis on its own. A NaN coordinate makes the comparison false, so it can never
  // pass as near.
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

// ---- toggles -----------------------------------------------------------------------------

struct ToggleCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  bool allowSwitchOff;
  std::vector<bool> start;  // three toggles, set without events before the action
  enum Action { Set, SetQuiet, Tap } action;
  int which;
  // Read by Set and SetQuiet; Tap works out the new state by itself.
  bool value;
  std::vector<bool> after;
  std::vector<std::string> events;  // "T<i>:<value> [states when it fired]"
};

// Joins the fixture's world and registration with the table parameter, so each row runs in a fresh
// world.
class ToggleGroupCases : public UiTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleGroupCases, FiresOnlyOnARealChangeAndKeepsOneOn) {
  const ToggleCase& c = GetParam();
  Object* groupObj = Object::Create("Graphic");
  auto* group = groupObj->AddComponent<ToggleGroup>();
  group->allowSwitchOff = c.allowSwitchOff;
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    auto* t = Object::Create("Btn_" + std::to_string(i), groupObj)->AddComponent<Toggle>();
    // Joining the group comes before the start states, so the group's rule already holds when they
    // are set.
    t->SetGroup(group);
    toggles.push_back(t);
  }
  // The listeners are attached further down, so nothing from this preparation can end up in the
  // recorded events.
  for (int i = 0; i < 3; ++i) toggles[i]->SetIsOnWithoutNotify(c.start[i]);
  std::vector<std::string> events;
  // Reads the toggles at the moment of the call, for example \"010\" when only the middle one is
  // on. Called inside a listener, it shows whether the whole group had settled before the event
  // went out.
  auto states = [&] {
    std::string s;
    for (auto* t : toggles) s += t->isOn() ? '1' : '0';
    return s;
  };
  // The index is captured by value because the loop variable changes and is gone by the time an
  // event fires; the rest is shared by reference.
  for (int i = 0; i < 3; ++i)
    toggles[i]->onValueChanged.AddListener([&, i](bool on) {
      events.push_back("T" + std::to_string(i) + (on ? ":true [" : ":false [") + states() + "]");
    });

  Toggle* t = toggles[c.which];
  switch (c.action) {
    case ToggleCase::Set:
      t->SetIsOn(c.value);
      break;
    case ToggleCase::SetQuiet:
      t->SetIsOnWithoutNotify(c.value);
      break;
    case ToggleCase::Tap:
      // Tap reports that the tap was taken, not that the state changed: it is true even where the
      // group keeps the tapped toggle on.
      EXPECT_TRUE(t->Tap());
      break;
  }
  std::vector<bool> after;
  for (auto* x : toggles) after.push_back(x->isOn());
  EXPECT_EQ(after, c.after);
  EXPECT_EQ(events, c.events);
}

// Rows with an empty event list cover a repeated value, a refused switch-off and a quiet change.
// In the quiet row toggle 2 goes on and toggle 0 still goes off, so leaving out the events does
// not leave out the group rule. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(Table, ToggleGroupCases,
                         ::testing::Values(
                             // The others go off first, and every handler already sees the new state.
                             ToggleCase{"OnTurnsOthersOff",
                                        false,
                                        {true, false, false},
                                        ToggleCase::Set,
                                        1,
                                        true,
                                        {false, true, false},
                                        {"T0:false [010]", "T1:true [010]"}},
                             ToggleCase{"SameValueFiresNothing",
                                        false,
                                        {true, false, false},
                                        ToggleCase::Set,
                                        0,
                                        true,
                                        {true, false, false},
                                        {}},
                             ToggleCase{"LastOnStaysOn",
                                        false,
                                        {false, true, false},
                                        ToggleCase::Set,
                                        1,
                                        false,
                                        {false, true, false},
                                        {}},
                             ToggleCase{"SwitchOffAllowed",
                                        true,
                                        {false, true, false},
                                        ToggleCase::Set,
                                        1,
                                        false,
                                        {false, false, false},
                                        {"T1:false [000]"}},
                             ToggleCase{"TapOnTheOnToggleKeepsIt",
                                        false,
                                        {false, false, true},
                                        ToggleCase::Tap,
                                        2,
                                        false,
                                        {false, false, true},
                                        {}},
                             ToggleCase{"TapOnAnOffToggle",
                                        false,
                                        {true, false, false},
                                        ToggleCase::Tap,
                                        2,
                                        false,
                                        {false, false, true},
                                        {"T0:false [001]", "T2:true [001]"}},
                             ToggleCase{"TapSwitchesOffWhenAllowed",
                                        true,
                                        {true, false, false},
                                        ToggleCase::Tap,
                                        0,
                                        false,
                                        {false, false, false},
                                        {"T0:false [000]"}},
                             ToggleCase{"WithoutNotifyStillKeepsTheGroupValid",
                                        false,
                                        {true, false, false},
                                        ToggleCase::SetQuiet,
                                        2,
                                        true,
                                        {false, false, true},
                                        {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Membership depends on the toggle being active as well as on SetGroup, so the same pair is
// checked apart and then together again.
TEST_F(UiTest, ToggleOutsideAnActiveGroupIsIndependent) {
  Object* groupObj = Object::Create("Group");
  auto* group = groupObj->AddComponent<ToggleGroup>();
  auto* a = Object::Create("A", groupObj)->AddComponent<Toggle>();
  auto* b = Object::Create("B", groupObj)->AddComponent<Toggle>();
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  int fired = 0;
  // Attached before b is switched off, to show that an inactive toggle still fires on a real
  // change.
  b->onValueChanged.AddListener([&](bool) { ++fired; });
  b->object()->SetActive(false);  // an inactive toggle leaves the group
  b->SetIsOn(true);
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(fired, 1);
  // Back in the group while on: it wins, the other goes off.
  b->object()->SetActive(true);
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
}

TEST_F(UiTest, GroupFromTemplateStartsWithOneToggleOn) {
  // Paths start at the object holding the component: from Btn_Low, \"..\" is Graphic and \"../..\"
  // is the window. No toggle is set on here, so the group has to choose one.
  Object* w = Build(R"({"name": "Wnd_Option", "components": [{"type": "Wnd_Test"}], "children": [
      {"name": "Graphic", "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "Btn_Low", "components": [{"type": "Toggle", "group": "..",
          "onValueChanged": [{"target": "../..", "method": "AZ_OnToggle"}]}]},
        {"name": "Btn_High", "components": [{"type": "Toggle", "group": ".."}]}]}]})");
  world.Step(1 / 60.f);  // the group's Start
  auto* low = w->FindChild("Graphic/Btn_Low")->GetComponent<Toggle>();
  auto* high = w->FindChild("Graphic/Btn_High")->GetComponent<Toggle>();
  EXPECT_TRUE(low->isOn());
  EXPECT_FALSE(high->isOn());
  high->SetIsOn(true);
  // The first entry comes from the group's Start turning Btn_Low on, the second from Btn_High
  // pushing it off. The binding has no fixed argument, so the toggle's own state is passed.
  EXPECT_EQ(w->GetComponent<Wnd_Test>()->calls, (std::vector<std::string>{"bool true", "bool false"}));
}

// ---- buttons -----------------------------------------------------------------------------

TEST_F(UiTest, ClickReachesOnlyAnActiveInteractableButton) {
  // setup is a plain function pointer, so the lambdas in the table cannot capture; all they may
  // change is the three objects handed to them.
  struct Case {
    const char* name;
    void (*setup)(Object* canvas, Object* group, Object* btn);
    bool delivered;
  };
  // What blocks a click is an inactive object, a disabled or non-interactable button, or an
  // enabled CanvasGroup above it that is not interactable. Transparency plays no part.
  const Case cases[] = {
      {"plain", [](Object*, Object*, Object*) {}, true},
      {"inactive parent", [](Object*, Object* g, Object*) { g->SetActive(false); }, false},
      {"disabled component",
       [](Object*, Object*, Object* b) { b->GetComponent<Button>()->SetEnabled(false); }, false},
      {"not interactable",
       [](Object*, Object*, Object* b) { b->GetComponent<Button>()->SetInteractable(false); }, false},
      {"group not interactable",
       [](Object*, Object* g, Object*) { g->AddComponent<CanvasGroup>()->interactable = false; }, false},
      {"outer group not interactable",
       [](Object* c, Object*, Object*) { c->AddComponent<CanvasGroup>()->interactable = false; }, false},
      {"inner group ignores the outer one",
       [](Object* c, Object* g, Object*) {
         // The outer group alone would block the button. The inner one stops the search upwards,
         // and as it is interactable itself, the click goes through.
         c->AddComponent<CanvasGroup>()->interactable = false;
         g->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       true},
      {"disabled group does not count",
       [](Object*, Object* g, Object*) {
         auto* cg = g->AddComponent<CanvasGroup>();
         cg->interactable = false;
         cg->SetEnabled(false);
       },
       true},
      {"group alpha 0 still clickable",
       [](Object*, Object* g, Object*) { g->AddComponent<CanvasGroup>()->SetAlpha(0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* canvas = Object::Create("Canvas");
    Object* group = Object::Create("Btn_Group", canvas);
    Object* btnObj = Object::Create("Btn_Confirm", group);
    auto* btn = btnObj->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    // Runs after the button and its listener are complete, so the case's change is the one thing
    // that can stop the click.
    c.setup(canvas, group, btnObj);
    // The return value, the listener count and IsPressable must agree, so a caller may ask
    // beforehand or look at the result.
    EXPECT_EQ(btn->Click(), c.delivered);
    EXPECT_EQ(clicks, c.delivered ? 1 : 0);
    EXPECT_EQ(btn->IsPressable(), c.delivered);
    Object::Destroy(canvas);
  }
}

TEST_F(UiTest, ListenersCanBeRemovedAndTemplateBindingsStay) {
  Object* w = Build(R"({"name": "Wnd", "components": [{"type": "Wnd_Test"}], "children": [
      {"name": "Btn", "components": [{"type": "Button", "onClick": [{"target": "..", "method": "AZ_OnClick_OK"}]}]}]})");
  auto* btn = w->FindChild("Btn")->GetComponent<Button>();
  int a = 0, b = 0;
  // The returned id is the handle for removing this one listener; b's listener must be unaffected.
  int ida = btn->onClick.AddListener([&] { ++a; });
  btn->onClick.AddListener([&] { ++b; });
  btn->onClick.RemoveListener(ida);
  btn->Click();
  // Clears the listeners added in code but not the calls bound in the template. So b stays at 1
  // after the second click, while the window has received OK twice.
  btn->onClick.RemoveAllListeners();
  btn->Click();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w->GetComponent<Wnd_Test>()->calls, (std::vector<std::string>{"OK", "OK"}));
}

TEST_F(UiTest, BindingsPassTheirArgumentToTheNamedMethod) {
  // The JSON type of \"arg\" selects the parameter type: 3 goes to an int, 0.5 to a float, and
  // \"argType\" turns the whole number 1 into a float. SetActive is answered by the object itself,
  // as Btn_Cancel has no component.
  Object* w = Build(R"({"name": "Wnd_Popup_N", "components": [{"type": "Wnd_Test"}], "children": [
      {"name": "Btn_Group", "children": [
        {"name": "Btn_Confirm", "components": [{"type": "Button", "onClick": [
          {"target": "../..", "method": "AZ_OnClick_OK"},
          {"target": "../..", "method": "AZ_SetCount", "arg": 3},
          {"target": "../..", "method": "AZ_SetRate", "arg": 1, "argType": "float"},
          {"target": "../..", "method": "AZ_SetRate", "arg": 0.5},
          {"target": "../..", "method": "AZ_SetName", "arg": "tk_char"},
          {"target": "../..", "method": "AZ_OnToggle", "arg": false},
          {"target": "../Btn_Cancel", "method": "SetActive", "arg": false}]}]},
        {"name": "Btn_Cancel"}]},
      {"name": "Volume", "components": [{"type": "Slider",
        "onValueChanged": [{"target": "..", "method": "AZ_OnValueChange_MasterVolume", "arg": 0}]}]},
      {"name": "Camera", "components": [{"type": "Toggle",
        "onValueChanged": [{"target": "..", "method": "AZ_OnToggle"},
                           {"target": "..", "method": "AZ_OnClick_CameraRotateReverse"}]}]}]})");
  auto* wnd = w->GetComponent<Wnd_Test>();
  EXPECT_TRUE(w->FindChild("Btn_Group/Btn_Confirm")->GetComponent<Button>()->Click());
  // The calls arrive in the order of the onClick array, all from one click.
  EXPECT_EQ(wnd->calls, (std::vector<std::string>{"OK", "int 3", "float 1.000000", "float 0.500000",
                                                  "string tk_char", "bool false"}));
  EXPECT_FALSE(w->FindChild("Btn_Group/Btn_Cancel")->activeSelf());

  // Without a fixed argument the event's value goes along; a method without one ignores it.
  wnd->calls.clear();
  // The binding's fixed 0 wins over the slider's value, so the window records \"volume 0\" and not
  // 0.25.
  w->FindChild("Volume")->GetComponent<Slider>()->SetValue(0.25f);
  w->FindChild("Camera")->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_EQ(wnd->calls, (std::vector<std::string>{"volume 0", "bool true", "OK"}));
  EXPECT_FALSE(Log::Contains("", LogLevel::Warning));
}

TEST_F(UiTest, BrokenBindingsWarnAndTheRestStillRun) {
  // The one sound binding stands last, so it is reached only if the failures before it do not end
  // the click.
  Object* w = Build(R"({"name": "Wnd", "components": [{"type": "Wnd_Test"}], "children": [
      {"name": "Btn", "components": [{"type": "Button", "onClick": [
        {"target": "../Missing", "method": "AZ_OnClick_OK"},
        {"target": "..", "method": "AZ_NoSuchMethod"},
        {"target": "..", "method": "AZ_SetCount", "arg": "not a number"},
        {"method": ""},
        {"target": "..", "method": "AZ_OnClick_OK"}]}]}]})");
  // An entry that lacks a method is reported while the tree is being built, before any click.
  EXPECT_EQ(Log::Count("bound call without a method", LogLevel::Warning), 1u);
  // Drops the messages from building, so the counts below belong to the click alone.
  Log::Clear();
  w->FindChild("Btn")->GetComponent<Button>()->Click();
  EXPECT_EQ(w->GetComponent<Wnd_Test>()->calls, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(Log::Count("no target '../Missing'", LogLevel::Warning), 1u);
  EXPECT_EQ(Log::Count("answers AZ_NoSuchMethod", LogLevel::Warning), 1u);
  // The warning includes the argument type because a method has to match by name and type:
  // AZ_SetCount exists, but not for a string.
  EXPECT_EQ(Log::Count("answers AZ_SetCount(string)", LogLevel::Warning), 1u);
}

TEST_F(UiTest, AClickHandlerMayDestroyItsOwnWindow) {
  // The closing call comes first on purpose, leaving a second binding and a code listener to run
  // after the window is marked for destruction.
  Object* w = Build(R"({"name": "Wnd", "components": [{"type": "Wnd_Test"}], "children": [
      {"name": "Btn", "components": [{"type": "Button", "onClick": [
        {"target": "..", "method": "AZ_Close"}, {"target": "..", "method": "AZ_OnClick_OK"}]}]}]})");
  // Fetched before the click and used after it. Both pointers remain usable until the world is
  // stepped.
  auto* wnd = w->GetComponent<Wnd_Test>();
  auto* btn = w->FindChild("Btn")->GetComponent<Button>();
  int later = 0;
  btn->onClick.AddListener([&] { ++later; });
  EXPECT_TRUE(btn->Click());
  // The rest of the bound calls find the window gone, a normal case; code listeners still run.
  EXPECT_EQ(wnd->calls, (std::vector<std::string>{"Close"}));
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(Log::Contains("", LogLevel::Warning));
  // Completes the destruction; from here on wnd and btn must not be touched.
  world.Step(1 / 60.f);
  EXPECT_EQ(Object::Find("Wnd"), nullptr);
}

// ---- sliders, drop-downs, input fields ---------------------------------------------------

TEST_F(UiTest, SliderClampsRoundsAndFiresOnChangeOnly) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expect;
    bool fires;
  };
  // Halves round to the even number, so 2.5 gives 2, while 3.6 gives 4. NaN falls back to the
  // minimum. Where the clamped result equals the starting minimum, as for -2 in 0..1, nothing
  // changed and no event is due.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f, true}, {0, 1, false, 1.5f, 1, true},   {0, 1, false, -2, 0, false},
      {0, 10, true, 3.4f, 3, true},      {0, 10, true, 3.6f, 4, true},   {0, 10, true, 0.4f, 0, false},
      {0, 10, true, 2.5f, 2, true},      {-5, 5, false, NAN, -5, false}, {2, 2, false, 7, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
    auto* s = Object::Create("ScrollBar")->AddComponent<Slider>();
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    // Starts at the minimum before the listener exists, so the \"fires\" column means a difference
    // from the minimum.
    s->SetValueWithoutNotify(c.min);
    std::vector<float> fired;
    s->onValueChanged.AddListener([&](float v) { fired.push_back(v); });
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expect);
    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    if (c.fires) {
      EXPECT_FLOAT_EQ(fired[0], c.expect);
    }
    s->SetValue(c.set);  // the same again: no event
    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
  }
}

TEST_F(UiTest, SliderRangeChangesMoveTheValueAndNormalizedValueIsGuarded) {
  auto* s = Object::Create("S")->AddComponent<Slider>();
  s->SetMaxValue(100);
  s->SetValue(80);
  int fired = 0;
  s->onValueChanged.AddListener([&](float) { ++fired; });
  // Shrinking the range pulls 80 down to 50. That is a real change of value, so listeners hear of
  // it once.
  s->SetMaxValue(50);
  EXPECT_FLOAT_EQ(s->value(), 50);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
  // Half of the range 0..50 is 25.
  s->SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(s->value(), 25);
  // Minimum and maximum are now both 50, so (value - min) / (max - min) would divide zero by zero.
  s->SetMinValue(50);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0);  // empty range: no division
}

TEST_F(UiTest, DropdownCaptionFollowsTheChosenOption) {
  // Options may be plain strings or objects with a text. No caption is named in the fields: the
  // Text of the child is found and its \"?\" replaced by option 1 while loading.
  Object* d = Build(R"({"name": "Dropdown_Map", "components": [{"type": "Dropdown",
      "options": ["Forest", {"text": "Desert"}, "Harbour"], "value": 1}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "?"}]}]})");
  auto* dd = d->GetComponent<Dropdown>();
  auto* label = d->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(label->text(), "Desert");
  std::vector<int> fired;
  dd->onValueChanged.AddListener([&](int v) { fired.push_back(v); });
  // Option 1 is already chosen, so this fires nothing. The 7 on the next line is clamped to the
  // last index, 2, and gives the single event.
  dd->SetValue(1);
  dd->SetValue(7);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(label->text(), "Harbour");
  // Quiet means no event; the caption still has to follow.
  dd->SetValueWithoutNotify(0);
  EXPECT_EQ(label->text(), "Forest");
  EXPECT_EQ(fired, (std::vector<int>{2}));
  // With no options left the value returns to 0, so the first option added later is the chosen one
  // and its text appears without another SetValue.
  dd->ClearOptions();
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(label->text(), "");
  dd->SetValue(3);  // nothing to choose from
  EXPECT_EQ(fired.size(), 1u);
  dd->AddOptions(std::vector<std::string>{"A", "B"});
  EXPECT_EQ(label->text(), "A");
}

TEST_F(UiTest, InputFieldLimitCountsUtf16UnitsOfKoreanText) {
  // The field gets no references to its children in the JSON; it picks up the Text that shows the
  // input and the one that serves as placeholder.
  Object* f = Build(R"({"name": "InputField", "components": [{"type": "InputField", "characterLimit": 8}],
      "children": [{"name": "Text", "components": [{"type": "Text"}]},
                   {"name": "Placeholder", "components": [{"type": "Text", "text": "이름"}]}]})");
  auto* in = f->GetComponent<InputField>();
  auto* shown = f->FindChild("Text")->GetComponent<Text>();
  auto* placeholder = f->FindChild("Placeholder")->GetComponent<Text>();
  // The placeholder is visible while the field holds nothing and is disabled as soon as there is
  // text.
  EXPECT_TRUE(placeholder->enabled());
  std::vector<std::string> changes;
  in->onValueChanged.AddListener([&](std::string s) { changes.push_back(std::move(s)); });

  // Ten syllables of one UTF-16 unit each, cut to the limit of eight. Counted in UTF-8 bytes,
  // three per syllable, only two would fit.
  in->SetText("가나다라마바사아자차");
  EXPECT_EQ(in->text(), "가나다라마바사아");
  EXPECT_EQ(shown->text(), "가나다라마바사아");
  EXPECT_FALSE(placeholder->enabled());
  // A character outside the basic plane takes two units and is never split.
  in->SetText("가나다라마바사\U0001F600");
  // Seven syllables and a two-unit character make nine units. Half a pair may not remain, so the
  // whole character goes and seven units are left.
  EXPECT_EQ(in->text(), "가나다라마바사");
  // Six syllables plus the pair are exactly eight units, so this fits whole.
  in->SetText("가나다라마바\U0001F600");
  EXPECT_EQ(in->text(), "가나다라마바\U0001F600");
  in->SetText("가나다라마바\U0001F600끝");  // cut back to the same text: no event
  // One event for each of the three different results so far. The comparison is made on the text
  // after cutting, not on what was passed in.
  EXPECT_EQ(changes.size(), 3u);
  in->SetText("\xFF\xFE");  // bad bytes from outside become replacement characters
  EXPECT_EQ(in->text(), "\uFFFD\uFFFD");
  in->SetText("");
  EXPECT_TRUE(placeholder->enabled());
}

TEST_F(UiTest, InputFieldContentTypesFilterAndEditsEndInOrder) {
  auto* in = Object::Create("Code")->AddComponent<InputField>();
  in->SetContentType(InputField::ContentType::IntegerNumber);
  // The minus sign is kept at the front only; the letter, the later minus and the point are
  // dropped, leaving -12345.
  in->SetText("-12a3-4.5");
  EXPECT_EQ(in->text(), "-12345");
  in->SetContentType(InputField::ContentType::DecimalNumber);
  // The first point is kept and the second dropped, so the digits close up to 1.23.
  in->SetText("1.2.3x");
  EXPECT_EQ(in->text(), "1.23");
  in->SetContentType(InputField::ContentType::Alphanumeric);
  // Alphanumeric means ASCII letters and digits here: the Korean syllable goes along with the
  // space and the exclamation mark.
  in->SetText("ab 가12!");
  EXPECT_EQ(in->text(), "ab12");

  std::vector<std::string> order;
  in->onEndEdit.AddListener([&](std::string s) { order.push_back("end " + s); });
  in->onSubmit.AddListener([&](std::string s) { order.push_back("submit " + s); });
  in->readOnly = true;
  // A refused edit returns false and must not end or submit anything; the exact order list below
  // would show it.
  EXPECT_FALSE(in->Type("zz"));
  in->readOnly = false;
  // Typing replaces the earlier \"ab12\" rather than adding to it, then ends the edit before it
  // submits.
  EXPECT_TRUE(in->Type("coupon1"));
  EXPECT_EQ(order, (std::vector<std::string>{"end coupon1", "submit coupon1"}));
}

// ---- rectangles and layouts --------------------------------------------------------------

TEST_F(UiTest, AnchoredPositionFollowsAnchorsAndSurvivesAParentResize) {
  Object* canvas = Object::Create("Canvas");
  auto* crt = canvas->AddComponent<RectTransform>();
  // With centred pivots the canvas spans -640..640 and -360..360, which gives the corner positions
  // used below.
  crt->SetSizeDelta({1280, 720});
  auto* rt = Object::Create("Wnd", canvas)->AddComponent<RectTransform>();
  rt->SetSizeDelta({200, 100});
  rt->SetAnchoredPosition({10, 20});
  // The default anchors sit in the parent's centre, so the anchored and the local position are the
  // same.
  EXPECT_EQ(rt->object()->localPosition(), (Vec3{10, 20, 0}));
  // Top left anchors: the reference point is the parent's top left corner.
  rt->SetAnchors({0, 1}, {0, 1});
  EXPECT_TRUE(Near(rt->anchoredPosition(), {10, 20}));
  // The top left corner is (-640, 360); adding (10, 20) gives (-630, 380). Changing the anchors
  // keeps the anchored position and moves the object.
  EXPECT_EQ(rt->object()->localPosition(), (Vec3{-630, 380, 0}));
  crt->SetSizeDelta({1920, 1080});
  EXPECT_TRUE(Near(rt->anchoredPosition(), {10, 20}));
  // The corner has moved out to (-960, 540), so the same offset now ends at (-950, 560).
  EXPECT_EQ(rt->object()->localPosition(), (Vec3{-950, 560, 0}));
  // Stretched: the size follows the parent.
  rt->SetAnchors({0, 0}, {1, 1});
  // With stretched anchors the size delta is added to the parent's size: 1920 - 20 by 1080 - 20.
  rt->SetSizeDelta({-20, -20});
  EXPECT_TRUE(Near(rt->size(), {1900, 1060}));
  EXPECT_TRUE(Near(rt->WorldToLocalPoint(rt->LocalToWorldPoint({5, 6})), {5, 6}));
  // Half the width is 950, so 940 lies just inside the right edge and 960 just outside.
  EXPECT_TRUE(rt->ContainsWorldPoint(rt->LocalToWorldPoint({940, 0})));
  EXPECT_FALSE(rt->ContainsWorldPoint(rt->LocalToWorldPoint({960, 0})));
}

TEST_F(UiTest, RebuildStacksActiveChildrenInSiblingOrder) {
  // The first padding number is the left edge and the third the top. Hidden is tall so that
  // counting it by mistake would shift the later rows by far.
  Object* list = Build(R"({"name": "Content", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 300]},
        {"type": "VerticalLayoutGroup", "padding": [5, 0, 10, 0], "spacing": 4}],
      "children": [
        {"name": "Row1", "components": [{"type": "RectTransform", "sizeDelta": [50, 20]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [50, 500]}]},
        {"name": "Row2", "components": [{"type": "RectTransform", "sizeDelta": [50, 30]}]},
        {"name": "Row3", "components": [{"type": "RectTransform", "sizeDelta": [50, 40], "pivot": [0, 1]}]}]})");
  LayoutRebuilder::ForceRebuild(list);
  // Parent rectangle: x from -100, top at 150.
  EXPECT_EQ(list->FindChild("Row1")->localPosition(), (Vec3{-70, 130, 0}));
  // Row1 ends at 120 and the spacing of 4 puts the top of Row2 at 116; half its height of 30 lower
  // is 101. The inactive row takes neither height nor spacing.
  EXPECT_EQ(list->FindChild("Row2")->localPosition(), (Vec3{-70, 101, 0}));
  EXPECT_EQ(list->FindChild("Row3")->localPosition(), (Vec3{-95, 82, 0}));  // pivot at its top left
  // Reordering and showing a row takes effect at the next rebuild.
  list->FindChild("Row3")->SetAsFirstSibling();
  LayoutRebuilder::ForceRebuild(list);
  EXPECT_EQ(list->FindChild("Row3")->localPosition(), (Vec3{-95, 140, 0}));
  EXPECT_EQ(list->FindChild("Row1")->localPosition(), (Vec3{-70, 86, 0}));
}

TEST_F(UiTest, HorizontalLayoutAlignsTheBlockAndGridFillsRowsAndFits) {
  Object* bar = Build(R"({"name": "Bar", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 100]},
        {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": "MiddleCenter"}],
      "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]},
        {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [60, 50]}]}]})");
  LayoutRebuilder::ForceRebuild(bar);
  // Block of 110 centred in 300: starts 95 from the left edge (-150).
  EXPECT_EQ(bar->FindChild("A")->localPosition(), (Vec3{-35, 0, 0}));
  // A ends at -15, the gap brings B's left edge to -5, and half of its width of 60 gives 25. Both
  // are centred vertically, whatever their height.
  EXPECT_EQ(bar->FindChild("B")->localPosition(), (Vec3{25, 0, 0}));

  // Two cells and a gap take 90 of the width of 100 and a third would need 140, so S3 starts a
  // second row. The pivot at the top left makes that corner the origin for the cells.
  Object* grid = Build(R"({"name": "Slots", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 10], "pivot": [0, 1]},
        {"type": "GridLayoutGroup", "cellSize": [40, 40], "spacing": [10, 10]},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
      "children": [{"name": "S1", "components": [{"type": "RectTransform"}]},
                   {"name": "S2", "components": [{"type": "RectTransform"}]},
                   {"name": "S3", "components": [{"type": "RectTransform"}]}]})");
  LayoutRebuilder::ForceRebuild(grid);
  // The fitter replaces the height of 10 with two rows and a gap, 40 + 10 + 40 = 90. The width is
  // not fitted and stays 100.
  EXPECT_TRUE(Near(grid->GetComponent<RectTransform>()->size(), {100, 90}));
  EXPECT_EQ(grid->FindChild("S1")->localPosition(), (Vec3{20, -20, 0}));
  EXPECT_EQ(grid->FindChild("S2")->localPosition(), (Vec3{70, -20, 0}));
  // One cell and one gap are a step of 50, so the second row's centre is at -20 - 50 = -70.
  EXPECT_EQ(grid->FindChild("S3")->localPosition(), (Vec3{20, -70, 0}));
  // The grid imposes its cell size; the slots were given none in the JSON.
  EXPECT_TRUE(Near(grid->FindChild("S3")->GetComponent<RectTransform>()->size(), {40, 40}));
}

TEST_F(UiTest, LayoutsSettleByThemselvesAfterAFrame) {
  Object* list = Object::Create("List");
  list->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
  list->AddComponent<VerticalLayoutGroup>();
  Object* row = Object::Create("Row", list);
  row->AddComponent<RectTransform>()->SetSizeDelta({100, 10});
  // A position no layout would give, so the final check cannot pass unless the layout has really
  // run.
  row->SetLocalPosition({0, -999, 0});
  world.Step(1 / 60.f);
  // The list's top is at 50 and half the row's height is 5, hence 45. No ForceRebuild is called:
  // the step alone settles it.
  EXPECT_EQ(row->localPosition(), (Vec3{0, 45, 0}));
}

TEST_F(UiTest, WrongFieldTypesKeepDefaultsWithOneWarningEach) {
  // A field that cannot be read keeps its default and does not stop the others on the same
  // component. A colour of three numbers is valid and gets alpha 1, and the font size 3.5 is cut
  // to 3.
  Object* o = Build(R"({"name": "Gauge", "components": [
      {"type": "Image", "fillAmount": "full", "color": [1, 0, 0], "sprite": 5},
      {"type": "Text", "text": "HP", "fontSize": 3.5, "alignment": "Sideways"}]})");
  auto* img = o->GetComponent<Image>();
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  EXPECT_EQ(img->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Log::Count("'fillAmount' is not", LogLevel::Warning), 1u);
  EXPECT_EQ(Log::Count("'sprite' is not", LogLevel::Warning), 1u);
  EXPECT_EQ(Log::Count("'alignment' is not", LogLevel::Warning), 1u);
  EXPECT_EQ(o->GetComponent<Text>()->fontSize(), 3);
  // The setter keeps the amount within 0..1, and NaN becomes 0, so a broken ratio shows an empty
  // gauge.
  img->SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  img->SetFillAmount(NAN);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0);
}

TEST_F(UiTest, PicturesKnowTheirSizeFromTheirHeader) {
  // The length is given because the data contains zero bytes; built from the bare literal, the
  // string would end at the first of them.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x2c\0\0\0\xc8", 24);
  // The literal is split before \"ab\" because a hex escape takes every hex digit that follows,
  // and those two letters would be read as part of it.
  std::string jpeg(
      "\xff\xd8\xff\xe0\0\x04"
      "ab\xff\xc0\0\x11\x08\x00\xc8\x01\x2c\x03",
      18);
  struct Case {
    std::string bytes;
    int w, h;
  } cases[] = {
      {png, 300, 200}, {jpeg, 300, 200}, {"GIF89a", 0, 0}, {"\xff\xd8\xff\xe0\0\x01", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    // The name ends in .jpg for PNG data as well, so the format has to come from the bytes.
    Texture t = Texture::FromBytes("Notice/OnCreate_1.jpg", c.bytes);
    EXPECT_EQ(t.width, c.w);
    EXPECT_EQ(t.height, c.h);
    // The bytes are kept even when no size can be read from them and both dimensions are 0.
    EXPECT_EQ(*t.bytes, c.bytes);
  }
  auto* raw = Object::Create("BG")->AddComponent<RawImage>();
  EXPECT_FALSE(raw->hasTexture());
  raw->SetTexture(Texture::FromBytes("pic", png));
  EXPECT_TRUE(raw->hasTexture());
}

TEST_F(UiTest, ScrollRectPositionIsClampedAndMovesTheContent) {
  Object* view = Build(R"({"name": "ScrollView", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "ScrollRect", "horizontal": false}],
      "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [200, 500]}]}]}]})");
  auto* sr = view->GetComponent<ScrollRect>();
  Object* content = view->FindChild("Viewport/Content");
  // Content is found without being named in the JSON. The check is an ASSERT because the scrolling
  // below makes no sense without it.
  ASSERT_EQ(sr->content(), content);
  // The hidden part is the content less the viewport: 500 - 100 = 400 in height and nothing in
  // width.
  EXPECT_TRUE(Near(sr->HiddenSize(), {0, 400}));
  std::vector<Vec2> fired;
  sr->onValueChanged.AddListener([&](Vec2 p) { fired.push_back(p); });
  // Vertical position 1 is the top and 0 the bottom, so 0 moves the content up by the whole hidden
  // 400.
  sr->SetVerticalNormalizedPosition(0);
  EXPECT_TRUE(Near(content->GetComponent<RectTransform>()->anchoredPosition(), {0, 400}));
  sr->SetVerticalNormalizedPosition(-3);  // already at the bottom
  sr->DragBy({50, -100});                 // down a quarter, and no sideways scrolling
  EXPECT_TRUE(Near(sr->normalizedPosition(), {0, 0.25f}));
  // One event from the move to the bottom and one from the drag. The -3 is clamped to 0, where the
  // view already was, and stays silent.
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(UiTest, ScrollRectPulledPastItsEndKeepsAPositionBelowZero) {
  Object* view = Build(R"({"name": "ScrollView", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "ScrollRect", "horizontal": false}],
      "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [200, 500]}]}]}]})");
  auto* sr = view->GetComponent<ScrollRect>();
  auto* content = view->FindChild("Viewport/Content")->GetComponent<RectTransform>();
  // The view starts at the top, position 1. A drag of 500 over a hidden 400 gives 1 - 1.25 =
  // -0.25, which a drag keeps, whereas setting a position clamps it.
  sr->DragBy({0, 500});  // a quarter past the end
  EXPECT_NEAR(sr->verticalNormalizedPosition(), -0.25f, 1e-5f);
  EXPECT_TRUE(Near(content->anchoredPosition(), {0, 400}));  // the content stays at its end
  EXPECT_TRUE(Near(sr->velocity(), {0, 500}));
  // Ends the movement without touching the position; the overshoot is removed by the explicit 0
  // below.
  sr->StopMovement();
  EXPECT_TRUE(Near(sr->velocity(), {0, 0}));
  sr->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(sr->verticalNormalizedPosition(), 0.0f);
  sr->DragBy({0, -200});  // back up: in range again
  // From the bottom, 200 of the hidden 400 is half the way up.
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(UiTest, ShownTextListsVisibleTextsDepthFirst) {
  // Btn_Cancel is inactive, so the Text beneath it must not be listed although that Text is itself
  // active.
  Object* w = Build(R"({"name": "Wnd_Popup_N", "children": [
      {"name": "Contents", "children": [
        {"name": "Title_Text", "components": [{"type": "Text", "text": "알림"}]},
        {"name": "Contents", "components": [{"type": "Text", "text": "<color=#ff0000>저장</color>"}]}]},
      {"name": "Btn_Group", "children": [
        {"name": "Btn_Confirm", "children": [{"name": "Text", "components": [{"type": "Text", "text": "OK"}]}]},
        {"name": "Btn_Cancel", "active": false,
         "children": [{"name": "Text", "components": [{"type": "Text", "text": "Cancel"}]}]},
        {"name": "Btn_Cafe", "children": [{"name": "Text", "components": [{"type": "Text", "text": ""}]}]}]}]})");
  // Markup in a text is passed on unchanged, so callers see the colour tags as well.
  EXPECT_EQ(Widgets::ShownText(w, " | "), "알림 | <color=#ff0000>저장</color> | OK");
  // A disabled Text counts as not shown even though its object is active, which leaves two of the
  // three.
  w->FindChild("Contents/Title_Text")->GetComponent<Text>()->SetEnabled(false);
  EXPECT_EQ(Widgets::ShownTexts(w).size(), 2u);
  EXPECT_EQ(Widgets::ShownText(nullptr), "");
}

}  // namespace
