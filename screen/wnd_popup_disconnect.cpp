/*
 * Runs the lost-link box from one sequence, started in Woken, that rewrites the text every second
 * and reconnects when time is up. Both buttons take the press and stop that sequence by name
 * before they act.
 */
#include "screen/wnd_popup_disconnect.h"

#include "core/global.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/box_common.h"

namespace {

constexpr int kTextWeakNetwork = 80748;
constexpr int kTextLinkLost = 80625;
constexpr const char* kCountdownName = "Countdown";

}  // namespace

void Wnd_Popup_Disconnect::Methods(qv::MethodTable<Wnd_Popup_Disconnect>& m) {
  m.Add<&Wnd_Popup_Disconnect::OnDirectConnect>("OnDirectConnect");
  m.Add<&Wnd_Popup_Disconnect::OnQuitGame>("OnQuitGame");
  m.Add<&Wnd_Popup_Disconnect::OnDisappearMsg>("OnDisappearMsg");
}

void Wnd_Popup_Disconnect::Woken() {
  connect_ = Bind<qv::Button>("Server/Btn_Field/Btn_Connect");
  text_ = Bind<qv::Text>("Server/Text");
  if (qv::Button* b = connect_.get()) b->SetInteractable(false);
  StartSequence(Countdown(), kCountdownName);
  Report();
}

std::string Wnd_Popup_Disconnect::LineTexts() const {
  const qv::Text* text = text_.get();
  return text ? text->text() : "";
}

qv::Sequence<> Wnd_Popup_Disconnect::Countdown() {
  elapsed_ = 0;
  // Shows 30 at elapsed_ 0 and 1 at elapsed_ 29, then reconnects after the thirtieth wait. The
  // button becomes usable at elapsed_ 3, when the text says 27.
  while (elapsed_ < kCountdownSeconds) {
    // Chosen anew each second, so the message follows a change of IsNetworkWeak.
    const int textId = Global::IsNetworkWeak ? kTextWeakNetwork : kTextLinkLost;
    if (qv::Text* text = text_.get())
      text->SetText(qv::Format(boxes::Text(textId), kCountdownSeconds - elapsed_));
    if (elapsed_ == kButtonAfterSeconds) {
      if (qv::Button* b = connect_.get()) b->SetInteractable(true);
    }
    co_await qv::Seconds(1.0f);
    ++elapsed_;
  }
  // No closing animation: the box goes in the step that reconnects.
  TakePress();
  ClientSocket::GetInstance()->Reconnect();
  qv::Object::Destroy(object());
}

void Wnd_Popup_Disconnect::OnDirectConnect() {
  const qv::Button* b = connect_.get();
  if (!b || !b->interactable()) return;  // not usable before the third second
  if (!TakePress()) return;
  // The box lives on during its closing animation; a countdown left running could reconnect a
  // second time.
  StopSequence(kCountdownName);
  ClientSocket::GetInstance()->Reconnect();
  Close();
}

void Wnd_Popup_Disconnect::OnQuitGame() {
  if (!TakePress()) return;
  StopSequence(kCountdownName);
  qv::Object::Destroy(object());
  boxes::QuitApplication();
}

void Wnd_Popup_Disconnect::OnDisappearMsg() {
  AZ_OnDisappearMsg();
}
