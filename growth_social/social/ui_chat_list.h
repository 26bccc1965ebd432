#pragma once
// UI_ChatList, on the chat window's row container: when its rectangle's size changes (a row came
// or went), the scroll view two levels up goes to the bottom, so the newest row shows.
#include "engine/math.h"
#include "engine/object.h"

class UI_ChatList : public qv::Component {
  QV_COMPONENT(UI_ChatList)
 public:
  void Start() override;
  // The layout settles its size during the frame; the change is looked at once it has.
  void LateUpdate() override;

 private:
  qv::Vec2 size_{};
};
