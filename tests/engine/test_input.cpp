/*
 * Drives the game through simulated input and checks what buttons, scene objects and components
 * see of it. Calls such as Tap, Hold, Drag and Type only queue an event; World::Step carries it
 * out in the input phase, before the components' Update, and TakeResults then hands over the
 * outcomes. TapNow acts at once and returns its outcome directly. Small recording components stand
 * in for game code and keep one entry per frame or call. Most tests first step the world once so
 * that new components have started, then queue input, step again and compare the records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

using namespace qv;

namespace {

// At this length 30 steps make half a second of game time, on which the timing expectations are
// based.
constexpr float kFrame = 1.0f / 60.0f;

// Reads the input each frame the way game code does, in Update.
class Poller : public Component {
  QV_COMPONENT(Poller)
 public:
  // These three lists gain one entry in each Update, so an index is a frame number counted from
  // the first update.
  std::vector<bool> back;
  std::vector<Vec2> joystick;
  std::vector<int> touches;
  // Optional and not owned: a list shared with other listeners to record the order of events
  // across objects.
  std::vector<std::string>* log = nullptr;
  void Update() override {
    back.push_back(Input::BackPressed());
    joystick.push_back(Input::Joystick());
    touches.push_back(Input::touchCount());
    if (log) log->push_back("update");
  }
};

// A screen area that takes drags by name (a character preview turned by dragging).
class DragArea : public Component {
  QV_COMPONENT(DragArea)
 public:
  std::vector<std::string> calls;
  // The table links each method to its name, which is how a drag finds its receiver; without the
  // entries the methods below would not be called by name.
  static void Methods(MethodTable<DragArea>& m) {
    m.Add<&DragArea::OnBeginDrag>("OnBeginDrag");
    m.Add<&DragArea::OnDrag>("OnDrag");
    m.Add<&DragArea::OnEndDrag>("OnEndDrag");
  }
  void OnBeginDrag(Vec3 p) { calls.push_back("begin " + Str(p)); }
  // Only the movement records its frame number, which shows that a drag is spread over frames
  // instead of arriving all at once.
  void OnDrag(Vec3 d) { calls.push_back("drag " + Str(d) + " f" + std::to_string(Time::frameCount())); }
  void OnEndDrag(Vec3 p) { calls.push_back("end " + Str(p)); }
  // The conversion to int cuts towards zero, so the expected strings suit whole-number positions.
  static std::string Str(Vec3 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); }
};

struct InputTest : ::testing::Test {
  World world;
  Object* canvas = nullptr;
  // Input is installed for this test's own world, before any object is created. The canvas is the
  // root that later paths start from.
  void SetUp() override {
    RegisterUiComponents();
    Input::Install(world);
    canvas = Object::Create("Canvas_Login");
  }
  // Builds a button at a path below the canvas. Steps that already exist are reused, so two
  // buttons can share a parent; "Fade/Btn_Skip" creates Fade if needed and then the button in it.
  // The last step is always created new.
  Button* MakeButton(const std::string& path, int* clicks) {
    Object* parent = canvas;
    std::string rest = path;
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
      std::string step = rest.substr(0, slash);
      Object* next = parent->FindChild(step);
      parent = next ? next : Object::Create(step, parent);
    }
    auto* b = Object::Create(rest, parent)->AddComponent<Button>();
    // The listener keeps the caller's pointer, so the counter has to live as long as the button
    // can be clicked.
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(InputTest, TapClicksInTheInputPhaseBeforeUpdate) {
  std::vector<std::string> order;
  auto* poller = Object::Create("Poller")->AddComponent<Poller>();
  poller->log = &order;
  world.Step(kFrame);  // Start
  // The first step has already logged an "update", which would spoil the order checked below.
  order.clear();
  int clicks = 0;
  Button* b = MakeButton("Intro_SelectID/Btn_GuestID", &clicks);
  b->onClick.AddListener([&] { order.push_back("click"); });
  Input::Tap("Canvas_Login/Intro_SelectID/Btn_GuestID");
  EXPECT_EQ(clicks, 0);  // queued until the frame
  world.Step(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"click", "update"}));
  auto results = Input::TakeResults();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].message, "clicked Canvas_Login/Intro_SelectID/Btn_GuestID");
  // Taking the results also empties the list.
  EXPECT_TRUE(Input::TakeResults().empty());
}

// A tap is the whole press in one frame; a hold lets go later, without a click; the release also
// reaches a button that hid meanwhile.
TEST_F(InputTest, TapPressesDownClicksAndLetsGoInOneFrameAndHoldLetsGoLater) {
  int clicks = 0;
  Button* b = MakeButton("ActionBtn/Btn_BasicAttack", &clicks);
  std::vector<std::string> calls;
  b->onPointerDown.AddListener([&] { calls.push_back("down f" + std::to_string(Time::frameCount())); });
  b->onClick.AddListener([&] { calls.push_back("click f" + std::to_string(Time::frameCount())); });
  b->onPointerUp.AddListener([&] { calls.push_back("up f" + std::to_string(Time::frameCount())); });
  world.Step(kFrame);
  // The frame number read between steps is the one the next step runs under, so it can be captured
  // before the tap and compared with what the listeners record.
  const int f = Time::frameCount();
  Input::Tap("Canvas_Login/ActionBtn/Btn_BasicAttack");
  world.Step(kFrame);
  const std::string n = std::to_string(f);
  // All three events carry the same frame number, and the click comes between press and release.
  EXPECT_EQ(calls, (std::vector<std::string>{"down f" + n, "click f" + n, "up f" + n}));
  calls.clear();

  Input::Hold("Canvas_Login/ActionBtn/Btn_BasicAttack", 0.5f);
  const double pressed = Time::time();
  world.Step(kFrame);
  EXPECT_TRUE(b->held());
  // Hiding the button must not lose the release, otherwise a control could stay held for good.
  b->object()->parent()->SetActive(false);  // the buttons hide while the finger is down
  while (b->held()) world.Step(kFrame);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rfind("down", 0), 0u);
  EXPECT_EQ(calls[1].rfind("up", 0), 0u);
  // The release comes on a frame boundary, so the time measured from before the press is the half
  // second plus about one frame.
  EXPECT_NEAR(Time::time() - pressed, 0.5 + kFrame, 0.02);
  EXPECT_EQ(clicks, 1);  // the tap's only

  // A hold on what takes no press reports why.
  Input::TakeResults();
  // The parent is still hidden from the step above, so the button can no longer be reached.
  Input::Hold("Canvas_Login/ActionBtn/Btn_BasicAttack", 1);
  world.Step(kFrame);
  auto results = Input::TakeResults();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_EQ(results[0].action, "hold");
}

TEST_F(InputTest, TapsThatReachNothingReportWhyAndChangeNothing) {
  int clicks = 0;
  Button* locked = MakeButton("Intro_SelectID/Btn_FacebookID", &clicks);
  locked->SetInteractable(false);
  Button* shielded = MakeButton("Fade/Btn_Skip", &clicks);
  // The group sits on the parent, not on the button, so the check has to look up through the
  // ancestors. The switched-off raycaster further down is placed the same way.
  shielded->object()->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Object::Create("Intro_Title", canvas);
  Object* hidden = Object::Create("Hidden", canvas);
  MakeButton("Hidden/Btn", &clicks);
  hidden->SetActive(false);
  Button* switchedOff = MakeButton("Panel/Btn_Off", &clicks);
  switchedOff->object()->parent()->AddComponent<GraphicRaycaster>()->SetEnabled(false);

  // Each row pairs a path with the exact reason expected. A hidden object gives the same message
  // as one that does not exist.
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {"Canvas_Login/Intro_SelectID/Btn_Missing", "no active object at this path"},
      {"Canvas_Login/Hidden/Btn", "no active object at this path"},
      {"Canvas_Login/Intro_Title", "nothing pressable here"},
      {"Canvas_Login/Intro_SelectID/Btn_FacebookID",
       "Canvas_Login/Intro_SelectID/Btn_FacebookID is not interactable"},
      {"Canvas_Login/Fade/Btn_Skip",
       "Canvas_Login/Fade/Btn_Skip is inside a canvas group that blocks no raycasts"},
      {"Canvas_Login/Panel/Btn_Off", "Canvas_Login/Panel/Btn_Off is on a canvas whose pointer input is off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // TapNow needs no step: the outcome is returned here and written to the log as a warning with
    // the same path and reason.
    InputResult r = Input::TapNow(c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(Log::Contains(std::string("input: tap ") + c.path + ": " + c.message, LogLevel::Warning));
  }
  // Counted before the direct press below, which goes past the pointer checks.
  EXPECT_EQ(clicks, 0);
  // Code may still press a button whose group only blocks the pointer.
  EXPECT_TRUE(shielded->Click());
}

// A full-screen backdrop drawn over a control takes its taps, as a finger meets the window first;
// one that covers part of the screen, takes no raycasts, sits in a group that blocks none, or is
// drawn beneath the control leaves them. The window's own controls, drawn over its backdrop, work.
TEST_F(InputTest, AFullScreenBackdropDrawnOverAControlTakesItsTaps) {
  // The canvas is given the size of the screen, against which a backdrop counts as covering
  // everything or only a part.
  canvas->AddComponent<RectTransform>()->SetSizeDelta({1280, 720});
  int clicks = 0;
  MakeButton("Hud/Btn_Menu", &clicks);
  struct Case {
    const char* what;
    Vec2 size;
    bool raycastTarget;
    bool groupBlocksNone;
    bool beneath;
    // The expected outcome: true if the backdrop takes the tap meant for the button beneath it.
    bool covers;
  };
  const Case cases[] = {
      {"a backdrop the size of the screen", {1280, 720}, true, false, false, true},
      {"a larger one", {1920, 1080}, true, false, false, true},
      {"a panel over part of the screen", {700, 720}, true, false, false, false},
      {"a picture that takes no raycasts", {1280, 720}, false, false, false, false},
      {"inside a group that blocks none", {1280, 720}, true, true, false, false},
      {"drawn beneath the control", {1280, 720}, true, false, true, false},
  };
  // Adds up the clicks that should arrive. A covering backdrop gives 2 per round (its own button,
  // and the menu after the window is gone), the non-blocking group also 2, and the other three
  // cases 3 each, 15 in all.
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Created after Hud, so the window is a later sibling and is drawn over it.
    Object* window = Object::Create("Wnd", canvas);
    window->AddComponent<RectTransform>()->SetSizeDelta({1280, 720});
    Object* bg = Object::Create("BG", window);
    bg->AddComponent<RectTransform>()->SetSizeDelta(c.size);
    bg->AddComponent<Image>()->raycastTarget = c.raycastTarget;
    if (c.groupBlocksNone) window->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Moves the window before Hud among its siblings, so the same full-size backdrop is now drawn
    // first and lies beneath the button.
    if (c.beneath) window->SetAsFirstSibling();
    // Added after BG and therefore drawn over it, which keeps the window's button within reach.
    MakeButton("Wnd/Btn_Close", &clicks);

    const InputResult r = Input::TapNow("Canvas_Login/Hud/Btn_Menu");
    EXPECT_EQ(r.ok, !c.covers) << r.message;
    if (c.covers) {
      // The message names the object that is in the way, not just the window holding it.
      EXPECT_EQ(r.message, "Canvas_Login/Hud/Btn_Menu is under Canvas_Login/Wnd/BG");
    }
    expected += c.covers ? 0 : 1;
    // The window's own button, unless its group lets no raycast through to it either.
    EXPECT_EQ(Input::TapNow("Canvas_Login/Wnd/Btn_Close").ok, !c.groupBlocksNone)
        << "the window's own button";
    expected += c.groupBlocksNone ? 0 : 1;
    Object::Destroy(window);
    // Tapped without a step in between, so a destroyed window has to stop covering the screen at
    // once.
    EXPECT_TRUE(Input::TapNow("Canvas_Login/Hud/Btn_Menu").ok) << "the window gone, the screen takes taps";
    ++expected;
  }
  EXPECT_EQ(clicks, expected);
}

// A thing of the scene with a collider and no control: the pointer comes up over it, where the
// camera of the highest depth filming its layer sees it, for that frame only.
TEST_F(InputTest, TapOnASceneThingReleasesThePointerWhereItsCameraSees) {
  constexpr int kCards = 11;
  Object* wide = Object::Create("MainCamera");
  wide->AddComponent<Camera>();  // every layer, depth 0
  Object* view = Object::Create("CardCamera");
  view->SetLocalPosition({0, 0, -10});
  Camera* cam = view->AddComponent<Camera>();
  // The mask has one bit per layer: layer 11 is bit 11. This camera sees nothing else.
  cam->cullingMask = 1 << kCards;
  // Higher than the other camera's 0, so this one decides where the card appears although both
  // film it.
  cam->depth = 5;
  auto thing = [](const char* name, int layer, Vec3 at) {
    Object* o = Object::Create(name);
    o->SetLayer(layer);
    o->SetLocalPosition(at);
    o->AddComponent<BoxCollider>()->SetSize({1.5f, 2, 0.1f});
    return o;
  };
  Object* card = thing("Card", kCards, {2, 1, 0});
  // The card camera stands at z = -10 and looks towards the card at z = 0, so z = -20 lies at its
  // back.
  thing("Behind", kCards, {0, 0, -20});
  thing("Unfilmed", 30, {0, 0, 5});
  // All bits except 30, which leaves layer 30 without any camera.
  wide->GetComponent<Camera>()->cullingMask = ~(1 << 30);  // films the cards too, below the card camera

  Input::Tap("Card");
  world.Step(kFrame);
  auto results = Input::TakeResults();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].message, "released the pointer over Card");
  EXPECT_TRUE(Input::PointerReleased());
  const Vec2 at = Input::PointerPosition();
  RaycastHit hit;
  // Sends a ray back through the reported pointer position. Hitting the card proves that the
  // position was computed with this camera, without fixing any screen coordinates.
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({at.x, at.y, 0}), &hit));
  EXPECT_EQ(hit.object(), card);
  world.Step(kFrame);
  EXPECT_FALSE(Input::PointerReleased()) << "one frame only";

  const std::pair<const char*, const char*> refused[] = {
      {"Behind", "Behind is behind the camera that films it"},
      {"Unfilmed", "no camera films the layer of Unfilmed"},
  };
  for (const auto& [path, message] : refused) {
    InputResult r = Input::TapNow(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.message, message);
  }
  // A refused tap must not leave the pointer marked as released.
  EXPECT_FALSE(Input::PointerReleased());
}

TEST_F(InputTest, TapOnAButtonsChildReachesTheButtonAndTogglesFlip) {
  int clicks = 0;
  Button* b = MakeButton("Btn_Login", &clicks);
  Object::Create("Text", b->object());
  // The text has no control of its own, so the tap goes up to the button that contains it.
  EXPECT_TRUE(Input::TapNow("Canvas_Login/Btn_Login/Text").ok);
  EXPECT_EQ(clicks, 1);
  // Throws away the first tap's result so that the count below covers only the toggle.
  Input::TakeResults();

  auto* t = Object::Create("Btn_Toggle", canvas)->AddComponent<Toggle>();
  std::vector<bool> fired;
  t->onValueChanged.AddListener([&](bool on) { fired.push_back(on); });
  // A path may leave out the canvas name; the results still report the full path. Both taps are
  // handled in one frame, in order, so the toggle goes on and then off.
  Input::Tap("Btn_Toggle");
  Input::Tap("Btn_Toggle");
  world.Step(kFrame);
  EXPECT_EQ(fired, (std::vector<bool>{true, false}));
  auto results = Input::TakeResults();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].message, "Canvas_Login/Btn_Toggle is on");
  EXPECT_EQ(results[1].message, "Canvas_Login/Btn_Toggle is off");
}

TEST_F(InputTest, ATapHandlerThatQueuesATapSeesItNextFrame) {
  int first = 0, second = 0;
  MakeButton("Second", &second);
  Button* b = MakeButton("First", &first);
  b->onClick.AddListener([] { Input::Tap("Canvas_Login/Second"); });
  Input::Tap("Canvas_Login/First");
  world.Step(kFrame);
  EXPECT_EQ(first, 1);
  // A tap queued during the input phase waits for the next frame. A handler that keeps queuing
  // taps therefore cannot trap the world inside a single step.
  EXPECT_EQ(second, 0);
  world.Step(kFrame);
  EXPECT_EQ(second, 1);
}

TEST_F(InputTest, BackKeyIsVisibleForExactlyOneFrame) {
  auto* p = Object::Create("Poller")->AddComponent<Poller>();
  world.Step(kFrame);
  Input::PressBack();
  Input::PressBack();  // twice before a frame is still one press
  world.StepFrames(3);
  // One entry for the step before the press and three after it. The press shows in the first frame
  // that follows and is gone in the next.
  EXPECT_EQ(p->back, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(Input::BackPressed());
}

// The debug keys as the test build reads them in Update.
class KeyReader : public Component {
  QV_COMPONENT(KeyReader)
 public:
  // Has to be set before the first Update, which uses it without a check.
  std::vector<std::string>* seen = nullptr;
  void Update() override {
    std::string frame;
    // Indexed by the enum's value, so this list has to follow the order of KeyCode and hold at
    // least kKeyCodeCount names.
    const char* names[] = {"F5", "F6", "F7", "F8", "F9"};
    for (int k = 0; k < kKeyCodeCount; ++k) {
      auto key = static_cast<KeyCode>(k);
      // A simulated key goes down and up within the same frame, so code that waits for either one
      // sees it.
      if (Input::GetKeyDown(key) && Input::GetKeyUp(key)) frame += names[k];
    }
    seen->push_back(frame);
  }
};

TEST_F(InputTest, DebugKeysAreReadForOneFrame) {
  std::vector<std::string> seen;
  Object::Create("GameSystem")->AddComponent<KeyReader>()->seen = &seen;
  world.Step(kFrame);
  Input::PressKey(KeyCode::F5);
  Input::PressKey(KeyCode::F9);
  world.Step(kFrame);
  Input::PressKey(KeyCode::F7);
  world.StepFrames(2);
  // Two keys pressed before one step are both seen in that frame, and the last frame shows that
  // nothing lingers.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "F5F9", "F7", ""}));
}

TEST_F(InputTest, JoystickIsHeldForItsGameTimeAndClamped) {
  auto* p = Object::Create("Poller")->AddComponent<Poller>();
  world.Step(kFrame);
  // Drops the entry from the first step so that front() is the first frame with the stick held.
  p->joystick.clear();
  Input::SetJoystick({2.0f, -0.5f}, 0.5f);
  world.StepFrames(40);
  int held = 0;
  for (Vec2 v : p->joystick)
    if (v.x != 0 || v.y != 0) ++held;
  EXPECT_EQ(held, 30);  // 0.5 s at 60 frames a second
  // Each axis is limited on its own: 2.0 becomes 1.0 while -0.5 stays as it was. The direction is
  // not scaled as a whole.
  EXPECT_EQ(p->joystick.front(), (Vec2{1.0f, -0.5f}));
  EXPECT_EQ(p->joystick.back(), (Vec2{}));

  // Without a time it stays until released; game time counts, so a paused game holds it.
  Input::SetJoystick({0, 1});
  world.StepFrames(100);
  EXPECT_EQ(Input::Joystick(), (Vec2{0, 1}));
  Input::ReleaseJoystick();
  world.Step(kFrame);
  EXPECT_FALSE(Input::JoystickHeld());
  // At time scale 0 the game clock stands still, so a hold of 0.1 s is still there after 30
  // frames, which would otherwise be half a second.
  world.SetTimeScale(0);
  Input::SetJoystick({-1, 0}, 0.1f);
  world.StepFrames(30);
  EXPECT_TRUE(Input::JoystickHeld());
}

TEST_F(InputTest, TouchesStayUntilReplacedAndTheirMovementLastsOneFrame) {
  auto* p = Object::Create("Poller")->AddComponent<Poller>();
  world.Step(kFrame);
  // Each touch gives the finger, its position and its movement. The list replaces the previous one
  // as a whole, and an empty list lifts all fingers.
  Input::SetTouches({{0, {100, 100}, {-5, 0}}, {1, {200, 100}, {5, 0}}});
  world.Step(kFrame);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).delta, (Vec2{5, 0}));
  world.Step(kFrame);
  // The movement is cleared after one frame while the position stays. Otherwise a resting finger
  // would seem to move on in every frame.
  EXPECT_EQ(Input::GetTouch(1).delta, (Vec2{}));
  EXPECT_EQ(Input::GetTouch(1).position, (Vec2{200, 100}));
  // Asking for a touch that does not exist gives a default one instead of failing.
  EXPECT_EQ(Input::GetTouch(7).fingerId, 0);
  Input::SetTouches({});
  world.Step(kFrame);
  EXPECT_EQ(p->touches, (std::vector<int>{0, 2, 2, 0}));
}

TEST_F(InputTest, TypeFillsAnInputFieldAndEndsTheEdit) {
  Object* wnd = Object::Create("WndInputID", canvas);
  auto* field = Object::Create("InputID", wnd)->AddComponent<InputField>();
  // The limit counts characters, not bytes: the five Korean syllables typed below take 15 bytes in
  // UTF-8 and are cut to the first four.
  field->SetCharacterLimit(4);
  std::vector<std::string> events;
  field->onValueChanged.AddListener([&](std::string s) { events.push_back("changed " + s); });
  field->onEndEdit.AddListener([&](std::string s) { events.push_back("end " + s); });
  Input::Type("WndInputID/InputID", "테스트계정");
  Input::Type("WndInputID/Nowhere", "x");
  world.Step(kFrame);
  EXPECT_EQ(field->text(), "테스트계");
  // The text arrives as one change, not one per character, and the value reported is the one
  // already cut. The end of the edit follows it.
  EXPECT_EQ(events, (std::vector<std::string>{"changed 테스트계", "end 테스트계"}));
  auto results = Input::TakeResults();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_FALSE(results[1].ok);
  EXPECT_EQ(results[1].message, "no active object at this path");
}

TEST_F(InputTest, ChooseAndSlideReachOnlyPressableControls) {
  auto* dd = Object::Create("Dropdown_Map", canvas)->AddComponent<Dropdown>();
  dd->AddOptions(std::vector<std::string>{"A", "B"});
  auto* slider = Object::Create("ScrollBar", canvas)->AddComponent<Slider>();
  slider->SetInteractable(false);
  Input::Choose("Dropdown_Map", 1);
  // Only indices 0 and 1 exist. The request is refused and the earlier choice stays.
  Input::Choose("Dropdown_Map", 5);
  Input::Slide("ScrollBar", 0.5f);
  // A tap is not a way to operate a dropdown; Choose is.
  Input::Tap("Dropdown_Map");
  world.Step(kFrame);
  EXPECT_EQ(dd->value(), 1);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  std::vector<bool> ok;
  for (auto& r : Input::TakeResults()) ok.push_back(r.ok);
  // Outcomes come in the order in which the events were queued, and a failure does not stop those
  // after it.
  EXPECT_EQ(ok, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, DragsReachScrollViewsAndNamedReceiversOverFrames) {
  Object* view = Object::Create("ScrollView", canvas);
  view->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
  auto* sr = view->AddComponent<ScrollRect>();
  Object* content = Object::Create("Content", view);
  // The content is 300 high in a view of 100, so 200 can be scrolled. Dragging by 100 moves it
  // halfway, hence the 0.5 below.
  content->AddComponent<RectTransform>()->SetSizeDelta({200, 300});
  sr->SetContent(content);
  Object* row = Object::Create("Row", content);  // drags on a row move its list
  row->AddComponent<RectTransform>();
  Input::Drag("ScrollView/Content/Row", {0, 100}, 2);
  world.StepFrames(2);
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0.5f);

  auto* area = Object::Create("CharacterView", canvas)->AddComponent<DragArea>();
  Object::Create("Picture", area->object());
  world.Step(kFrame);
  const auto f = Time::frameCount();
  // The total movement is divided over the frames: {30, -9} in 3 frames is {10, -3} each. Starting
  // at {100, 50} the drag ends at {130, 41}. The picture does not handle drags, so its parent
  // receives them.
  Input::Drag("CharacterView/Picture", {30, -9}, 3, {100, 50});
  world.StepFrames(4);
  EXPECT_EQ(area->calls, (std::vector<std::string>{"begin 100,50", "drag 10,-3 f" + std::to_string(f),
                                                   "drag 10,-3 f" + std::to_string(f + 1),
                                                   "drag 10,-3 f" + std::to_string(f + 2), "end 130,41"}));
  EXPECT_FALSE(Input::Dragging());
  // Nothing on the canvas object or above it accepts a drag, so beginning one is refused.
  Input::BeginDrag("Canvas_Login");
  world.Step(kFrame);
  EXPECT_FALSE(Input::TakeResults().back().ok);
}

TEST_F(InputTest, ObserverSeesEachOutcomeAndTheQueueIsBounded) {
  std::vector<std::string> seen;
  // The observer is called as each outcome is produced, without anyone taking the results.
  Input::SetResultObserver(
      [&](const InputResult& r) { seen.push_back(r.action + (r.ok ? " ok" : " failed")); });
  Input::Tap("Nowhere");
  world.Step(kFrame);
  EXPECT_EQ(seen, (std::vector<std::string>{"tap failed"}));
  // Back presses count as one when read, but each still takes a place in the queue. The five above
  // the limit are dropped.
  for (std::size_t i = 0; i < Input::kMaxQueued + 5; ++i) Input::PressBack();
  EXPECT_EQ(Input::pendingCount(), Input::kMaxQueued);
  EXPECT_EQ(Log::Count("queued events", LogLevel::Warning), 1u);  // once, not once per event
}

}  // namespace
