#pragma once
// The lost-link pop-up "Wnd_Popup_Disconnect": counts 30 seconds down, then reconnects by itself;
// from the third second its button "Server/Btn_Field/Btn_Connect" reconnects at once; the quit
// button (bound to OnQuitGame) ends the application. The lost-link opener (screen/lost_link.h)
// creates it under the object tagged "Canvas"; it starts by itself. Text 80748 while
// Global::IsNetworkWeak, else 80625, both filled with the seconds left. It looks at no reconnect
// result: a failed one opens a fresh box.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

namespace qv {
class Button;
class Text;
}  // namespace qv

class Wnd_Popup_Disconnect : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Disconnect)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Disconnect>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Disconnect";
  static constexpr int kCountdownSeconds = 30;
  static constexpr int kButtonAfterSeconds = 3;

  // The reconnect button: only once it is usable. Stops the countdown, reconnects, "Disappear".
  void OnDirectConnect();
  // Stops the countdown, destroys the box and quits.
  void OnQuitGame();
  // End of the "Disappear" animation.
  void OnDisappearMsg();

  qv::Sequence<> Countdown();
  int elapsedSeconds() const { return elapsed_; }

 protected:
  void Woken() override;
  std::string LineTexts() const override;

 private:
  qv::Ref<qv::Button> connect_;
  qv::Ref<qv::Text> text_;
  int elapsed_ = 0;
};
