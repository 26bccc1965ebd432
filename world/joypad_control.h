#pragma once
// The zone's two input pieces.
//
// JoypadControl, on the in-game canvas's pad "Joypad": while it is held it publishes the unit
// direction from the pad's centre to the finger in Global::InputMoveInfo (x right, z up the
// screen). The input script's joystick arrives as pointer events: down at the pad's centre, moving
// to the centre plus (x, y) x 100 pixels, up at release. Children: "Arrow_Up", "Arrow_Down",
// "Arrow_Left", "Arrow_Right" (images); the pad's own image.
//
// Interaction_TouchWorld, on "InteractionTouchWorld": one finger held over another player's
// character opens the menu on it ("AZ_ShowPopupMenu"), at most every 0.5 s.
#include "engine/math.h"
#include "engine/object.h"

namespace qv {
class Camera;
class Image;
}  // namespace qv

class JoypadControl : public qv::Component {
  QV_COMPONENT(JoypadControl)
 public:
  static void Methods(qv::MethodTable<JoypadControl>& m);

  // The script's joystick swing in pixels per unit.
  static constexpr float kScriptReach = 100;

  qv::Vec2 m_TouchStartPos;
  qv::Vec2 m_TouchPos;
  qv::Ref<qv::Camera> m_UICamera;
  bool isPressed = false;
  qv::Ref<qv::Image> arrowUp;
  qv::Ref<qv::Image> arrowDown;
  qv::Ref<qv::Image> arrowLeft;
  qv::Ref<qv::Image> arrowRight;

  // The pointer position in screen pixels (the events' argument).
  void OnPointerDown(qv::Vec3 position);
  void OnMove(qv::Vec3 position);
  void OnPointerUp();
  void OnCancel();

  // The pad's centre on the screen.
  qv::Vec2 CentreOnScreen() const;

  void Awake() override;
  void Update() override;

 private:
  void FollowScript();
  bool scriptHeld_ = false;
};

class Interaction_TouchWorld : public qv::Component {
  QV_COMPONENT(Interaction_TouchWorld)
 public:
  static constexpr float kRepeat = 0.5f;
  double m_PopupTime = 0;
  void Update() override;
};
