#pragma once
// The login scene's side of the sign-in road, behind the controller "LoginSystem": the version-check
// continuation with the sign-in by the stored method, the login answer, the character list with
// its screen switch and the title burn-out. The controller's operations of the same names forward
// here; the reply handlers reach them through the controller by method name.
//
// Every "login" of the login scene goes out through SendLogin, which remembers the link it used:
// once a sign-in chosen on the panel has sent "login", the accepted version sends no second one on
// the same link. A new link (a reconnect) signs in again by the stored method.
//
// Account ids reach neither the log nor the transcript.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

namespace qv::platform {
struct LoginResult;
}

class SignIn {
 public:
  SignIn() = delete;

  // Screens of "Canvas_Login".
  static constexpr std::string_view kCanvas = "Canvas_Login";
  static constexpr std::string_view kTitle = "Intro_Title";
  static constexpr std::string_view kUpdate = "Intro_UpdateAndStory";
  static constexpr std::string_view kSelectId = "Intro_SelectID";
  static constexpr std::string_view kSelectCharacter = "Intro_SelectCharacter";
  static constexpr std::string_view kSelectClass = "Intro_SelectClass";
  // The selection screen and the creation screens, which a character list replaces.
  static constexpr std::string_view kCharacterScreens[] = {
      kSelectCharacter, kSelectClass, "Intro_ClassExplain", "Intro_Skill_View", "Intro_Customize"};
  static constexpr std::string_view kInputWindow = "WndInputID";
  static constexpr float kBurnEmpty = 1.5f;   // burn time when the account has no character
  static constexpr float kBurnFilled = 3.5f;  // burn time when it has some
  static constexpr float kTitleHideDelay = 3.5f;

  // After the content update (LoginSystem.AZ_CompleteDownload), a timed sequence: the connecting
  // notice, 1.5 s, then the sign-in link. Once it is open the protocol sends "checkversion" and,
  // without a stored account, shows the sign-in panel.
  static qv::Sequence<> CompleteDownload();
  static constexpr int kTextConnecting = 72012;

  // "login" {"id": id} on the open link (ClientSocket::ReqLogin), noted as sent on that link.
  static void SendLogin(const std::string& id);
  // A "login" went out on the link that is open now.
  static bool LoginSentOnThisLink();

  // The version was accepted (LoginSystem.AZ_CompleteVersionCheck): with a stored account, stops
  // the story slides and signs in again by the stored method; without one, shows the title under
  // the sign-in panel. Completions of the platform's sign-in services land on `controller` and are
  // dropped once it is gone.
  static void CompleteVersionCheck(qv::Component& controller);
  // The stored social sign-in's log-in answered (LoginSystem.AZ_FBAuthCallback): failure or
  // cancel shows the title and sends nothing.
  static void StoredFBAuthCallback(const qv::platform::LoginResult& result);
  // The login answer (LoginSystem.OnLogin): false quits at once; true closes the typed-id window
  // and asks for the character list.
  static void OnLogin(bool result);
  // The character list (LoginSystem.AZ_NetRevCharList): slot count, list, burn-out started on
  // `controller`, class choice (no character) or selection, the three notice pictures.
  // "characters" null or absent is an empty list; of another type, the reply changes nothing (one
  // warning).
  static void NetRevCharList(qv::Component& controller, const nlohmann::ordered_json& reply);
  // The title burn-out (LoginSystem.AZ_HideTitleScreen), a timed sequence.
  static qv::Sequence<> HideTitleScreen(float BurnTime);

  // The child `name` of "Canvas_Login" (shown or hidden); nullptr without the canvas.
  static qv::Object* Screen(std::string_view name);
  static bool IsShown(std::string_view name);
  // Shows or hides a screen of "Canvas_Login", with a transcript line when that changes it.
  static void SetShown(std::string_view name, bool shown);
  // Shows a screen of "Canvas_Login" and calls its method `fill` (what it shows) before the shown
  // line, so that the line holds what the player sees and not what it showed the last time.
  static void ShowFilled(std::string_view name, std::string_view fill,
                         qv::CallSite site = qv::CallSite::current());

  // Forgets the link of the last "login".
  static void Reset();

 private:
  static void SignInByStoredMethod(qv::Component& controller);
  static void SendStoredLogin(const std::string& id);
};
