#pragma once
// The frame's input, injected by tests and by the app's input script. Everything queued here is
// delivered in the next frame's input phase (Input::Pump, installed as the world's input pump), in
// the order it was queued; what it reaches runs before that frame's Update.
//
//   Input::Install(world);
//   Input::Tap("Canvas_Login/Intro_SelectID/Btn_GuestID");
//   world.Step(1 / 60.f);                  // the button's calls run here
//   for (auto& r : Input::TakeResults()) if (!r.ok) print(r.message);
//
// A tap resolves its path like Object::Find (active objects only) and goes up from the object hit
// to the first that takes presses: an enabled Button is pressed down, clicked and let go in that
// frame, an enabled Toggle flipped, a
// component answering "OnPointerClick" called; a full-screen backdrop drawn over the control takes
// the tap instead (GraphicRaycaster::CoveredBy). An object with an enabled collider and no control at
// or above it is a thing of the scene: the pointer comes up over it, where the camera filming its
// layer sees it (PointerPosition, PointerReleased). A tap that reaches nothing, or a control that is
// not interactable, changes nothing and reports why (one warning too).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace qv {

class World;

struct InputResult {
  bool ok = false;
  std::string action;   // "tap", "hold", "type", "choose", "slide", "drag"
  std::string path;     // as given
  std::string message;  // what happened, or why nothing did
};

// Keys a test build reads (the debug keys).
enum class KeyCode { F5, F6, F7, F8, F9 };
constexpr int kKeyCodeCount = 5;

struct Touch {
  int fingerId = 0;
  Vec2 position;  // pixels
  Vec2 delta;     // movement since the last frame
};

class Input {
 public:
  using TapResult = InputResult;
  static constexpr std::size_t kMaxQueued = 1024;
  static constexpr std::size_t kMaxTouches = 10;
  static constexpr std::size_t kMaxResults = 256;

  // Clears all input state and makes Pump the world's input pump.
  static void Install(World& world);
  // Clears queued and current input, results and the result observer.
  static void Reset();
  // The input phase of a frame.
  static void Pump();

  // Queued for the next input phase.
  static void PressBack();
  static void Tap(std::string path);
  // The pointer goes down on the button at or above the object at `path` in the next input phase
  // and comes up in the first input phase `seconds` of game time later (no click: a held press).
  static void Hold(std::string path, float seconds);
  // Sets an input field's text as typed and ends the edit (onEndEdit, onSubmit).
  static void Type(std::string path, std::string text);
  // Picks option `index` of a drop-down.
  static void Choose(std::string path, int index);
  static void Slide(std::string path, float value);
  // A drag on the object at `path`: the first object at or above it with a ScrollRect or a
  // component answering OnBeginDrag / OnDrag / OnEndDrag receives it. Those methods get a vector:
  // the pointer position for begin and end, the movement for each drag step.
  static void BeginDrag(std::string path, Vec2 position = {});
  static void DragBy(Vec2 delta);
  static void EndDrag();
  // Begin, then `totalDelta` in equal steps over `frames` frames, ending with the last step.
  static void Drag(std::string path, Vec2 totalDelta, int frames = 1, Vec2 start = {});
  // Components in -1..1, held for `seconds` of game time from the frame that delivers it
  // (seconds <= 0: until released or replaced).
  static void SetJoystick(Vec2 value, float seconds = 0);
  static void ReleaseJoystick();
  // Fingers on the screen from the next frame on, until replaced; deltas count for that frame only.
  static void SetTouches(std::vector<Touch> touches);
  static void ScrollWheel(float delta);
  // A key pressed and released: the next frame reads it as both went down and came up.
  static void PressKey(KeyCode key);

  // Delivers a tap now, outside the input phase.
  static InputResult TapNow(std::string_view path);

  // Reads for game code, about the current frame.
  static bool BackPressed();
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static Vec2 Joystick();
  static bool JoystickHeld();
  static int touchCount();
  static Touch GetTouch(int index);  // a default touch when out of range
  static float MouseScroll();
  static bool Dragging();
  static Vec2 PointerPosition();
  // The pointer came up this frame (a tap on a thing of the scene), at PointerPosition().
  static bool PointerReleased();

  // Outcomes of delivered actions since the last call (the newest kMaxResults).
  static std::vector<InputResult> TakeResults();
  // Called on each outcome as it is delivered (the app's transcript). Reset clears it.
  static void SetResultObserver(std::function<void(const InputResult&)> observer);
  static std::size_t pendingCount();
};

}  // namespace qv
