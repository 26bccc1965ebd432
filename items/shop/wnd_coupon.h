#pragma once
// The coupon entry ("Wnd_Coupon", opened by the settings window): the code typed or pasted into
// "Contents/InputBox" goes to the server as "coupon" with only its outer line breaks removed; the
// window stays until an accepted coupon (the "coupon" reply) or its close.
//
// By name: "AZ_OnClickOK", "AZ_OnClickPaste", "AZ_OnClickClose".
#include <string>
#include <string_view>

#include "screen/window_kit.h"

namespace qv {
class InputField;
}

class Wnd_Coupon : public qv::screen::Window {
  QV_COMPONENT(Wnd_Coupon)
 public:
  static void Methods(qv::MethodTable<Wnd_Coupon>& m);

  // The code as sent: carriage returns and line feeds removed from both ends, nothing else.
  static std::string Trimmed(std::string_view text);
  // The "coupon" reply's handler (registered from items/).
  static void RegisterHandler();

  void AZ_OnClickOK();
  void AZ_OnClickPaste();
  void AZ_OnClickClose();

 protected:
  void Woken() override;

 private:
  qv::Ref<qv::InputField> input_;
};
