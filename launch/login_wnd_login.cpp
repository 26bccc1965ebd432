/*
 * Lets the player sign in with a typed id in the test build. Waking places the window, binds its
 * two controls and fills in the current account id. A press hands the typed id to SignIn, then
 * stores it as the account and hides the controls for a while.
 */
#include "launch/login_wnd_login.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_controls.h"
#include "launch/sign_in.h"

void LoginWndLogin::Methods(qv::MethodTable<LoginWndLogin>& m) {
  m.Add<&LoginWndLogin::AZ_OnLogin>("AZ_OnLogin");
  m.Add<&LoginWndLogin::AZ_OnEditID>("AZ_OnEditID");
}

void LoginWndLogin::Woken() {
  if (auto* rect = qv::RectTransform::Of(object())) {
    rect->SetAnchoredPosition3D({0, -200, 0});
  } else {
    object()->SetLocalPosition({0, -200, 0});
  }
  object()->SetLocalScale({1, 1, 1});
  input_ = Bind<qv::InputField>(kInput);
  button_ = Bind<qv::Object>(kButton);
  ShowControls(true);
  if (qv::InputField* input = input_.get()) input->SetTextWithoutNotify(PlayerInfo::UserID);
  Report();
}

std::string LoginWndLogin::LineTexts() const {
  // The account id goes along as the text to mask, since Woken writes it into the input.
  return qv::screen::ShownTexts(object(), PlayerInfo::UserID);
}

void LoginWndLogin::ShowControls(bool shown) {
  if (qv::InputField* input = input_.get()) input->object()->SetActive(shown);
  if (qv::Object* button = button_.get()) button->SetActive(shown);
}

qv::Sequence<> LoginWndLogin::AZ_OnLogin() {
  if (!Global::IsTestServer()) {
    qv::Log::Warning("sign-in: the typed id exists only in the test build; nothing is sent");
    co_return;
  }
  const qv::InputField* input = input_.get();
  const std::string id = input ? input->text() : std::string();
  if (id.empty()) co_return;  // an empty id would only be refused, which quits the application
  SignIn::SendLogin(id);
  PlayerInfo::UserID = id;
  PlayerInfo::StoreSettingsRecord();
  ShowControls(false);
  co_await qv::Seconds(kPressPause);
  // The controls return after the 5 s whether or not an answer has come; nothing here waits for
  // one.
  ShowControls(true);
}
