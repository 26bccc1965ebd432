#include "screen/wnd_popup_disconnect.h"

#include "core/global.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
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

qv::Object* Wnd_Popup_Disconnect::ConnectButton() const {
  return object()->FindChild("Server/Btn_Field/Btn_Connect");
}

void Wnd_Popup_Disconnect::Awake() {
  qv::Object* button = ConnectButton();
  if (auto* b = button ? button->GetComponent<qv::Button>() : nullptr) b->SetInteractable(false);
  boxes::Report(kTemplate, qv::Format(boxes::Text(Global::IsNetworkWeak ? kTextWeakNetwork : kTextLinkLost),
                                      kCountdownSeconds));
  StartSequence(Countdown(), kCountdownName);
}

qv::Sequence Wnd_Popup_Disconnect::Countdown() {
  boxes::SetTrigger(object(), "Appear");
  elapsed_ = 0;
  while (elapsed_ < kCountdownSeconds) {
    const int textId = Global::IsNetworkWeak ? kTextWeakNetwork : kTextLinkLost;
    boxes::SetLabel(object(), "Server/Text", qv::Format(boxes::Text(textId), kCountdownSeconds - elapsed_));
    if (elapsed_ == kButtonAfterSeconds) {
      qv::Object* button = ConnectButton();
      if (auto* b = button ? button->GetComponent<qv::Button>() : nullptr) b->SetInteractable(true);
    }
    co_await qv::Seconds(1.0f);
    ++elapsed_;
  }
  done_ = true;
  ClientSocket::GetInstance()->Reconnect();
  qv::Object::Destroy(object());
}

void Wnd_Popup_Disconnect::OnDirectConnect() {
  if (done_) return;
  qv::Object* button = ConnectButton();
  auto* b = button ? button->GetComponent<qv::Button>() : nullptr;
  if (!b || !b->interactable()) return;  // not usable before the third second
  done_ = true;
  StopSequence(kCountdownName);
  boxes::LockControls(object());
  ClientSocket::GetInstance()->Reconnect();
  boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Disconnect::OnQuitGame() {
  if (done_) return;
  done_ = true;
  StopSequence(kCountdownName);
  boxes::LockControls(object());
  qv::Object::Destroy(object());
  boxes::QuitApplication();
}

void Wnd_Popup_Disconnect::OnDisappearMsg() {
  qv::Object::Destroy(object());
}
