/*
 * Turns scripted input into per-frame state and calls on the UI. Calls such as Tap, Drag or
 * SetJoystick build an Event and queue it. Pump, which Install hands to the world, clears the
 * one-frame flags, lets go of holds that ran out, then delivers the waiting events in order. The
 * getters read what that left behind, so it stands until the next Pump. TapNow skips the queue and
 * acts at once. Everything shares the single State behind S(), which has no lock, and the outcomes
 * of events aimed at a path pass through Report to the log, the results list and the observer.
 */
#include "engine/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/camera/camera.h"
#include "engine/camera/filming.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

namespace qv {
namespace {

// One record serves all kinds, so the fields change meaning with `kind`. `value` is seconds for
// Hold and Joystick, the slider value for Slide and the wheel amount for Scroll; `index` is a key
// code or an option number; `vec` is a position for BeginDrag, a per-frame movement for DragBy and
// DragSteps, and the stick for Joystick.
struct Event {
  enum class Kind {
    Back,
    Tap,
    Type,
    Choose,
    Slide,
    BeginDrag,
    DragBy,
    EndDrag,
    DragSteps,
    Joystick,
    Touches,
    Scroll,
    Key,
    Hold
  };
  explicit Event(Kind k) : kind(k) {}
  Kind kind;
  std::string path;
  std::string text;
  int index = 0;
  float value = 0;
  Vec2 vec;
  int steps = 0;  // DragSteps: steps left; Joystick: 1 held, 0 released
  std::vector<Touch> touches;
};

// The button is kept as a Ref because it may be gone by the time of the release; Pump tests it
// before use.
struct Held {
  Ref<Button> button;
  double until = 0;  // game time of the release
};

struct State {
  std::deque<Event> queue;
  std::vector<Held> held;        // buttons pressed down by Hold, in the order they went down
  // Kept apart from `queue` so that a step put back during delivery waits for the next Pump. These
  // events do not count towards kMaxQueued.
  std::vector<Event> nextFrame;  // the rest of multi-frame drags
  bool back = false;
  std::array<bool, kKeyCodeCount> keys{};  // pressed this frame (down and up)
  float scroll = 0;
  Vec2 joystick;
  bool joystickHeld = false;
  double joystickUntil = 0;  // game time; infinity while held without a limit
  std::vector<Touch> touches;
  bool touchesSetThisFrame = false;
  Ref<Object> dragTarget;
  std::string dragPath;
  bool dragging = false;
  Vec2 pointer;
  bool pointerReleased = false;  // this frame
  bool overflowWarned = false;
  std::vector<InputResult> results;
  std::function<void(const InputResult&)> observer;
};

// Created on first use. Reset assigns over this same object, so references to it stay valid.
State& S() {
  static State s;
  return s;
}

// A full queue drops the newest event, and a dropped event yields no InputResult. The warning
// comes once until the next Pump clears overflowWarned.
void Queue(Event e) {
  if (S().queue.size() >= Input::kMaxQueued) {
    if (!S().overflowWarned)
      Log::Warning("input: more than " + std::to_string(Input::kMaxQueued) +
                   " queued events; the rest are dropped");
    S().overflowWarned = true;
    return;
  }
  S().queue.push_back(std::move(e));
}

// The result is stored before the observer runs, so an observer that calls TakeResults gets this
// one too. Past kMaxResults the oldest entry is discarded.
InputResult Report(InputResult r) {
  if (!r.ok) Log::Warning("input: " + r.action + " " + r.path + ": " + r.message);
  auto& results = S().results;
  results.push_back(r);
  if (results.size() > Input::kMaxResults) results.erase(results.begin());
  if (S().observer) {
    // Calling through a copy keeps the running function alive if it calls SetResultObserver.
    auto observer = S().observer;  // may replace itself
    observer(r);
  }
  return r;
}

InputResult Fail(std::string_view action, std::string_view path, std::string message) {
  return Report({false, std::string(action), std::string(path), std::move(message)});
}
InputResult Done(std::string_view action, std::string_view path, std::string message) {
  return Report({true, std::string(action), std::string(path), std::move(message)});
}

// Looks past disabled components, so a disabled T does not hide an enabled one later on the same
// object.
template <class T>
T* EnabledOn(const Object* o) {
  for (T* t : o->GetComponents<T>())
    if (t->enabled()) return t;
  return nullptr;
}

// One of the methods on one live, enabled component is enough.
bool Answers(const Object* o, std::initializer_list<std::string_view> methods) {
  for (Component* c : o->components()) {
    if (c->destroyed() || !c->enabled()) continue;
    for (auto m : methods)
      if (c->MethodsTable().Has(m)) return true;
  }
  return false;
}

// The first object at or above `hit` with an enabled T.
template <class T>
T* Up(Object* hit) {
  // Starts at `hit` itself, so the nearest control wins over one that contains it.
  for (Object* o = hit; o; o = o->parent())
    if (T* t = EnabledOn<T>(o)) return t;
  return nullptr;
}

Vec3 V3(Vec2 v) {
  return {v.x, v.y, 0};
}

// A control of type T at or above the object at `path`, pressable by a pointer; nullptr after
// reporting why not.
template <class T>
T* PressableControl(std::string_view action, std::string_view path, std::string_view typeName) {
  Object* hit = Object::Find(path);
  if (!hit) {
    Fail(action, path, "no active object at this path");
    return nullptr;
  }
  T* t = Up<T>(hit);
  if (!t) {
    Fail(action, path, "no " + std::string(typeName) + " here");
    return nullptr;
  }
  // An empty reason means the control can be pressed. A blocked control ends the search; controls
  // further up are not tried in its place.
  if (std::string why = t->BlockedReason(true); !why.empty()) {
    Fail(action, path, t->object()->Path() + " is " + why);
    return nullptr;
  }
  return t;
}

void DeliverBeginDrag(const std::string& path, Vec2 position) {
  State& s = S();
  // The old drag state is cleared before any check, so after a failed begin the DragBy and EndDrag
  // events that follow do nothing. The pointer moves to `position` even then.
  s.dragging = false;
  s.dragTarget.Reset();
  s.dragPath = path;
  s.pointer = position;
  Object* hit = Object::Find(path);
  if (!hit) {
    Fail("drag", path, "no active object at this path");
    return;
  }
  Object* target = nullptr;
  // Climbs to the nearest object that either scrolls or handles at least one of the three drag
  // messages.
  for (Object* o = hit; o && !target; o = o->parent())
    if (EnabledOn<ScrollRect>(o) || Answers(o, {"OnBeginDrag", "OnDrag", "OnEndDrag"})) target = o;
  if (!target) {
    Fail("drag", path, "nothing here takes a drag");
    return;
  }
  if (!CanvasGroup::AllowsRaycasts(target)) {
    Fail("drag", path, target->Path() + " is inside a canvas group that blocks no raycasts");
    return;
  }
  if (const Object* backdrop = GraphicRaycaster::CoveredBy(target)) {
    Fail("drag", path, target->Path() + " is under " + backdrop->Path());
    return;
  }
  // Set before the message goes out, so an OnBeginDrag handler already sees Dragging() as true.
  s.dragging = true;
  s.dragTarget = target;
  target->SendMessage("OnBeginDrag", V3(position), {.event = true});
  Done("drag", path, "began on " + target->Path());
}

void DeliverDragBy(Vec2 delta) {
  State& s = S();
  if (!s.dragging) return;
  // The pointer advances before the target is checked, so it keeps following the drag while the
  // target is inactive or gone.
  s.pointer = s.pointer + delta;
  Object* target = s.dragTarget.get();
  if (!target || !target->activeInHierarchy()) return;
  if (auto* sr = EnabledOn<ScrollRect>(target)) sr->DragBy(delta);
  // Fetched again because scrolling may have run code that destroyed the target. OnDrag carries
  // the movement, while OnBeginDrag and OnEndDrag carry a pointer position.
  if (Object* still = s.dragTarget.get()) still->SendMessage("OnDrag", V3(delta), {.event = true});
}

void DeliverEndDrag() {
  State& s = S();
  if (!s.dragging) return;
  // Cleared first, so an OnEndDrag handler sees Dragging() as false and a second EndDrag has no
  // effect.
  s.dragging = false;
  if (Object* target = s.dragTarget.get(); target && target->activeInHierarchy())
    target->SendMessage("OnEndDrag", V3(s.pointer), {.event = true});
  s.dragTarget.Reset();
}

void Deliver(Event& e) {
  State& s = S();
  switch (e.kind) {
    case Event::Kind::Back:
      s.back = true;
      break;
    case Event::Kind::Scroll:
      // Several wheel events in one frame add up: 2 and -0.5 read as 1.5.
      s.scroll += e.value;
      break;
    case Event::Kind::Key:
      if (e.index >= 0 && e.index < kKeyCodeCount) s.keys[static_cast<std::size_t>(e.index)] = true;
      break;
    case Event::Kind::Tap:
      Input::TapNow(e.path);
      break;
    case Event::Kind::Hold:
      if (auto* b = PressableControl<Button>("hold", e.path, "Button")) {
        // The path is copied before PointerDown, which may run code that removes the button.
        const std::string where = b->object()->Path();
        Ref<Button> keep(b);
        b->PointerDown();
        // A negative time counts as 0. Pump releases held buttons before it delivers events, so
        // even a hold of 0 seconds stays down until the next Pump.
        s.held.push_back({keep, Time::time() + std::max(0.0f, e.value)});
        Done("hold", e.path, "down on " + where);
      }
      break;
    case Event::Kind::Type:
      if (auto* f = PressableControl<InputField>("type", e.path, "InputField")) {
        if (f->readOnly) {
          Fail("type", e.path, f->object()->Path() + " is read-only");
        } else {
          f->Type(e.text);
          // The text is read back from the field, so the message shows what it really holds after
          // typing.
          Done("type", e.path, "text is now \"" + f->text() + "\"");
        }
      }
      break;
    case Event::Kind::Choose:
      if (auto* d = PressableControl<Dropdown>("choose", e.path, "Dropdown")) {
        const int n = static_cast<int>(d->options().size());
        // With 3 options, indexes 0 to 2 are accepted; 3 and -1 fail.
        if (e.index < 0 || e.index >= n) {
          Fail("choose", e.path, "no option " + std::to_string(e.index) + " of " + std::to_string(n));
        } else {
          d->Choose(e.index);
          Done("choose", e.path, "option " + std::to_string(e.index));
        }
      }
      break;
    case Event::Kind::Slide:
      if (auto* sl = PressableControl<Slider>("slide", e.path, "Slider")) {
        sl->SetValue(e.value);
        Done("slide", e.path, "value " + std::to_string(sl->value()));
      }
      break;
    case Event::Kind::BeginDrag:
      DeliverBeginDrag(e.path, e.vec);
      break;
    case Event::Kind::DragBy:
      DeliverDragBy(e.vec);
      break;
    case Event::Kind::EndDrag:
      DeliverEndDrag();
      break;
    case Event::Kind::DragSteps:
      DeliverDragBy(e.vec);
      // With steps at 3, the first two frames move and put the event back with 2 and then 1 left;
      // the third moves and ends the drag in the same frame.
      if (--e.steps > 0) {
        s.nextFrame.push_back(e);
      } else {
        DeliverEndDrag();
      }
      break;
    case Event::Kind::Joystick:
      if (e.steps == 0) {
        s.joystickHeld = false;
        s.joystick = {};
      } else {
        s.joystickHeld = true;
        s.joystick = e.vec;
        // Zero or less means no time limit, stored as infinity, which the expiry test in Pump
        // never reaches.
        s.joystickUntil = e.value > 0 ? Time::time() + e.value : std::numeric_limits<double>::infinity();
      }
      break;
    case Event::Kind::Touches:
      // The new list replaces the whole set of touches; an empty list lifts them all.
      s.touches = std::move(e.touches);
      s.touchesSetThisFrame = true;
      break;
  }
}

// 2.5 becomes 1, while NaN and the infinities become 0 rather than a full push.
float Unit(float v) {
  return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

// Reset also drops the observer and any untaken results, so set the observer after this call.
void Input::Install(World& world) {
  Reset();
  world.SetInputPump([] { Input::Pump(); });
}

void Input::Reset() {
  S() = State{};
}

void Input::Pump() {
  State& s = S();
  s.back = false;
  s.keys.fill(false);
  s.scroll = 0;
  s.touchesSetThisFrame = false;
  s.pointerReleased = false;
  s.overflowWarned = false;
  // A timed joystick lets go once its time is up (the small margin absorbs rounding of frame times).
  if (s.joystickHeld && Time::time() + 1e-6 >= s.joystickUntil) {
    s.joystickHeld = false;
    s.joystick = {};
  }
  // Held buttons let go once their time is up, before this frame's new input.
  if (!s.held.empty()) {
    // Due buttons are collected first, so s.held is already settled when PointerUp runs and code
    // reached from there cannot disturb the erase.
    std::vector<Held> due;
    std::erase_if(s.held, [&](const Held& h) {
      if (Time::time() + 1e-6 < h.until) return false;
      due.push_back(h);
      return true;
    });
    for (Held& h : due)
      if (Button* b = h.button.get()) b->PointerUp();
  }
  // Running drags go ahead of newly queued events. Both lists are emptied before delivery, so
  // input queued by a handler waits for the next frame instead of extending this batch.
  std::vector<Event> batch = std::move(s.nextFrame);
  s.nextFrame.clear();
  for (auto& e : s.queue) batch.push_back(std::move(e));
  s.queue.clear();
  for (Event& e : batch) Deliver(e);
  // Touches stay down until replaced, but a movement counts for one frame: without a new list, the
  // deltas drop to zero.
  if (!s.touchesSetThisFrame)
    for (Touch& t : s.touches) t.delta = {};
}

void Input::PressKey(KeyCode key) {
  Event e{Event::Kind::Key};
  e.index = static_cast<int>(key);
  Queue(std::move(e));
}

void Input::PressBack() {
  Queue(Event{Event::Kind::Back});
}

void Input::Tap(std::string path) {
  Event e{Event::Kind::Tap};
  e.path = std::move(path);
  Queue(std::move(e));
}

void Input::Hold(std::string path, float seconds) {
  Event e{Event::Kind::Hold};
  e.path = std::move(path);
  // An infinite time would leave the button down for good, so it becomes 0, the shortest hold.
  e.value = std::isfinite(seconds) ? seconds : 0.0f;
  Queue(std::move(e));
}

void Input::Type(std::string path, std::string text) {
  Event e{Event::Kind::Type};
  e.path = std::move(path);
  e.text = std::move(text);
  Queue(std::move(e));
}

void Input::Choose(std::string path, int index) {
  Event e{Event::Kind::Choose};
  e.path = std::move(path);
  e.index = index;
  Queue(std::move(e));
}

void Input::Slide(std::string path, float value) {
  Event e{Event::Kind::Slide};
  e.path = std::move(path);
  e.value = value;
  Queue(std::move(e));
}

void Input::BeginDrag(std::string path, Vec2 position) {
  Event e{Event::Kind::BeginDrag};
  e.path = std::move(path);
  e.vec = position;
  Queue(std::move(e));
}

void Input::DragBy(Vec2 delta) {
  Event e{Event::Kind::DragBy};
  e.vec = delta;
  Queue(std::move(e));
}

void Input::EndDrag() {
  Queue(Event{Event::Kind::EndDrag});
}

// Queues a begin and one DragSteps event, normally delivered in the same Pump. A total of (100, 0)
// over 4 frames moves 25 per frame and ends in the fourth. The lower clamp also keeps the division
// below away from zero.
void Input::Drag(std::string path, Vec2 totalDelta, int frames, Vec2 start) {
  frames = std::clamp(frames, 1, 100000);
  BeginDrag(std::move(path), start);
  Event e{Event::Kind::DragSteps};
  e.vec = totalDelta * (1.0f / static_cast<float>(frames));
  e.steps = frames;
  Queue(std::move(e));
}

void Input::SetJoystick(Vec2 value, float seconds) {
  Event e{Event::Kind::Joystick};
  e.vec = {Unit(value.x), Unit(value.y)};
  // A time that is not finite becomes 0, which means held without a limit.
  e.value = std::isfinite(seconds) ? seconds : 0;
  e.steps = 1;  // held
  Queue(std::move(e));
}

void Input::ReleaseJoystick() {
  // `steps` keeps its default of 0, which Deliver reads as a release.
  Queue(Event{Event::Kind::Joystick});
}

void Input::SetTouches(std::vector<Touch> touches) {
  if (touches.size() > kMaxTouches) {
    Log::Warning("input: more than " + std::to_string(kMaxTouches) + " touches; the rest were dropped");
    touches.resize(kMaxTouches);
  }
  Event e{Event::Kind::Touches};
  e.touches = std::move(touches);
  Queue(std::move(e));
}

void Input::ScrollWheel(float delta) {
  Event e{Event::Kind::Scroll};
  e.value = std::isfinite(delta) ? delta : 0;
  Queue(std::move(e));
}

// Climbs from the object at `path`, and the first one that can react decides the outcome, even
// when it is blocked. On a single object a Button comes before a Toggle, and both before an
// OnPointerClick handler. Colliders count only when the whole climb finds nothing, and only on the
// object that was hit.
InputResult Input::TapNow(std::string_view path) {
  Object* hit = Object::Find(path);
  if (!hit) return Fail("tap", path, "no active object at this path");
  for (Object* o = hit; o; o = o->parent()) {
    if (auto* b = EnabledOn<Button>(o)) {
      if (std::string why = b->BlockedReason(true); !why.empty())
        return Fail("tap", path, o->Path() + " is " + why);
      Ref<Object> keep(o);
      Ref<Button> button(b);
      std::string where = o->Path();
      b->PointerDown();
      // The button is fetched again before each step, since the one before may have destroyed it.
      // `where` was copied earlier for the same reason.
      if (Button* still = button.get()) still->Click();
      if (Button* still = button.get()) still->PointerUp();
      return Done("tap", path, "clicked " + where);
    }
    if (auto* t = EnabledOn<Toggle>(o)) {
      if (std::string why = t->BlockedReason(true); !why.empty())
        return Fail("tap", path, o->Path() + " is " + why);
      std::string where = o->Path();
      Ref<Toggle> keep(t);
      t->Tap();
      // The state is read after the tap; a toggle that no longer exists is reported as off.
      Toggle* after = keep.get();
      return Done("tap", path, where + (after && after->isOn() ? " is on" : " is off"));
    }
    if (Answers(o, {"OnPointerClick"})) {
      if (!CanvasGroup::AllowsRaycasts(o))
        return Fail("tap", path, o->Path() + " is inside a canvas group that blocks no raycasts");
      if (!GraphicRaycaster::AllowsPointer(o))
        return Fail("tap", path, o->Path() + " is on a canvas whose pointer input is off");
      if (const Object* backdrop = GraphicRaycaster::CoveredBy(o))
        return Fail("tap", path, o->Path() + " is under " + backdrop->Path());
      std::string where = o->Path();
      o->SendMessage("OnPointerClick", Vec3{}, {.event = true});
      return Done("tap", path, "clicked " + where);
    }
    // Stops the climb, so tapping a slider inside a clickable row fails instead of clicking the
    // row.
    if (EnabledOn<Dropdown>(o) || EnabledOn<Slider>(o) || EnabledOn<InputField>(o))
      return Fail("tap", path, o->Path() + " takes choose, slide or type, not a tap");
  }
  // A thing of the scene, not a control: the pointer comes up where the camera filming its layer
  // sees it, for the scene's own code to cast a ray through.
  if (const Collider* collider = EnabledOn<Collider>(hit)) {
    const Camera* camera = CameraFilming(hit->layer());
    if (!camera) return Fail("tap", path, "no camera films the layer of " + hit->Path());
    const Vec3 at = camera->WorldToScreenPoint(collider->bounds().center);
    // Written as a negation so that a NaN depth is refused too.
    if (!(at.z > 0)) return Fail("tap", path, hit->Path() + " is behind the camera that films it");
    S().pointer = {at.x, at.y};
    // Pump clears this flag before delivering, so a queued tap leaves it set for the rest of its
    // frame.
    S().pointerReleased = true;
    return Done("tap", path, "released the pointer over " + hit->Path());
  }
  return Fail("tap", path, "nothing pressable here");
}

bool Input::BackPressed() {
  return S().back;
}
bool Input::GetKeyDown(KeyCode key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCodeCount && S().keys[static_cast<std::size_t>(i)];
}
bool Input::GetKeyUp(KeyCode key) {
  return GetKeyDown(key);  // every injected key is a whole press within the frame
}
Vec2 Input::Joystick() {
  return S().joystickHeld ? S().joystick : Vec2{};
}
bool Input::JoystickHeld() {
  return S().joystickHeld;
}
int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}
// An index out of range gives a default Touch, so callers need not check touchCount first.
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  return index >= 0 && static_cast<std::size_t>(index) < t.size() ? t[static_cast<std::size_t>(index)]
                                                                  : Touch{};
}
float Input::MouseScroll() {
  return S().scroll;
}
bool Input::Dragging() {
  return S().dragging;
}
Vec2 Input::PointerPosition() {
  return S().pointer;
}
bool Input::PointerReleased() {
  return S().pointerReleased;
}

// Hands over the results and empties the list; each result is returned once.
std::vector<InputResult> Input::TakeResults() {
  std::vector<InputResult> out = std::move(S().results);
  S().results.clear();
  return out;
}

// Called from inside Report, often in the middle of a Pump. An empty function turns it off.
void Input::SetResultObserver(std::function<void(const InputResult&)> observer) {
  S().observer = std::move(observer);
}

// Counts events, not frames: a drag with 10 steps left is one. Held buttons and a timed joystick
// are not included.
std::size_t Input::pendingCount() {
  return S().queue.size() + S().nextFrame.size();
}

}  // namespace qv
