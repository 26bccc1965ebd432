/*
 * Runs the sign-in choice: the first activation puts the buttons in their starting state,
 * AZ_OnConnected asks the services for readiness, and their answers make buttons pressable or sign
 * in at once. Each kind of sign-in obtains a user id in its own way, passes it to
 * SignIn::SendLogin, records it in PlayerInfo and hides the panel; an empty id from the game
 * service or the social network sends nothing. The typed-id button instead opens a window and
 * leaves the sending to it.
 */
#include "launch/intro_select_id.h"

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "launch/login_wnd_login.h"
#include "launch/sign_in.h"
#include "platform/platform.h"
#include "screen/window_kit.h"

namespace {

using qv::platform::Platform;
using Method = PlayerInfo::LoginMethod;

const std::vector<std::string> kReadPermissions{"public_profile", "email"};

// Google sign-in and the typed id are opposite sides of this one test, so a build offers exactly
// one of them.
bool LiveBuild() {
  return !Global::IsTestServer();
}

}  // namespace

void Intro_SelectID::Methods(qv::MethodTable<Intro_SelectID>& m) {
  m.Add<&Intro_SelectID::AZ_OnConnected>("AZ_OnConnected");
  m.Add<&Intro_SelectID::AZ_OnClick_InputID>("AZ_OnClick_InputID");
  m.Add<&Intro_SelectID::AZ_OnClick_GoogleID>("AZ_OnClick_GoogleID");
  m.Add<&Intro_SelectID::AZ_OnClick_FacebookID>("AZ_OnClick_FacebookID");
  m.Add<&Intro_SelectID::AZ_RequestFBLogin>("AZ_RequestFBLogin");
  m.Add<&Intro_SelectID::AZ_OnClick_Direct>("AZ_OnClick_Direct");
}

void Intro_SelectID::OnEnable() {
  // Only the first activation sets the buttons up. Later ones keep the state they were left in, so
  // a button switched off by a press is still off when the panel returns.
  if (!setUp_) SetUp();
  qv::screen::WriteShown(object());
}

void Intro_SelectID::OnDisable() {
  // The name is read from the object, so nothing is written when the panel goes away because its
  // object is destroyed.
  if (!object()->destroyed()) qv::screen::WriteHidden(object()->name());
}

void Intro_SelectID::SetUp() {
  setUp_ = true;
  if (auto* rect = qv::RectTransform::Of(object())) {
    rect->SetAnchoredPosition3D({0, 0, 0});
  } else {
    object()->SetLocalPosition({0, 0, 0});
  }
  object()->SetLocalScale({1, 1, 1});
  // Facebook and Google start not pressable because their services have not answered yet; the
  // guest button needs only the device's identifier and works at once.
  const bool live = LiveBuild();
  SetShownChild(kGoogle, live);
  SetShownChild(kDirect, !live);
  SetPressable(kFacebook, false);
  SetPressable(kGoogle, false);
  SetShownChild(kGuest, true);
  SetPressable(kGuest, true);
}

void Intro_SelectID::SetPressable(const char* button, bool on) {
  qv::Object* o = object()->FindChild(button);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

void Intro_SelectID::SetShownChild(const char* child, bool shown) {
  if (qv::Object* o = object()->FindChild(child)) o->SetActive(shown);
}

void Intro_SelectID::Hide() {
  // Deactivating the object also leads to OnDisable, which writes the hidden line.
  object()->SetActive(false);
}

// ---- Readiness ----

void Intro_SelectID::AZ_OnConnected() {
  // Both services answer through callbacks that may outlive the panel, so each one goes through
  // this Ref and does nothing once the panel is gone.
  const qv::Ref<Intro_SelectID> self(this);
  auto& social = Platform::Social();
  if (social.IsInitialized()) {
    SocialReady();
  } else {
    SetPressable(kFacebook, false);
    social.Initialize([self] {
      if (Intro_SelectID* panel = self.get()) panel->SocialReady();
    });
  }
  if (LiveBuild()) {
    Platform::GameService().Authenticate([self](const qv::platform::AuthResult& r) {
      Intro_SelectID* panel = self.get();
      if (!panel) return;
      if (!r.success)
        qv::Log::Warning("sign-in: the game service did not authenticate the player: " + r.error);
      // The button follows the service's own state rather than r.success; after a failure it is
      // set from that state too.
      panel->SetPressable(kGoogle, Platform::GameService().IsAuthenticated());
    });
  }
}

void Intro_SelectID::SocialReady() {
  auto& social = Platform::Social();
  // Signing in without a press needs three things: Facebook as the remembered method, a live
  // session and a non-empty user id. If one is lacking, the player gets the button instead.
  if (PlayerInfo::LoginBy == Method::Facebook && social.IsLoggedIn()) {
    const std::string id = social.AccessTokenUserId();
    if (!id.empty()) {
      PlayerInfo::UserID = id;
      PlayerInfo::LoginBy = Method::Facebook;
      SignIn::SendLogin(id);
      Hide();
      return;
    }
  }
  SetPressable(kFacebook, true);
}

// ---- Sign-in kinds ----

void Intro_SelectID::AZ_OnClick_InputID() {
  Platform::Analytics().LogSignUp("guest");
  const std::string id = Platform::Device().UniqueId();
  PlayerInfo::UserID = id;
  // Stored before "login" goes out: a quit right after still starts as this guest next time.
  PlayerInfo::StoreSettingsRecord();
  SignIn::SendLogin(id);
  Hide();
}

void Intro_SelectID::AZ_OnClick_GoogleID() {
  if (!LiveBuild()) return;  // the button exists only in the live build
  Platform::Analytics().LogSignUp("google");
  // Switched off before the id is asked for, so a second press cannot send a second login.
  SetPressable(kGoogle, false);
  const std::string id = Platform::GameService().LocalPlayerId();
  if (id.empty()) {
    qv::Log::Warning("sign-in: the game service has no signed-in player; nothing is sent");
    return;
  }
  SignIn::SendLogin(id);
  PlayerInfo::UserID = id;
  PlayerInfo::LoginBy = Method::GooglePlay;
  Hide();
}

void Intro_SelectID::AZ_OnClick_FacebookID() {
  SetPressable(kFacebook, false);
  AZ_RequestFBLogin();
}

void Intro_SelectID::AZ_RequestFBLogin() {
  auto& social = Platform::Social();
  // With a live session the id is at hand and login goes out in this call; otherwise the log-in
  // dialogue runs first and AZ_FBAuthCallback finishes the job.
  if (social.IsLoggedIn()) {
    const std::string id = social.AccessTokenUserId();
    if (id.empty()) {
      qv::Log::Warning("sign-in: the social network gave no user id; nothing is sent");
      return;
    }
    SignIn::SendLogin(id);
    PlayerInfo::UserID = id;
    PlayerInfo::LoginBy = Method::Facebook;
    Hide();
    return;
  }
  const qv::Ref<Intro_SelectID> self(this);
  social.LogInWithReadPermissions(kReadPermissions, [self](const qv::platform::LoginResult& r) {
    if (Intro_SelectID* panel = self.get()) panel->AZ_FBAuthCallback(r);
  });
}

void Intro_SelectID::AZ_FBAuthCallback(const qv::platform::LoginResult& result) {
  // Failed or cancelled: the button stays not pressable; the other kinds still work.
  if (!result.Succeeded()) return;
  Platform::Analytics().LogSignUp("facebook");
  const std::string id = result.UserId();
  if (id.empty()) {
    qv::Log::Warning("sign-in: the social log-in answered without a user id; nothing is sent");
    return;
  }
  SignIn::SendLogin(id);
  PlayerInfo::UserID = id;
  PlayerInfo::LoginBy = Method::Facebook;
  Hide();
}

void Intro_SelectID::AZ_OnClick_Direct() {
  if (LiveBuild()) return;  // the typed id exists only in the test build
  qv::Object* canvas = qv::Object::Find(SignIn::kCanvas);
  if (!canvas) return;
  // The window places itself when it wakes.
  if (!qv::screen::Open<LoginWndLogin>(qv::screen::Source::Wnd(kInputTemplate), canvas, SignIn::kInputWindow,
                                       qv::screen::Policy::New, qv::screen::Place::Own))
    return;
  Hide();
}
