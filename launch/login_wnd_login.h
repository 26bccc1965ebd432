#pragma once
// The typed-id window of the test build, "WndInputID" under "Canvas_Login" (template
// "Prefab/Wnd/Wnd_InputID" of the "ui" bundle): the input "InputID" and the button "Btn_Login".
// A press signs in with the typed id, stores the local settings record, and hides both for 5 s
// against repeated presses; a good login answer removes the window. Outside the test build (by
// the build's application identifier) it signs nobody in.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

namespace qv {
class InputField;
}

class LoginWndLogin : public qv::screen::Window {
  QV_COMPONENT(LoginWndLogin)
 public:
  static void Methods(qv::MethodTable<LoginWndLogin>& m);

  static constexpr float kPressPause = 5.0f;

  qv::Sequence<> AZ_OnLogin();
  // Edits of the input need nothing.
  void AZ_OnEditID() {}

  static constexpr const char* kInput = "InputID";
  static constexpr const char* kButton = "Btn_Login";

 protected:
  void Woken() override;
  // The typed id is masked.
  std::string LineTexts() const override;

 private:
  void ShowControls(bool shown);
  qv::Ref<qv::InputField> input_;
  qv::Ref<qv::Object> button_;
};
