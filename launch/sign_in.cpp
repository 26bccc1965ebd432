#include "launch/sign_in.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "launch/character_list.h"
#include "launch/creation_common.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "screen/wnd_notice_pictures.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::platform::Platform;
using Method = PlayerInfo::LoginMethod;

const std::vector<std::string> kReadPermissions{"public_profile", "email"};

// A stored sign-in that cannot go on: the title shows and nothing is sent; no panel opens.
void ShowTitleOnly() {
  SignIn::SetShown(SignIn::kTitle, true);
}

void SignInAs(Method method, const std::string& id) {
  PlayerInfo::UserID = id;
  PlayerInfo::LoginBy = method;
}

// The link a "login" went out on, kept on the socket's own object so that it lives and dies with
// the socket.
class LoginLinkMark : public qv::Component {
  QV_COMPONENT(LoginLinkMark)
 public:
  std::uint64_t link = 0;  // 0: none yet
};

LoginLinkMark* MarkOf(const ClientSocket* socket) {
  return socket ? socket->object()->GetComponent<LoginLinkMark>() : nullptr;
}

}  // namespace

void SignIn::Reset() {
  if (LoginLinkMark* mark = MarkOf(ClientSocket::Instance())) mark->link = 0;
}

void SignIn::SendLogin(const std::string& id) {
  ClientSocket* socket = ClientSocket::GetInstance();
  socket->ReqLogin(id);
  if (!socket->isConnected()) return;
  LoginLinkMark* mark = MarkOf(socket);
  if (!mark) mark = socket->object()->AddComponent<LoginLinkMark>();
  mark->link = socket->linkGeneration();
}

bool SignIn::LoginSentOnThisLink() {
  const ClientSocket* socket = ClientSocket::Instance();
  const LoginLinkMark* mark = MarkOf(socket);
  return mark && socket->isConnected() && mark->link == socket->linkGeneration();
}

qv::Object* SignIn::Screen(std::string_view name) {
  qv::Object* canvas = qv::Object::Find(kCanvas);
  return canvas ? canvas->FindChild(name) : nullptr;
}

bool SignIn::IsShown(std::string_view name) {
  const qv::Object* screen = Screen(name);
  return screen && screen->activeInHierarchy();
}

void SignIn::SetShown(std::string_view name, bool shown) {
  qv::Object* screen = Screen(name);
  if (!screen || screen->activeSelf() == shown) return;
  screen->SetActive(shown);
  if (shown) {
    qv::screen::WriteShown(screen);
  } else {
    qv::screen::WriteHidden(name);
  }
}

void SignIn::ShowFilled(std::string_view name, std::string_view fill, qv::CallSite site) {
  qv::Object* screen = Screen(name);
  const bool shownBefore = screen && screen->activeSelf();
  if (screen && !shownBefore) screen->SetActive(true);
  qv::Send(screen, fill, {}, site);
  if (screen && !shownBefore) qv::screen::WriteShown(screen);
}

// ---- Connection ----

qv::Sequence<> SignIn::CompleteDownload() {
  if (UI_NoticeGroup* channel = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal, kCanvas))
    channel->AZ_SetNoticeInfo(1, Texts::Get(kTextConnecting), "", 0, 0, 1.0f, "");
  co_await qv::Seconds(1.5f);
  ClientSocket::GetInstance()->InitSocket();
}

// ---- Version accepted ----

void SignIn::CompleteVersionCheck(qv::Component& controller) {
  if (PlayerInfo::UserID.empty()) {
    // The sign-in panel has been open since the connection; the title shows under it.
    SetShown(kUpdate, false);
    SetShown(kTitle, true);
    return;
  }
  if (IsShown(kUpdate)) {
    qv::Send(Screen(kUpdate), "AZ_StopStoryScroll");
  }
  if (LoginSentOnThisLink()) {
    // Chosen on the panel before the version answer: that "login" stands; a second one would ask
    // for the character list twice.
    qv::Log::Info("sign-in: a login already went out on this link; none is sent again");
    return;
  }
  SignInByStoredMethod(controller);
}

void SignIn::SignInByStoredMethod(qv::Component& controller) {
  const qv::Ref<qv::Component> host(&controller);
  switch (PlayerInfo::LoginBy) {
    case Method::Facebook: {
      auto& social = Platform::Social();
      auto afterInit = [host] {
        if (!host) return;
        auto& s = Platform::Social();
        if (s.IsLoggedIn()) {
          SignInAs(Method::Facebook, s.AccessTokenUserId());
          SendStoredLogin(PlayerInfo::UserID);
        } else {
          s.LogInWithReadPermissions(kReadPermissions, [host](const qv::platform::LoginResult& r) {
            if (host) StoredFBAuthCallback(r);
          });
        }
      };
      if (!social.IsInitialized()) {
        social.Initialize(afterInit);
      } else {
        afterInit();
      }
      return;
    }
    case Method::GooglePlay: {
      auto& games = Platform::GameService();
      if (games.IsAuthenticated()) {
        SignInAs(Method::GooglePlay, games.LocalPlayerId());
        SendStoredLogin(PlayerInfo::UserID);
        return;
      }
      games.Authenticate([host](const qv::platform::AuthResult& r) {
        if (!host) return;
        if (!r.success) {
          qv::Log::Warning("sign-in: the game service did not authenticate the player: " + r.error);
          ShowTitleOnly();
          return;
        }
        SignInAs(Method::GooglePlay, Platform::GameService().LocalPlayerId());
        SendStoredLogin(PlayerInfo::UserID);
      });
      return;
    }
    default:  // guest and typed id
      SendStoredLogin(PlayerInfo::UserID);
      return;
  }
}

void SignIn::StoredFBAuthCallback(const qv::platform::LoginResult& result) {
  if (!result.Succeeded()) {
    ShowTitleOnly();
    return;
  }
  SignInAs(Method::Facebook, result.UserId());
  SendStoredLogin(PlayerInfo::UserID);
}

void SignIn::SendStoredLogin(const std::string& id) {
  if (id.empty()) {
    // The service answered without an id: a "login" without one would only be refused, which
    // quits the application.
    qv::Log::Warning("sign-in: the sign-in service gave no account id; nothing is sent");
    ShowTitleOnly();
    return;
  }
  if (LoginSentOnThisLink()) return;
  SendLogin(id);
}

// ---- Login answer and character list ----

void SignIn::OnLogin(bool result) {
  if (!result) {
    qv::Log::Info("sign-in: the server refused the login; the application quits");
    boxes::QuitApplication();
    return;
  }
  if (qv::Object* window = Screen(kInputWindow)) qv::Object::Destroy(window);
  ClientSocket::GetInstance()->ReqCharList();
}

void SignIn::NetRevCharList(qv::Component& controller, const Json& reply) {
  qv::net::Payload p("charlist", reply);
  if (!CharacterList::Fill(p)) return;
  // "result" is not consulted: the slot count and the list stand whatever it says. A slot count
  // that is missing or out of range keeps the one there was.
  Global::MaxCharacterSlot =
      p.Count("maxslot", static_cast<int>(CharacterList::kSlots), Global::MaxCharacterSlot);
  const bool empty = CharacterList::CharList.empty();

  controller.StartSequence(HideTitleScreen(empty ? kBurnEmpty : kBurnFilled), "AZ_HideTitleScreen");
  // Every character screen is hidden first, so the one shown sets itself up anew for every list:
  // a list after a reconnect in the middle of a creation starts it again from the class choice,
  // with no earlier class, look or preview left behind.
  for (std::string_view screen : kCharacterScreens) SetShown(screen, false);
  if (qv::Object* preview = qv::Object::Find(creation::kPreviewOwner)) qv::Object::Destroy(preview);
  SetShown(empty ? kSelectClass : kSelectCharacter, true);
  if (qv::Object* canvas = qv::Object::Find(kCanvas)) Wnd_OnCreate::OpenAll(canvas);
}

qv::Sequence<> SignIn::HideTitleScreen(float BurnTime) {
  if (IsShown(kTitle)) {
    qv::Object* title = Screen(kTitle);
    qv::Send(title->FindChild("BG"), "BurnOut", BurnTime);
    // The logos, the version and the rights notice: everything on the title but its picture.
    const std::vector<qv::Object*> children = title->children();
    for (qv::Object* child : children) {
      if (child->name() != "BG") child->SetActive(false);
    }
    co_await qv::Seconds(kTitleHideDelay);
    SetShown(kTitle, false);
  } else if (IsShown(kUpdate)) {
    qv::Object* update = Screen(kUpdate);
    for (const char* path : {"Story/BG1", "Story/BG2"}) {
      qv::Object* picture = update->FindChild(path);
      if (picture && picture->activeInHierarchy()) picture->SendMessage("BurnOut", BurnTime);
    }
    for (const char* path : {"Story/Message", "Download"}) {
      if (qv::Object* o = update->FindChild(path)) o->SetActive(false);
    }
    co_await qv::Seconds(kTitleHideDelay);
    SetShown(kUpdate, false);
  }
}
