#pragma once
// UI_Chatting, the mini chat on "Canvas_InGame/Chatting": the ticker of the latest lines under
// "Msg_SingleLine/MessageList" (40 pixels a line, resting at three, each further line scrolling the
// list up at 300 pixels a second before the oldest goes; at most kMaxLines at once), the buttons
// that open the chat and quick-chat windows, and the automatic-combat button "Auto" (children
// "Active" and "Disable", exactly one shown; "Active" means automatic combat is on) with the two
// operations the rest of the game uses to switch automatic combat on and off. The mark is drawn
// from Global::IsAutoCombat whenever the panel is shown.
//
// By name: "AZ_OnAutoCombat" (the button's handler), "AZ_CancelAutoCombat", "AZ_OnClick_OpenChatWnd",
// "AZ_OnClick_QuickChat", "AZ_OnClick_Filter". Transcript: "chat Chatting <line>" per ticker line.
#include <cstddef>
#include <string>

#include "engine/object.h"

class UI_Chatting : public qv::Component {
  QV_COMPONENT(UI_Chatting)
 public:
  static void Methods(qv::MethodTable<UI_Chatting>& m);
  static constexpr int kAutoQuestEndedText = 72077;
  static constexpr float kLineHeight = 40;
  static constexpr float kScrollSpeed = 300;
  static constexpr std::size_t kMaxLines = 10;

  // One ticker line: the message alone without a sender, else "{0} : {1}".
  void AZ_OnChatMsg(const std::string& sender, int type, const std::string& msg);
  void AZ_OnClick_OpenChatWnd();
  void AZ_OnClick_QuickChat();
  void AZ_OnClick_Filter() {}
  float m_ScrollOffset = 0;
  std::size_t LineCount() const;

  void AZ_OnAutoCombat();
  void AZ_CancelAutoCombat();
  bool AutoShown() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  qv::Object* MsgList();
  qv::Ref<qv::Object> m_MsgList;
  void ShowAuto(bool active);
};
