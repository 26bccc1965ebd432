/*
 * Leads the player from an alliance button to a confirmation pop-up, and from there back to the
 * choice or on to the request and the window's end. The pop-up's active state and confirmed_
 * together form the state: a choice counts while the pop-up is hidden, Cancel while it is shown,
 * and once confirmed_ is set all further presses are ignored.
 */
#include "growth_social/social/wnd_select_alliance.h"

#include <string>

#include "engine/transcript.h"
#include "net/client_socket.h"
#include "screen/box_common.h"

void Wnd_SelectAlliance::Methods(qv::MethodTable<Wnd_SelectAlliance>& m) {
  m.Add<&Wnd_SelectAlliance::AZ_OnClick_AllianceFight>("AZ_OnClick_AllianceFight");
  m.Add<&Wnd_SelectAlliance::AZ_OnClick_AllianceHonor>("AZ_OnClick_AllianceHonor");
  m.Add<&Wnd_SelectAlliance::AZ_OnClick_AllianceFreedom>("AZ_OnClick_AllianceFreedom");
  m.Add<&Wnd_SelectAlliance::AZ_ShowConfirmAllianceWnd>("AZ_ShowConfirmAllianceWnd");
  m.Add<&Wnd_SelectAlliance::AZ_OnClick_AllianceCancel>("AZ_OnClick_AllianceCancel");
  m.Add<&Wnd_SelectAlliance::AZ_OnClick_AllianceConfirm>("AZ_OnClick_AllianceConfirm");
  m.Add<&Wnd_SelectAlliance::AZ_DisappearAllianceWnd>("AZ_DisappearAllianceWnd");
}

qv::Object* Wnd_SelectAlliance::Popup() const {
  return object()->FindChild("Wnd_Popup_Alliance");
}

void Wnd_SelectAlliance::Woken() {
  m_SelectAlliance = 0;
  object()->SetLocalScale({1, 1, 1});
  // Hidden at the start, because an active pop-up makes AZ_ShowConfirmAllianceWnd turn every
  // choice away.
  if (qv::Object* popup = Popup()) popup->SetActive(false);
  boxes::SetTrigger(object(), "Select_Alliance_Appear");
}

void Wnd_SelectAlliance::AZ_ShowConfirmAllianceWnd(int Alliance) {
  qv::Object* popup = Popup();
  // A shown pop-up blocks another choice, so m_SelectAlliance stays the alliance in the picture
  // until Confirm sends it.
  if (confirmed_ || (popup && popup->activeSelf())) return;
  m_SelectAlliance = Alliance;
  if (!popup) return;
  popup->SetActive(true);
  // Sets all three pictures each time, which clears an earlier choice: for 2, Alliance_2 is shown
  // and Alliance_1 and Alliance_3 are hidden.
  for (int a = 1; a <= 3; ++a) boxes::Show(popup, "Wnd_Popup_A/Alliance_" + std::to_string(a), a == Alliance);
  boxes::SetTrigger(popup, "Popup_Appear");
  qv::screen::WriteShown(qv::screen::Kind::Box, "Wnd_Popup_Alliance", std::to_string(Alliance));
}

void Wnd_SelectAlliance::AZ_OnClick_AllianceCancel() {
  qv::Object* popup = Popup();
  if (confirmed_ || !popup || !popup->activeSelf()) return;
  boxes::SetTrigger(popup, "Popup_Disappear");
  // The pop-up's closing clip ends hidden; the next choice shows it again.
  popup->SetActive(false);
  qv::screen::WriteClosed(qv::screen::Kind::Box, "Wnd_Popup_Alliance");
}

void Wnd_SelectAlliance::AZ_OnClick_AllianceConfirm() {
  if (confirmed_) return;
  // Set before the request, so presses during the closing wait send nothing more.
  confirmed_ = true;
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqAlliance(m_SelectAlliance);
  boxes::SetTrigger(object(), "Select_Alliance_Disappear");
  StartSequence(AZ_DisappearAllianceWnd(), "AZ_DisappearAllianceWnd");
}

qv::Sequence<> Wnd_SelectAlliance::AZ_DisappearAllianceWnd() {
  // Leaves time for the disappearing animation before the object is destroyed.
  co_await qv::Seconds(kCloseSeconds);
  qv::Object::Destroy(object());
}
