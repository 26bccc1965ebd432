#include "launch/sign_in_handlers.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "launch/canvas_customize.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/wnd_popup_type01.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;
using qv::platform::Platform;

constexpr const char* kController = "LoginSystem";
constexpr const char* kCreateButton = "Intro_Customize/Right_Info/Btn_CharacterCreate";

// "result" as a boolean. A reply without one leaves the player waiting on that road with nothing to
// press: the link is given up, so the lost-link pop-up offers the reconnect, which asks again.
std::optional<bool> ResultOf(ClientSocket& socket, Payload& p) {
  const bool result = p.Bool("result");
  if (p) return result;
  socket.CloseSocket();
  socket.SetDisconnected();
  return std::nullopt;
}

void Notice(std::string_view canvas, int textId, int priority, float seconds) {
  if (UI_NoticeGroup* channel = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal, canvas))
    channel->AZ_SetNoticeInfo(priority, Texts::Get(textId), "", 0, 0, seconds, "");
}

}  // namespace

void SignInHandlers::Register() {
  MessageCatalog::Register("checkversion", &OnCheckVersion);
  MessageCatalog::Register("login", &OnLogin);
  MessageCatalog::Register("charlist", &OnCharList);
  MessageCatalog::Register("createchar", &OnCreateChar);
  MessageCatalog::Register("deletechar", &OnDeleteChar);
  MessageCatalog::Register("explandcharslot", &OnExpandCharSlot);
  MessageCatalog::Register("accountmove", &OnAccountMove);
}

void SignInHandlers::OnCheckVersion(ClientSocket& socket, Payload p) {
  const auto result = ResultOf(socket, p);
  if (!result) return;
  if (*result) {
    if (qv::Object* controller = qv::Object::Find(kController))
      controller->SendMessage("AZ_CompleteVersionCheck");
    return;
  }
  // This version cannot go on: the box offers the store page or quitting. Without its template
  // the box does not open (one warning) and the sign-in simply does not continue.
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::UpdateRequired), Texts::Get(kTextUpdateTitle),
                         Texts::Get(kTextUpdateRequired));
}

void SignInHandlers::OnLogin(ClientSocket& socket, Payload p) {
  Platform::Analytics().LogLogin();
  const auto result = ResultOf(socket, p);
  if (!result) return;
  qv::SendAt(kController, "OnLogin", *result);
}

void SignInHandlers::OnCharList(ClientSocket&, Payload p) {
  if (!p.ExpectObject()) return;
  if (qv::Object* controller = qv::Object::Find(kController))
    controller->SendMessage("AZ_NetRevCharList", qv::ShareJson(p.json()));
}

void SignInHandlers::OnCreateChar(ClientSocket& socket, Payload p) {
  Platform::Analytics().LogEvent("CreateCharacter");
  const auto result = ResultOf(socket, p);
  // A reply without its outcome closed the link: the request ends as one whose link went, so the
  // screen lets the player send again after the reconnect.
  if (!result) return;
  Canvas_Customize::CreateAnswered();
  qv::Object* canvas = qv::Object::Find("Canvas_Login");
  if (!canvas) return;
  if (*result) {
    if (qv::Object* screen = canvas->FindChild("Intro_Customize"))
      screen->SendMessage("AZ_SuccessCreateCharacter", qv::ShareJson(p.json()));
    return;
  }
  // Refused, with a reason word or without: the player must be able to try again.
  Notice("Canvas_Login", kTextCreateRefused, 1, 2.0f);
  qv::Object* button = canvas->FindChild(kCreateButton);
  if (auto* b = button ? button->GetComponent<qv::Button>() : nullptr) b->SetInteractable(true);
}

void SignInHandlers::OnDeleteChar(ClientSocket& socket, const Json&) {
  socket.ReqCharList();
}

void SignInHandlers::OnExpandCharSlot(ClientSocket& socket, const Json&) {
  socket.ReqCharList();
}

void SignInHandlers::OnAccountMove(ClientSocket& socket, Payload p) {
  const auto result = ResultOf(socket, p);
  if (!result) return;
  if (!*result) {
    Notice(qv::screen::kInGame, kTextAccountMoveRefused, 0, 3.5f);
    return;
  }
  const std::string id = p.String("id");
  if (!p) return;
  if (id.empty()) {
    p.Fault("id", "non-empty text");
    return;
  }
  socket.m_UserId = id;
  PlayerInfo::UserID = id;
  PlayerInfo::LoginBy =
      id.front() == 'g' ? PlayerInfo::LoginMethod::GooglePlay : PlayerInfo::LoginMethod::Facebook;
  // Stored now: the move must survive a quit even when the settings window was closed meanwhile.
  PlayerInfo::StoreSettingsRecord();
  if (qv::Object* canvas = qv::screen::InGame()) {
    qv::Send(canvas->FindChild("Wnd_Options"), "AZ_OnAccountMove", id);
  }
  Notice(qv::screen::kInGame, kTextAccountMoved, 0, 3.5f);
}
