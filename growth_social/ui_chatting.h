#pragma once
// UI_Chatting, the mini chat on "Canvas_InGame/Chatting": here its automatic-combat button "Auto"
// (children "Active" and "Disable", exactly one shown; "Active" means automatic combat is on) and
// the two operations the rest of the game uses to switch automatic combat on and off. The message
// ticker and the chat buttons belong to the chat window's code.
//
// By name: "AZ_OnAutoCombat" (the button's handler), "AZ_CancelAutoCombat".
#include "engine/object.h"

class UI_Chatting : public qv::Component {
  QV_COMPONENT(UI_Chatting)
 public:
  static void Methods(qv::MethodTable<UI_Chatting>& m);
  static constexpr int kAutoQuestEndedText = 72077;

  void AZ_OnAutoCombat();
  void AZ_CancelAutoCombat();
  bool AutoShown() const;

  void OnEnable() override;

 private:
  void ShowAuto(bool active);
};
