/*
 * Holds the picked language in m_SelectLanguage until Confirm copies it to Global::LanguageNo. The
 * two language buttons change only the pick and its marks. Confirm stores the settings, closes the
 * window and starts AZ_ChangeChannel on another object, which waits and then sends the save
 * request.
 */
#include "settings/wnd_select_language.h"

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/math.h"
#include "net/client_socket.h"
#include "screen/fx_fade_out.h"

namespace {

constexpr float kFadeSpeed = 1.5f;
constexpr float kFadeHold = 3;
// Seconds AZ_ChangeChannel waits before it sends the request, so the fade is started first.
constexpr float kReloadAfter = 1;

// Climbs to the ancestor that has no parent; null in gives null out.
qv::Object* RootOf(qv::Object* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

}  // namespace

void Wnd_SelectLanguage::Methods(qv::MethodTable<Wnd_SelectLanguage>& m) {
  m.Add<&Wnd_SelectLanguage::AZ_ShowSelectLanguage>("AZ_ShowSelectLanguage");
  m.Add<&Wnd_SelectLanguage::AZ_OnClick_Korea>("AZ_OnClick_Korea");
  m.Add<&Wnd_SelectLanguage::AZ_OnClick_USA>("AZ_OnClick_USA");
  m.Add<&Wnd_SelectLanguage::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_SelectLanguage::AZ_OnClick_Confirm>("AZ_OnClick_Confirm");
}

Wnd_SelectLanguage* Wnd_SelectLanguage::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_SelectLanguage>(qv::screen::Source::Wnd(kTemplate), parent, kName);
}

void Wnd_SelectLanguage::Woken() {
  korean_ = Bind<qv::Object>("Contents/Btn_Group/Btn_Kor/Select");
  english_ = Bind<qv::Object>("Contents/Btn_Group/Btn_Eng/Select");
  object()->SetLocalScale({1, 1, 1});
  // Starting from the language in force lets Confirm tell an unchanged pick from a new one.
  m_SelectLanguage = Global::LanguageNo;
  AZ_ShowSelectLanguage();
}

void Wnd_SelectLanguage::AZ_ShowSelectLanguage() {
  // A mark that did not bind is skipped, and a value other than 0 or 1 switches both marks off.
  if (qv::Object* mark = korean_.get()) mark->SetActive(m_SelectLanguage == 0);
  if (qv::Object* mark = english_.get()) mark->SetActive(m_SelectLanguage == 1);
}

void Wnd_SelectLanguage::AZ_OnClick_Korea() {
  m_SelectLanguage = 0;
  AZ_ShowSelectLanguage();
}

void Wnd_SelectLanguage::AZ_OnClick_USA() {
  m_SelectLanguage = 1;
  AZ_ShowSelectLanguage();
}

void Wnd_SelectLanguage::AZ_OnClick_Close() {
  if (TakePress()) qv::Object::Destroy(object());
}

void Wnd_SelectLanguage::AZ_OnClick_Confirm() {
  // From here on the window takes no presses: a second Confirm cannot start a second reload.
  if (!TakePress()) return;
  // An unchanged pick only removes the window: nothing is stored and no reload starts.
  if (m_SelectLanguage == Global::LanguageNo) {
    qv::Object::Destroy(object());
    return;
  }
  // Set before the store call, which is handed no language of its own.
  Global::LanguageNo = m_SelectLanguage;
  PlayerInfo::StoreSettingsRecord();

  qv::Object* canvas = RootOf(object());
  Close();  // "Disappear"; the reload no longer needs the window
  Global::LoadingMsg = Global::GetGameTip();
  Global::LoadingTip = Global::GetGameImageTip();
  qv::Object* host = nullptr;
  if (FX_FadeOut::Begin(canvas, "Out", kFadeSpeed, kFadeHold, qv::Color(0, 0, 0, 0), true)) {
    host = canvas->FindChild(FX_FadeOut::kObjectName);
  } else {
    // Without an overlay the reload still goes, on the object that outlives every scene.
    qv::Log::Warning("language: no fade overlay under " + canvas->name() + "; reloading without it");
    host = ClientSocket::GetInstance()->object();
  }
  qv::StartSequence(host, AZ_ChangeChannel(qv::Ref<qv::Object>(object())), "AZ_ChangeChannel");
}

// Static, with the window passed as a Ref, so the steps after the wait touch no member of a window
// that may be gone.
qv::Sequence<> Wnd_SelectLanguage::AZ_ChangeChannel(qv::Ref<qv::Object> window) {
  co_await qv::Seconds(kReloadAfter);
  ClientSocket* socket = ClientSocket::GetInstance();
  // Under the login canvas the place is reset to zeros before the request; elsewhere the current
  // map and channel are sent.
  if (qv::Object::Find("Canvas_Login")) {
    Global::PhaseIndex = 0;
    Global::PhaseQuestID = 0;
    PlayerInfo::PortalId = 0;
    PlayerInfo::MapID = 0;
    socket->ReqSave("SelectCharacter", 0, 0);
  } else {
    socket->ReqSave("MoveZone", PlayerInfo::MapID, PlayerInfo::ChannelID);
  }
  if (qv::Object* w = window.get()) qv::Object::Destroy(w);
}
