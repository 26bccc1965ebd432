#include "launch/login_wnd_login.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_controls.h"
#include "launch/sign_in.h"
#include "launch/window_lines.h"

namespace {

constexpr const char* kInput = "InputID";
constexpr const char* kButton = "Btn_Login";

qv::InputField* InputOf(const qv::Object* window) {
  qv::Object* o = window->FindChild(kInput);
  return o ? o->GetComponent<qv::InputField>() : nullptr;
}

}  // namespace

void LoginWndLogin::Methods(qv::MethodTable<LoginWndLogin>& m) {
  m.Add<&LoginWndLogin::AZ_OnLogin>("AZ_OnLogin");
  m.Add<&LoginWndLogin::AZ_OnEditID>("AZ_OnEditID");
}

void LoginWndLogin::Awake() {
  if (auto* rect = qv::RectTransform::Of(object())) {
    rect->SetAnchoredPosition3D({0, -200, 0});
  } else {
    object()->SetLocalPosition({0, -200, 0});
  }
  object()->SetLocalScale({1, 1, 1});
  ShowControls(true);
  if (qv::InputField* input = InputOf(object())) input->SetTextWithoutNotify(PlayerInfo::UserID);
  WindowLines::Shown(object(), PlayerInfo::UserID);
}

void LoginWndLogin::OnDestroy() {
  WindowLines::Closed(object()->name());
}

void LoginWndLogin::ShowControls(bool shown) {
  for (const char* child : {kInput, kButton}) {
    if (qv::Object* o = object()->FindChild(child)) o->SetActive(shown);
  }
}

qv::Sequence LoginWndLogin::AZ_OnLogin() {
  if (!Global::IsTestServer()) {
    qv::Log::Warning("sign-in: the typed id exists only in the test build; nothing is sent");
    co_return;
  }
  const qv::InputField* input = InputOf(object());
  const std::string id = input ? input->text() : std::string();
  if (id.empty()) co_return;  // an empty id would only be refused, which quits the application
  SignIn::SendLogin(id);
  PlayerInfo::UserID = id;
  PlayerInfo::StoreSettingsRecord();
  ShowControls(false);
  co_await qv::Seconds(kPressPause);
  ShowControls(true);
}
