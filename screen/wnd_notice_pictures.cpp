/*
 * Shows notice pictures fetched over HTTP. Each window starts a sequence that hides it, waits for
 * the download and then makes it visible and writes its line, so nothing half-loaded is seen. The
 * two dismissible kinds first check whether they were put off for today, and destroy themselves
 * when the download fails. The maintenance notice instead depends on a presence file and appears
 * even without its picture, and its buttons end the application.
 */
#include "screen/wnd_notice_pictures.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/local_day.h"
#include "engine/http.h"
#include "engine/ui/controls.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "screen/box_common.h"
#include "screen/in_game.h"

namespace {

constexpr double kPresenceTimeoutSeconds = 10;

bool Korean() {
  return Global::LanguageNo == 0;
}

}  // namespace

// ---- Shared by the three pictures ----------------------------------------------------------

void Wnd_Picture::Woken() {
  image_ = Bind<qv::RawImage>("Image");
}

// Uses alpha and not the active flag, so the object stays active while its sequence waits for the
// download.
void Wnd_Picture::Hide() {
  if (auto* group = object()->GetComponent<qv::CanvasGroup>()) group->SetAlpha(0);
}

// Null bytes leave the image's texture as it is and still make the window visible. Report comes
// last, once the window is visible and file_ names what it shows.
void Wnd_Picture::ShowPicture(const std::string& file, const std::string* bytes) {
  if (qv::RawImage* image = image_.get(); image && bytes)
    image->SetTexture(qv::Texture::FromBytes(file, *bytes));
  if (auto* group = object()->GetComponent<qv::CanvasGroup>()) group->SetAlpha(1);
  file_ = file;
  Report();
}

// ---- Shared by the character-list and zone-entry pictures ----------------------------------

void Wnd_NoticePicture::Woken() {
  Wnd_Picture::Woken();
  check_ = Bind<qv::Toggle>("Btn_Check");
}

void Wnd_NoticePicture::AZ_OnChangeDontSeeToday(bool isOn) {
  // Ticking the box only closes the window; the day is stored in Destroyed, which reads the
  // toggle.
  if (isOn) Close();
}

void Wnd_NoticePicture::AZ_OnClickClose() {
  Close();
}

// Storing here covers both ways of closing with one check. The toggle is fetched with
// getUntilFreed because the object is already being destroyed at this point.
void Wnd_NoticePicture::Destroyed() {
  // Its own children are still there while it goes.
  const qv::Toggle* toggle = check_.getUntilFreed();
  if (toggle && toggle->isOn()) local_day::StoreNow(PreferenceKey());
}

// ---- Wnd_OnCheck ---------------------------------------------------------------------------

void Wnd_OnCheck::Methods(qv::MethodTable<Wnd_OnCheck>& m) {
  m.Add<&Wnd_OnCheck::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnCheck::AZ_OnClickOpenCafe>("AZ_OnClickOpenCafe");
}

Wnd_OnCheck* Wnd_OnCheck::Open(qv::Object* canvas) {
  return qv::screen::Open<Wnd_OnCheck>(qv::screen::Source::Builtin(kResource), canvas);
}

void Wnd_OnCheck::Started() {
  StartSequence(Run(), "Run");
}

qv::Sequence<> Wnd_OnCheck::Run() {
  Hide();
  auto presence = qv::Http::Head(boxes::ContentUrl(kPresenceFile), kPresenceTimeoutSeconds);
  co_await presence;
  // The file's existence is the switch for the notice: a failed or timed-out request counts as no
  // maintenance, and the window goes without having been seen.
  if (!presence->Result().ok) {
    qv::Object::Destroy(object());
    co_return;
  }
  const std::string file = Korean() ? "Notice/OnCheck.jpg" : "Notice/OnCheck_Eng.jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  // The maintenance notice shows with its buttons whatever the download brought.
  ShowPicture(file, picture->Result().ok ? &picture->Result().body : nullptr);
}

void Wnd_OnCheck::AZ_OnClickClose() {
  // Only the first press on either button acts, so the application is not asked to quit twice.
  if (!TakePress()) return;
  Close();
  boxes::QuitApplication();
}

void Wnd_OnCheck::AZ_OnClickOpenCafe() {
  if (!TakePress()) return;
  boxes::OpenPage(boxes::CommunityPageUrl());
  Close();
  boxes::QuitApplication();
}

// ---- Wnd_OnCreate --------------------------------------------------------------------------

void Wnd_OnCreate::Methods(qv::MethodTable<Wnd_OnCreate>& m) {
  m.Add<&Wnd_OnCreate::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnCreate::AZ_OnClickOpenCafe>("AZ_OnClickOpenCafe");
  m.Add<&Wnd_OnCreate::AZ_OnChangeDontSeeToday>("AZ_OnChangeDontSeeToday");
}

std::string Wnd_OnCreate::FileNameOf(int n) {
  // Picture 2 is "OnCreate_2" in Korean and "OnCreate_2_Eng" in any other language.
  return "OnCreate_" + std::to_string(n) + (Korean() ? "" : "_Eng");
}

void Wnd_OnCreate::OpenAll(qv::Object* parent) {
  if (!parent) parent = qv::Object::Find("Canvas_Login");
  for (int n = 1; n <= kPictureCount; ++n) {
    auto* self = qv::screen::Open<Wnd_OnCreate>(qv::screen::Source::Builtin(kResource), parent,
                                                "Wnd_OnCreate_" + std::to_string(n));
    // The pictures share one template and parent, so when one fails to open the rest would fail
    // the same way and only repeat the warning.
    if (!self) return;
    // Has to be set before Started launches Run, which builds the download path from it.
    self->m_FileName = FileNameOf(n);
  }
}

void Wnd_OnCreate::LoadFields(const qv::Json& fields) {
  qv::FieldReader(fields, this).String("m_FileName", m_FileName);
}

void Wnd_OnCreate::Started() {
  StartSequence(Run(), "Run");
}

qv::Sequence<> Wnd_OnCreate::Run() {
  // Checked before the download, so a picture put off for today costs no request.
  if (local_day::StoredToday(PreferenceKey())) {
    qv::Object::Destroy(object());
    co_return;
  }
  Hide();
  const std::string file = "Notice/" + m_FileName + ".jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  if (!picture->Result().ok) {
    qv::Object::Destroy(object());
    co_return;
  }
  ShowPicture(file, &picture->Result().body);
}

// Takes no press and does not close, so the picture stays up with its controls working after the
// page opens.
void Wnd_OnCreate::AZ_OnClickOpenCafe() {
  boxes::OpenPage(boxes::CommunityPageUrl());
}

// ---- Wnd_OnMain ----------------------------------------------------------------------------

void Wnd_OnMain::Methods(qv::MethodTable<Wnd_OnMain>& m) {
  m.Add<&Wnd_OnMain::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnMain::AZ_OnChangeDontSeeToday>("AZ_OnChangeDontSeeToday");
}

Wnd_OnMain* Wnd_OnMain::Open(qv::Object* parent) {
  if (!parent) parent = qv::screen::InGame();
  return qv::screen::Open<Wnd_OnMain>(qv::screen::Source::Wnd(kTemplate), parent, kTemplate);
}

void Wnd_OnMain::Started() {
  StartSequence(Run(), "Run");
}

qv::Sequence<> Wnd_OnMain::Run() {
  if (isShown || local_day::StoredToday(kPreferenceKey)) {
    qv::Object::Destroy(object());
    co_return;
  }
  Hide();
  const std::string file = Korean() ? "Notice/OnMain.jpg" : "Notice/OnMain_Eng.jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  if (!picture->Result().ok) {
    qv::Object::Destroy(object());  // the next zone entry tries again
    co_return;
  }
  // Set only once the picture has arrived, so a failed download does not count as shown.
  isShown = true;
  ShowPicture(file, &picture->Result().body);
}
