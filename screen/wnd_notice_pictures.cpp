#include "screen/wnd_notice_pictures.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/local_day.h"
#include "engine/assets/resources.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "screen/box_common.h"

namespace {

constexpr double kPresenceTimeoutSeconds = 10;

void SetAlpha(qv::Object* window, float alpha) {
  if (auto* group = window->GetComponent<qv::CanvasGroup>()) group->SetAlpha(alpha);
}

// The received picture into the window's picture area.
void PutPicture(qv::Object* window, const std::string& file, const std::string& bytes) {
  qv::Object* area = window->FindChild("Image");
  if (auto* image = area ? area->GetComponent<qv::RawImage>() : nullptr)
    image->SetTexture(qv::Texture::FromBytes(file, bytes));
}

void Place(qv::Object* window) {
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
}

bool Korean() {
  return Global::LanguageNo == 0;
}

}  // namespace

// ---- Shared by the character-list and zone-entry pictures ----------------------------------

void Wnd_NoticePicture::AZ_OnChangeDontSeeToday(bool isOn) {
  if (isOn) qv::Object::Destroy(object());
}

void Wnd_NoticePicture::AZ_OnClickClose() {
  qv::Object::Destroy(object());
}

void Wnd_NoticePicture::OnDestroy() {
  qv::Object* check = object()->FindChild("Btn_Check");
  auto* toggle = check ? check->GetComponent<qv::Toggle>() : nullptr;
  if (toggle && toggle->isOn()) local_day::StoreNow(PreferenceKey());
}

// ---- Wnd_OnCheck ---------------------------------------------------------------------------

void Wnd_OnCheck::Methods(qv::MethodTable<Wnd_OnCheck>& m) {
  m.Add<&Wnd_OnCheck::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnCheck::AZ_OnClickOpenCafe>("AZ_OnClickOpenCafe");
}

Wnd_OnCheck* Wnd_OnCheck::Open(qv::Object* canvas) {
  qv::Object* window = qv::Resources::Instantiate(kResource, canvas);
  if (!window) return nullptr;
  Place(window);
  auto* self = window->GetComponent<Wnd_OnCheck>();
  if (!self) {
    qv::Log::Warning("Wnd_OnCheck: the resource has no maintenance picture component");
    qv::Object::Destroy(window);
  }
  return self;
}

void Wnd_OnCheck::Start() {
  StartSequence(Run(), "Run");
}

qv::Sequence Wnd_OnCheck::Run() {
  SetAlpha(object(), 0);
  auto presence = qv::Http::Head(boxes::ContentUrl(kPresenceFile), kPresenceTimeoutSeconds);
  co_await presence;
  if (!presence->Result().ok) {
    qv::Object::Destroy(object());
    co_return;
  }
  const std::string file = Korean() ? "Notice/OnCheck.jpg" : "Notice/OnCheck_Eng.jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  // The maintenance notice shows with its buttons whatever the download brought.
  if (picture->Result().ok) PutPicture(object(), file, picture->Result().body);
  SetAlpha(object(), 1);
  boxes::Report("Wnd_OnCheck", file);
}

void Wnd_OnCheck::AZ_OnClickClose() {
  qv::Object::Destroy(object());
  boxes::QuitApplication();
}

void Wnd_OnCheck::AZ_OnClickOpenCafe() {
  boxes::OpenPage(boxes::CommunityPageUrl());
  qv::Object::Destroy(object());
  boxes::QuitApplication();
}

// ---- Wnd_OnCreate --------------------------------------------------------------------------

void Wnd_OnCreate::Methods(qv::MethodTable<Wnd_OnCreate>& m) {
  m.Add<&Wnd_OnCreate::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnCreate::AZ_OnClickOpenCafe>("AZ_OnClickOpenCafe");
  m.Add<&Wnd_OnCreate::AZ_OnChangeDontSeeToday>("AZ_OnChangeDontSeeToday");
}

std::string Wnd_OnCreate::FileNameOf(int n) {
  return "OnCreate_" + std::to_string(n) + (Korean() ? "" : "_Eng");
}

void Wnd_OnCreate::OpenAll(qv::Object* parent) {
  if (!parent) parent = qv::Object::Find("Canvas_Login");
  for (int n = 1; n <= kPictureCount; ++n) {
    qv::Object* window = qv::Resources::Instantiate(kResource, parent, "Wnd_OnCreate_" + std::to_string(n));
    if (!window) return;
    Place(window);
    if (auto* self = window->GetComponent<Wnd_OnCreate>()) self->m_FileName = FileNameOf(n);
  }
}

void Wnd_OnCreate::LoadFields(const qv::Json& fields) {
  qv::FieldReader(fields, this).String("m_FileName", m_FileName);
}

void Wnd_OnCreate::Start() {
  StartSequence(Run(), "Run");
}

qv::Sequence Wnd_OnCreate::Run() {
  if (local_day::StoredToday(PreferenceKey())) {
    qv::Object::Destroy(object());
    co_return;
  }
  SetAlpha(object(), 0);
  const std::string file = "Notice/" + m_FileName + ".jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  if (!picture->Result().ok) {
    qv::Object::Destroy(object());
    co_return;
  }
  PutPicture(object(), file, picture->Result().body);
  SetAlpha(object(), 1);
  boxes::Report(object()->name(), file);
}

void Wnd_OnCreate::AZ_OnClickOpenCafe() {
  boxes::OpenPage(boxes::CommunityPageUrl());
}

// ---- Wnd_OnMain ----------------------------------------------------------------------------

void Wnd_OnMain::Methods(qv::MethodTable<Wnd_OnMain>& m) {
  m.Add<&Wnd_OnMain::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnMain::AZ_OnChangeDontSeeToday>("AZ_OnChangeDontSeeToday");
}

Wnd_OnMain* Wnd_OnMain::Open(qv::Object* parent) {
  if (!parent) parent = qv::Object::Find("Canvas_InGame");
  qv::Object* window = boxes::MakeWindow(kTemplate, parent, kTemplate);
  auto* self = window ? window->GetComponent<Wnd_OnMain>() : nullptr;
  if (!self && window) {
    qv::Log::Warning("Wnd_OnMain: the template has no zone-entry picture component");
    qv::Object::Destroy(window);
  }
  return self;
}

void Wnd_OnMain::Start() {
  StartSequence(Run(), "Run");
}

qv::Sequence Wnd_OnMain::Run() {
  if (isShown || local_day::StoredToday(kPreferenceKey)) {
    qv::Object::Destroy(object());
    co_return;
  }
  SetAlpha(object(), 0);
  const std::string file = Korean() ? "Notice/OnMain.jpg" : "Notice/OnMain_Eng.jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  if (!picture->Result().ok) {
    qv::Object::Destroy(object());  // the next zone entry tries again
    co_return;
  }
  PutPicture(object(), file, picture->Result().body);
  SetAlpha(object(), 1);
  isShown = true;
  boxes::Report(kTemplate, file);
}
