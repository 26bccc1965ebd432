#pragma once
// The protocol's handlers of the sign-in link and the account requests. Apart from the account
// move they decide nothing: they hand the answer to the login controller "LoginSystem" or the
// creation screen by method name, or ask for the character list again. A receiver that does not
// exist is skipped. A "checkversion", "login", "createchar" or "accountmove" reply without a
// boolean "result" gives up the link (one warning): the lost-link pop-up then offers the
// reconnect, which asks again. Main thread (the frame's dispatch).
#include <nlohmann/json_fwd.hpp>

#include "net/payload.h"

class ClientSocket;

class SignInHandlers {
 public:
  SignInHandlers() = delete;
  using Json = nlohmann::ordered_json;

  // Text ids.
  static constexpr int kTextAccountMoved = 72013;
  static constexpr int kTextAccountMoveRefused = 72014;
  static constexpr int kTextCreateRefused = 72015;
  static constexpr int kTextUpdateTitle = 72101;
  static constexpr int kTextUpdateRequired = 72109;

  // Fills the slots of "checkversion", "login", "charlist", "createchar", "deletechar",
  // "explandcharslot" and "accountmove".
  static void Register();

  // True: "AZ_CompleteVersionCheck" on "LoginSystem". False: the update-required box (kind 999).
  static void OnCheckVersion(ClientSocket& socket, qv::net::Payload p);
  // The analytics login event, then "OnLogin"(result) on "LoginSystem".
  static void OnLogin(ClientSocket& socket, qv::net::Payload p);
  // The whole payload to "AZ_NetRevCharList" on "LoginSystem".
  static void OnCharList(ClientSocket& socket, qv::net::Payload p);
  // The analytics event "CreateCharacter"; success to "Intro_Customize", a refusal (with or
  // without a reason word) shows text 72015 and makes the create button pressable again.
  static void OnCreateChar(ClientSocket& socket, qv::net::Payload p);
  // Both ask for the character list again, whatever they say.
  static void OnDeleteChar(ClientSocket& socket, const Json& e);
  static void OnExpandCharSlot(ClientSocket& socket, const Json& e);
  // Success moves the account to the id: the protocol's id, PlayerInfo's account and sign-in
  // method (game service for an id starting with "g", else social network), the stored settings
  // record; the settings window, when open, only redraws. Either way a centre notice.
  static void OnAccountMove(ClientSocket& socket, qv::net::Payload p);
};
