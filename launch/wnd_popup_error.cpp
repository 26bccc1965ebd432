#include "launch/wnd_popup_error.h"

#include "engine/assets/resources.h"
#include "engine/log.h"
#include "launch/box_lines.h"
#include "screen/box_common.h"

void Wnd_Popup_Error::Methods(qv::MethodTable<Wnd_Popup_Error>& m) {
  m.Add<&Wnd_Popup_Error::OnOk>("OnOk");
}

Wnd_Popup_Error* Wnd_Popup_Error::Open(qv::Object* parent) {
  if (!parent || parent->FindChild(kName)) return nullptr;
  qv::Object* window = qv::Resources::Instantiate(kResource, parent, kName);
  if (!window) return nullptr;
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
  auto* self = window->GetComponent<Wnd_Popup_Error>();
  if (!self) qv::Log::Warning("Wnd_Popup_Error: the resource has no error box component");
  return self;
}

void Wnd_Popup_Error::Start() {
  ReportLaunchBox(object(), kName);
}

void Wnd_Popup_Error::OnOk() {
  boxes::QuitApplication();
}
