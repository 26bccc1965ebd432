#include "launch/wnd_toc.h"

#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "launch/box_lines.h"
#include "launch/login_system.h"
#include "screen/box_common.h"

void Wnd_TOC::Methods(qv::MethodTable<Wnd_TOC>& m) {
  m.Add<&Wnd_TOC::AZ_OnClickAgree>("AZ_OnClickAgree");
  m.Add<&Wnd_TOC::AZ_OnClickCancel>("AZ_OnClickCancel");
}

Wnd_TOC* Wnd_TOC::Open(qv::Object* parent) {
  qv::Object* window = qv::Resources::Instantiate(kResource, parent);
  if (!window) return nullptr;
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
  auto* self = window->GetComponent<Wnd_TOC>();
  if (!self) {
    qv::Log::Warning("Wnd_TOC: the resource has no terms window component");
    qv::Object::Destroy(window);
  }
  return self;
}

void Wnd_TOC::Start() {
  ReportLaunchBox(object(), "Wnd_TOC");
}

bool Wnd_TOC::Agreed(const char* toggle) const {
  const qv::Object* o = object()->FindChild(toggle);
  const auto* t = o ? o->GetComponent<qv::Toggle>() : nullptr;
  return t && t->isOn();
}

void Wnd_TOC::AZ_OnClickAgree() {
  if (done_ || !Agreed("Btn_Agree_L") || !Agreed("Btn_Agree_R")) return;
  done_ = true;
  qv::Preferences::SetInt(kAgreeKey, 1);
  qv::Preferences::Save();
  if (LoginSystem* login = LoginSystem::Find()) login->AZ_CheckNeedDownload();
  qv::Object::Destroy(object());
}

void Wnd_TOC::AZ_OnClickCancel() {}
