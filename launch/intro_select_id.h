#pragma once
// The sign-in choice panel, the screen "Intro_SelectID" of "Canvas_Login", shown by the protocol
// when the link opens and no account is stored. Children: "Btn_GuestID" (guest, by the device's
// unique identifier), "Btn_FacebookID" (social network), "Btn_GoogleID" (platform game service, live
// build only) and "Btn_Direct" (typed id, test build only). Which build runs is decided by the
// build's application identifier alone.
//
// The panel sets itself up the first time it is activated, inside the call that shows it, so the
// readiness answers that AZ_OnConnected asks for right after are never undone. Each sign-in kind
// sends "login" and hides the panel.
#include "engine/object.h"

namespace qv::platform {
struct LoginResult;
}

class Intro_SelectID : public qv::Component {
  QV_COMPONENT(Intro_SelectID)
 public:
  static void Methods(qv::MethodTable<Intro_SelectID>& m);

  static constexpr const char* kGuest = "Btn_GuestID";
  static constexpr const char* kGoogle = "Btn_GoogleID";
  static constexpr const char* kFacebook = "Btn_FacebookID";
  static constexpr const char* kDirect = "Btn_Direct";
  static constexpr const char* kInputTemplate = "Wnd_InputID";  // "Prefab/Wnd/" + this, "ui" bundle

  // Readiness of the sign-in services after the link opened.
  void AZ_OnConnected();
  // The guest button.
  void AZ_OnClick_InputID();
  void AZ_OnClick_GoogleID();
  void AZ_OnClick_FacebookID();
  void AZ_RequestFBLogin();
  void AZ_FBAuthCallback(const qv::platform::LoginResult& result);
  // Opens the typed-id window (test build).
  void AZ_OnClick_Direct();

  bool isSetUp() const { return setUp_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetUp();
  // The social service is initialised: sign in at once when its token is valid and the stored
  // method is the social one, else make its button pressable.
  void SocialReady();
  void Hide();
  void SetPressable(const char* button, bool on);
  void SetShownChild(const char* child, bool shown);

  bool setUp_ = false;
};
