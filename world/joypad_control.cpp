/*
 * Turns a held finger, or the input script's joystick, into one movement direction, and a single
 * touch on the world into a popup request. The pointer handlers record the press and its two
 * points; Update derives the direction from them each frame. Script input passes through the same
 * handlers, so both sources share isPressed and the touch points. Update leaves
 * Global::InputMoveInfo alone while nothing is pressed, so ending a hold has to go through
 * OnPointerUp, which zeroes it.
 */
#include "world/joypad_control.h"

#include <algorithm>
#include <cmath>

#include "core/global.h"
#include "engine/camera/camera.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"

namespace {

qv::Image* ImageOf(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Image>() : nullptr;
}

void SetAlpha(qv::Image* image, float alpha) {
  if (image) image->SetColor({1, 1, 1, alpha});
}

}  // namespace

void JoypadControl::Methods(qv::MethodTable<JoypadControl>& m) {
  m.Add<&JoypadControl::OnPointerDown>("OnPointerDown");
  m.Add<&JoypadControl::OnMove>("OnMove");
  m.Add<&JoypadControl::OnPointerUp>("OnPointerUp");
  m.Add<&JoypadControl::OnCancel>("OnCancel");
}

void JoypadControl::Awake() {
  arrowUp = ImageOf(object(), "Arrow_Up");
  arrowDown = ImageOf(object(), "Arrow_Down");
  arrowLeft = ImageOf(object(), "Arrow_Left");
  arrowRight = ImageOf(object(), "Arrow_Right");
  if (qv::Object* parent = object()->parent()) {
    if (qv::Object* ui = parent->FindChild("UI_Camera")) m_UICamera = ui->GetComponent<qv::Camera>();
  }
}

qv::Vec2 JoypadControl::CentreOnScreen() const {
  const qv::Vec3 at = object()->position();
  const qv::Vec2 screen = qv::WorldToScreenPoint(m_UICamera.get(), at);
  // A camera without a screen (no display size yet) projects nowhere: the pad's own place stands.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return {at.x, at.y};
  return screen;
}

void JoypadControl::OnPointerDown(qv::Vec3 position) {
  isPressed = true;
  // Measured from the pad's centre, not from the finger, so a press off centre steers before any
  // move: centre (200, 200) and finger (260, 280) differ by (60, 80), published as (0.6, 0, 0.8).
  m_TouchStartPos = CentreOnScreen();
  m_TouchPos = {position.x, position.y};
  SetAlpha(object()->GetComponent<qv::Image>(), 1);
}

void JoypadControl::OnMove(qv::Vec3 position) {
  m_TouchPos = {position.x, position.y};
}

void JoypadControl::OnPointerUp() {
  isPressed = false;
  // Cleared for a real finger's release too; if the script still holds, the next FollowScript
  // sends a fresh press.
  scriptHeld_ = false;
  Global::InputMoveInfo = {};
}

void JoypadControl::OnCancel() {
  OnPointerUp();
}

void JoypadControl::FollowScript() {
  const bool held = qv::Input::JoystickHeld();
  if (held) {
    const qv::Vec2 centre = CentreOnScreen();
    const qv::Vec2 swing = qv::Input::Joystick();
    if (!scriptHeld_) {
      OnPointerDown({centre.x, centre.y, 0});
      scriptHeld_ = true;
    }
    // Update normalizes the offset, so the size of the swing is lost: (0.3, 0.4) gives (30, 40)
    // and then (0.6, 0.8), the same as a swing of (0.6, 0.8).
    OnMove({centre.x + swing.x * kScriptReach, centre.y + swing.y * kScriptReach, 0});
  } else if (scriptHeld_) {
    OnPointerUp();
  }
}

void JoypadControl::Update() {
  // Comes first so that a script press or release already counts in this frame.
  FollowScript();
  auto* pad = object()->GetComponent<qv::Image>();
  if (!isPressed) {
    for (qv::Image* arrow : {arrowUp.get(), arrowDown.get(), arrowLeft.get(), arrowRight.get()})
      SetAlpha(arrow, 0);
    SetAlpha(pad, 0.5f);
    return;
  }
  const qv::Vec3 v =
      qv::Vec3{m_TouchPos.x - m_TouchStartPos.x, m_TouchPos.y - m_TouchStartPos.y, 0}.Normalized();
  Global::InputMoveInfo = {v.x, 0, v.y};
  // The clamp blanks the arrows on the opposite side: for (0.6, 0.8) up gets 0.8, right 0.6, down
  // and left 0.
  SetAlpha(arrowUp.get(), std::clamp(v.y, 0.0f, 1.0f));
  SetAlpha(arrowDown.get(), std::clamp(-v.y, 0.0f, 1.0f));
  SetAlpha(arrowLeft.get(), std::clamp(-v.x, 0.0f, 1.0f));
  SetAlpha(arrowRight.get(), std::clamp(v.x, 0.0f, 1.0f));
  SetAlpha(pad, 1);
}

void Interaction_TouchWorld::Update() {
  if (qv::Input::touchCount() != 1) return;
  const qv::Vec2 at = qv::Input::GetTouch(0).position;
  if (at.x == 0 && at.y == 0) return;
  const double now = qv::Time::time();
  if (now - m_PopupTime < kRepeat) return;
  // Stamped before the camera and ray tests, so a touch that hits nothing also uses up the wait.
  m_PopupTime = now;
  const qv::Camera* camera = qv::Camera::main();
  if (!camera) return;
  qv::RaycastHit hit;
  if (!qv::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0}), &hit)) return;
  qv::Object* obj = hit.object();
  if (obj && obj->tag() == "Object" && obj->name() == "OtherCharacter") obj->SendMessage("AZ_ShowPopupMenu");
}
