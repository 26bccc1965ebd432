#pragma once
// The management box of one guild member: its rank toggles (the member's own switched on, which
// sends nothing), the mastership handed over (the master only) and expulsion. Every change goes to
// the server as a "guildedit" command.
//
// By name: "SetUI", "OnClickRank" (every rank toggle), "ReqMemberRankChange", "OnClickMasterChange",
// "OnClickExpel", "OnClickClose", "OnDisappearMsg" (the end of its closing). Transcript: the kit's
// box lines.
#include <string>

#include "screen/window_kit.h"

class Wnd_Popup_Guild_Manager : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Guild_Manager)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Guild_Manager>& m);

  std::string m_charId;
  std::string m_name;
  std::string m_rank;
  int m_class = 0;
  int m_level = 0;

  void SetUI();
  void OnClickRank(bool isOn);
  void ReqMemberRankChange(const std::string& rank);
  void OnClickMasterChange();
  void OnClickExpel();
  void OnClickClose();
  void OnDisappearMsg();

 protected:
  void Started() override;
};
